// Runs the speed test 10 times as radioprog does (its report on a pipe) and
// prints how far the ratio spreads and how long each run takes, with the
// load of the machine around it: a busy machine spreads the ratio.
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

extern char **environ;

namespace {
constexpr int RUNS = 10;

// Runs program and returns its standard output; empty when it could not run.
std::string run_program(const std::string &program, int *status) {
  int fds[2];
  if (pipe(fds) != 0) return "";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  char *argv[] = {const_cast<char *>(program.c_str()), nullptr};
  pid_t pid = 0;
  int err = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  std::string out;
  if (err == 0) {
    char buf[512];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
    waitpid(pid, status, 0);
  }
  close(fds[0]);
  return out;
}

// The ratio as radioprog reads it: the text after the third ':'.
double ratio_of(const std::string &report) {
  std::size_t at = 0;
  for (int i = 0; i < 3; ++i) {
    at = report.find(':', at);
    if (at == std::string::npos) return -1;
    ++at;
  }
  return std::atof(report.c_str() + at);
}

std::string load_average() {
  std::ifstream file("/proc/loadavg");
  std::string one, five, fifteen;
  file >> one >> five >> fifteen;
  return file ? one + " " + five + " " + fifteen : "unknown";
}
}  // namespace

int main() {
  const std::string program = std::string(BIN_DIR) + "/tachyra";
  std::vector<double> ratios, seconds;
  cpu_set_t allowed;
  int cpus = sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? CPU_COUNT(&allowed) : 0;
  std::printf("load average %s, %d processors allowed\n", load_average().c_str(), cpus);
  for (int run = 1; run <= RUNS; ++run) {
    int status = -1;
    auto start = std::chrono::steady_clock::now();
    std::string report = run_program(program, &status);
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    double ratio = ratio_of(report);
    if (ratio <= 0 || status != 0) {
      std::printf("run %2d: no ratio in the report (status %d)\n", run, status);
      return 1;
    }
    ratios.push_back(ratio);
    seconds.push_back(took.count());
    std::printf("run %2d: ratio %10.2f   run time %6.3f s\n", run, ratio, took.count());
  }
  double low = *std::min_element(ratios.begin(), ratios.end());
  double high = *std::max_element(ratios.begin(), ratios.end());
  double longest = *std::max_element(seconds.begin(), seconds.end());
  double mean = 0;
  for (double s : seconds) mean += s / RUNS;
  std::printf("ratio min %.2f  max %.2f  spread (max-min)/min %.1f %% (limit 10 %%)\n", low, high,
              100.0 * (high - low) / low);
  std::printf("run time mean %.3f s  longest %.3f s (limit 0.5 s)\n", mean, longest);
  std::printf("load average %s\n", load_average().c_str());
  return 0;
}
