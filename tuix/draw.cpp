// The drawing primitives: cells, rectangles, frames, scroll bars and
// marked-up text, all written straight into the screen and clipped there.
#include <algorithm>

#include "tuix/tuix.h"

// Corners and edges in the order: top-left, top, top-right, left, right,
// bottom-left, bottom, bottom-right.
const unsigned char box_data[4][8] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
    {0xDA, 0xC4, 0xBF, 0xB3, 0xB3, 0xC0, 0xC4, 0xD9},
    {0xC9, 0xCD, 0xBB, 0xBA, 0xBA, 0xC8, 0xCD, 0xBC},
    {0xDA, 0xC4, 0xB7, 0xB3, 0xBA, 0xD4, 0xCD, 0xBC},
};

namespace {

enum frame_part { TOP_LEFT, TOP, TOP_RIGHT, LEFT, RIGHT, BOTTOM_LEFT, BOTTOM, BOTTOM_RIGHT };

constexpr unsigned char BAR = '|';
constexpr unsigned char ARROW_UP = 0x18;
constexpr unsigned char ARROW_DOWN = 0x19;
constexpr unsigned char TRACK = 0xB0;

// An unknown style draws nothing rather than reading past the table.
const unsigned char *frame_of(int style) {
  return style >= FRAME_NONE && style <= FRAME_DIALOG ? box_data[style] : nullptr;
}

bool on_screen(int y, int x) { return y >= 0 && y < SCREEN_ROWS && x >= 0 && x < SCREEN_COLS; }

screen_element &cell_at(int y, int x) { return screen[y * SCREEN_COLS + x]; }

// Only the visible part of a run of cells is walked, so huge sizes cost
// nothing; put_char still decides about every cell.
void put_row(int y, int first_x, int last_x, unsigned char ch, unsigned char attr) {
  for (int x = std::max(first_x, 0); x <= std::min(last_x, SCREEN_COLS - 1); ++x) put_char(y, x, ch, attr);
}

void put_column(int x, int first_y, int last_y, unsigned char ch, unsigned char attr) {
  for (int y = std::max(first_y, 0); y <= std::min(last_y, SCREEN_ROWS - 1); ++y) put_char(y, x, ch, attr);
}

// Writes the text from (y, x) with the bar switching colours; returns the
// column after the last drawn character.
int put_marked(int y, int x, const char *text, unsigned char attr1, unsigned char attr2) {
  if (text == nullptr) return x;
  bool second = false;
  for (const char *p = text; *p != '\0'; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (c == BAR) {
      second = !second;
      continue;
    }
    put_char(y, x++, c, second ? attr2 : attr1);
  }
  return x;
}

}  // namespace

void put_char(int y, int x, unsigned char ch, unsigned char attr) {
  if (screen == nullptr || !on_screen(y, x)) return;
  cell_at(y, x) = {ch, attr};
}

void put_area(int y, int x, int height, int width, int what, unsigned char ch, unsigned char attr) {
  if (screen == nullptr || !on_screen(y, x) || height < 1 || width < 1) return;
  int rows = std::min(height, SCREEN_ROWS - y);
  int cols = std::min(width, SCREEN_COLS - x);
  for (int r = y; r < y + rows; ++r)
    for (int c = x; c < x + cols; ++c) {
      screen_element &cell = cell_at(r, c);
      if (what & WRITE_CHAR) cell.ch = ch;
      if (what & WRITE_ATTR) cell.attr = attr;
    }
}

void put_sides(int y, int x, int height, int width, int style, unsigned char attr) {
  const unsigned char *frame = frame_of(style);
  if (frame == nullptr) return;
  put_column(x, y + 1, y + height - 2, frame[LEFT], attr);
  put_column(x + width - 1, y + 1, y + height - 2, frame[RIGHT], attr);
}

void put_box(int y, int x, int height, int width, int style, unsigned char attr) {
  const unsigned char *frame = frame_of(style);
  if (frame == nullptr || height <= 1 || width <= 1) return;
  int bottom = y + height - 1;
  int right = x + width - 1;
  put_char(y, x, frame[TOP_LEFT], attr);
  put_char(y, right, frame[TOP_RIGHT], attr);
  put_sides(y, x, height, width, style, attr);
  put_char(bottom, x, frame[BOTTOM_LEFT], attr);
  put_char(bottom, right, frame[BOTTOM_RIGHT], attr);
  put_row(y, x + 1, right - 1, frame[TOP], attr);
  put_row(bottom, x + 1, right - 1, frame[BOTTOM], attr);
}

