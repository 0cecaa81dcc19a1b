// TERMINAL: the video memory on a real terminal.
//
// Raw mode on the alternate screen; each flush sends only the cells that
// changed since the last one. Every way out gives the terminal back as it
// was found. The pieces: what kind of terminal (terminal_env.cpp), the tty
// and its signals (terminal_signals.cpp), drawing (terminal_output.cpp) and
// keys (terminal_input.cpp); here the session that ties them together.
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>

#include "platform/terminal_private.h"

terminal_session session;
console_options session_options;

namespace {

// How long a window that was asked to grow is given to do it.
constexpr int RESIZE_WAIT_MS = 300;

long now_ms() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000L + t.tv_nsec / 1000000L;
}

// Until the new size is reported (SIGWINCH) or the time is up; a terminal
// that ignores the request (tmux, for one) keeps its size and the message.
void wait_for_resize() {
  long deadline = now_ms() + RESIZE_WAIT_MS;
  while (!requests.resize) {
    long left = deadline - now_ms();
    int wake = tty_wake_fd();
    if (left <= 0 || wake < 0) break;
    pollfd p{wake, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left)) > 0) tty_drain_wake();
  }
  if (requests.resize) {
    requests.resize = 0;
    output_update_size();
  }
}

// A window smaller than the screen is asked for the room the screen needs,
// never made smaller in either direction.
tty_extras extras_for(const terminal_features &features) {
  tty_extras extras{.features = features};
  int rows = 0, cols = 0;
  if (!features.resize || !tty_window_size(&rows, &cols)) return extras;
  if (rows >= SCREEN_ROWS && cols >= SCREEN_COLS) return extras;
  extras.old_rows = rows;
  extras.old_cols = cols;
  extras.want_rows = rows > SCREEN_ROWS ? rows : SCREEN_ROWS;
  extras.want_cols = cols > SCREEN_COLS ? cols : SCREEN_COLS;
  return extras;
}

// Everything of a session as before the first: nothing shown, nothing
// pending, nothing asked for.
void forget_session() {
  session = {};
  requests = {};
  output_reset();
  input_reset();
}

// The one way a session starts, on the tty or into a capture.
void start_session(const terminal_session &s) {
  forget_session();
  session = s;
  session.is_open = true;
  output_update_size();
}

}  // namespace

bool terminal_is_monochrome() {
  return (session.is_open ? session.colours : colours_from_env()) == terminal_colours::mono;
}

bool terminal_open() {
  terminal_close();
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return false;
  const terminal_family &family = family_from_env();
  terminal_features features = features_from_env(session_options);
  tty_extras extras = extras_for(features);
  if (!tty_begin(family, extras)) return false;
  start_session({.colours = colours_from_env(), .family = &family, .features = features});
  if (extras.old_rows > 0) wait_for_resize();
  return true;
}

void terminal_set_options(const console_options &options) { session_options = options; }

void terminal_set_backdrop(unsigned char attr) {
  if (session.is_open) output_set_backdrop(attr);
}

void terminal_set_title(const char *utf8_text) {
  if (session.is_open && session.features.title) output_set_title(utf8_text);
}

void terminal_set_clipboard(const std::string &text) {
  if (session.is_open && session.features.clipboard) output_send_clipboard(text);
}

std::string window_size_request(int rows, int cols) {
  char text[32];
  std::snprintf(text, sizeof text, sequence(SEQ_WINDOW_SIZE), rows, cols);
  return text;
}

// A capture is a terminal of the xterm family that does everything asked of it.
void terminal_open_capture(std::string *sink, int rows, int cols, terminal_colours depth) {
  terminal_close();
  start_session({.capture = sink,
                 .colours = depth,
                 .family = &xterm_family,
                 .features = {.mouse = true, .paste = true, .title = true, .clipboard = true},
                 .rows = rows,
                 .cols = cols});
}

void terminal_close() {
  if (!session.is_open) return;
  if (session.capture == nullptr) tty_end();
  forget_session();
}

void console_clear_terminal() {
  if (!isatty(STDOUT_FILENO)) return;
  std::fputs(sequence(SEQ_CLEAR), stdout);
  std::fflush(stdout);
}
