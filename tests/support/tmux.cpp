#include "support/tmux.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char **environ;

namespace {

long now_ms() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000L + t.tv_nsec / 1000000L;
}

void sleep_ms(int ms) {
  timespec t{ms / 1000, (ms % 1000) * 1000000L};
  nanosleep(&t, nullptr);
}

// Runs tmux with args (no shell), its output into *out; gives up after 10 s.
bool run_tmux(const std::vector<std::string> &args, std::string *out = nullptr) {
  std::vector<char *> argv;
  static char tmux_name[] = "tmux";
  argv.push_back(tmux_name);
  for (const std::string &arg : args) argv.push_back(const_cast<char *>(arg.c_str()));
  argv.push_back(nullptr);

  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  pid_t pid = -1;
  int failed = posix_spawnp(&pid, "tmux", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipe_fds[1]);
  if (failed != 0) {
    close(pipe_fds[0]);
    return false;
  }
  std::string text;
  long deadline = now_ms() + 10000;
  for (;;) {
    long left = deadline - now_ms();
    pollfd p{pipe_fds[0], POLLIN, 0};
    if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0) {
      kill(pid, SIGKILL);
      break;
    }
    char buffer[4096];
    ssize_t n = read(pipe_fds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  close(pipe_fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (out != nullptr) *out = text;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

constexpr const char *EXIT_MARK = "[tmux-harness: exited ";

std::vector<std::string> on(const tmux_session &session, std::initializer_list<std::string> args) {
  std::vector<std::string> all{"-L", session.socket};
  all.insert(all.end(), args);
  return all;
}

}  // namespace

tmux_session::~tmux_session() { tmux_kill(*this); }

bool tmux_available() { return run_tmux({"-V"}); }

bool tmux_start(tmux_session &session, const std::string &command, const std::string &dir,
                std::initializer_list<std::string> env, int width, int height) {
  tmux_kill(session);
  static std::atomic<int> counter{0};
  std::string id = std::to_string(getpid()) + "-" + std::to_string(counter++);
  session.socket = "radioprog-test-" + id;
  session.name = "rp" + id;
  session.config = "/tmp/radioprog-tmux-" + id + ".conf";
  // No status line (the pane is the whole 80 x 25) and nothing from the
  // user's own configuration.
  std::FILE *conf = std::fopen(session.config.c_str(), "w");
  if (conf == nullptr) return false;
  std::fputs("set -g status off\nset -g default-terminal screen\nset -g escape-time 0\n", conf);
  std::fclose(conf);

  std::vector<std::string> args{
      "-L", session.socket, "-f", session.config,        "new-session", "-d",
      "-s", session.name,   "-x", std::to_string(width), "-y",          std::to_string(height)};
  if (!dir.empty()) {
    args.push_back("-c");
    args.push_back(dir);
  }
  // The test's own terminal says nothing about this one.
  for (const char *name : {"COLORTERM", "NO_COLOR"}) {
    args.push_back("-e");
    args.push_back(std::string(name) + "=");
  }
  for (const std::string &entry : env) {
    args.push_back("-e");
    args.push_back(entry);
  }
  // The shell stays after the command, so the pane keeps the screen the
  // command left, and says how it ended. (tmux's remain-on-exit would
  // scroll that screen up a line for its own notice.)
  args.push_back(command + "; printf '" + EXIT_MARK + "%d]' \"$?\"; exec sleep 3600");
  session.running = run_tmux(args);
  if (session.running) {
    run_tmux(on(session, {"display-message", "-p", "-t", session.name, "#{socket_path}"}), &session.socket_path);
    while (!session.socket_path.empty() && session.socket_path.back() == '\n') session.socket_path.pop_back();
  }
  return session.running;
}

void tmux_send_keys(const tmux_session &session, std::initializer_list<std::string> keys) {
  for (const std::string &key : keys) {
    run_tmux(on(session, {"send-keys", "-t", session.name, key}));
    // One key at a time, as a person types: an ESC and the next key must
    // not run together into an Alt combination.
    sleep_ms(80);
  }
}

void tmux_send_text(const tmux_session &session, const std::string &text) {
  run_tmux(on(session, {"send-keys", "-t", session.name, "-l", text}));
}

void tmux_send_bytes(const tmux_session &session, const std::string &bytes) {
  std::vector<std::string> args{"-L", session.socket, "send-keys", "-t", session.name, "-H"};
  for (unsigned char c : bytes) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02x", c);
    args.emplace_back(hex);
  }
  run_tmux(args);
}

void tmux_paste(const tmux_session &session, const std::string &text) {
  run_tmux(on(session, {"set-buffer", "-b", "test-paste", text}));
  run_tmux(on(session, {"paste-buffer", "-p", "-d", "-b", "test-paste", "-t", session.name}));
}

void tmux_paste_file(const tmux_session &session, const std::string &path) {
  run_tmux(on(session, {"load-buffer", "-b", "test-paste", path}));
  run_tmux(on(session, {"paste-buffer", "-p", "-d", "-b", "test-paste", "-t", session.name}));
}

std::string tmux_capture(const tmux_session &session, bool colours) {
  std::string text;
  if (colours)
    run_tmux(on(session, {"capture-pane", "-p", "-e", "-N", "-t", session.name}), &text);
  else
    run_tmux(on(session, {"capture-pane", "-p", "-N", "-t", session.name}), &text);
  return text;
}

namespace {

// Applies the parameters of one SGR sequence to the pen.
void apply_sgr(const std::string &params, tmux_cell &pen) {
  std::vector<int> n;
  for (std::size_t p = 0; p <= params.size();) {
    std::size_t semi = params.find(';', p);
    if (semi == std::string::npos) semi = params.size();
    n.push_back(std::atoi(params.substr(p, semi - p).c_str()));
    p = semi + 1;
  }
  for (std::size_t i = 0; i < n.size(); ++i) {
    int v = n[i];
    if (v == 0)
      pen = tmux_cell{};
    else if (v == 1)
      pen.bold = true;
    else if (v == 4)
      pen.underline = true;
    else if (v == 5)
      pen.blink = true;
    else if (v == 7)
      pen.reverse = true;
    else if (v == 22)
      pen.bold = false;
    else if (v == 24)
      pen.underline = false;
    else if (v == 25)
      pen.blink = false;
    else if (v == 27)
      pen.reverse = false;
    else if (v >= 30 && v <= 37)
      pen.fg = v - 30;
    else if (v == 39)
      pen.fg = -1;
    else if (v >= 40 && v <= 47)
      pen.bg = v - 40;
    else if (v == 49)
      pen.bg = -1;
    else if (v >= 90 && v <= 97)
      pen.fg = v - 90 + 8;
    else if (v >= 100 && v <= 107)
      pen.bg = v - 100 + 8;
    else if ((v == 38 || v == 48) && i + 2 < n.size() && n[i + 1] == 5) {
      (v == 38 ? pen.fg : pen.bg) = n[i + 2];
      i += 2;
    } else if ((v == 38 || v == 48) && i + 4 < n.size() && n[i + 1] == 2) {
      i += 4;  // direct colours: not used by tmux's capture of a 16-colour pane
    }
  }
}

}  // namespace

std::vector<std::vector<tmux_cell>> tmux_capture_cells(const tmux_session &session) {
  std::string text = tmux_capture(session, true);
  std::vector<std::vector<tmux_cell>> rows(1);
  tmux_cell pen;
  for (std::size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      rows.emplace_back();
      ++i;
    } else if (c == 0x1B && i + 1 < text.size() && text[i + 1] == '[') {
      std::size_t end = text.find_first_not_of("0123456789;", i + 2);
      if (end == std::string::npos) break;
      if (text[end] == 'm') apply_sgr(text.substr(i + 2, end - i - 2), pen);
      i = end + 1;
    } else {
      std::size_t length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
      tmux_cell cell = pen;
      cell.glyph = text.substr(i, length);
      rows.back().push_back(cell);
      i += length;
    }
  }
  if (rows.back().empty()) rows.pop_back();
  return rows;
}

