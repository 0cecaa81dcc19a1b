// The speed test: its report and the colon contract radioprog reads it by,
// its options, the benchmark's results, the aligned area.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <future>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/support.h"

// tachyra shares no code with radioprog, so its modules are compiled in here
// (all but its entry point) to be tested piece by piece.
#include "tachyra/dhrystone.cpp"
#include "tachyra/report.cpp"
#include "tachyra/tachyra.cpp"
#include "tachyra/timer.cpp"

extern char **environ;

namespace {

struct program_run {
  int status = -1;  // exit status; -1 when it did not end by itself
  std::string out;
  std::string err;
};

// Runs program with args, and with extra_env added to the environment; a run
// that takes longer than the time-out is killed and reported as a failure.
program_run run_program(std::string program, const std::vector<std::string> &args,
                        const std::vector<std::string> &extra_env = {}) {
  program_run run;
  int out_pipe[2], err_pipe[2];
  if (pipe(out_pipe) != 0) return run;
  if (pipe(err_pipe) != 0) {
    close(out_pipe[0]);
    close(out_pipe[1]);
    return run;
  }
  std::vector<char *> argv{program.data()};
  std::vector<std::string> copies(args);
  for (std::string &arg : copies) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_copies(extra_env);
  std::vector<char *> envp;
  for (char **e = environ; *e != nullptr; ++e) envp.push_back(*e);
  for (std::string &entry : env_copies) envp.push_back(entry.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out_pipe[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err_pipe[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, out_pipe[0]);
  posix_spawn_file_actions_addclose(&actions, err_pipe[0]);
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(out_pipe[1]);
  close(err_pipe[1]);
  if (spawned != 0) {
    ADD_FAILURE() << "cannot start " << program;
    close(out_pipe[0]);
    close(err_pipe[0]);
    return run;
  }

  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
  std::string *texts[2] = {&run.out, &run.err};
  int open_pipes = 2;
  bool timed_out = false;
  while (open_pipes > 0) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      timed_out = true;
      break;
    }
    if (poll(fds, 2, static_cast<int>(left.count())) < 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buf[512];
      ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        texts[i]->append(buf, static_cast<std::size_t>(n));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open_pipes;
      }
    }
  }
  for (pollfd &fd : fds)
    if (fd.fd >= 0) close(fd.fd);
  if (timed_out) {
    kill(pid, SIGKILL);
    ADD_FAILURE() << program << " did not end within the time-out";
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (!timed_out && WIFEXITED(status)) run.status = WEXITSTATUS(status);
  return run;
}

program_run run_tachyra(const std::vector<std::string> &args) { return run_program(bin_path("tachyra"), args); }

std::vector<std::string> lines_of(const std::string &text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  lines.push_back(text.substr(start));
  return lines;
}

int colons_in(const std::string &line) { return static_cast<int>(std::count(line.begin(), line.end(), ':')); }

// What radioprog takes from the report: the text between the third ':' and
// the next newline; "" when there is no such text.
std::string after_third_colon(const std::string &report) {
  std::size_t at = 0;
  for (int i = 0; i < 3; ++i) {
    at = report.find(':', at);
    if (at == std::string::npos) return "";
    ++at;
  }
  std::size_t end = report.find('\n', at);
  return end == std::string::npos ? "" : report.substr(at, end - at);
}

const std::regex RATIO_TEXT(R"((  [0-9]| [0-9]{2}|[0-9]{3,})\.[0-9]{2})");
const std::regex TIME_TEXT(R"((( [1-9]|[1-9][0-9]+) min\. )?[0-5][0-9]\.[0-9]{2} sec\.)");
const std::regex MEMORY_LINE(R"(Execute memory area ([0-9A-F]{4}):0000 ->([0-9A-F]{4}):1C28)");
const char EXECUTE_TIME_LABEL[] = "             Execute time : ";

// Checks the whole report and returns the segment its memory-area line shows.
unsigned expect_report(const std::string &report) {
  std::vector<std::string> lines = lines_of(report);
  EXPECT_EQ(lines.size(), 6u) << report;
  if (lines.size() != 6) return 0;
  EXPECT_FALSE(lines[0].empty());
  EXPECT_EQ(colons_in(lines[0]), 0) << lines[0];
  EXPECT_EQ(lines[1], "DHRYSTONE 30000 LOOPS");
  std::smatch memory;
  EXPECT_TRUE(std::regex_match(lines[2], memory, MEMORY_LINE)) << lines[2];
  EXPECT_EQ(colons_in(lines[2]), 2);
  EXPECT_EQ(lines[3], "");
  const std::string ratio_label = "Ratio to the first PC9801 :";
  EXPECT_EQ(lines[4].substr(0, ratio_label.size()), ratio_label);
  std::string ratio = lines[4].substr(ratio_label.size());
  EXPECT_TRUE(std::regex_match(ratio, RATIO_TEXT)) << ratio;
  EXPECT_EQ(after_third_colon(report), ratio);
  EXPECT_EQ(lines[5].substr(0, sizeof EXECUTE_TIME_LABEL - 1), EXECUTE_TIME_LABEL);
  std::string time = lines[5].substr(sizeof EXECUTE_TIME_LABEL - 1);
  EXPECT_TRUE(std::regex_match(time, TIME_TEXT)) << time;
  if (memory.size() != 3) return 0;
  EXPECT_EQ(memory[1], memory[2]);
  return static_cast<unsigned>(std::stoul(memory[1], nullptr, 16));
}

std::string file_text(std::FILE *file) {
  std::string text;
  std::rewind(file);
  for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
  return text;
}

void reset_options() {
  exec_segment = 0;
  timer_mode = 0;
}

}  // namespace

