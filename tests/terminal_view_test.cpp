// The view of the screen on a terminal window of another size: which row
// gives way on 24 rows, for screens drawn as the editor draws them, where
// the screen stands on a larger window, and what the writer sends through
// the view.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/console_backend.h"
#include "platform/terminal_view.h"
#include "support/screen.h"
#include "tuix/tuix.h"

namespace {

using ViewScreen = ScreenTest;

constexpr unsigned char DESKTOP = 0x71;
constexpr int HIDDEN = -1;

// A framed window as the library draws one, title in the top row, the
// shadow (attributes only) right and below.
void frame(int y, int x, int height, int width, int style, const char *title, bool shadow = false) {
  put_box(y, x, height, width, style, 0x1F);
  put_area(y + 1, x + 1, height - 2, width - 2, WRITE_CELL, ' ', 0x1F);
  center_text(y, x, width, title, 0x1F, 0x1F);
  if (!shadow) return;
  put_area(y + 1, x + width, height, 2, WRITE_ATTR, 0, 0x08);
  put_area(y + height, x + 2, 1, width, WRITE_ATTR, 0, 0x08);
}

// The desktop with its menu bar and key line, the main window over rows 1
// to 12, the STATUS box down to row 13 and the heading box over 15 to 22:
// rows 14 and 23 hold the desktop only.
void main_screen() {
  clear_screen(0xB0, DESKTOP);
  put_line_text(0, "  |F|ile  |R|adio  |O|ptions  |H|elp", 0x70, 0x74);
  frame(1, 1, 12, 50, FRAME_DIALOG, "UNTITLED");
  frame(4, 55, 10, 24, FRAME_SINGLE, "STATUS");
  frame(15, 17, 8, 44, FRAME_DOUBLE, "");
  put_text(16, 26, "EEPROM Programmer Software", 0x1F, 0x1F);
  put_status_line(" F1 Help  F2 Save  F3 Open  Alt-X Exit  F10 Menu");
}

// A dialog with its buttons and shadow.
void dialog(int y, int height) {
  frame(y, 14, height, 50, FRAME_DIALOG, "PANEL", true);
  put_text(y + height - 3, 20, "OK<ENTER>  Cancel<ESC>  Help<F1>", 0x70, 0x70);
}

// The help viewer: a frame as wide as the screen down to row 23, its title
// in the top row, its buttons in the bottom one, the help's keys below.
void help_viewer() {
  clear_screen(' ', 0x07);
  frame(0, 0, 24, 80, FRAME_DIALOG, "TESMAR.HLP");
  for (int row = 1; row < 23; row += 2) put_text(row, 2, "A line of the help page", 0x1F, 0x1F);
  put_text(23, 24, "Done<ESC>   Back-track<BackSpace>", 0x1F, 0x1F);
  put_fkeys(0x70, 0x07, "Help", "Contns", "Index", "", "", "Search", "LdFile", "", "", "");
}

// Text on every row, but row 9 holds the least: a frame's sides and a word.
void text_everywhere() {
  clear_screen(' ', 0x07);
  for (int row = 0; row < SCREEN_ROWS; ++row) put_text(row, 0, "a row of text, the same length", 0x07, 0x07);
  put_area(9, 0, 1, 80, WRITE_CELL, ' ', 0x07);
  put_text(9, 0, "\xB3 a \xB3", 0x07, 0x07);
}

struct drop_case {
  const char *screen;
  void (*draw)();
  int cursor_row;
  int dropped;
};

const drop_case DROP_CASES[] = {
    {"the blank screen before the desktop: the lowest row", [] {}, HIDDEN, 24},
    {"the main window: the lowest desktop row", main_screen, HIDDEN, 23},
    {"a pull-down",
     [] {
       main_screen();
       frame(1, 11, 10, 19, FRAME_SINGLE, "");
     },
     HIDDEN, 23},
    {"a dialog whose shadow falls on the lowest desktop row",
     [] {
       main_screen();
       dialog(14, 9);
     },
     18, 23},
    {"a dialog over the lowest desktop row: the one above",
     [] {
       main_screen();
       dialog(15, 9);
     },
     18, 14},
    {"the cursor on the lowest desktop row", main_screen, 23, 14},
    {"a screen of spaces in many colours",
     [] {
       main_screen();
       for (int col = 0; col < SCREEN_COLS; ++col) put_char(14, col, ' ', static_cast<unsigned char>(col));
       put_area(23, 0, 1, 80, WRITE_CELL, '-', DESKTOP);
     },
     HIDDEN, 14},
    {"the help viewer: its frame's top row", help_viewer, HIDDEN, 0},
    {"a dialog over the help viewer",
     [] {
       help_viewer();
       dialog(8, 8);
     },
     9, 0},
    {"the cursor in the help viewer's top row", help_viewer, 0, 22},
    {"text on every row: the row with the least", text_everywhere, HIDDEN, 9},
};

}  // namespace

