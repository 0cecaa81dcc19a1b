// The video memory, the BIOS cursor and the keyboard buffer, and the choice
// of which back end shows them.
#include "platform/console.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/clock.h"
#include "platform/console_backend.h"
#include "platform/cp437.h"

screen_element video_memory[SCREEN_ROWS * SCREEN_COLS];

namespace {

constexpr unsigned COLOUR_CURSOR = 0x0607;  // the thin cursor of a colour adapter
constexpr unsigned MONO_CURSOR = 0x0B0C;    // and of the monochrome one

// Which back end is open, and the cursor as the BIOS keeps it: position of
// page 0 and the shape scan lines.
struct bios_state {
  console_kind active = console_kind::none;
  int cursor_row = 0;
  int cursor_col = 0;
  unsigned cursor_shape = COLOUR_CURSOR;
};
bios_state bios;

// A keyboard buffer deeper than the BIOS's 15 keys: tests queue whole
// sessions, and a paste into the terminal should not be cut short.
constexpr std::size_t KEY_QUEUE_SIZE = 4096;
struct key_ring {
  unsigned keys[KEY_QUEUE_SIZE] = {};
  std::size_t head = 0;
  std::size_t count = 0;
};
key_ring ring;

void clear_video_memory() {
  for (screen_element &cell : video_memory) cell = {' ', 0x07};
}

// The one way a console starts, whichever back end was opened: a blank
// screen, the cursor home in the adapter's thin shape, no key waiting.
void start_machine(console_kind kind, bool monochrome) {
  bios = {.active = kind, .cursor_shape = monochrome ? MONO_CURSOR : COLOUR_CURSOR};
  ring = {};
  clear_video_memory();
}

int clamp(int value, int low, int high) { return value < low ? low : value > high ? high : value; }

}  // namespace

// ---- mouse codes -------------------------------------------------------------

// MOUSE_EVENT, then from bit 24 down: double click, modifiers (3 bits), action
// (2), button (3), row (8), column (8).
namespace {
constexpr unsigned BUTTON_SHIFT = 16, ACTION_SHIFT = 19, MODS_SHIFT = 21, DOUBLE_BIT = 1u << 24;

unsigned position_byte(int n) { return n < 0 || n > MOUSE_BEYOND ? MOUSE_BEYOND : static_cast<unsigned>(n); }
}  // namespace

unsigned mouse_code(const mouse_report &r) {
  return MOUSE_EVENT | (r.double_click ? DOUBLE_BIT : 0) | (r.mods & 7u) << MODS_SHIFT |
         (static_cast<unsigned>(r.action) & 3u) << ACTION_SHIFT |
         (static_cast<unsigned>(r.button) & 7u) << BUTTON_SHIFT | position_byte(r.row) << 8 | position_byte(r.col);
}

mouse_report mouse_of(unsigned code) {
  mouse_report r;
  r.col = static_cast<int>(code & 0xFF);
  r.row = static_cast<int>((code >> 8) & 0xFF);
  r.button = static_cast<mouse_button>((code >> BUTTON_SHIFT) & 7u);
  r.action = static_cast<mouse_action>((code >> ACTION_SHIFT) & 3u);
  r.mods = (code >> MODS_SHIFT) & 7u;
  r.double_click = (code & DOUBLE_BIT) != 0;
  return r;
}

unsigned mouse_click(int row, int col, bool double_click) {
  mouse_report r;
  r.row = row;
  r.col = col;
  r.double_click = double_click;
  return mouse_code(r);
}

// ---- key queue ---------------------------------------------------------------

bool key_queue_push(unsigned key) {
  if (ring.count == KEY_QUEUE_SIZE) return false;
  ring.keys[(ring.head + ring.count) % KEY_QUEUE_SIZE] = key;
  ++ring.count;
  return true;
}

bool key_queue_empty() { return ring.count == 0; }

unsigned key_queue_front() { return ring.count == 0 ? 0 : ring.keys[ring.head]; }

unsigned key_queue_pop() {
  if (ring.count == 0) return 0;
  unsigned key = ring.keys[ring.head];
  ring.head = (ring.head + 1) % KEY_QUEUE_SIZE;
  --ring.count;
  return key;
}

std::size_t key_queue_size() { return ring.count; }

void console_drop_paste() {
  if (bios.active == console_kind::terminal) terminal_drop_paste();
  // The characters already queued go; every other code keeps its place.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < ring.count; ++i) {
    unsigned key = ring.keys[(ring.head + i) % KEY_QUEUE_SIZE];
    if (is_pasted_code(key) && !is_paste_end(key)) continue;
    ring.keys[(ring.head + kept++) % KEY_QUEUE_SIZE] = key;
  }
  ring.count = kept;
}

// ---- opening and closing ---------------------------------------------------------

console_kind console_active() { return bios.active; }

bool console_open_terminal() {
  console_close();
  if (!terminal_open()) return false;
  // However the program ends, the terminal is given back.
  static bool exit_hook = false;
  if (!exit_hook) exit_hook = std::atexit(console_close) == 0;
  start_machine(console_kind::terminal, terminal_is_monochrome());
  return true;
}

