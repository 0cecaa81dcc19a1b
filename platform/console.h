// The PC's text screen, cursor, keyboard, speaker and millisecond timer.
//
// The video memory is what every drawing call writes and reads back; a back
// end puts it on a real terminal (terminal*.cpp) or keeps it for tests
// (headless.cpp). Everything above this header sees only PC concepts: cells
// of code page 437 characters with PC attributes, BIOS key codes, BIOS
// cursor shapes.
#pragma once

#include <cstddef>

struct screen_element {
  unsigned char ch;
  unsigned char attr;
};

constexpr int SCREEN_ROWS = 25;
constexpr int SCREEN_COLS = 80;

// Row by row, 160 bytes a row, as at B800:0000.
extern screen_element video_memory[SCREEN_ROWS * SCREEN_COLS];

// ---- what the key queue carries besides keys ---------------------------------
// A BIOS key code fits in 16 bits. Mouse reports and the characters of a
// bracketed paste travel through the same queue as codes above that range,
// so that nothing reads them as keys by mistake and tests script them as
// they script keys.
constexpr unsigned MOUSE_EVENT = 0x10000000;
constexpr unsigned PASTED_KEY = 0x20000000;  // | the key the character is typed with

enum mouse_button : unsigned {
  MOUSE_LEFT = 0,
  MOUSE_MIDDLE = 1,
  MOUSE_RIGHT = 2,
  MOUSE_WHEEL_UP = 3,
  MOUSE_WHEEL_DOWN = 4,
  MOUSE_NO_BUTTON = 7
};
enum mouse_action : unsigned { MOUSE_PRESS = 0, MOUSE_RELEASE = 1, MOUSE_DRAG = 2 };
constexpr unsigned MOUSE_SHIFT = 1, MOUSE_ALT = 2, MOUSE_CTRL = 4;
// A row or column past what the report can tell (or past 254).
constexpr int MOUSE_BEYOND = 255;

// One report; row and column count from 0 like the screen's.
struct mouse_report {
  int row = 0, col = 0;
  mouse_button button = MOUSE_LEFT;
  mouse_action action = MOUSE_PRESS;
  unsigned mods = 0;
  bool double_click = false;  // a second press of the same button on the same cell, soon after the first
};
unsigned mouse_code(const mouse_report &report);
mouse_report mouse_of(unsigned code);
// A press of the left button at (row, col), as tests click.
unsigned mouse_click(int row, int col, bool double_click = false);

// The end of a bracketed paste, after its characters (whether the terminal
// ended it or a silence did).
constexpr unsigned PASTE_ENDED = PASTED_KEY;
// The end of a paste the terminal layer cut short: it ran past the
// longest paste taken, or the reader dropped the rest (console_drop_paste).
constexpr unsigned PASTE_ENDED_CUT = PASTED_KEY | 0x10000;
inline bool is_paste_end(unsigned code) { return code == PASTE_ENDED || code == PASTE_ENDED_CUT; }

// Keys a PC keyboard has no codes of their own for (there Shift with an
// arrow, Ins or Del reads as the key alone): codes in scan codes the BIOS
// never gives, the same in the enhanced and the compatible form.
constexpr unsigned KEY_CODE_SHIFT_UP = 0xB000;
constexpr unsigned KEY_CODE_SHIFT_DOWN = 0xB100;
constexpr unsigned KEY_CODE_SHIFT_INS = 0xB200;
constexpr unsigned KEY_CODE_SHIFT_DEL = 0xB300;

inline bool is_key_code(unsigned code) { return code <= 0xFFFF; }
inline bool is_mouse_code(unsigned code) { return (code & MOUSE_EVENT) != 0; }
inline bool is_pasted_code(unsigned code) { return (code & PASTED_KEY) != 0; }

// Which console is behind the video memory.
enum class console_kind { none, terminal, headless };
console_kind console_active();

