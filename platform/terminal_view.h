// How the 25 x 80 screen lies on a terminal window of another size:
// centred on a larger one, the rest in the desktop's colour; on a window of
// 24 rows, the usual size of a terminal, one row of the screen gives way.
// Which row is read from what the screen shows, so that nothing the user
// needs goes out of sight: the writer draws through the view, and mouse
// reports are mapped back through it.
#pragma once

#include "platform/console.h"

// The least window the screen can be shown on: every column, one row short.
constexpr int VIEW_LEAST_ROWS = SCREEN_ROWS - 1;
constexpr int VIEW_LEAST_COLS = SCREEN_COLS;

struct screen_view {
  int top = 0, left = 0;  // the terminal cell of the screen's first one
  int dropped = -1;       // the screen row not shown; -1: every row shows
  bool operator==(const screen_view &) const = default;
};

// The screen row to leave out on a window of 24 rows; cursor_row is -1
// while the cursor is hidden. In turn:
//  - never the row of a shown cursor;
//  - the lowest row that holds one blank or shade character across, such
//    as the desktop's (a shadow over it changes only attributes);
//  - the top row of a frame as wide as the screen (the help viewer's,
//    whose title is the least of it);
//  - the row with the fewest characters besides blanks, shades, lines and
//    blocks, the lowest of equals.
int view_dropped_row(const screen_element *cells, int cursor_row);

// The view on a rows x cols window of at least the least size.
screen_view view_for(int rows, int cols, const screen_element *cells, int cursor_row);

// The terminal row of a screen row; -1 for the row left out.
int view_terminal_row(const screen_view &view, int row);
int view_terminal_col(const screen_view &view, int col);
// The screen row or column shown at a terminal row or column; -1 where the
// window shows no part of the screen.
int view_screen_row(const screen_view &view, int terminal_row);
int view_screen_col(const screen_view &view, int terminal_col);
