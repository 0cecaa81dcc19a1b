// The tty for the session: raw mode on the alternate screen, and the
// signal handlers that give it back on every way out (an ending signal, a
// crash, a stop) and take it again on a continue.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <initializer_list>
#include <string>

#include "platform/terminal_private.h"

terminal_requests requests;

namespace {

struct tty_state {
  volatile sig_atomic_t taken = 0;  // the session is on the tty
  volatile sig_atomic_t raw_active = 0;
  termios saved_modes{};
  termios raw_modes{};
  int wake_pipe[2] = {-1, -1};
  // Built when the session starts, so that a signal handler only writes.
  char enter_sequence[256] = "";
  std::size_t enter_length = 0;
  char leave_sequence[256] = "";
  std::size_t leave_length = 0;
  struct sigaction previous_actions[NSIG] = {};
};
tty_state tty;

constexpr int ending_signals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
constexpr int crash_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int other_signals[] = {SIGWINCH, SIGTSTP, SIGCONT};

void write_fully(int fd, const char *bytes, std::size_t length) {
  while (length > 0) {
    ssize_t n = write(fd, bytes, length);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        pollfd p{fd, POLLOUT, 0};
        poll(&p, 1, 100);
        continue;
      }
      return;  // the terminal is gone; nothing more to tell it
    }
    bytes += n;
    length -= static_cast<std::size_t>(n);
  }
}

void wake_up() {
  if (tty.wake_pipe[1] >= 0) {
    int saved = errno;
    char byte = 0;
    ssize_t ignored = write(tty.wake_pipe[1], &byte, 1);
    (void)ignored;
    errno = saved;
  }
}

// Async-signal-safe: only write() and tcsetattr().
void leave_raw_mode() {
  if (!tty.raw_active) return;
  tty.raw_active = 0;
  write_fully(STDOUT_FILENO, tty.leave_sequence, tty.leave_length);
  tcsetattr(STDIN_FILENO, TCSADRAIN, &tty.saved_modes);
}

void enter_raw_mode() {
  tcsetattr(STDIN_FILENO, TCSADRAIN, &tty.raw_modes);
  write_fully(STDOUT_FILENO, tty.enter_sequence, tty.enter_length);
  tty.raw_active = 1;
}

bool is_crash(int sig) {
  for (int crash : crash_signals)
    if (sig == crash) return true;
  return false;
}

void on_ending_signal(int sig, siginfo_t *info, void *) {
  int saved = errno;
  leave_raw_mode();
  sigaction(sig, &tty.previous_actions[sig], nullptr);
  // A fault returns to the faulting instruction, which then meets the
  // previous handler (the default, or a sanitizer's report); a signal sent
  // by someone is sent again, to end the program as it would have.
  bool fault = is_crash(sig) && info != nullptr && info->si_code > 0;
  if (!fault) raise(sig);
  errno = saved;
}

void on_resize(int) {
  requests.resize = 1;
  wake_up();
}

void on_stop(int) {
  int saved = errno;
  leave_raw_mode();
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  struct sigaction ours {};
  sigaction(SIGTSTP, &dfl, &ours);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(SIGTSTP);
  // Continued, and SIGCONT has put the session back; or never stopped at
  // all (an orphaned process group discards the stop), and then it is
  // put back here.
  sigaction(SIGTSTP, &ours, nullptr);
  if (tty.taken && !tty.raw_active) {
    enter_raw_mode();
    requests.repaint = 1;
    wake_up();
  }
  errno = saved;
}

void on_continue(int) {
  int saved = errno;
  if (tty.taken && !tty.raw_active) enter_raw_mode();
  requests.repaint = 1;
  requests.resize = 1;
  wake_up();
  errno = saved;
}

// A signal the program was started to ignore (nohup, a shell without job
// control) stays ignored.
void install_action(int sig, struct sigaction &action) {
  sigemptyset(&action.sa_mask);
  sigaction(sig, nullptr, &tty.previous_actions[sig]);
  if (tty.previous_actions[sig].sa_handler == SIG_IGN && !(tty.previous_actions[sig].sa_flags & SA_SIGINFO)) return;
  sigaction(sig, &action, nullptr);
}