TEST(TachyraReport, KeepsItsLayoutAndTheColonContract) {
  program_run run = run_tachyra({});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  unsigned segment = expect_report(run.out);
  EXPECT_NE(segment, 0u);
  EXPECT_EQ(segment % 0x1000, 0u);
  EXPECT_GT(std::atof(after_third_colon(run.out).c_str()), 0.0);
}

TEST(TachyraReport, FormatsRatioAndExecuteTime) {
  struct row {
    long long net_ns;
    const char *ratio;
    const char *time;
  };
  const row rows[] = {
      {2880000000LL, " 23.99", "02.88 sec."},
      {69100000000LL, "  1.00", " 1 min. 09.10 sec."},
      {65000000000LL, "  1.06", " 1 min. 05.00 sec."},
      {5070000000LL, " 13.62", "05.07 sec."},
      {2889999999LL, " 23.91", "02.88 sec."},  // hundredths are whole ones
      {6000000000000LL, "  0.01", "100 min. 00.00 sec."},
      {1000000LL, "69100.00", "00.00 sec."},
      // Faster than the clock can tell: the largest ratio the report carries.
      {1, "21474836.47", "00.00 sec."},
      {0, "21474836.47", "00.00 sec."},
      {-5000000LL, "21474836.47", "00.00 sec."},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.net_ns);
    char text[160];
    int length = format_result(text, sizeof text, r.net_ns);
    std::string expected = std::string("\nRatio to the first PC9801 :") + r.ratio + "\n" + EXECUTE_TIME_LABEL + r.time;
    EXPECT_EQ(std::string(text), expected);
    EXPECT_EQ(length, static_cast<int>(expected.size()));

    char head[160], memory[80];
    ASSERT_GT(format_head(head, sizeof head), 0);
    ASSERT_GT(format_memory_area(memory, sizeof memory, 0x3000), 0);
    std::string report = std::string(head) + memory + text;
    EXPECT_EQ(expect_report(report), 0x3000u);
    EXPECT_EQ(after_third_colon(report), r.ratio);
  }
}

TEST(TachyraReport, RatioStaysWithin32Bits) {
  EXPECT_EQ(speed_ratio(288000000000LL / 100), 2399);
  EXPECT_EQ(speed_ratio(69100000000LL), 100);
  EXPECT_EQ(speed_ratio(1), 2147483647L);
  EXPECT_EQ(speed_ratio(3218), 2147296457L);
  EXPECT_EQ(speed_ratio(-1), 2147483647L);
}

TEST(TachyraReport, ElapsedTimeFromHundredths) {
  struct row {
    long hundredths;
    int minutes, seconds, rest;
  };
  const row rows[] = {{507, 0, 5, 7},  {6500, 1, 5, 0}, {5999, 0, 59, 99},
                      {6000, 1, 0, 0}, {0, 0, 0, 0},    {-20, 0, 0, 0}};
  for (const row &r : rows) {
    elapsed_time t = to_elapsed(r.hundredths);
    EXPECT_EQ(t.minutes, r.minutes) << r.hundredths;
    EXPECT_EQ(t.seconds, r.seconds) << r.hundredths;
    EXPECT_EQ(t.hundredths, r.rest) << r.hundredths;
    EXPECT_EQ(t.total, r.hundredths < 0 ? 0 : r.hundredths);
  }
}

