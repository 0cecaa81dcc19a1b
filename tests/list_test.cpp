// List boxes and boxed lists on the headless screen: moving, scrolling,
// the typed search, the looks at rest and with the focus, the empty list.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "support/alloc_check.h"
#include "support/key_rounds.h"
#include "support/screen.h"
#include "tuix/tuix.h"

namespace {

const unsigned LIST_DIALOG_KEYS[] = {KEY_ENTER, KEY_ESC, KEY_TAB, KEY_SHIFT_TAB};

// The dialog's window stands at (2, 5); a list at its row 2, column 2 with
// width 40 has its text on screen rows 4.. and columns 8..45, its bars in
// columns 7 and 46.
constexpr int DIALOG_Y = 2, DIALOG_X = 5;
constexpr int LIST_Y = 2, LIST_X = 2, LIST_WIDTH = 40;
constexpr int TEXT_Y = DIALOG_Y + LIST_Y;
constexpr int TEXT_X = DIALOG_X + LIST_X + 1;
constexpr int TEXT_WIDTH = LIST_WIDTH - 2;
constexpr int LEFT_BAR = TEXT_X - 1;
constexpr int RIGHT_BAR = TEXT_X + TEXT_WIDTH;

struct lines {
  std::vector<std::string> text;
  std::vector<const char *> ptr;
  explicit lines(std::vector<std::string> t) : text(std::move(t)) {
    for (const std::string &s : text) ptr.push_back(s.c_str());
  }
  const char *const *list() const { return ptr.empty() ? nullptr : ptr.data(); }
  int count() const { return static_cast<int>(ptr.size()); }
};

lines numbered(int count) {
  std::vector<std::string> t;
  for (int i = 1; i <= count; ++i) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "Line %03d", i);
    t.emplace_back(buf);
  }
  return lines(std::move(t));
}

struct ListTest : ScreenTest {
  dialog_handle *d = nullptr;
  int start = 1;
  int sel = 1;
  void SetUp() override {
    ScreenTest::SetUp();
    exploding_boxes = 0;
    d = create_dialog(DIALOG_Y, DIALOG_X, 16, 60, "LIST", LIST_DIALOG_KEYS, 4);
  }
  void TearDown() override {
    remove_dialog(d);
    ScreenTest::TearDown();
  }
  list_handle *make(const lines &l, int height = 9, const char *prefix = nullptr) {
    return create_list(d, LIST_Y, LIST_X, height, LIST_WIDTH, l.list(), l.count(), &start, &sel, prefix);
  }
  // One call of the loop: the keys, then Tab to leave.
  unsigned run(list_handle *l, std::vector<unsigned> keys) {
    keys.push_back(KEY_TAB);
    headless_push_keys(keys.data(), keys.size());
    return dialog_list(l);
  }
};

std::string text_row(int row) { return screen_text(TEXT_Y + row, TEXT_X, TEXT_WIDTH); }

std::string padded(const char *line) {
  std::string s(line);
  s.resize(TEXT_WIDTH, ' ');
  return s;
}

// The rows show lines first.. and the selected line carries the triangle.
void expect_view(const lines &l, int rows, int first, int selected) {
  for (int i = 0; i < rows; ++i) {
    int line = first + i;
    ASSERT_EQ(text_row(i), padded(l.ptr[line - 1])) << "row " << i << "\n" << screen_dump();
    bool is_selected = line == selected;
    EXPECT_EQ(screen_char(TEXT_Y + i, LEFT_BAR), is_selected ? 0x10 : 0xB3) << "row " << i;
    EXPECT_EQ(screen_attr(TEXT_Y + i, TEXT_X),
              is_selected ? color_data.checkbox_bold_color : color_data.not_select_color)
        << "row " << i;
  }
}

}  // namespace

