// TERMINAL: the video memory on a real terminal.
//
// Raw mode on the alternate screen; each flush sends only the cells that
// changed since the last one, in one write. Characters go out as the
// Unicode glyphs of code page 437, attributes as colours (or, on a terminal
// without colours, as the monochrome adapter's plain, bold, reverse and
// underline). Every way out gives the terminal back as it was found.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/console_backend.h"
#include "platform/cp437.h"
#include "platform/keydecode.h"

namespace {

// ---- what kind of terminal -------------------------------------------------------

// Cursor shapes and the sequences around the session differ between the
// xterm family (DECSCUSR) and the Linux console (its own cursor control).
struct terminal_family {
  const char *underline_cursor;
  const char *block_cursor;
  const char *default_cursor;
  bool bold_for_bright;  // bright foregrounds by bold rather than SGR 90-97
};

constexpr terminal_family xterm_family{"\033[3 q", "\033[1 q", "\033[0 q", false};
constexpr terminal_family linux_family{"\033[?2c", "\033[?6c", "\033[?0c", true};

bool starts_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }
bool ends_with(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

std::string_view env(const char *name) {
  const char *value = std::getenv(name);
  return value != nullptr ? value : "";
}

// Terminal types that show no colours, told by name alone (no terminfo).
constexpr const char *mono_terms[] = {"dumb", "vt52", "vt100", "vt102", "vt220", "vt320", "vt420"};

terminal_colours colours_from_env() {
  if (!env("NO_COLOR").empty()) return terminal_colours::mono;
  std::string_view term = env("TERM");
  if (term.empty() || ends_with(term, "-m") || ends_with(term, "-mono")) return terminal_colours::mono;
  for (const char *name : mono_terms)
    if (term == name) return terminal_colours::mono;
  std::string_view depth = env("COLORTERM");
  if (depth == "truecolor" || depth == "24bit") return terminal_colours::truecolor;
  return terminal_colours::ansi16;
}

const terminal_family &family_from_env() { return starts_with(env("TERM"), "linux") ? linux_family : xterm_family; }

// ---- state ------------------------------------------------------------------------

bool is_open = false;
std::string *capture = nullptr;  // the benchmark's buffer instead of the tty
terminal_colours colours = terminal_colours::ansi16;
const terminal_family *family = &xterm_family;

int term_rows = SCREEN_ROWS;
int term_cols = SCREEN_COLS;
bool too_small = false;

// What the terminal shows: valid once a full repaint has gone out.
screen_element shown[SCREEN_ROWS * SCREEN_COLS];
bool shown_valid = false;

// The pen, the terminal cursor and the cursor's look as last sent.
struct pen {
  bool known;
  unsigned char fg, bg;  // colour indices; NO_COLOUR for the terminal's own
  bool bold, underline, reverse, blink;
};
constexpr unsigned char NO_COLOUR = 0xFF;
pen current{};
int at_row = -1, at_col = -1;  // -1: not known
enum class cursor_look { unknown, hidden, thin, block };
cursor_look shown_shape = cursor_look::unknown;  // thin or block as last sent
int shown_visible = -1;                          // -1: not known

std::string out;  // one flush, written at once

// Keyboard bytes not yet decoded, and when the last of them came.
unsigned char pending[256];
std::size_t pending_count = 0;
timespec last_byte{};

// ---- signals ----------------------------------------------------------------------

termios saved_modes;
termios raw_modes;
volatile sig_atomic_t raw_active = 0;
volatile sig_atomic_t need_size = 0;
volatile sig_atomic_t need_repaint = 0;
int wake_pipe[2] = {-1, -1};

// Built when the session starts, so that a signal handler only writes.
char enter_sequence[64];
std::size_t enter_length = 0;
char leave_sequence[96];
std::size_t leave_length = 0;

constexpr int ending_signals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
constexpr int crash_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int other_signals[] = {SIGWINCH, SIGTSTP, SIGCONT};
struct sigaction previous_actions[NSIG];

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
  if (wake_pipe[1] >= 0) {
    int saved = errno;
    char byte = 0;
    ssize_t ignored = write(wake_pipe[1], &byte, 1);
    (void)ignored;
    errno = saved;
  }
}

