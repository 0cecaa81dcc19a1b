#include "support/screen.h"

#include <vector>

#include "tuix/tuix.h"

namespace {
bool on_screen(int y, int x) { return y >= 0 && y < SCREEN_ROWS && x >= 0 && x < SCREEN_COLS; }
const screen_element &cell(int y, int x) { return video_memory[y * SCREEN_COLS + x]; }
}  // namespace

void open_test_screen(bool monochrome, int help_line) {
  console_open_headless(monochrome);
  init_tuix(2, help_line);
}

std::string screen_text(int y, int x, int width) {
  std::string text;
  for (int c = x; c < x + width && c < SCREEN_COLS; ++c)
    if (on_screen(y, c)) text += static_cast<char>(cell(y, c).ch);
  return text;
}

std::string screen_row(int y) { return screen_text(y, 0, SCREEN_COLS); }

unsigned char screen_char(int y, int x) { return on_screen(y, x) ? cell(y, x).ch : 0; }

unsigned char screen_attr(int y, int x) { return on_screen(y, x) ? cell(y, x).attr : 0; }

bool screen_attr_is(int y, int x, int width, unsigned char attr) {
  for (int c = x; c < x + width; ++c)
    if (!on_screen(y, c) || cell(y, c).attr != attr) return false;
  return true;
}

std::string screen_dump() {
  std::string dump;
  for (int y = 0; y < SCREEN_ROWS; ++y) {
    for (unsigned char ch : screen_row(y)) dump += ch >= 0x20 && ch < 0x7F ? static_cast<char>(ch) : '.';
    dump += '\n';
  }
  return dump;
}

void queue_keys(std::initializer_list<unsigned> keys) {
  std::vector<unsigned> list(keys);
  headless_push_keys(list.data(), list.size());
}

void queue_text(const char *text) { headless_push_text(text); }