TEST_F(ListTest, TwoHundredLinesOnNineRows) {
  lines l = numbered(200);
  list_handle *list = make(l);
  struct {
    unsigned key;
    int first, selected;
  } steps[] = {
      {KEY_END, 192, 200},      {KEY_GREY_PGUP, 184, 192}, {KEY_HOME, 1, 1},      {KEY_PGDN, 9, 9},
      {KEY_GREY_END, 192, 200}, {KEY_PGUP, 184, 192},      {KEY_GREY_HOME, 1, 1},
  };
  for (const auto &s : steps) {
    SCOPED_TRACE(s.key);
    EXPECT_EQ(run(list, {s.key}), KEY_TAB);
    EXPECT_EQ(start, s.first);
    EXPECT_EQ(sel, s.selected);
    expect_view(l, 9, s.first, s.selected);
  }
  remove_list(list);
}

TEST_F(ListTest, UpAndDownScrollByOneAndStopAtTheEnds) {
  lines l = numbered(12);
  list_handle *list = make(l, 4);
  struct {
    std::vector<unsigned> keys;
    int first, selected;
  } steps[] = {
      {{KEY_UP}, 1, 1},                             // Up on line 1 changes nothing
      {{KEY_DOWN, KEY_DOWN, KEY_GREY_DOWN}, 1, 4},  // down to the last row
      {{KEY_DOWN}, 2, 5},                           // the last row scrolls by one
      {{KEY_UP, KEY_UP, KEY_UP}, 2, 2},             // up inside the rows
      {{KEY_GREY_UP}, 1, 1},                        // the first row scrolls back
      {{KEY_END, KEY_DOWN}, 9, 12},                 // Down on the last line changes nothing
  };
  for (const auto &s : steps) {
    run(list, s.keys);
    EXPECT_EQ(start, s.first);
    EXPECT_EQ(sel, s.selected);
    expect_view(l, 4, s.first, s.selected);
  }
  remove_list(list);
}

TEST_F(ListTest, PageDownArithmetic) {
  lines l = numbered(10);
  list_handle *list = make(l, 4);
  const int expected[][2] = {{4, 4}, {7, 7}, {7, 10}, {7, 10}};
  for (const auto &e : expected) {
    run(list, {KEY_PGDN});
    EXPECT_EQ(start, e[0]);
    EXPECT_EQ(sel, e[1]);
  }
  const int back[][2] = {{4, 7}, {1, 4}, {1, 1}};
  for (const auto &e : back) {
    run(list, {KEY_PGUP});
    EXPECT_EQ(start, e[0]);
    EXPECT_EQ(sel, e[1]);
  }
  remove_list(list);
}

TEST_F(ListTest, TypedSearchSelectsTheFirstLineThatBeginsWithTheText) {
  lines l({"Open", "Save", "Saveall", "Exit"});
  list_handle *list = make(l, 4);
  struct {
    unsigned key;
    int selected;
    int typed;  // cursor columns into the line afterwards
  } steps[] = {
      {0x1F73, 2, 1},  // s: Save
      {0x1E41, 2, 2},  // A (letter case does not matter): still Save
      {0x2D78, 2, 2},  // x matches nothing: selection and typed text stay
      {0x2F76, 2, 3},  // v: "sav" in the place of the x
      {0x1265, 2, 4},  // e
      {0x1E61, 3, 5},  // a: Saveall
      {KEY_UP, 2, 0},  // moving forgets the typed text
      {0x1265, 4, 1},  // e: Exit
  };
  // Each round looks at the result of the key typed in the round before.
  std::vector<key_round> rounds;
  for (std::size_t i = 0; i <= std::size(steps); ++i) {
    key_round r;
    if (i > 0)
      r.look = [&, i] {
        const auto &s = steps[i - 1];
        SCOPED_TRACE(i - 1);
        EXPECT_EQ(console_cursor_y(), TEXT_Y + s.selected - 1);
        EXPECT_EQ(console_cursor_x(), TEXT_X + s.typed);
        EXPECT_EQ(screen_char(TEXT_Y + s.selected - 1, LEFT_BAR), 0x10);
        EXPECT_TRUE(screen_attr_is(TEXT_Y + s.selected - 1, TEXT_X, TEXT_WIDTH, color_data.menu_highlight_color));
      };
    r.keys = {i < std::size(steps) ? steps[i].key : KEY_ESC};
    rounds.push_back(r);
  }
  key_rounds(rounds);
  EXPECT_EQ(dialog_list(list), KEY_ESC);
  EXPECT_EQ(sel, 4);
  remove_list(list);
}

