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

console_kind active = console_kind::none;

// As the BIOS keeps them: position of page 0 and the shape scan lines.
int cursor_row = 0;
int cursor_col = 0;
unsigned cursor_shape = 0x0607;

// A keyboard buffer deeper than the BIOS's 15 keys: tests queue whole
// sessions, and a paste into the terminal should not be cut short.
constexpr std::size_t KEY_QUEUE_SIZE = 4096;
unsigned key_ring[KEY_QUEUE_SIZE];
std::size_t key_head = 0;
std::size_t key_count = 0;

void clear_video_memory() {
  for (screen_element &cell : video_memory) cell = {' ', 0x07};
}

void reset_machine(bool monochrome) {
  clear_video_memory();
  cursor_row = 0;
  cursor_col = 0;
  cursor_shape = monochrome ? 0x0B0C : 0x0607;
  key_queue_clear();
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
  if (key_count == KEY_QUEUE_SIZE) return false;
  key_ring[(key_head + key_count) % KEY_QUEUE_SIZE] = key & 0xFFFF;
  ++key_count;
  return true;
}

bool key_queue_empty() { return key_count == 0; }

unsigned key_queue_front() { return key_count == 0 ? 0 : key_ring[key_head]; }

unsigned key_queue_pop() {
  if (key_count == 0) return 0;
  unsigned key = key_ring[key_head];
  key_head = (key_head + 1) % KEY_QUEUE_SIZE;
  --key_count;
  return key;
}

std::size_t key_queue_size() { return key_count; }

void key_queue_clear() {
  key_head = 0;
  key_count = 0;
}

// ---- opening and closing ---------------------------------------------------------

console_kind console_active() { return active; }

bool console_open_terminal() {
  if (active != console_kind::none) console_close();
  if (!terminal_open()) return false;
  // However the program ends, the terminal is given back.
  static bool exit_hook = false;
  if (!exit_hook) exit_hook = std::atexit(console_close) == 0;
  active = console_kind::terminal;
  reset_machine(terminal_is_monochrome());
  return true;
}

void console_open_capture(std::string *sink, int rows, int cols, terminal_colours colours) {
  if (active != console_kind::none) console_close();
  terminal_open_capture(sink, rows, cols, colours);
  active = console_kind::terminal;
  reset_machine(colours == terminal_colours::mono);
}

void console_open_headless(bool monochrome) {
  if (active != console_kind::none) console_close();
  headless_open(monochrome);
  active = console_kind::headless;
  reset_machine(monochrome);
}

void console_close() {
  if (active == console_kind::terminal) terminal_close();
  active = console_kind::none;
}

bool console_is_monochrome() {
  switch (active) {
    case console_kind::headless: return headless_is_monochrome();
    case console_kind::terminal:
    case console_kind::none: return terminal_is_monochrome();
  }
  return false;
}

// ---- cursor --------------------------------------------------------------------

void console_set_cursor(int y, int x) {
  cursor_row = clamp(y, 0, 255);
  cursor_col = clamp(x, 0, 255);
}

int console_cursor_y() { return cursor_row; }
int console_cursor_x() { return cursor_col; }

void console_set_cursor_shape(unsigned shape) { cursor_shape = shape & 0xFFFF; }
unsigned console_cursor_shape() { return cursor_shape; }

// ---- output ---------------------------------------------------------------------

void console_flush() {
  switch (active) {
    case console_kind::terminal: terminal_flush(); break;
    case console_kind::headless: headless_count_flush(); break;
    case console_kind::none: break;
  }
}

void console_beep(unsigned hz, unsigned ms) {
  (void)hz;  // a terminal bell has one pitch
  console_flush();
  switch (active) {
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
  if (active == console_kind::headless)
    headless_count_delay(ms);
  else
    sleep_ms(ms);
}

// ---- keyboard -------------------------------------------------------------------

unsigned console_wait_key() {
  console_flush();
  while (key_queue_empty()) {
    switch (active) {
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
  if (key_queue_empty() && active == console_kind::terminal) terminal_read_keys(false);
  return key_queue_front();
}