// Async-signal-safe: only write() and tcsetattr().
void leave_raw_mode() {
  if (!raw_active) return;
  raw_active = 0;
  write_fully(STDOUT_FILENO, leave_sequence, leave_length);
  tcsetattr(STDIN_FILENO, TCSADRAIN, &saved_modes);
}

void enter_raw_mode() {
  tcsetattr(STDIN_FILENO, TCSADRAIN, &raw_modes);
  write_fully(STDOUT_FILENO, enter_sequence, enter_length);
  raw_active = 1;
}

bool is_crash(int sig) {
  for (int crash : crash_signals)
    if (sig == crash) return true;
  return false;
}

void on_ending_signal(int sig, siginfo_t *info, void *) {
  int saved = errno;
  leave_raw_mode();
  sigaction(sig, &previous_actions[sig], nullptr);
  // A fault returns to the faulting instruction, which then meets the
  // previous handler (the default, or a sanitizer's report); a signal sent
  // by someone is sent again, to end the program as it would have.
  bool fault = is_crash(sig) && info != nullptr && info->si_code > 0;
  if (!fault) raise(sig);
  errno = saved;
}

void on_resize(int) {
  need_size = 1;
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
  if (is_open && !raw_active) {
    enter_raw_mode();
    need_repaint = 1;
    wake_up();
  }
  errno = saved;
}

void on_continue(int) {
  int saved = errno;
  if (is_open && !raw_active) enter_raw_mode();
  need_repaint = 1;
  need_size = 1;
  wake_up();
  errno = saved;
}

// A signal the program was started to ignore (nohup, a shell without job
// control) stays ignored.
void install_action(int sig, struct sigaction &action) {
  sigemptyset(&action.sa_mask);
  sigaction(sig, nullptr, &previous_actions[sig]);
  if (previous_actions[sig].sa_handler == SIG_IGN && !(previous_actions[sig].sa_flags & SA_SIGINFO)) return;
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
  for (int sig : ending_signals) sigaction(sig, &previous_actions[sig], nullptr);
  for (int sig : crash_signals) sigaction(sig, &previous_actions[sig], nullptr);
  for (int sig : other_signals) sigaction(sig, &previous_actions[sig], nullptr);
}

std::size_t copy_sequence(char *to, std::size_t size, std::initializer_list<const char *> parts) {
  std::size_t n = 0;
  for (const char *part : parts)
    for (const char *p = part; *p != '\0' && n + 1 < size; ++p) to[n++] = *p;
  to[n] = '\0';
  return n;
}

// ---- size ---------------------------------------------------------------------------

void read_size() {
  if (capture != nullptr) return;
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    term_rows = size.ws_row;
    term_cols = size.ws_col;
  }
}

void update_size() {
  read_size();
  too_small = term_rows < SCREEN_ROWS || term_cols < SCREEN_COLS;
  shown_valid = false;
}

// ---- attributes ---------------------------------------------------------------------