// A pause of a second between two characters starts the search anew.
TEST_F(ListTest, TypedSearchForgetsItsTextAfterAPause) {
  lines l({"Open", "Save", "Saveall", "Exit"});
  list_handle *list = make(l, 4);
  const struct {
    unsigned pause_ms;  // before the second character
    int selected;
  } cases[] = {{0, 2}, {999, 2}, {1000, 4}, {5000, 4}};
  for (const auto &c : cases) {
    sel = start = 1;
    const unsigned pause = c.pause_ms;
    key_rounds({{nullptr, {0x1F73}},                                        // s: Save
                {[pause] { clock_sleep_ms(pause); }, {0x1265, KEY_TAB}}});  // e: "se", or "e" anew: Exit
    dialog_list(list);
    EXPECT_EQ(sel, c.selected) << "after a pause of " << c.pause_ms << " ms";
  }
  remove_list(list);
}

TEST_F(ListTest, TypedSearchLooksPastLeadingBlanksAndZeros) {
  lines l({" NONE", " 67.0", " 88.5", "  050", "100.0"});
  list_handle *list = make(l, 5);
  // "88" finds " 88.5" and the cursor stands after the 88 in it; "50"
  // finds "  050"; "1" still finds what it found before.
  key_rounds({{nullptr, {0x0938, 0x0938}},
              {[] {
                 EXPECT_EQ(console_cursor_y(), TEXT_Y + 2);
                 EXPECT_EQ(console_cursor_x(), TEXT_X + 3);
               },
               {KEY_HOME, 0x0635, 0x0B30}},
              {[] {
                 EXPECT_EQ(console_cursor_y(), TEXT_Y + 3);
                 EXPECT_EQ(console_cursor_x(), TEXT_X + 5);
               },
               {KEY_HOME, 0x0231}},
              {[] {
                 EXPECT_EQ(console_cursor_y(), TEXT_Y + 4);
                 EXPECT_EQ(console_cursor_x(), TEXT_X + 1);
               },
               {KEY_TAB}}});
  dialog_list(list);
  EXPECT_EQ(sel, 5);
  remove_list(list);
}

TEST_F(ListTest, PrefixOfCreateListSelectsAndCarriesItsMatchedLength) {
  lines l({"Open", "Save", "Saveall"});
  list_handle *list = make(l, 3, "sAq");  // matches with "sa" only
  EXPECT_EQ(sel, 2);
  EXPECT_EQ(list->view_x, 2);
  expect_view(l, 3, 1, 2);
  // The first loop goes on from the carried text: "sav" + "ea" is Saveall.
  key_rounds({{[] { EXPECT_EQ(console_cursor_x(), TEXT_X + 2); }, {0x2F76, 0x1265, 0x1E61}},
              {[] { EXPECT_EQ(console_cursor_x(), TEXT_X + 5); }, {KEY_TAB}}});
  dialog_list(list);
  EXPECT_EQ(sel, 3);
  EXPECT_EQ(list->view_x, 0);
  // The next call starts without a typed text.
  key_rounds({{[] { EXPECT_EQ(console_cursor_x(), TEXT_X); }, {KEY_TAB}}});
  dialog_list(list);
  remove_list(list);
}

TEST_F(ListTest, PrefixMatchBelowTheRowsScrollsItToTheLastRow) {
  lines l = numbered(30);
  list_handle *list = make(l, 5, "line 02");
  EXPECT_EQ(sel, 20);  // "Line 02" first matches line 20
  EXPECT_EQ(start, 16);
  expect_view(l, 5, 16, 20);
  remove_list(list);
}