void put_scroll_bar(int y, int x, int height, unsigned char attr, int position, int count) {
  if (height <= 2) return;
  // The arrows show the bar's colours swapped; intensity and blink drop out.
  unsigned char arrow = static_cast<unsigned char>(((attr & 0x70) >> 4) | ((attr & 0x07) << 4));
  put_char(y, x, ARROW_UP, arrow);
  put_char(y + height - 1, x, ARROW_DOWN, arrow);
  put_column(x, y + 1, y + height - 2, TRACK, attr);
  update_scroll_bar(y, x, height, position, count);
}

void update_scroll_bar(int y, int x, int height, int position, int count) {
  if (height <= 2) return;
  int track = height - 2;
  for (int r = std::max(y + 1, 0); r <= std::min(y + track, SCREEN_ROWS - 1); ++r)
    put_area(r, x, 1, 1, WRITE_CHAR, TRACK, 0);
  // An empty list, or a position before the first item, keeps the thumb on
  // the first track row; the last item never reaches the down arrow.
  float ratio = count > 0 ? static_cast<float>(position) / static_cast<float>(count) : 0.0f;
  if (!(ratio < 1.0f)) ratio = 0.99f;
  if (ratio < 0.0f) ratio = 0.0f;
  int row = y + 1 + static_cast<int>(static_cast<float>(track) * ratio);
  put_area(row, x, 1, 1, WRITE_CHAR, SCROLL_THUMB, 0);
}

void put_text(int y, int x, const char *text, unsigned char attr1, unsigned char attr2) {
  put_marked(y, x, text, attr1, attr2);
}

void put_line_text(int row, const char *text, unsigned char attr1, unsigned char attr2) {
  put_area(row, 0, 1, SCREEN_COLS, WRITE_CELL, ' ', attr1);
  put_marked(row, 0, text, attr1, attr2);
}

void put_status_line(const char *text) {
  put_line_text(STATUS_ROW, text, color_data.menu_text_color, color_data.menu_bold_color);
}

int text_length(const char *text) {
  if (text == nullptr) return 0;
  int length = 0;
  for (const char *p = text; *p != '\0'; ++p)
    if (static_cast<unsigned char>(*p) != BAR) ++length;
  return length;
}

void put_text_justified(int y, int x, const char *text, unsigned char attr1, unsigned char attr2, int width, int left,
                        unsigned char fill_ch, unsigned char fill_attr) {
  int pad = std::max(width - text_length(text), 0);
  if (left) {
    int end = put_marked(y, x, text, attr1, attr2);
    put_row(y, end, end + pad - 1, fill_ch, fill_attr);
  } else {
    put_row(y, x, x + pad - 1, fill_ch, fill_attr);
    put_marked(y, x + pad, text, attr1, attr2);
  }
}

void center_text(int y, int x, int width, const char *text, unsigned char attr1, unsigned char attr2) {
  put_marked(y, x + (width - text_length(text)) / 2, text, attr1, attr2);
}

void put_part_text(int y, int x, const char *text, int width, unsigned char attr, unsigned char fill_ch) {
  const char *p = text != nullptr ? text : "";
  int end = std::min(x + width, SCREEN_COLS);
  for (int column = x; column < end; ++column) {
    unsigned char c = *p != '\0' ? static_cast<unsigned char>(*p++) : fill_ch;
    put_char(y, column, c, attr);
  }
}

void put_fkeys(unsigned char number_attr, unsigned char label_attr, const char *l1, const char *l2, const char *l3,
               const char *l4, const char *l5, const char *l6, const char *l7, const char *l8, const char *l9,
               const char *l10) {
  static const char *const numbers[] = {" 2", " 3", " 4", " 5", " 6", " 7", " 8", " 9", " 0"};
  const char *labels[] = {l1, l2, l3, l4, l5, l6, l7, l8, l9, l10};
  constexpr int SLOT = 8;
  constexpr int LABEL_WIDTH = 6;
  put_char(STATUS_ROW, 0, '1', number_attr);
  for (int k = 0; k < 10; ++k)
    put_text_justified(STATUS_ROW, SLOT * k + 1, labels[k], label_attr, 0, LABEL_WIDTH, 1, ' ', label_attr);
  for (int k = 0; k < 9; ++k) put_text(STATUS_ROW, SLOT * k + SLOT - 1, numbers[k], number_attr, 0);
  put_char(STATUS_ROW, SCREEN_COLS - 1, ' ', number_attr);
}

// The whole screen in one colour is the desktop: a terminal window larger
// than the screen goes on in that colour around it.
void clear_screen(unsigned char ch, unsigned char attr) {
  put_area(0, 0, SCREEN_ROWS, SCREEN_COLS, WRITE_CELL, ch, attr);
  console_set_backdrop(attr);
}