void install(int sig, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = SA_RESTART;
  install_action(sig, action);
}

void install_info(int sig, void (*handler)(int, siginfo_t *, void *)) {
  struct sigaction action {};
  action.sa_sigaction = handler;
  action.sa_flags = SA_SIGINFO | SA_RESTART;
  install_action(sig, action);
}

void install_handlers() {
  for (int sig : ending_signals) install_info(sig, on_ending_signal);
  for (int sig : crash_signals) install_info(sig, on_ending_signal);
  install(SIGWINCH, on_resize);
  install(SIGTSTP, on_stop);
  install(SIGCONT, on_continue);
}

void remove_handlers() {
  for (int sig : ending_signals) sigaction(sig, &tty.previous_actions[sig], nullptr);
  for (int sig : crash_signals) sigaction(sig, &tty.previous_actions[sig], nullptr);
  for (int sig : other_signals) sigaction(sig, &tty.previous_actions[sig], nullptr);
}

std::size_t copy_sequence(char *to, std::size_t size, std::initializer_list<const char *> parts) {
  std::size_t n = 0;
  for (const char *part : parts)
    for (const char *p = part; *p != '\0' && n + 1 < size; ++p) to[n++] = *p;
  to[n] = '\0';
  return n;
}

termios raw_of(const termios &modes) {
  termios raw = modes;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

}  // namespace

bool tty_begin(const terminal_family &family, const tty_extras &extras) {
  termios modes{};
  if (tcgetattr(STDIN_FILENO, &modes) != 0) return false;
  std::fflush(stdout);
  tty = {};
  tty.saved_modes = modes;
  tty.raw_modes = raw_of(modes);
  const terminal_features &f = extras.features;
  auto when = [](bool wanted, terminal_sequence_id id) { return wanted ? sequence(id) : ""; };
  std::string grow, shrink;
  if (extras.old_rows > 0) {
    grow = window_size_request(extras.want_rows, extras.want_cols);
    shrink = window_size_request(extras.old_rows, extras.old_cols);
  }
  // The title is saved and the window grown before the alternate screen,
  // which then has no wrapping at the right margin and the cursor hidden
  // until the first flush shows it where the program wants it; leaving
  // undoes each in the opposite order.
  tty.enter_length = copy_sequence(
      tty.enter_sequence, sizeof tty.enter_sequence,
      {when(f.title, SEQ_TITLE_SAVE), grow.c_str(), sequence(SEQ_ALTERNATE_SCREEN_ON), sequence(SEQ_WRAP_OFF),
       sequence(SEQ_CURSOR_HIDE), when(f.mouse, SEQ_MOUSE_ON), when(f.paste, SEQ_PASTE_ON)});
  tty.leave_length =
      copy_sequence(tty.leave_sequence, sizeof tty.leave_sequence,
                    {when(f.paste, SEQ_PASTE_OFF), when(f.mouse, SEQ_MOUSE_OFF), sequence(SEQ_PEN_RESET),
                     family.default_cursor, sequence(SEQ_CURSOR_SHOW), sequence(SEQ_WRAP_ON),
                     sequence(SEQ_ALTERNATE_SCREEN_OFF), shrink.c_str(), when(f.title, SEQ_TITLE_RESTORE)});
  if (pipe2(tty.wake_pipe, O_NONBLOCK | O_CLOEXEC) != 0) tty.wake_pipe[0] = tty.wake_pipe[1] = -1;
  tty.taken = 1;
  install_handlers();
  enter_raw_mode();
  return true;
}

void tty_end() {
  if (!tty.taken) return;
  leave_raw_mode();
  remove_handlers();
  for (int fd : tty.wake_pipe)
    if (fd >= 0) close(fd);
  tty = {};
}

void tty_write(const char *bytes, std::size_t length) { write_fully(STDOUT_FILENO, bytes, length); }

int tty_wake_fd() { return tty.wake_pipe[0]; }

void tty_drain_wake() {
  char drain[64];
  while (tty.wake_pipe[0] >= 0 && read(tty.wake_pipe[0], drain, sizeof drain) > 0) {
  }
}
