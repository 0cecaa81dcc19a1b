#include "support/pty.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>

namespace {

long now_ms() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000L + t.tv_nsec / 1000000L;
}

}  // namespace

bool pty_child::wait_for(const std::string &text, long ms, std::size_t from) {
  long deadline = now_ms() + ms;
  while (seen.find(text, from) == std::string::npos) {
    long left = deadline - now_ms();
    if (left <= 0) return false;
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
    char buffer[4096];
    ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) return seen.find(text, from) != std::string::npos;  // the child has gone
    seen.append(buffer, static_cast<std::size_t>(n));
  }
  return true;
}

void pty_child::type(const std::string &bytes) {
  ASSERT_EQ(write(master, bytes.data(), bytes.size()), ssize_t(bytes.size()));
}

int pty_child::finish(long ms) {
  long deadline = now_ms() + ms;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (now_ms() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    wait_for("\x01never", 20);
  }
  wait_for("\x01never", 50);  // whatever it wrote last
  pid = -1;                   // reaped: the number may go to another process now
  return status;
}

pty_child::~pty_child() {
  if (pid > 0) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  if (master >= 0) close(master);
}

bool pty_start(pty_child &child, const char *term, const std::function<void()> &body, int rows, int cols) {
  winsize size{static_cast<unsigned short>(rows), static_cast<unsigned short>(cols), 0, 0};
  child.pid = forkpty(&child.master, nullptr, nullptr, &size);
  if (child.pid == 0) {
    setenv("TERM", term, 1);
    unsetenv("COLORTERM");
    unsetenv("NO_COLOR");
    body();
    _exit(0);
  }
  return child.pid > 0;
}

bool pty_cooked(const pty_child &child) {
  termios modes{};
  return tcgetattr(child.master, &modes) == 0 && (modes.c_lflag & ICANON) && (modes.c_lflag & ECHO);
}