TEST(TachyraOptions, ReadAsTheTableSays) {
  struct row {
    std::vector<std::string> args;
    unsigned segment;
    int mode;
  };
  const row rows[] = {
      {{"-A2000"}, 0x2000, 0},
      {{"-a2000"}, 0x2000, 0},
      {{"-Aabcd"}, 0xABCD, 0},
      {{"-AXYZ"}, 0, 0},
      {{"-A0"}, 0, 0},
      {{"-A"}, 0, 0},
      {{"-A10000"}, 0, 0},  // no 16-bit segment
      {{"-A-1"}, 0, 0},
      {{"-A000000002000"}, 0x200, 0},  // only 11 characters are read
      {{"-A2000", "-A3000"}, 0x3000, 0},
      {{"-A2000", "-AXYZ"}, 0, 0},
      {{"-F"}, 0, 3},
      {{"-i"}, 0, 2},
      {{"-P"}, 0, 1},
      {{"-f", "-p"}, 0, 1},
      {{"-Fast", "-A1000"}, 0x1000, 3},
      {{"-X", "-A1234"}, 0x1234, 0},
      {{"a", "b"}, 0, 0},
      {{"F", "A2000"}, 0, 0},
      {{"-", ""}, 0, 0},
  };
  for (const row &r : rows) {
    reset_options();
    std::vector<std::string> copies(r.args);
    std::vector<char *> argv{const_cast<char *>("tachyra")};
    for (std::string &arg : copies) argv.push_back(arg.data());
    argv.push_back(nullptr);
    read_options(static_cast<int>(argv.size()) - 1, argv.data());
    std::string shown = r.args[0] + (r.args.size() > 1 ? " " + r.args[1] : "");
    EXPECT_EQ(exec_segment, r.segment) << shown;
    EXPECT_EQ(timer_mode, r.mode) << shown;
  }
}

TEST(TachyraOptions, TheProgramShowsTheChosenSegment) {
  struct row {
    std::vector<std::string> args;
    unsigned segment;  // 0: the one derived from the allocation
  };
  const row rows[] = {
      {{"-a2000"}, 0x2000}, {{"-A2000", "-p"}, 0x2000}, {{"-AXYZ"}, 0}, {{"-A0", "-F"}, 0}, {{"a", "b"}, 0},
  };
  // The runs side by side: each measures for its full budget.
  std::vector<std::future<program_run>> runs;
  for (const row &r : rows) runs.push_back(std::async(std::launch::async, run_tachyra, r.args));
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const row &r = rows[i];
    SCOPED_TRACE(r.args[0]);
    program_run run = runs[i].get();
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    unsigned segment = expect_report(run.out);
    if (r.segment != 0) {
      EXPECT_EQ(segment, r.segment);
    } else {
      EXPECT_NE(segment, 0u);
      EXPECT_EQ(segment % 0x1000, 0u);
    }
  }
}

TEST(TachyraOptions, MoreThanTwoArgumentsIsAParameterError) {
  const std::vector<std::string> rows[] = {{"a", "b", "c"}, {"-A2000", "-F", "-I"}, {"a", "b", "c", "d"}};
  for (const std::vector<std::string> &args : rows) {
    program_run run = run_tachyra(args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "Parameter error.\n");
  }
}

// The final state of a Dhrystone 1.1 run, worked out by hand from the
// benchmark's definition.
void expect_dhrystone_results(const benchmark_data &d, int passes) {
  EXPECT_EQ(d.int_glob, 5);
  EXPECT_EQ(d.bool_glob, 1);
  EXPECT_EQ(d.char_1_glob, 'A');
  EXPECT_EQ(d.char_2_glob, 'B');
  EXPECT_EQ(d.array_1_glob[8], 7);
  EXPECT_EQ(d.array_1_glob[9], 7);
  EXPECT_EQ(d.array_1_glob[38], 8);
  EXPECT_EQ(d.array_2_glob[8][7], passes + 10);
  EXPECT_EQ(d.array_2_glob[8][8], 8);
  EXPECT_EQ(d.array_2_glob[8][9], 8);
  EXPECT_EQ(d.array_2_glob[28][8], 7);
  EXPECT_EQ(d.ptr_glob, &d.records[1]);
  EXPECT_EQ(d.ptr_glob_next, &d.records[0]);
  EXPECT_EQ(d.ptr_glob->ptr_comp, d.ptr_glob_next);
  EXPECT_EQ(d.ptr_glob->discr, ident_1);
  EXPECT_EQ(d.ptr_glob->enum_comp, ident_3);
  EXPECT_EQ(d.ptr_glob->int_comp, 17);
  EXPECT_STREQ(d.ptr_glob->string_comp, "DHRYSTONE PROGRAM, SOME STRING");
  EXPECT_EQ(d.ptr_glob_next->ptr_comp, d.ptr_glob_next);
  EXPECT_EQ(d.ptr_glob_next->discr, ident_1);
  EXPECT_EQ(d.ptr_glob_next->enum_comp, ident_2);
  EXPECT_EQ(d.ptr_glob_next->int_comp, 18);
  EXPECT_STREQ(d.ptr_glob_next->string_comp, "DHRYSTONE PROGRAM, SOME STRING");
  EXPECT_EQ(d.int_loc_1, 7);
  EXPECT_EQ(d.int_loc_2, 39);
  EXPECT_EQ(d.int_loc_3, 9);
  EXPECT_EQ(d.enum_loc, ident_2);
  EXPECT_STREQ(d.string_1_loc, "DHRYSTONE PROGRAM, 1'ST STRING");
  EXPECT_STREQ(d.string_2_loc, "DHRYSTONE PROGRAM, 2'ND STRING");
}

