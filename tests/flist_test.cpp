// File lists on the headless screen: two-column moves and scrolling, the
// typed search over the real names, the live File field, the information
// line, the empty list and the placeholder.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "support/alloc_check.h"
#include "support/key_rounds.h"
#include "support/screen.h"
#include "tuix/tuix.h"

namespace {

const unsigned FLIST_DIALOG_KEYS[] = {KEY_ENTER, KEY_ESC, KEY_TAB, KEY_SHIFT_TAB, KEY_CTRL_BACKSPACE};

// The dialog stands at (2, 7); the list at its row 3, column 1, 14 rows
// high, has its frame on screen rows 5..18 and columns 8..38, its first
// inner cell at (6, 9): names in columns 10..21 and 25..36.
constexpr int DIALOG_Y = 2, DIALOG_X = 7;
constexpr int LIST_Y = 3, LIST_X = 1, LIST_HEIGHT = 14, ROWS = 12;
constexpr int FRAME_Y = DIALOG_Y + LIST_Y, FRAME_X = DIALOG_X + LIST_X;
constexpr int INNER_Y = FRAME_Y + 1, INNER_X = FRAME_X + 1;
constexpr int INFO_Y = 17, INFO_X = 2;
constexpr int FIELD_SIZE = 80;

int name_column(int cell) { return INNER_X + 1 + (cell % 2 == 0 ? 0 : 15); }

// Entries as the file panel makes them: the shown name in 12 columns, the
// rest of the line after it, the real name beside.
struct entries {
  std::vector<std::string> name, line;
  std::vector<const char *> names, lines;
  explicit entries(std::vector<std::string> real) : name(std::move(real)) {
    for (std::size_t i = 0; i < name.size(); ++i) {
      std::string shown = name[i].substr(0, 12);
      shown.resize(12, ' ');
      char rest[64];
      std::snprintf(rest, sizeof rest, " %9zu  03-15-93 02:45p A", 100 * (i + 1));
      line.push_back(shown + rest);
    }
    for (std::size_t i = 0; i < name.size(); ++i) {
      names.push_back(name[i].c_str());
      lines.push_back(line[i].c_str());
    }
  }
  int count() const { return static_cast<int>(name.size()); }
};

entries numbered(int count) {
  std::vector<std::string> n;
  for (int i = 1; i <= count; ++i) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "FILE%02d.EEP", i);
    n.emplace_back(buf);
  }
  return entries(std::move(n));
}

struct FlistTest : ScreenTest {
  dialog_handle *d = nullptr;
  string_handle *field = nullptr;
  char text[FIELD_SIZE + 1] = "untouched";
  std::string dir = "/home/radio/";
  int start = 1, sel = 1;
  void SetUp() override {
    ScreenTest::SetUp();
    exploding_boxes = 0;
    d = create_dialog(DIALOG_Y, DIALOG_X, 19, 64, "FILES", FLIST_DIALOG_KEYS, 5);
    field = create_string(d, 1, 7, 51, text, FIELD_SIZE, nullptr, nullptr);
  }
  void TearDown() override {
    remove_string(field);
    remove_dialog(d);
    ScreenTest::TearDown();
  }
  flist_handle *make(const entries &e, int count) {
    return create_flist(d, LIST_Y, LIST_X, LIST_HEIGHT, "*.EEP",
                        "20480K\xCD"
                        "3 files",
                        e.lines.data(), e.names.data(), count, &start, &sel, INFO_Y, INFO_X, dir.c_str(), field);
  }
  flist_handle *make(const entries &e) { return make(e, e.count()); }
  // One turn of the list: the keys, then Tab to leave.
  unsigned run(flist_handle *f, std::vector<unsigned> keys) {
    keys.push_back(KEY_TAB);
    headless_push_keys(keys.data(), keys.size());
    return dialog_flist(f);
  }
};

std::string cell_name(int cell) { return screen_text(INNER_Y + cell / 2, name_column(cell), 12); }

// The cells show entries first.. and nothing after the last.
void expect_cells(const entries &e, int first) {
  for (int cell = 0; cell < 2 * ROWS; ++cell) {
    int k = first + cell;
    std::string want = k <= e.count() ? e.line[k - 1].substr(0, 12) : std::string(12, ' ');
    ASSERT_EQ(cell_name(cell), want) << "cell " << cell << "\n" << screen_dump();
  }
}

}  // namespace

TEST_F(FlistTest, EndAndPageUpOnThirtyEntries) {
  entries e = numbered(30);
  flist_handle *f = make(e);
  EXPECT_EQ(run(f, {KEY_END}), KEY_TAB);
  EXPECT_EQ(sel, 30);
  EXPECT_EQ(start, 7);  // 30 - 22 = 8, made odd
  expect_cells(e, 7);
  run(f, {KEY_PGUP});
  EXPECT_EQ(start, 1);
  EXPECT_EQ(sel, 8);
  expect_cells(e, 1);
  remove_flist(f);
}