// Where the PC counts blue as 1 and red as 4, ANSI counts red as 1 and blue as 4.
constexpr unsigned char pc_to_ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The VGA text palette; brown is a dimmed yellow, not dark yellow.
constexpr unsigned char vga_rgb[16][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

// The monochrome adapter draws black on black as nothing.
bool invisible(unsigned char attr) { return colours == terminal_colours::mono && (attr & 0x77) == 0; }

pen pen_of(unsigned char attr) {
  pen p{true, NO_COLOUR, NO_COLOUR, false, false, false, (attr & 0x80) != 0};
  unsigned char fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
  if (colours == terminal_colours::mono) {
    if (invisible(attr)) return {true, NO_COLOUR, NO_COLOUR, false, false, false, false};
    p.bold = (attr & 0x08) != 0;
    p.reverse = bg == 7 && (fg & 7) == 0;
    p.underline = !p.reverse && bg == 0 && (fg & 7) == 1;
    return p;
  }
  if (colours == terminal_colours::ansi16 && family->bold_for_bright) {
    p.bold = (fg & 0x08) != 0;
    fg &= 0x07;
  }
  p.fg = fg;
  p.bg = bg;
  return p;
}

void append_number(std::string &s, unsigned n) {
  char digits[12];
  int length = std::snprintf(digits, sizeof digits, "%u", n);
  s.append(digits, static_cast<std::size_t>(length));
}

void append_colour(std::string &codes, unsigned char colour, bool background) {
  if (colours == terminal_colours::truecolor) {
    codes += background ? "48;2;" : "38;2;";
    for (int i = 0; i < 3; ++i) {
      if (i > 0) codes += ';';
      append_number(codes, vga_rgb[colour][i]);
    }
    return;
  }
  unsigned ansi = pc_to_ansi[colour & 7];
  unsigned base = background ? 40 : (colour & 8) ? 90 : 30;
  append_number(codes, base + ansi);
}

struct switch_code {
  bool pen::*field;
  unsigned on, off;
};
constexpr switch_code switches[] = {
    {&pen::bold, 1, 22}, {&pen::underline, 4, 24}, {&pen::reverse, 7, 27}, {&pen::blink, 5, 25}};

// One SGR with only what differs from the pen in use.
void set_pen(const pen &to) {
  std::string codes;
  pen from = current;
  if (!from.known) {
    codes = "0";
    from = {true, NO_COLOUR, NO_COLOUR, false, false, false, false};
  }
  auto add = [&codes](auto &&append) {
    if (!codes.empty()) codes += ';';
    append();
  };
  if (to.fg != from.fg && to.fg != NO_COLOUR) add([&] { append_colour(codes, to.fg, false); });
  if (to.bg != from.bg && to.bg != NO_COLOUR) add([&] { append_colour(codes, to.bg, true); });
  for (const switch_code &sw : switches)
    if (to.*sw.field != from.*sw.field) add([&] { append_number(codes, to.*sw.field ? sw.on : sw.off); });
  current = to;
  if (codes.empty()) return;
  out += "\033[";
  out += codes;
  out += 'm';
}

bool same_pen(const pen &a, const pen &b) {
  return a.known && b.known && a.fg == b.fg && a.bg == b.bg && a.bold == b.bold && a.underline == b.underline &&
         a.reverse == b.reverse && a.blink == b.blink;
}

// ---- drawing ------------------------------------------------------------------------

void move_to(int row, int col) {
  if (row == at_row && col == at_col) return;
  out += "\033[";
  append_number(out, static_cast<unsigned>(row + 1));
  if (col > 0) {
    out += ';';
    append_number(out, static_cast<unsigned>(col + 1));
  }
  out += 'H';
  at_row = row;
  at_col = col;
}

void put_cell(int row, int col, screen_element cell) {
  move_to(row, col);
  pen p = pen_of(cell.attr);
  if (!same_pen(p, current)) set_pen(p);
  char glyph[4] = {' '};
  std::size_t length = invisible(cell.attr) ? 1 : cp437_to_utf8(cell.ch, glyph);
  out.append(glyph, length);
  // Past the last column the terminal's own idea of the cursor is not ours.
  at_col = col + 1 < SCREEN_COLS ? col + 1 : -1;
  if (at_col < 0) at_row = -1;
}

cursor_look wanted_look() {
  unsigned shape = console_cursor_shape();
  unsigned first = (shape >> 8) & 0x1F, last = shape & 0x1F;
  int row = console_cursor_y(), col = console_cursor_x();
  if ((shape & 0x2000) != 0 || first > last || row >= SCREEN_ROWS || col >= SCREEN_COLS) return cursor_look::hidden;
  // A cursor that starts in the upper half of the cell is a block.
  return first * 2 <= last ? cursor_look::block : cursor_look::thin;
}

void hide_cursor() {
  if (shown_visible != 0) out += "\033[?25l";
  shown_visible = 0;
}

void show_cursor() {
  cursor_look look = wanted_look();
  if (look == cursor_look::hidden) {
    hide_cursor();
    return;
  }
  move_to(console_cursor_y(), console_cursor_x());
  if (look != shown_shape) out += look == cursor_look::thin ? family->underline_cursor : family->block_cursor;
  shown_shape = look;
  if (shown_visible != 1) out += "\033[?25h";
  shown_visible = 1;
}

void send() {
  if (out.empty()) return;
  if (capture != nullptr)
    capture->append(out);
  else
    write_fully(STDOUT_FILENO, out.data(), out.size());
  out.clear();
}

void forget_terminal_state() {
  current.known = false;
  at_row = at_col = -1;
  shown_shape = cursor_look::unknown;
  shown_visible = -1;
}

void append_line(int row, const char *text) {
  move_to(row, 0);
  out += text;
  at_row = at_col = -1;
}

// Too small for the screen: say so in short lines, which even a tiny
// terminal shows, until it is made large enough.
void show_size_message() {
  forget_terminal_state();
  hide_cursor();
  out += "\033[0m\033[H\033[2J";
  char size_line[48];
  std::snprintf(size_line, sizeof size_line, "Now %d x %d.", term_cols, term_rows);
  append_line(0, "Terminal too small.");
  append_line(1, "Please make it at least 80 x 25.");
  append_line(2, size_line);
  current.known = false;
}

void draw() {
  if (need_size) {
    need_size = 0;
    update_size();
  }
  if (need_repaint) {
    need_repaint = 0;
    shown_valid = false;
  }
  if (too_small) {
    // shown_valid stands for the message here; growing the terminal clears
    // it, and the screen is then drawn in full.
    if (shown_valid) return;
    show_size_message();
    shown_valid = true;
    send();
    return;
  }
  bool full = !shown_valid;
  if (full) {
    forget_terminal_state();
    hide_cursor();
    out += "\033[0m\033[H\033[2J";
    current = {true, NO_COLOUR, NO_COLOUR, false, false, false, false};
    at_row = at_col = 0;
  }
  for (int row = 0; row < SCREEN_ROWS; ++row)
    for (int col = 0; col < SCREEN_COLS; ++col) {
      int i = row * SCREEN_COLS + col;
      screen_element cell = video_memory[i];
      if (!full && cell.ch == shown[i].ch && cell.attr == shown[i].attr) continue;
      hide_cursor();  // while cells are drawn, so that it does not flit about
      put_cell(row, col, cell);
      shown[i] = cell;
    }
  show_cursor();
  shown_valid = true;
  send();
}

// ---- keyboard -------------------------------------------------------------------------

long ms_since(const timespec &then) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (now.tv_sec - then.tv_sec) * 1000L + (now.tv_nsec - then.tv_nsec) / 1000000L;
}

