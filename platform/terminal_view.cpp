// VIEW: which part of the screen a terminal window shows, and where.
#include "platform/terminal_view.h"

namespace {

const screen_element *row_of(const screen_element *cells, int row) { return cells + row * SCREEN_COLS; }

// Nothing to read: blanks and the shades of the desktop and of scroll tracks.
bool is_blank(unsigned char ch) { return ch == ' ' || ch == 0x00 || ch == 0xFF || (ch >= 0xB0 && ch <= 0xB2); }
// Frames, lines and the blocks of button shadows: the shape of a window, not its content.
bool is_drawing(unsigned char ch) { return ch >= 0xB3 && ch <= 0xDF; }

bool is_plain(const screen_element *row) {
  if (!is_blank(row[0].ch)) return false;
  for (int col = 1; col < SCREEN_COLS; ++col)
    if (row[col].ch != row[0].ch) return false;
  return true;
}

bool is_top_left(unsigned char ch) { return ch == 0xDA || ch == 0xC9 || ch == 0xD5 || ch == 0xD6; }
bool is_top_right(unsigned char ch) { return ch == 0xBF || ch == 0xBB || ch == 0xB7 || ch == 0xB8; }

bool is_wide_frame_top(const screen_element *row) {
  return is_top_left(row[0].ch) && is_top_right(row[SCREEN_COLS - 1].ch);
}

int text_cells(const screen_element *row) {
  int count = 0;
  for (int col = 0; col < SCREEN_COLS; ++col)
    if (!is_blank(row[col].ch) && !is_drawing(row[col].ch)) ++count;
  return count;
}

}  // namespace

int view_dropped_row(const screen_element *cells, int cursor_row) {
  auto may_go = [cursor_row](int row) { return row != cursor_row; };
  for (int row = SCREEN_ROWS - 1; row >= 0; --row)
    if (may_go(row) && is_plain(row_of(cells, row))) return row;
  for (int row = 0; row < SCREEN_ROWS; ++row)
    if (may_go(row) && is_wide_frame_top(row_of(cells, row))) return row;
  int best = -1, least = SCREEN_COLS + 1;
  for (int row = SCREEN_ROWS - 1; row >= 0; --row) {
    int count = text_cells(row_of(cells, row));
    if (may_go(row) && count < least) {
      best = row;
      least = count;
    }
  }
  return best;
}

screen_view view_for(int rows, int cols, const screen_element *cells, int cursor_row) {
  screen_view view;
  view.left = cols > SCREEN_COLS ? (cols - SCREEN_COLS) / 2 : 0;
  if (rows >= SCREEN_ROWS)
    view.top = (rows - SCREEN_ROWS) / 2;
  else
    view.dropped = view_dropped_row(cells, cursor_row);
  return view;
}

int view_terminal_row(const screen_view &view, int row) {
  if (view.dropped < 0 || row < view.dropped) return view.top + row;
  return row == view.dropped ? -1 : view.top + row - 1;
}

int view_terminal_col(const screen_view &view, int col) { return view.left + col; }

int view_screen_row(const screen_view &view, int terminal_row) {
  int row = terminal_row - view.top;
  if (view.dropped >= 0 && row >= view.dropped) ++row;
  return row >= 0 && row < SCREEN_ROWS ? row : -1;
}

int view_screen_col(const screen_view &view, int terminal_col) {
  int col = terminal_col - view.left;
  return col >= 0 && col < SCREEN_COLS ? col : -1;
}