TEST_F(ListTest, PrefixLongerThanTheListIsCutAtItsBuffer) {
  std::string long_line(200, 'a');
  lines l({"b", long_line});
  int width = 6;  // four text columns
  list_handle *list =
      create_list(d, LIST_Y, LIST_X, 2, width, l.list(), l.count(), &start, &sel, std::string(150, 'A').c_str());
  EXPECT_EQ(sel, 2);
  EXPECT_EQ(list->view_x, width - 3);
  // Typing on keeps the cursor on the last text column.
  key_rounds(
      {{nullptr, {0x1E61, 0x1E61, 0x1E61}}, {[&] { EXPECT_EQ(console_cursor_x(), TEXT_X + width - 3); }, {KEY_TAB}}});
  dialog_list(list);
  EXPECT_EQ(sel, 2);
  remove_list(list);
}

TEST_F(ListTest, LooksAtRestAndWithTheFocus) {
  lines l = numbered(20);
  sel = 3;
  list_handle *list = make(l, 5);
  const _color_data &c = color_data;
  auto expect_rest = [&] {
    EXPECT_TRUE(screen_attr_is(TEXT_Y, LEFT_BAR, 1, c.not_select_color));
    EXPECT_EQ(screen_char(TEXT_Y + 1, LEFT_BAR), 0xB3);
    EXPECT_EQ(screen_char(TEXT_Y + 2, LEFT_BAR), 0x10);
    EXPECT_EQ(screen_attr(TEXT_Y + 2, LEFT_BAR), c.checkbox_bold_color);
    EXPECT_TRUE(screen_attr_is(TEXT_Y + 2, TEXT_X, TEXT_WIDTH, c.checkbox_bold_color));
    EXPECT_TRUE(screen_attr_is(TEXT_Y + 1, TEXT_X, TEXT_WIDTH, c.not_select_color));
    EXPECT_TRUE(screen_attr_is(TEXT_Y + 1, RIGHT_BAR, 1, c.not_select_color));
  };
  expect_rest();
  // The top and bottom rows stay as the dialog drew them.
  EXPECT_EQ(screen_char(TEXT_Y - 1, LEFT_BAR), ' ');
  EXPECT_EQ(screen_attr(TEXT_Y - 1, LEFT_BAR), c.menu_text_color);
  EXPECT_EQ(screen_attr(TEXT_Y + 5, RIGHT_BAR), c.menu_text_color);
  key_rounds({{[&] {
                 // The scroll bar's arrows show its colour swapped.
                 EXPECT_EQ(screen_attr(TEXT_Y, RIGHT_BAR), 0x13);
                 EXPECT_EQ(screen_attr(TEXT_Y + 4, RIGHT_BAR), 0x13);
                 for (int i = 0; i < 5; ++i) {
                   if (i > 0 && i < 4) {
                     EXPECT_EQ(screen_attr(TEXT_Y + i, RIGHT_BAR), c.checkbox_bold_color) << i;
                   }
                   if (i != 2) {
                     EXPECT_EQ(screen_attr(TEXT_Y + i, LEFT_BAR), c.checkbox_bold_color) << i;
                   }
                 }
                 EXPECT_TRUE(screen_attr_is(TEXT_Y + 2, LEFT_BAR, TEXT_WIDTH + 1, c.menu_highlight_color));
                 EXPECT_EQ(screen_attr(TEXT_Y + 2, RIGHT_BAR), c.checkbox_bold_color);
                 EXPECT_TRUE(screen_attr_is(TEXT_Y + 3, TEXT_X, TEXT_WIDTH, c.not_select_color));
                 EXPECT_EQ(console_cursor_y(), TEXT_Y + 2);
                 EXPECT_EQ(console_cursor_x(), TEXT_X);
               },
               {KEY_TAB}}});
  dialog_list(list);
  expect_rest();
  remove_list(list);
}