// Turns the bytes that have come into keys; an unfinished sequence stays
// until more bytes or the pause completes it.
void decode_pending() {
  bool quiet = pending_count > 0 && ms_since(last_byte) >= KEY_ESC_PAUSE_MS;
  std::size_t start = 0;
  while (start < pending_count) {
    key_step step = decode_key(pending + start, pending_count - start, quiet);
    if (step.used == 0) break;
    start += step.used;
    // Keys typed while the screen cannot be shown act on nothing the user sees.
    if (step.key != 0 && !too_small) key_queue_push(step.key);
  }
  std::memmove(pending, pending + start, pending_count - start);
  pending_count -= start;
}

void terminal_gone() {
  console_close();
  std::fputs("The terminal has gone away.\n", stderr);
  std::exit(1);
}

// Takes what is waiting on the tty (after at most timeout_ms).
void read_input(int timeout_ms) {
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {wake_pipe[0], POLLIN, 0}};
  int ready = poll(fds, wake_pipe[0] >= 0 ? 2 : 1, timeout_ms);
  if (ready <= 0) return;
  if (fds[1].revents & POLLIN) {
    char drain[64];
    while (read(wake_pipe[0], drain, sizeof drain) > 0) {
    }
  }
  if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
    if (pending_count == sizeof pending) pending_count = 0;  // noise nobody could decode
    ssize_t n = read(STDIN_FILENO, pending + pending_count, sizeof pending - pending_count);
    if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) terminal_gone();
    if (n > 0) {
      pending_count += static_cast<std::size_t>(n);
      clock_gettime(CLOCK_MONOTONIC, &last_byte);
    }
  }
}

}  // namespace

