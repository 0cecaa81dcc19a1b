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

// What a session asks of the terminal beyond raw mode and the screen. The
// Linux console and TERM=dumb get none of it.
struct terminal_features {
  bool mouse = false;      // click reports (SGR, X10 where SGR is unknown)
  bool paste = false;      // bracketed paste
  bool title = false;      // the window title, and the title stack around it
  bool clipboard = false;  // text put on the terminal's clipboard (OSC 52)
  bool resize = false;     // a window smaller than the screen asked to grow
};
terminal_features features_from_env(const console_options &options);

// ---- what we send (the sequences of terminal*.cpp) ----------------------------------

// Every mode, request and report the back end writes to a terminal besides
// cursor positions, colours and text, in one table: who checks our output
// (a test, a fuzzer) finds them all here. Entries with %d or %s are formats.
enum terminal_sequence_id : int {
  SEQ_ALTERNATE_SCREEN_ON,
  SEQ_ALTERNATE_SCREEN_OFF,
  SEQ_WRAP_OFF,
  SEQ_WRAP_ON,
  SEQ_CURSOR_HIDE,
  SEQ_CURSOR_SHOW,
  SEQ_PEN_RESET,
  SEQ_CLEAR,
  SEQ_MOUSE_ON,
  SEQ_MOUSE_OFF,
  SEQ_PASTE_ON,
  SEQ_PASTE_OFF,
  SEQ_TITLE_SAVE,
  SEQ_TITLE_RESTORE,
  SEQ_TITLE,
  SEQ_CLIPBOARD,
  SEQ_WINDOW_SIZE,
  SEQ_BELL,
  SEQ_COUNT
};
struct terminal_sequence {
  terminal_sequence_id id;
  const char *text;
};
inline constexpr terminal_sequence terminal_sequences[SEQ_COUNT] = {
    {SEQ_ALTERNATE_SCREEN_ON, "\033[?1049h"},
    {SEQ_ALTERNATE_SCREEN_OFF, "\033[?1049l"},
    {SEQ_WRAP_OFF, "\033[?7l"},
    {SEQ_WRAP_ON, "\033[?7h"},
    {SEQ_CURSOR_HIDE, "\033[?25l"},
    {SEQ_CURSOR_SHOW, "\033[?25h"},
    {SEQ_PEN_RESET, "\033[0m"},
    {SEQ_CLEAR, "\033[H\033[2J"},
    // Button presses and releases, motion while a button is down, SGR coordinates.
    {SEQ_MOUSE_ON, "\033[?1000h\033[?1002h\033[?1006h"},
    {SEQ_MOUSE_OFF, "\033[?1006l\033[?1002l\033[?1000l"},
    {SEQ_PASTE_ON, "\033[?2004h"},
    {SEQ_PASTE_OFF, "\033[?2004l"},
    {SEQ_TITLE_SAVE, "\033[22;2t"},
    {SEQ_TITLE_RESTORE, "\033[23;2t"},
    {SEQ_TITLE, "\033]2;%s\a"},
    {SEQ_CLIPBOARD, "\033]52;c;%s\a"},   // the text in base64
    {SEQ_WINDOW_SIZE, "\033[8;%d;%dt"},  // rows, columns
    {SEQ_BELL, "\a"},
};
constexpr bool sequences_in_order() {
  for (int i = 0; i < SEQ_COUNT; ++i)
    if (terminal_sequences[i].id != i) return false;
  return true;
}
static_assert(sequences_in_order());
constexpr const char *sequence(terminal_sequence_id id) { return terminal_sequences[id].text; }

// SEQ_WINDOW_SIZE for rows x cols.
std::string window_size_request(int rows, int cols);

// ---- the session (terminal.cpp) ---------------------------------------------------

struct terminal_session {
  bool is_open = false;
  std::string *capture = nullptr;  // the benchmark's or a test's buffer instead of the tty
  terminal_colours colours = terminal_colours::ansi16;
  const terminal_family *family = &xterm_family;
  terminal_features features;
  int rows = SCREEN_ROWS;
  int cols = SCREEN_COLS;
  bool too_small = false;
};
extern terminal_session session;
// The options of the next session (console_set_options).
extern console_options session_options;

// ---- the tty: its modes and the signals (terminal_signals.cpp) --------------------

// Left by the signal handlers for the drawing and the key reading.
struct terminal_requests {
  volatile sig_atomic_t resize = 0;
  volatile sig_atomic_t repaint = 0;
};
extern terminal_requests requests;

// What the session asks for on entering and takes back on leaving, besides
// raw mode and the alternate screen.
struct tty_extras {
  terminal_features features;
  // A window asked to grow from old_rows x old_cols to want_rows x
  // want_cols, and put back at the end; 0 rows when nothing is asked.
  int old_rows = 0, old_cols = 0;
  int want_rows = 0, want_cols = 0;
};

// Raw mode on the alternate screen, with handlers that give the terminal
// back on every way out. false, with nothing changed, when the tty's modes
// cannot be read.
bool tty_begin(const terminal_family &family, const tty_extras &extras);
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
// The size of the terminal on standard output; false when it cannot be told.
bool tty_window_size(int *rows, int *cols);
// The title for the next flush to send (already free of control characters).
void output_set_title(const char *utf8_text);
// How the screen lay on the window at the last flush, for mouse reports.
struct screen_view;
const screen_view &output_view();
// The attribute of the cells around the screen on a larger window.
void output_set_backdrop(unsigned char attr);
// Sends text for the terminal's clipboard at once.
void output_send_clipboard(const std::string &text);
// The clipboard sequence of text: only base64 between its marks, whatever
// the text holds.
std::string clipboard_sequence(const std::string &text);

// ---- keys (terminal_input.cpp) ----------------------------------------------------

// No keyboard bytes waiting to be decoded.
void input_reset();