TEST_F(ListTest, ScrollBarOnlyWhenTheLinesDoNotFit) {
  lines many = numbered(200);
  list_handle *list = make(many, 6);
  EXPECT_EQ(screen_char(TEXT_Y, RIGHT_BAR), 0x18);
  EXPECT_EQ(screen_char(TEXT_Y + 5, RIGHT_BAR), 0x19);
  EXPECT_EQ(screen_char(TEXT_Y + 1, RIGHT_BAR), 0xB2);  // line 1 of 200: the first track row
  EXPECT_EQ(screen_attr(TEXT_Y + 2, RIGHT_BAR), color_data.not_select_color);
  run(list, {KEY_END});
  EXPECT_EQ(screen_char(TEXT_Y + 4, RIGHT_BAR), 0xB2);  // the last track row
  EXPECT_EQ(screen_char(TEXT_Y + 1, RIGHT_BAR), 0xB0);
  remove_list(list);

  lines few = numbered(6);
  start = sel = 1;
  list = make(few, 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(screen_char(TEXT_Y + i, RIGHT_BAR), 0xB3) << i;
  run(list, {KEY_END});
  for (int i = 0; i < 6; ++i) EXPECT_EQ(screen_char(TEXT_Y + i, RIGHT_BAR), 0xB3) << i;
  remove_list(list);
}

TEST_F(ListTest, EmptyListShowsNoneAvailableAndIgnoresKeys) {
  lines none({});
  list_handle *list = make(none, 4);
  EXPECT_EQ(screen_text(TEXT_Y, TEXT_X, 16), "(none available)");
  EXPECT_TRUE(screen_attr_is(TEXT_Y, TEXT_X, 16, color_data.checkbox_bold_color));
  key_rounds({{[] { EXPECT_TRUE(screen_attr_is(TEXT_Y, TEXT_X, 16, color_data.menu_highlight_color)); },
               {KEY_DOWN, KEY_END, 0x1F73, KEY_ENTER}}});
  EXPECT_EQ(dialog_list(list), KEY_ENTER);
  EXPECT_EQ(start, 1);
  EXPECT_EQ(sel, 1);
  EXPECT_TRUE(screen_attr_is(TEXT_Y, TEXT_X, 16, color_data.checkbox_bold_color));
  remove_list(list);
}

TEST_F(ListTest, RemoveLeavesTheDrawingUntilTheDialogGoes) {
  lines l = numbered(3);
  list_handle *list = make(l, 3);
  std::string before = screen_dump();
  remove_list(list);
  EXPECT_EQ(screen_dump(), before);
  EXPECT_EQ(text_row(0), padded("Line 001"));
}

TEST_F(ListTest, CallerMayChangeThePositionBetweenCalls) {
  lines l = numbered(50);
  list_handle *list = make(l, 5);
  start = 20;
  sel = 22;
  put_list(TEXT_Y, TEXT_X, 5, TEXT_WIDTH, l.list(), l.count(), start, sel);
  expect_view(l, 5, 20, 22);
  run(list, {KEY_DOWN});
  EXPECT_EQ(sel, 23);
  EXPECT_EQ(start, 20);
  // A selection off the rows is brought back onto them.
  start = 1;
  sel = 40;
  run(list, {});
  EXPECT_EQ(sel, 40);
  EXPECT_EQ(start, 36);
  remove_list(list);
}

TEST_F(ListTest, HelpLineWhileTheListHasTheFocus) {
  is_help_line = 1;
  lines l = numbered(3);
  list_handle *list = make(l, 3);
  run(list, {});
  EXPECT_EQ(screen_text(24, 0, 71), "LIST BOX: Next field<TAB>, Previous<ShftTAB>, \x18\x19<PgUp><PgDn><Home><End>");
  EXPECT_EQ(screen_attr(24, 0), color_data.fkey_numbers_color);
  EXPECT_EQ(screen_attr(24, 12), color_data.fkey_labels_color);
  EXPECT_EQ(screen_char(24, 79), ' ');
  remove_list(list);
  is_help_line = 0;
}

TEST_F(ListTest, CountMinusOneHidesTheCursorAndDrawsNoLines) {
  my_setcursor(0x0607);
  insert_status = 0;
  int first = 1, selected = 1;
  key_rounds({{[] { EXPECT_EQ(my_getcursor(), CURSOR_HIDDEN); }, {KEY_DOWN, KEY_TAB}}});
  EXPECT_EQ(dialog_list_help(TEXT_Y, TEXT_X, 3, TEXT_WIDTH, nullptr, -1, &first, &selected, 0), KEY_TAB);
  EXPECT_EQ(my_getcursor(), video_data[video_adapter].overwrite_cursor);
  EXPECT_EQ(screen_char(TEXT_Y, LEFT_BAR), 0xB3);
  EXPECT_NE(screen_text(TEXT_Y, TEXT_X, 16), "(none available)");
}

// ---- boxed lists ----------------------------------------------------------

TEST_F(ListTest, BoxedListFrameTitleAndFocus) {
  lines l = numbered(4);
  // Frame over dialog rows 2..7, columns 2..41: four lines inside.
  list_handle *list = create_xlist(d, 2, 2, 6, LIST_WIDTH, "|F|iles", l.list(), l.count(), &start, &sel, nullptr);
  const _color_data &c = color_data;
  const int top = DIALOG_Y + 2, bottom = top + 5;
  EXPECT_EQ(screen_char(top, LEFT_BAR), 0xDA);
  EXPECT_EQ(screen_char(top, RIGHT_BAR), 0xBF);
  EXPECT_EQ(screen_char(bottom, LEFT_BAR), 0xC0);
  EXPECT_EQ(screen_char(bottom, LEFT_BAR + 1), 0xC4);
  EXPECT_EQ(screen_text(top, LEFT_BAR + 1, 5), "Files");
  EXPECT_EQ(screen_attr(top, LEFT_BAR + 1), c.checkbox_bold_color);
  EXPECT_EQ(screen_attr(top, LEFT_BAR + 2), c.not_select_color);
  EXPECT_EQ(screen_attr(top, LEFT_BAR + 10), c.not_select_color);
  EXPECT_EQ(list->win->y, top);
  EXPECT_EQ(list->win->height, 6);
  EXPECT_EQ(screen_text(top + 1, TEXT_X, 8), "Line 001");
  EXPECT_EQ(screen_text(top + 4, TEXT_X, 8), "Line 004");

  key_rounds({{[&] {
                 EXPECT_TRUE(screen_attr_is(top, LEFT_BAR, LIST_WIDTH, c.checkbox_bold_color));
                 EXPECT_TRUE(screen_attr_is(bottom, LEFT_BAR, LIST_WIDTH, c.checkbox_bold_color));
               },
               {KEY_END, KEY_TAB}}});
  EXPECT_EQ(dialog_xlist(list), KEY_TAB);
  EXPECT_EQ(sel, 4);
  EXPECT_EQ(screen_attr(top, LEFT_BAR + 1), c.checkbox_bold_color);
  EXPECT_EQ(screen_attr(top, LEFT_BAR + 2), c.not_select_color);
  EXPECT_TRUE(screen_attr_is(bottom, LEFT_BAR, LIST_WIDTH, c.not_select_color));
  remove_xlist(list);
}

// ---- allocation failures --------------------------------------------------

TEST_F(ListTest, AllocationFailuresNameTheirCheck) {
  lines l = numbered(5);
  struct {
    int nth;  // counted from the call that fails
    bool xlist;
    bool loop;
    const char *module;
    int check;
  } cases[] = {
      {1, false, false, "list", 51},  // the record
      {3, false, false, "list", 54},  // after the window record: the search buffer
      {1, false, true, "list", 95},
      {1, true, true, "xlist", 35},
  };
  for (const auto &k : cases) {
    EXPECT_EXIT(
        {
          expect_the_assertion_handler();
          list_handle *list = nullptr;
          if (k.xlist)
            list = create_xlist(d, 2, 2, 6, 20, "T", l.list(), l.count(), &start, &sel, nullptr);
          else if (k.loop)
            list = make(l, 3);
          tuix_fail_allocation(k.nth);
          if (!k.loop)
            make(l, 3, "Li");
          else if (k.xlist)
            dialog_xlist(list);
          else
            dialog_list(list);
        },
        ::testing::ExitedWithCode(3), check_pattern(k.module, k.check));
  }
}
