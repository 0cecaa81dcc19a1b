// The video memory, the BIOS cursor and the keyboard buffer, and the choice
// of which back end shows them.
#include "platform/console.h"

#include <time.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/console_backend.h"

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

void sleep_ms(unsigned ms) {
  timespec left{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

}  // namespace

// ---- key queue ---------------------------------------------------------------

bool key_queue_push(unsigned key) {
  if (ring.count == KEY_QUEUE_SIZE) return false;
  ring.keys[(ring.head + ring.count) % KEY_QUEUE_SIZE] = key & 0xFFFF;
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
  bios = {};
  ring = {};
  for (screen_element &cell : video_memory) cell = {};
  headless_reset();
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
      sleep_ms(ms);
      break;
    case console_kind::headless: headless_count_beep(ms); break;
    case console_kind::none: sleep_ms(ms); break;
  }
}

void console_delay_ms(unsigned ms) {
  console_flush();
  if (bios.active == console_kind::headless)
    headless_count_delay(ms);
  else
    sleep_ms(ms);
}

// ---- keyboard -------------------------------------------------------------------

unsigned console_wait_key() {
  console_flush();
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
  return key_queue_pop();
}

unsigned console_peek_key() {
  console_flush();
  if (key_queue_empty() && bios.active == console_kind::terminal) terminal_read_keys(false);
  return key_queue_front();
}