TEST_F(FlistTest, MovesKeepTheSelectionInSightAndStartOdd) {
  entries e = numbered(30);
  struct {
    int start, sel;
    std::vector<unsigned> keys;
    int want_start, want_sel;
  } cases[] = {
      {1, 2, {KEY_UP}, 1, 1},                                        // top-right up: the first entry
      {1, 1, {KEY_LEFT, KEY_UP}, 1, 1},                              // nothing before the first
      {1, 23, {KEY_DOWN}, 3, 25},                                    // bottom-left down: one row on
      {1, 24, {KEY_GREY_RIGHT}, 3, 25},                              // bottom-right right: one row on
      {3, 3, {KEY_GREY_LEFT}, 1, 2},                                 // top-left left: one row back
      {3, 4, {KEY_UP}, 1, 2},           {7, 29, {KEY_DOWN}, 7, 30},  // down stops at the last entry
      {7, 30, {KEY_RIGHT}, 7, 30},      {1, 5, {KEY_PGDN}, 7, 27},   // at most count - 22, made odd
      {1, 5, {KEY_HOME}, 1, 1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << "start " << c.start << " sel " << c.sel);
    start = c.start;
    sel = c.sel;
    flist_handle *f = make(e);
    run(f, c.keys);
    EXPECT_EQ(start, c.want_start);
    EXPECT_EQ(sel, c.want_sel);
    expect_cells(e, c.want_start);
    remove_flist(f);
  }
}

TEST_F(FlistTest, TypingFindsTheFirstRealNameAndTheCursorFollows) {
  entries e({"alpha.eep", "Beta one.eep", "beta two.eep", "channels with a long name.eep", "gamma"});
  flist_handle *f = make(e);
  int cell_x = INNER_X + 15;  // "Beta one.eep" is entry 2, the top-right cell
  key_rounds({
      {nullptr, {'b'}},
      {[&] {
         EXPECT_EQ(console_cursor_x(), cell_x + 2);
         EXPECT_STREQ(text, "/home/radio/Beta one.eep");
       },
       {'x'}},  // no name goes on with "bx": nothing changes
      {[&] { EXPECT_EQ(console_cursor_x(), cell_x + 2); }, {'E', 'T', 'A', ' ', 'T'}},
      {[&] {
         EXPECT_STREQ(text, "/home/radio/beta two.eep");
         EXPECT_EQ(console_cursor_y(), INNER_Y + 1);
         EXPECT_EQ(console_cursor_x(), INNER_X + 7);
       },
       {KEY_HOME, 'c', 'h', 'a', 'n', 'n', 'e', 'l', 's', ' ', 'w', 'i', 't', 'h'}},
      {[&] {
         // Past the 12 columns of the name the typed text stops growing.
         EXPECT_STREQ(text, "/home/radio/channels with a long name.eep");
         EXPECT_EQ(console_cursor_x(), cell_x + 12);
       },
       {KEY_TAB}},
  });
  dialog_flist(f);
  EXPECT_EQ(sel, 4);
  EXPECT_EQ(key_rounds_left(), 0);
  remove_flist(f);
}

TEST_F(FlistTest, TheFieldFollowsTheCursorWithTheWholeRealName) {
  entries e({"a.eep", "name with spaces.eep", "b.eep"});
  flist_handle *f = make(e);
  run(f, {KEY_RIGHT});
  EXPECT_STREQ(text, "/home/radio/name with spaces.eep");
  EXPECT_EQ(screen_text(DIALOG_Y + 1, DIALOG_X + 7, 32), "/home/radio/name with spaces.eep");
  EXPECT_EQ(screen_char(DIALOG_Y + 1, DIALOG_X + 7 + 32), 0xF9);  // at rest, no padding blanks
  // The information line shows the whole entry of the selected file.
  EXPECT_EQ(screen_text(DIALOG_Y + INFO_Y, DIALOG_X + INFO_X, 44),
            e.line[1].substr(0, 44) + std::string(44 - e.line[1].size(), ' '));
  EXPECT_TRUE(screen_attr_is(DIALOG_Y + INFO_Y, DIALOG_X + INFO_X, 12, color_data.menu_text_color));
  remove_flist(f);
}

TEST_F(FlistTest, ANameThatDoesNotFitEmptiesTheFieldRatherThanBeingCut) {
  dir = "/" + std::string(60, 'd') + "/";
  entries e({"short.eep", "a-name-that-is-too-long.eep"});
  flist_handle *f = make(e);
  key_rounds({{[&] { EXPECT_STREQ(text, (dir + "short.eep").c_str()); }, {KEY_RIGHT}},
              {[&] { EXPECT_STREQ(text, ""); }, {KEY_LEFT}},
              {[&] { EXPECT_STREQ(text, (dir + "short.eep").c_str()); }, {KEY_TAB}}});
  dialog_flist(f);
  EXPECT_EQ(key_rounds_left(), 0);
  remove_flist(f);
}

