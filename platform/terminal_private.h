// What the pieces of the terminal back end share: the session, the
// requests the signal handlers leave, and each piece's entry points. Only
// platform/terminal*.cpp include this.
#pragma once

#include <signal.h>

#include <cstddef>
#include <string>

#include "platform/console.h"
#include "platform/console_backend.h"

// ---- what kind of terminal (terminal_env.cpp) -------------------------------------

// Cursor shapes and the sequences around the session differ between the
// xterm family (DECSCUSR) and the Linux console (its own cursor control).
struct terminal_family {
  const char *underline_cursor;
  const char *block_cursor;
  const char *default_cursor;
  bool bold_for_bright;  // bright foregrounds by bold rather than SGR 90-97
};

inline constexpr terminal_family xterm_family{"\033[3 q", "\033[1 q", "\033[0 q", false};
inline constexpr terminal_family linux_family{"\033[?2c", "\033[?6c", "\033[?0c", true};

terminal_colours colours_from_env();
const terminal_family &family_from_env();

// ---- the session (terminal.cpp) ---------------------------------------------------

struct terminal_session {
  bool is_open = false;
  std::string *capture = nullptr;  // the benchmark's or a test's buffer instead of the tty
  terminal_colours colours = terminal_colours::ansi16;
  const terminal_family *family = &xterm_family;
  int rows = SCREEN_ROWS;
  int cols = SCREEN_COLS;
  bool too_small = false;
};
extern terminal_session session;

// ---- the tty: its modes and the signals (terminal_signals.cpp) --------------------

// Left by the signal handlers for the drawing and the key reading.
struct terminal_requests {
  volatile sig_atomic_t resize = 0;
  volatile sig_atomic_t repaint = 0;
};
extern terminal_requests requests;

// Raw mode on the alternate screen, with handlers that give the terminal
// back on every way out. false, with nothing changed, when the tty's modes
// cannot be read.
bool tty_begin(const terminal_family &family);
// The terminal as it was found; the handlers as they were.
void tty_end();
void tty_write(const char *bytes, std::size_t length);
// What a wait for keys polls besides the tty, so that a signal wakes it;
// -1 when there is none. tty_drain_wake empties it.
int tty_wake_fd();
void tty_drain_wake();

// ---- drawing (terminal_output.cpp) ------------------------------------------------

// Nothing known of what the terminal shows, and nothing waiting to be sent.
void output_reset();
// The terminal's size as it is now; the next flush draws everything.
void output_update_size();

// ---- keys (terminal_input.cpp) ----------------------------------------------------

// No keyboard bytes waiting to be decoded.
void input_reset();