TEST(TachyraBenchmark, ComputesDhrystoneInsideTheBlock) {
  alignas(benchmark_block) static unsigned char whole[BLOCK_LENGTH];
  alignas(benchmark_block) static unsigned char stretched[BLOCK_LENGTH];
  benchmark_block *a = place_block(whole);
  begin_benchmark(a);
  run_passes(a, DHRYSTONE_PASSES);
  expect_dhrystone_results(a->data, DHRYSTONE_PASSES);

  // Run in stretches, it ends where one long run ends.
  benchmark_block *b = place_block(stretched);
  begin_benchmark(b);
  for (int i = 0; i < 30; ++i) run_passes(b, DHRYSTONE_PASSES / 30);
  expect_dhrystone_results(b->data, DHRYSTONE_PASSES);

  // A fresh block starts from zeroed globals and the three strings.
  place_block(whole);
  EXPECT_EQ(a->data.array_2_glob[8][7], 0);
  EXPECT_STREQ(a->data.strings[2], "DHRYSTONE PROGRAM, 2'ND STRING");
}

TEST(TachyraTimer, EveryModeNamesARunningClock) {
  alignas(benchmark_block) static unsigned char storage[BLOCK_LENGTH];
  benchmark_block *block = place_block(storage);
  begin_benchmark(block);
  for (int mode : {0, 1, 2, 3}) {
    timer_mode = mode;
    timer_start();
    run_passes(block, 100);
    timer_stop();
    EXPECT_GT(tick_count, 0u) << mode;
    EXPECT_EQ(timer_mode, mode == 0 ? 2 : mode);  // nothing to detect: the monotonic clock
  }
}

TEST(TachyraArea, SegmentOfA64KBoundary) {
  EXPECT_EQ(segment_of(0x7f1234560000u), 0x6000);
  EXPECT_EQ(segment_of(0x7f12345f0000u), 0xF000);
  EXPECT_EQ(segment_of(0x000000030000u), 0x3000);
  EXPECT_EQ(segment_of(0x7f1230000000u), 0x1000);  // 0 means "not chosen"
}

namespace {
void *recorded_area = nullptr;
void *recording_allocate(std::size_t size) {
  EXPECT_EQ(size, AREA_SIZE);
  return recorded_area = std::malloc(size);
}
void *failing_allocate(std::size_t) { return nullptr; }
}  // namespace

TEST(TachyraArea, TheBlockRunsAtTheBoundaryOfItsOwnArea) {
  area_allocate = recording_allocate;
  std::FILE *out = std::tmpfile();
  std::FILE *err = std::tmpfile();
  ASSERT_TRUE(out && err);
  char name[] = "tachyra";
  char *argv[] = {name, nullptr};
  EXPECT_EQ(tachyra_main(1, argv, out, err), 0);
  std::string report = file_text(out);
  EXPECT_EQ(file_text(err), "");
  auto base = reinterpret_cast<std::uintptr_t>(recorded_area);
  std::uintptr_t boundary = (base + 0xFFFF) & ~std::uintptr_t{0xFFFF};
  EXPECT_LE(boundary + BLOCK_LENGTH, base + AREA_SIZE);
  EXPECT_EQ(expect_report(report), segment_of(boundary));
  std::fclose(out);
  std::fclose(err);
}