TEST_F(FlistTest, FocusColoursTheFrameAndTheSelectedCell) {
  entries e = numbered(3);
  flist_handle *f = make(e);
  EXPECT_TRUE(screen_attr_is(FRAME_Y, FRAME_X, 31, color_data.not_select_color));
  EXPECT_TRUE(screen_attr_is(INNER_Y, name_column(0), 12, color_data.checkbox_bold_color));
  key_rounds({{nullptr, {KEY_RIGHT}},
              {[&] {
                 EXPECT_TRUE(screen_attr_is(FRAME_Y + LIST_HEIGHT - 1, FRAME_X, 31, color_data.checkbox_bold_color));
                 EXPECT_TRUE(screen_attr_is(INNER_Y, INNER_X + 15, 14, color_data.menu_highlight_color));
                 EXPECT_TRUE(screen_attr_is(INNER_Y, INNER_X, 14, color_data.not_select_color));
               },
               {KEY_TAB}}});
  dialog_flist(f);
  EXPECT_TRUE(screen_attr_is(FRAME_Y + LIST_HEIGHT - 1, FRAME_X, 31, color_data.not_select_color));
  EXPECT_TRUE(screen_attr_is(INNER_Y, INNER_X + 15, 1, color_data.not_select_color));
  EXPECT_TRUE(screen_attr_is(INNER_Y, name_column(1), 12, color_data.checkbox_bold_color));
  // The status text sits in the bottom frame row.
  EXPECT_EQ(screen_text(FRAME_Y + LIST_HEIGHT - 1, FRAME_X + 1, 14),
            "20480K\xCD"
            "3 files");
  remove_flist(f);
}

TEST_F(FlistTest, AnEmptyListLeavesTheFieldAndThePositionsAlone) {
  entries e({});
  start = 5;
  sel = 6;
  flist_handle *f = make(e, 0);
  EXPECT_EQ(screen_text(INNER_Y, INNER_X, 17), "No Files Found...");
  key_rounds({{[&] { EXPECT_EQ(screen_attr(INNER_Y, INNER_X), color_data.checkbox_bold_color); },
               {KEY_DOWN, 'a', KEY_END, KEY_CTRL_BACKSPACE}}});
  EXPECT_EQ(dialog_flist(f), KEY_CTRL_BACKSPACE);
  EXPECT_STREQ(text, "untouched");
  EXPECT_EQ(start, 5);
  EXPECT_EQ(sel, 6);
  EXPECT_EQ(screen_attr(INNER_Y, INNER_X), color_data.not_select_color);
  remove_flist(f);
}

TEST_F(FlistTest, ThePlaceholderAsksForAListing) {
  entries e({});
  flist_handle *f = make(e, -1);
  EXPECT_EQ(screen_text(FRAME_Y, FRAME_X + 8, 14), "Directory List");
  EXPECT_EQ(screen_attr(FRAME_Y, FRAME_X + 8), color_data.button_color);
  EXPECT_EQ(screen_text(INNER_Y, INNER_X, 24), "Select this field to get");
  EXPECT_EQ(screen_text(INNER_Y + 1, INNER_X, 20), "a directory listing.");
  EXPECT_EQ(f->count, -1);
  remove_flist(f);
}

TEST_F(FlistTest, ManyEntriesShowAScrollBarInTheRightFrame) {
  entries few = numbered(24), many = numbered(25);
  flist_handle *f = make(few);
  EXPECT_EQ(screen_char(INNER_Y, FRAME_X + 30), 0xBA);  // the double frame
  remove_flist(f);
  f = make(many);
  EXPECT_NE(screen_char(INNER_Y, FRAME_X + 30), 0xBA);
  remove_flist(f);
}

TEST(FlistAllocation, FailuresNameTheirCheck) {
  struct {
    bool in_dialog;  // the search buffer of the loop, else the record
    int check;
  } cases[] = {{false, 46}, {true, 89}};
  for (const auto &c : cases) {
    EXPECT_EXIT(
        {
          open_test_screen();
          expect_the_assertion_handler();
          dialog_handle *d = create_dialog(DIALOG_Y, DIALOG_X, 19, 64, "FILES", FLIST_DIALOG_KEYS, 5);
          entries e = numbered(3);
          int start = 1;
          int sel = 1;
          if (!c.in_dialog) tuix_fail_allocation(1);
          flist_handle *f = create_flist(d, LIST_Y, LIST_X, LIST_HEIGHT, "*.*", "", e.lines.data(), e.names.data(), 3,
                                         &start, &sel, INFO_Y, INFO_X, "/", nullptr);
          tuix_fail_allocation(1);
          dialog_flist(f);
        },
        ::testing::ExitedWithCode(3), check_pattern("flist", c.check));
  }
}