bool tmux_wait_for(const tmux_session &session, const std::string &text, int timeout_ms, std::string *seen,
                   bool colours) {
  long deadline = now_ms() + timeout_ms;
  std::string screen;
  for (;;) {
    screen = tmux_capture(session, colours);
    if (screen.find(text) != std::string::npos) break;
    // A program that has ended will not show it any more.
    if (screen.find(EXIT_MARK) != std::string::npos || now_ms() >= deadline) {
      if (seen != nullptr) *seen = screen;
      return false;
    }
    sleep_ms(50);
  }
  if (seen != nullptr) *seen = screen;
  return true;
}

std::string tmux_format(const tmux_session &session, const std::string &format) {
  std::string text;
  run_tmux(on(session, {"display-message", "-p", "-t", session.name, format}), &text);
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

bool tmux_pane_dead(const tmux_session &session, int *status) {
  std::string screen = tmux_capture(session);
  std::size_t mark = screen.rfind(EXIT_MARK);
  if (mark == std::string::npos) return false;
  if (status != nullptr) *status = std::atoi(screen.c_str() + mark + std::strlen(EXIT_MARK));
  return true;
}

bool tmux_wait_dead(const tmux_session &session, int timeout_ms, int *status) {
  long deadline = now_ms() + timeout_ms;
  while (!tmux_pane_dead(session, status)) {
    if (now_ms() >= deadline) return false;
    sleep_ms(50);
  }
  return true;
}

void tmux_resize(const tmux_session &session, int width, int height) {
  run_tmux(
      on(session, {"resize-window", "-t", session.name, "-x", std::to_string(width), "-y", std::to_string(height)}));
}

void tmux_kill(tmux_session &session) {
  if (!session.socket.empty()) run_tmux({"-L", session.socket, "kill-server"});
  if (!session.config.empty()) std::remove(session.config.c_str());
  if (!session.socket_path.empty()) std::remove(session.socket_path.c_str());
  session.socket_path.clear();
  session.running = false;
  session.socket.clear();
  session.config.clear();
}
