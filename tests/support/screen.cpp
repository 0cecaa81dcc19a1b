#include "support/screen.h"

#include <cstdio>
#include <iterator>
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

screen_cells screen_save() { return screen_cells(std::begin(video_memory), std::end(video_memory)); }

::testing::AssertionResult screen_is(const screen_cells &saved) {
  if (saved.size() != std::size(video_memory)) return ::testing::AssertionFailure() << "not a whole screen";
  for (std::size_t i = 0; i < saved.size(); ++i) {
    const screen_element &now = video_memory[i];
    if (now.ch == saved[i].ch && now.attr == saved[i].attr) continue;
    char text[120];
    std::snprintf(text, sizeof text, "cell %zu (row %zu, column %zu) is %02X in %02X, was %02X in %02X", i,
                  i / SCREEN_COLS, i % SCREEN_COLS, now.ch, now.attr, saved[i].ch, saved[i].attr);
    return ::testing::AssertionFailure() << text;
  }
  return ::testing::AssertionSuccess();
}

screen_state backdrop(int y, int x, unsigned shape) {
  clear_screen(0xB0, 0x17);
  my_gotoyx(y, x);
  my_setcursor(shape);
  return {screen_save(), y, x, shape};
}

::testing::AssertionResult screen_state_is(const screen_state &saved) {
  ::testing::AssertionResult cells = screen_is(saved.cells);
  bool cursor = console_cursor_y() == saved.y && console_cursor_x() == saved.x && console_cursor_shape() == saved.shape;
  if (cells && cursor) return cells;
  ::testing::AssertionResult failure = ::testing::AssertionFailure();
  if (!cells) failure << cells.message() << "; ";
  char text[100];
  std::snprintf(text, sizeof text, "cursor at %d,%d in %04X instead of %d,%d in %04X", console_cursor_y(),
                console_cursor_x(), console_cursor_shape(), saved.y, saved.x, saved.shape);
  return failure << text;
}

void queue_keys(std::initializer_list<unsigned> keys) {
  std::vector<unsigned> list(keys);
  headless_push_keys(list.data(), list.size());
}

void queue_text(const char *text) { headless_push_text(text); }