TEST_F(ViewScreen, TheRowThatGivesWayOnTwentyFourRows) {
  for (const drop_case &c : DROP_CASES) {
    open_test_screen();
    c.draw();
    EXPECT_EQ(view_dropped_row(video_memory, c.cursor_row), c.dropped) << c.screen << "\n" << screen_dump();
  }
}

TEST(View, WhereTheScreenStands) {
  struct row {
    int rows, cols;
    screen_view view;
  };
  const row rows[] = {
      {25, 80, {0, 0, -1}}, {24, 80, {0, 0, 24}},   {24, 81, {0, 0, 24}},    {24, 100, {0, 10, 24}},
      {26, 80, {0, 0, -1}}, {40, 100, {7, 10, -1}}, {50, 132, {12, 26, -1}},
  };
  static const screen_element blank[SCREEN_ROWS * SCREEN_COLS] = {};
  for (const row &r : rows) {
    screen_view v = view_for(r.rows, r.cols, blank, HIDDEN);
    EXPECT_EQ(v, r.view) << r.rows << " x " << r.cols;
  }
}

// Each shown row and column has one place on the window, and a click there
// finds it again; the dropped row and the margins are no part of the screen.
TEST(View, TerminalAndScreenPositionsMatch) {
  for (const screen_view &v : {screen_view{0, 0, -1}, screen_view{0, 0, 23}, screen_view{0, 10, 0},
                               screen_view{7, 10, -1}, screen_view{0, 0, 24}}) {
    int shown = 0;
    for (int row = 0; row < SCREEN_ROWS; ++row) {
      int at = view_terminal_row(v, row);
      if (row == v.dropped) {
        EXPECT_EQ(at, -1);
        continue;
      }
      ++shown;
      EXPECT_EQ(view_screen_row(v, at), row) << "row " << row << " dropped " << v.dropped;
    }
    EXPECT_EQ(shown, v.dropped < 0 ? SCREEN_ROWS : SCREEN_ROWS - 1);
    EXPECT_EQ(view_screen_row(v, v.top - 1), -1);
    EXPECT_EQ(view_screen_row(v, v.top + shown), -1);
    EXPECT_EQ(view_screen_col(v, v.left - 1), -1);
    EXPECT_EQ(view_screen_col(v, v.left + SCREEN_COLS), -1);
    EXPECT_EQ(view_screen_col(v, view_terminal_col(v, 79)), 79);
  }
}

// ---- the writer through the view ------------------------------------------------

namespace {

// A terminal window as far as the writer uses one: cursor moves, clearing
// and glyphs; colours and modes leave the cells alone.
struct model_window {
  int rows, cols;
  int row = 0, col = 0;
  std::vector<std::string> cells;
  model_window(int r, int c) : rows(r), cols(c), cells(std::size_t(r * c), " ") {}