// Terminal back end: raw mode on the alternate screen. Returns false (and
// changes nothing) when standard input or output is not a terminal. The
// terminal is given back at exit and on SIGTERM, SIGHUP, SIGINT, SIGQUIT
// and the crash signals too. Opening (either back end) blanks the video
// memory (spaces in 0x07), puts the cursor at (0, 0) in the thin shape of
// the adapter and empties the key queue.
bool console_open_terminal();
// What the terminal back end may ask of a terminal besides the screen, set
// before console_open_terminal: click reports, and a window that opens
// smaller than 80 x 25 grown to that (its size put back at the end; one
// that stays at 24 rows shows the screen with a row left out).
// Neither is asked of the Linux console or of TERM=dumb.
struct console_options {
  bool mouse = true;
  bool resize = true;
};
void console_set_options(const console_options &options);
// Headless back end for tests: the video memory and a scripted key queue.
void console_open_headless(bool monochrome = false);
// Puts the terminal back as it was found; safe to call more than once.
void console_close();
// Closes the console and puts all of its state, and the back ends', back
// as the program found it (between tests).
void console_reset();
// After console_close: clears the terminal the program was started in (when
// standard output is one), for a farewell line on a clean screen.
void console_clear_terminal();

// The terminal window's title while the console is open (the previous one
// is put back at the end where the terminal keeps a title stack). Control
// characters and bytes that are not UTF-8 are left out, so a title cannot
// carry terminal sequences. Nothing on the Linux console or TERM=dumb; the
// headless console keeps it for tests.
void console_set_title(const char *utf8_text);

// What a terminal window larger than the screen shows around it (which
// stands in its middle): blanks in this attribute, which the desktop's
// painting sets. The headless console has no such cells.
void console_set_backdrop(unsigned char attr);
// Puts text on the terminal's clipboard, where the terminal takes that
// (OSC 52; nothing on the Linux console or TERM=dumb); the headless
// console keeps it for tests.
void console_set_clipboard(const char *utf8_text);

// Colour or monochrome "adapter": monochrome for a terminal without colours
// or with NO_COLOR set.
bool console_is_monochrome();

// Cursor as the BIOS keeps it; flush shows it.
void console_set_cursor(int y, int x);
int console_cursor_y();
int console_cursor_x();
void console_set_cursor_shape(unsigned shape);
unsigned console_cursor_shape();

// Sends what changed in the video memory, the cursor and its shape.
void console_flush();

// Keys as enhanced BIOS codes (grey keys with low byte 0xE0, keypad Enter
// 0xE00D, a typed code page 437 character as 0x00cc), and the mouse and
// paste codes above. Both flush first.
// console_wait_key blocks; console_peek_key returns 0 when no key waits and
// leaves a waiting key in the queue. Reading with no console open is a
// slip of the caller and aborts with a message.
// The rest of the paste under way is not wanted (refused, or more than
// anyone takes): the characters of it already queued go, those still to
// come are passed over unread; its end still comes.
void console_drop_paste();
unsigned console_wait_key();
unsigned console_peek_key();
// Blocks until a key waits, and leaves it in the queue for whoever reads next.
unsigned console_await_key();

// Speaker: a terminal bell, then the tone's time passes; pitches cannot be
// heard.
void console_beep(unsigned hz, unsigned ms);
// Flushes, then sleeps.
void console_delay_ms(unsigned ms);

// ---- headless only -------------------------------------------------------
// Keys a test types; read in order by console_wait_key.
void headless_push_key(unsigned key);
void headless_push_keys(const unsigned *keys, std::size_t count);
void headless_push_text(const char *text);  // printable ASCII as typed keys
// Bytes as a terminal would send them, decoded as the terminal back end
// decodes them (mouse reports, bracketed pastes, keys), the line quiet after.
void headless_push_bytes(const char *bytes, std::size_t count);
// What the program last asked the terminal's title to be ("" before).
const char *headless_title();
// What the program last put on the clipboard ("" before).
const char *headless_clipboard();
std::size_t headless_pending_keys();
// What a read from an empty queue does: by default it reports the test's
// mistake on standard error and aborts, so a test never hangs.
using headless_empty_hook = void (*)();
void headless_set_empty_hook(headless_empty_hook hook);
unsigned headless_beep_count();
// Milliseconds the program would have spent in delays and beeps (headless
// time passes only on paper), and how many flushes it asked for.
unsigned long headless_elapsed_ms();
unsigned long headless_flush_count();
