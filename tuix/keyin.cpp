// KEYIN: the keyboard, the cursor and the small key-code classifiers.
//
// The console delivers enhanced key codes (grey keys with low byte 0xE0,
// keypad Enter 0xE00D); my_getch and my_poll_keyboard hand out the
// compatible codes the widgets compare with, GETKEY the enhanced ones.
// Clicks and pasted text reach a key loop only as the keys they stand for
// (mouse.cpp); the calls that poll during a transfer see neither.
#include "platform/process.h"
#include "tuix/tuix.h"

namespace {

struct key_pair {
  unsigned enhanced;
  unsigned compatible;
};

// Keypad keys whose enhanced code has 0xE0 in the high byte.
constexpr key_pair keypad_codes[] = {
    {0xE00D, 0x1C0D},  // Enter
    {0xE00A, 0x1C0A},  // Ctrl-Enter
    {0xE02F, 0x352F},  // slash
};

unsigned compatible_code(unsigned key) {
  for (const key_pair &pair : keypad_codes)
    if (key == pair.enhanced) return pair.compatible;
  // A grey key loses its 0xE0 marker; a character 0xE0 typed on its own
  // (scan code 0) stays the character it is.
  if ((key & 0xFF) == 0xE0 && (key & 0xFF00) != 0) return key & 0xFF00;
  return key;
}

unsigned low_byte(unsigned key) { return key & 0xFF; }

}  // namespace

int is_monochrome_adapter() { return console_is_monochrome() ? 1 : 0; }

unsigned my_getcursor() { return console_cursor_shape(); }

void my_setcursor(unsigned shape) { console_set_cursor_shape(shape); }

char my_wherey() { return static_cast<char>(console_cursor_y()); }

char my_wherex() { return static_cast<char>(console_cursor_x()); }

void my_gotoyx(int y, int x) { console_set_cursor(y, x); }

unsigned my_getch() {
  for (;;) {
    unsigned key = click_next_key();
    if (key == 0) key = console_wait_key();
    if (!is_key_code(key)) key = click_take(key);
    if (key != 0) {
      click_read_done();
      return compatible_code(key);
    }
  }
}

unsigned my_getch_at(int y, int x) {
  my_gotoyx(y, x);
  return my_getch();
}

// Only a key stops a transfer: a click or a paste waiting first is dropped.
unsigned my_poll_keyboard() {
  for (;;) {
    unsigned key = console_peek_key();
    if (key == 0) return 0;
    if (is_key_code(key)) return compatible_code(key);
    console_wait_key();
  }
}

unsigned GETKEY() {
  for (;;) {
    unsigned key = console_wait_key();
    if (is_key_code(key)) return key;
  }
}

char toasc(unsigned key) { return static_cast<char>(static_cast<signed char>(low_byte(key))); }

unsigned toalt(unsigned key) { return key & 0xFF00; }

int my_isprint(unsigned key) {
  unsigned c = low_byte(key);
  return c >= 0x20 && c <= 0x7E ? 1 : 0;
}

int my_isalpha(unsigned key) {
  unsigned c = low_byte(key);
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ? 1 : 0;
}

// A near heap never held more than 64 KB, and callers only compare the
// answer with small thresholds: the memory left, capped at 0xFFFF.
unsigned my_coreleft() {
  unsigned long long free_bytes = platform_free_memory();
  return free_bytes > 0xFFFF ? 0xFFFF : static_cast<unsigned>(free_bytes);
}

void my_delay(unsigned ms) { console_delay_ms(ms); }

void my_beep(unsigned hz, unsigned ms) {
  if (beep_errors) console_beep(hz, ms);
}

// While the interface is up this clears the video memory; after the console
// is closed it clears the terminal the program was started in, as the
// farewell line expects a clean screen.
void clrscr() {
  if (console_active() != console_kind::none) {
    for (screen_element &cell : video_memory) cell = {' ', 0x07};
    console_set_cursor(0, 0);
    console_flush();
    return;
  }
  console_clear_terminal();
}