// ---- the back end ---------------------------------------------------------------------

bool terminal_is_monochrome() { return (is_open ? colours : colours_from_env()) == terminal_colours::mono; }

bool terminal_open() {
  if (is_open) terminal_close();
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return false;
  if (tcgetattr(STDIN_FILENO, &saved_modes) != 0) return false;
  std::fflush(stdout);

  raw_modes = saved_modes;
  raw_modes.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw_modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw_modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw_modes.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw_modes.c_cflag |= CS8;
  raw_modes.c_cc[VMIN] = 1;
  raw_modes.c_cc[VTIME] = 0;

  capture = nullptr;
  colours = colours_from_env();
  family = &family_from_env();
  // Alternate screen, no wrapping at the right margin, cursor hidden until
  // the first flush shows it where the program wants it.
  enter_length = copy_sequence(enter_sequence, sizeof enter_sequence, {"\033[?1049h\033[?7l\033[?25l"});
  leave_length = copy_sequence(leave_sequence, sizeof leave_sequence,
                               {"\033[0m", family->default_cursor, "\033[?25h\033[?7h\033[?1049l"});
  if (pipe2(wake_pipe, O_NONBLOCK | O_CLOEXEC) != 0) wake_pipe[0] = wake_pipe[1] = -1;

  is_open = true;
  install_handlers();
  enter_raw_mode();
  pending_count = 0;
  need_size = 0;
  need_repaint = 0;
  update_size();
  forget_terminal_state();
  return true;
}

void terminal_open_capture(std::string *sink, int rows, int cols, terminal_colours depth) {
  if (is_open) terminal_close();
  capture = sink;
  colours = depth;
  family = &xterm_family;
  term_rows = rows;
  term_cols = cols;
  is_open = true;
  pending_count = 0;
  need_size = 0;
  need_repaint = 0;
  too_small = rows < SCREEN_ROWS || cols < SCREEN_COLS;
  shown_valid = false;
  forget_terminal_state();
}

void terminal_close() {
  if (!is_open) return;
  if (capture == nullptr) {
    out.clear();
    leave_raw_mode();
    remove_handlers();
    for (int &fd : wake_pipe) {
      if (fd >= 0) close(fd);
      fd = -1;
    }
  }
  capture = nullptr;
  is_open = false;
  shown_valid = false;
}

void terminal_flush() {
  if (is_open) draw();
}

void terminal_read_keys(bool wait) {
  if (!is_open || capture != nullptr) return;
  if (!wait) {
    if (need_size || need_repaint) draw();
    read_input(0);
    decode_pending();
    return;
  }
  while (key_queue_empty()) {
    if (need_size || need_repaint) draw();  // resized or continued meanwhile
    decode_pending();
    if (!key_queue_empty()) return;
    // An unfinished sequence waits only for the rest of the pause.
    int timeout = -1;
    if (pending_count > 0) {
      long left = KEY_ESC_PAUSE_MS - ms_since(last_byte);
      timeout = left > 0 ? static_cast<int>(left) + 1 : 0;
    }
    read_input(timeout);
  }
}

void terminal_bell() {
  if (!is_open) return;
  if (capture != nullptr)
    capture->append("\a");
  else
    write_fully(STDOUT_FILENO, "\a", 1);
}
