#include "platform/process.h"

#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

extern char **environ;

bool platform_program_path(char *path, std::size_t size) {
  if (size == 0) return false;
  ssize_t n = readlink("/proc/self/exe", path, size);
  if (n <= 0 || static_cast<std::size_t>(n) >= size) return false;
  path[n] = '\0';
  return true;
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

unsigned long long platform_free_memory() {
  struct mallinfo2 info = mallinfo2();
  unsigned long long free_bytes = info.fordblks;
  long pages = sysconf(_SC_AVPHYS_PAGES);
  long page_size = sysconf(_SC_PAGESIZE);
  if (pages > 0 && page_size > 0)
    free_bytes += static_cast<unsigned long long>(pages) * static_cast<unsigned long long>(page_size);
  return free_bytes;
}