void console_open_capture(std::string *sink, int rows, int cols, terminal_colours colours) {
  console_close();
  terminal_open_capture(sink, rows, cols, colours);
  start_machine(console_kind::terminal, colours == terminal_colours::mono);
}

void console_open_headless(bool monochrome) {
  console_close();
  headless_open(monochrome);
  start_machine(console_kind::headless, monochrome);
}

void console_close() {
  if (bios.active == console_kind::terminal) terminal_close();
  bios.active = console_kind::none;
}

void console_reset() {
  console_close();
  terminal_close();  // a capture opened without the console
  terminal_set_options({});
  bios = {};
  ring = {};
  for (screen_element &cell : video_memory) cell = {};
  headless_reset();
}

void console_set_options(const console_options &options) { terminal_set_options(options); }

namespace {

// A title is short; a longer one is cut at a character.
constexpr std::size_t TITLE_BYTES = 200;

std::string printable_title(const char *text) {
  std::string clean;
  const char *start = text != nullptr ? text : "";
  const auto *p = reinterpret_cast<const unsigned char *>(start);
  const auto *end = p + std::strlen(start);
  while (p < end) {
    unsigned long cp = 0;
    std::size_t length = utf8_char_length(p, std::size_t(end - p), &cp);
    if (length == 0) {
      ++p;
      continue;
    }
    if (!is_control_char(cp)) {
      if (clean.size() + length > TITLE_BYTES) break;
      clean.append(reinterpret_cast<const char *>(p), length);
    }
    p += length;
  }
  return clean;
}

}  // namespace

void console_set_title(const char *utf8_text) {
  std::string clean = printable_title(utf8_text);
  switch (bios.active) {
    case console_kind::terminal: terminal_set_title(clean.c_str()); break;
    case console_kind::headless: headless_set_title(clean.c_str()); break;
    case console_kind::none: break;
  }
}

void console_set_backdrop(unsigned char attr) {
  if (bios.active == console_kind::terminal) terminal_set_backdrop(attr);
}

void console_set_clipboard(const char *utf8_text) {
  std::string text = utf8_text != nullptr ? utf8_text : "";
  switch (bios.active) {
    case console_kind::terminal: terminal_set_clipboard(text); break;
    case console_kind::headless: headless_set_clipboard(text); break;
    case console_kind::none: break;
  }
}

bool console_is_monochrome() {
  switch (bios.active) {
    case console_kind::headless: return headless_is_monochrome();
    case console_kind::terminal:
    case console_kind::none: return terminal_is_monochrome();
  }
  return false;
}

// ---- cursor --------------------------------------------------------------------

void console_set_cursor(int y, int x) {
  bios.cursor_row = clamp(y, 0, 255);
  bios.cursor_col = clamp(x, 0, 255);
}

int console_cursor_y() { return bios.cursor_row; }
int console_cursor_x() { return bios.cursor_col; }

void console_set_cursor_shape(unsigned shape) { bios.cursor_shape = shape & 0xFFFF; }
unsigned console_cursor_shape() { return bios.cursor_shape; }

// ---- output ---------------------------------------------------------------------

void console_flush() {
  switch (bios.active) {
    case console_kind::terminal: terminal_flush(); break;
    case console_kind::headless: headless_count_flush(); break;
    case console_kind::none: break;
  }
}

void console_beep(unsigned hz, unsigned ms) {
  (void)hz;  // a terminal bell has one pitch
  console_flush();
  switch (bios.active) {
    case console_kind::terminal:
      terminal_bell();
      clock_sleep_ms(ms);
      break;
    case console_kind::headless: headless_count_beep(ms); break;
    case console_kind::none: clock_sleep_ms(ms); break;
  }
}

void console_delay_ms(unsigned ms) {
  console_flush();
  if (bios.active == console_kind::headless)
    headless_count_delay(ms);
  else
    clock_sleep_ms(ms);
}

// ---- keyboard -------------------------------------------------------------------

unsigned console_wait_key() {
  console_await_key();
  return key_queue_pop();
}

unsigned console_await_key() {
  // The screen is shown before a key is taken, but not between the
  // characters of a paste: a long one would cost a screen's compare each.
  unsigned next = key_queue_front();
  if (!is_pasted_code(next) || is_paste_end(next)) console_flush();
  while (key_queue_empty()) {
    switch (bios.active) {
      case console_kind::terminal: terminal_read_keys(true); break;
      case console_kind::headless: headless_key_needed(); break;
      case console_kind::none:
        // A read with no console open is a slip of the caller; waiting
        // would hang for ever, so say so and stop.
        std::fputs("console: a key was read while no console is open\n", stderr);
        std::abort();
    }
  }
  return key_queue_front();
}

unsigned console_peek_key() {
  console_flush();
  if (key_queue_empty() && bios.active == console_kind::terminal) terminal_read_keys(false);
  return key_queue_front();
}
