#include "platform/process.h"

#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

extern char **environ;

namespace {

bool fits(char *path, std::size_t size, const std::string &found) {
  if (found.empty() || found.size() >= size) return false;
  std::memcpy(path, found.c_str(), found.size() + 1);
  return true;
}

// The full path of a file that exists, its links resolved; empty for none.
std::string resolved(const std::string &name) {
  char *full = realpath(name.c_str(), nullptr);
  if (full == nullptr) return "";
  std::string text = full;
  std::free(full);
  return text;
}

std::string from_search_path(const char *argv0) {
  const char *search = std::getenv("PATH");
  if (search == nullptr || argv0[0] == '\0') return "";
  std::string dirs = search;
  for (std::size_t at = 0; at <= dirs.size();) {
    std::size_t end = dirs.find(':', at);
    if (end == std::string::npos) end = dirs.size();
    std::string dir = dirs.substr(at, end - at);
    at = end + 1;
    if (dir.empty() || dir[0] != '/') continue;
    std::string candidate = dir + "/" + argv0;
    struct stat st {};
    if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(candidate.c_str(), X_OK) == 0)
      return resolved(candidate);
  }
  return "";
}

}  // namespace

bool platform_program_path(char *path, std::size_t size, const char *argv0) {
  if (size == 0) return false;
  ssize_t n = readlink("/proc/self/exe", path, size);
  if (n > 0 && static_cast<std::size_t>(n) < size) {
    path[n] = '\0';
    return true;
  }
  return argv0 != nullptr && platform_program_path_named(path, size, argv0);
}

bool platform_program_path_named(char *path, std::size_t size, const char *argv0) {
  if (size == 0) return false;
  if (std::strchr(argv0, '/') != nullptr) return fits(path, size, resolved(argv0));
  return fits(path, size, from_search_path(argv0));
}

bool platform_run_to_fd(const char *program, int fd) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fd, STDOUT_FILENO);
  char *argv[] = {const_cast<char *>(program), nullptr};
  pid_t pid = 0;
  int err = posix_spawn(&pid, program, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fd);
  if (err != 0) {
    std::fprintf(stderr, "\n%s: %s\n", program, std::strerror(err));
    return false;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return true;
}

bool platform_run_output(const char *program, std::string &output, std::size_t limit) {
  output.clear();
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) {
    std::fprintf(stderr, "\n%s: %s\n", program, std::strerror(errno));
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
  char *argv[] = {const_cast<char *>(program), nullptr};
  pid_t pid = 0;
  int err = posix_spawn(&pid, program, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(ends[1]);
  if (err != 0) {
    close(ends[0]);
    std::fprintf(stderr, "\n%s: %s\n", program, std::strerror(err));
    return false;
  }
  char chunk[4096];
  for (;;) {
    ssize_t n = read(ends[0], chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    std::size_t room = limit > output.size() ? limit - output.size() : 0;
    output.append(chunk, std::min(room, static_cast<std::size_t>(n)));
  }
  close(ends[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return true;
}

unsigned long long platform_free_memory() {
  struct mallinfo2 info = mallinfo2();
  unsigned long long free_bytes = info.fordblks;
  long pages = sysconf(_SC_AVPHYS_PAGES);
  long page_size = sysconf(_SC_PAGESIZE);
  if (pages > 0 && page_size > 0)
    free_bytes += static_cast<unsigned long long>(pages) * static_cast<unsigned long long>(page_size);
  return free_bytes;
}
