// TERMINAL: the video memory on a real terminal.
//
// Raw mode on the alternate screen; each flush sends only the cells that
// changed since the last one. Every way out gives the terminal back as it
// was found. The pieces: what kind of terminal (terminal_env.cpp), the tty
// and its signals (terminal_signals.cpp), drawing (terminal_output.cpp) and
// keys (terminal_input.cpp); here the session that ties them together.
#include <unistd.h>

#include <cstdio>

#include "platform/terminal_private.h"

terminal_session session;

namespace {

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
  if (!tty_begin(family)) return false;
  start_session({.colours = colours_from_env(), .family = &family});
  return true;
}

void terminal_open_capture(std::string *sink, int rows, int cols, terminal_colours depth) {
  terminal_close();
  start_session({.capture = sink, .colours = depth, .family = &xterm_family, .rows = rows, .cols = cols});
}

void terminal_close() {
  if (!session.is_open) return;
  if (session.capture == nullptr) tty_end();
  forget_session();
}

void console_clear_terminal() {
  if (!isatty(STDOUT_FILENO)) return;
  std::fputs("\033[H\033[2J", stdout);
  std::fflush(stdout);
}