  void replay(const std::string &out) {
    for (std::size_t i = 0; i < out.size();) {
      if (out[i] == '\x1b' && i + 1 < out.size() && out[i + 1] == '[') {
        std::size_t end = out.find_first_not_of("0123456789;? ", i + 2);
        if (end == std::string::npos) return;
        std::string params = out.substr(i + 2, end - i - 2);
        if (out[end] == 'H') {
          int r = 1, c = 1;
          std::sscanf(params.c_str(), "%d;%d", &r, &c);
          row = r - 1;
          col = c - 1;
        } else if (out[end] == 'J') {
          for (std::string &cell : cells) cell = " ";
        }
        i = end + 1;
        continue;
      }
      unsigned char c = static_cast<unsigned char>(out[i]);
      std::size_t length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
      if (row >= 0 && row < rows && col >= 0 && col < cols)
        cells[std::size_t(row * cols + col)] = out.substr(i, length);
      if (col < cols - 1) ++col;
      i += length;
    }
  }
  std::string text(int r, int c, int width) const {
    std::string t;
    for (int k = c; k < c + width && k < cols; ++k) t += cells[std::size_t(r * cols + k)];
    return t;
  }
};

struct ViewWriter : ::testing::Test {
  std::string sent;
  void open(int rows, int cols) {
    console_open_capture(&sent, rows, cols, terminal_colours::ansi16);
    init_tuix(0, 0);
    console_set_cursor_shape(0x2000);
  }
  // What the window shows after the next flush, and what that flush sent.
  std::string flush_onto(model_window &window) {
    sent.clear();
    console_flush();
    window.replay(sent);
    return sent;
  }
  void TearDown() override {
    tuix_reset();
    console_close();
  }
};

const char CLEAR[] = "\x1b[H\x1b[2J";
const char SHADE_GLYPH[] = "\u2591";

}  // namespace

TEST_F(ViewWriter, TwentyFourRowsShowEverythingButTheRowThatGivesWay) {
  open(24, 80);
  model_window window(24, 80);
  main_screen();
  flush_onto(window);
  EXPECT_EQ(window.text(0, 0, 6), "  File");
  EXPECT_EQ(window.text(22, 17, 1), "\u255a") << "the heading box ends in its row";
  EXPECT_EQ(window.text(23, 0, 9), " F1 Help ") << "the key line on the window's last row";
  put_text(24, 1, "X", 0x70, 0x70);
  std::string changed = flush_onto(window);
  EXPECT_EQ(window.text(23, 0, 3), " X1");
  EXPECT_EQ(changed.find(CLEAR), std::string::npos) << "a change alone is sent alone";
}

TEST_F(ViewWriter, AnotherRowGivingWayDrawsEverythingAnew) {
  open(24, 80);
  model_window window(24, 80);
  main_screen();
  flush_onto(window);
  dialog(15, 9);  // over row 23: row 14 gives way
  std::string changed = flush_onto(window);
  EXPECT_NE(changed.find(CLEAR), std::string::npos);
  EXPECT_EQ(window.text(13, 0, 1), SHADE_GLYPH);
  EXPECT_EQ(window.text(14, 14, 1), "\u250c") << "the dialog's top a row higher";
  EXPECT_EQ(window.text(23, 0, 9), " F1 Help ");
  console_set_cursor(18, 20);
  console_set_cursor_shape(0x0607);
  EXPECT_EQ(flush_onto(window), "\x1b[18;21H\x1b[3 q\x1b[?25h") << "the cursor a row higher too";

  put_area(15, 0, 9, 80, WRITE_CELL, 0xB0, DESKTOP);  // the dialog closes: row 23 goes again
  changed = flush_onto(window);
  EXPECT_NE(changed.find(CLEAR), std::string::npos);
  EXPECT_EQ(window.text(14, 0, 1), SHADE_GLYPH);
  EXPECT_EQ(window.text(22, 0, 1), SHADE_GLYPH);
  EXPECT_EQ(window.text(23, 0, 9), " F1 Help ");
}

TEST_F(ViewWriter, ALargerWindowHasTheScreenInItsMiddleOnTheDesktopColour) {
  open(40, 100);
  model_window window(40, 100);
  main_screen();
  std::string first = flush_onto(window);
  EXPECT_EQ(window.text(7, 10, 6), "  File");
  EXPECT_EQ(window.text(31, 11, 7), "F1 Help");
  EXPECT_EQ(window.text(7, 0, 10), std::string(10, ' '));
  // Margins in the desktop's blue on light grey.
  EXPECT_NE(first.find(CLEAR + std::string("\x1b[34;47m") + std::string(100, ' ')), std::string::npos);
  put_char(0, 0, 'Z', 0x70);
  EXPECT_EQ(flush_onto(window), "\x1b[8;11HZ");
  EXPECT_EQ(window.text(7, 10, 1), "Z");
}