TEST(TachyraArea, NoAreaIsAMessageAndStatus1) {
  area_allocate = failing_allocate;
  std::FILE *out = std::tmpfile();
  std::FILE *err = std::tmpfile();
  ASSERT_TRUE(out && err);
  char name[] = "tachyra", option[] = "-A2000";
  char *argv[] = {name, option, nullptr};
  EXPECT_EQ(tachyra_main(2, argv, out, err), 1);
  EXPECT_EQ(file_text(err), "Not enough memory for the benchmark block.\n");
  std::vector<std::string> lines = lines_of(file_text(out));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], "DHRYSTONE 30000 LOOPS");
  EXPECT_EQ(lines[2], "");
  std::fclose(out);
  std::fclose(err);
}

TEST(TachyraArea, TheStackFollowsTheBlockInsideTheArea) {
  alignas(65536) static unsigned char memory[AREA_SIZE + 65536];
  for (std::size_t misalignment : {std::size_t{0}, std::size_t{16}, std::size_t{4112}, std::size_t{65520}}) {
    SCOPED_TRACE(misalignment);
    unsigned char *area = memory + misalignment;
    area_layout layout = lay_out_area(area);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(layout.boundary) % 65536, 0u);
    EXPECT_GE(layout.boundary, area);
    EXPECT_LT(layout.boundary, area + 65536);
    EXPECT_EQ(static_cast<void *>(layout.block), static_cast<void *>(layout.boundary));
    EXPECT_STREQ(layout.block->data.strings[0], "DHRYSTONE PROGRAM, SOME STRING");
    EXPECT_EQ(layout.stack, layout.boundary + STACK_OFFSET);
    EXPECT_GE(STACK_OFFSET, BLOCK_LENGTH);
    EXPECT_LE(layout.stack + STACK_SIZE, area + AREA_SIZE);
  }
}

namespace {
// The helper's "name value" lines.
std::map<std::string, long long> layout_of(const program_run &run) {
  std::map<std::string, long long> values;
  std::istringstream lines(run.out);
  std::string name;
  long long value;
  while (lines >> name >> value) values[name] = value;
  return values;
}
}  // namespace

// Whatever the layout of the process, every object of the timed passes is at
// the same offset from the area's boundary: the block's records, strings,
// arrays and locals, the pointer to its data, the stack the passes run on.
TEST(TachyraArea, TheTimedPassesFindEverythingAtTheSamePlaceInEveryProcess) {
  program_run first = run_program(TACHYRA_LAYOUT, {"0", "0"});
  program_run second =
      run_program(TACHYRA_LAYOUT, {"70001", "12345"}, {"TACHYRA_LAYOUT_PAD=" + std::string(3001, 'x')});
  ASSERT_EQ(first.status, 0) << first.err;
  ASSERT_EQ(second.status, 0) << second.err;
  std::map<std::string, long long> a = layout_of(first);
  std::map<std::string, long long> b = layout_of(second);

  // The two processes did start from different places.
  EXPECT_TRUE(a["main_stack_low_bits"] != b["main_stack_low_bits"] ||
              a["area_base_low_bits"] != b["area_base_low_bits"]);

  const char *in_block[] = {"globals",          "array_1_glob", "array_2_glob", "ptr_glob", "ptr_glob_next",
                            "next_of_ptr_glob", "string_0",     "string_1",     "string_2", "string_1_loc",
                            "string_2_loc",     "int_loc_1",    "enum_loc"};
  const char *on_stack[] = {"data_pointer", "thread_frame", "stack_deepest"};
  for (const std::map<std::string, long long> *values : {&a, &b}) {
    EXPECT_EQ(values->at("boundary_low_bits"), 0);
    for (const char *name : in_block) {
      ASSERT_EQ(values->count(name), 1u) << name;
      EXPECT_GE(values->at(name), 0) << name;
      EXPECT_LT(values->at(name), static_cast<long long>(BLOCK_LENGTH)) << name;
    }
    for (const char *name : on_stack) {
      ASSERT_EQ(values->count(name), 1u) << name;
      EXPECT_GE(values->at(name), static_cast<long long>(STACK_OFFSET)) << name;
      EXPECT_LT(values->at(name), static_cast<long long>(STACK_OFFSET + STACK_SIZE)) << name;
    }
  }
  EXPECT_GT(a["stack_deepest"], static_cast<long long>(STACK_OFFSET)) << "the stack ran out";
  for (const auto &[name, value] : a) {
    if (name.find("low_bits") != std::string::npos && name != "boundary_low_bits") continue;
    EXPECT_EQ(value, b[name]) << name;
  }
}
