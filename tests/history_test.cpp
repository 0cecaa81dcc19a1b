// History lists and their pop-up panel, on the headless screen and through
// a string field's Down key as the user meets them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/alloc_check.h"
#include "support/key_rounds.h"
#include "support/screen.h"
#include "tuix/tuix.h"

namespace {

const unsigned FIELD_DIALOG_KEYS[] = {KEY_ENTER, KEY_ESC, KEY_TAB, KEY_SHIFT_TAB};

// The program keeps its histories for good; a test gives its back.
struct test_history : _history_data {
  test_history() : _history_data{} {}
  test_history(std::initializer_list<const char *> added) : _history_data{} {
    for (const char *t : added) add_history(this, t);
  }
  test_history(const test_history &) = delete;
  test_history &operator=(const test_history &) = delete;
  ~test_history() {
    for (int i = 0; i < count; ++i) tuix_free(list[i]);
    tuix_free(list);
  }
};

std::vector<std::string> entries(const _history_data &h) {
  std::vector<std::string> out;
  for (int i = 0; i < h.count; ++i) out.emplace_back(h.list[i]);
  return out;
}

// The panel over a history of n entries of up to 31 characters: width 32,
// so the dialog is 35 wide at column (78 - 35) / 2 = 21.
struct panel_place {
  int y, x, rows;
};
panel_place place_for(int count) {
  int r = count < 1 ? 1 : (count > 14 ? 14 : count);
  return {(23 - (r + 5)) / 2, 21, r};
}

std::vector<std::string> help_links;

struct HistoryPanelTest : ScreenTest {
  char field[33] = "old text";
  void SetUp() override {
    ScreenTest::SetUp();
    exploding_boxes = 0;
    help_links.clear();
    set_help_handler([](const char *link) { help_links.emplace_back(link); });
  }
  void TearDown() override {
    set_help_handler(nullptr);
    ScreenTest::TearDown();
  }
};

}  // namespace

TEST(AddHistory, NewestFirstWithoutARepeatOfTheNewest) {
  struct {
    std::initializer_list<const char *> added;
    std::vector<std::string> expected;
    int max_strlen;
  } cases[] = {
      {{"a"}, {"a"}, 1},
      {{"same", "same"}, {"same"}, 4},
      {{"a", "b", "a"}, {"a", "b", "a"}, 1},
      {{"long entry", "b", "c"}, {"c", "b", "long entry"}, 10},
      {{"Abc", "abc"}, {"abc", "Abc"}, 3},  // letter case counts
      {{"x", "y", "y", "x"}, {"x", "y", "x"}, 1},
  };
  for (const auto &c : cases) {
    test_history h(c.added);
    EXPECT_EQ(entries(h), c.expected);
    EXPECT_EQ(h.count, static_cast<int>(c.expected.size()));
    EXPECT_EQ(h.max_strlen, c.max_strlen);
  }
}

TEST(AddHistory, EntriesAreCopies) {
  char text[] = "first";
  test_history h;
  add_history(&h, text);
  std::strcpy(text, "other");
  EXPECT_STREQ(h.list[0], "first");
}

TEST_F(HistoryPanelTest, PanelLayoutAndNewestSelected) {
  test_history h{"145.0000", "146.5200", "433.0000"};
  panel_place p = place_for(3);
  key_rounds({{[&] {
                 EXPECT_EQ(screen_text(p.y, p.x + 14, 7), "HISTORY");
                 EXPECT_EQ(screen_char(p.y, p.x), 0xDA);
                 EXPECT_EQ(screen_char(p.y + 7, p.x + 34), 0xBC);  // 8 rows, 35 columns
                 // The list: bars in columns 1 and 33, text from column 2.
                 EXPECT_EQ(screen_text(p.y + 1, p.x + 2, 8), "433.0000");
                 EXPECT_EQ(screen_text(p.y + 3, p.x + 2, 8), "145.0000");
                 EXPECT_EQ(screen_char(p.y + 1, p.x + 1), 0x10);
                 EXPECT_EQ(screen_attr(p.y + 1, p.x + 2), color_data.menu_highlight_color);
                 // The buttons on row 5.
                 EXPECT_EQ(screen_text(p.y + 5, p.x + 1, 9), "OK<ENTER>");
                 EXPECT_EQ(screen_text(p.y + 5, p.x + 12, 11), "Cancel<ESC>");
                 EXPECT_EQ(screen_text(p.y + 5, p.x + 25, 8), "Help<F1>");
               },
               {KEY_ESC}}});
  std::string before = screen_dump();
  EXPECT_EQ(history_panel(field, 32, &h), 0);
  EXPECT_STREQ(field, "old text");
  EXPECT_EQ(screen_dump(), before);
}

TEST_F(HistoryPanelTest, SizeFollowsTheLongestEntryAndTheCount) {
  struct {
    int count;
    int length;
    int rows, width;
  } cases[] = {
      {1, 3, 1, 32}, {3, 31, 3, 32}, {2, 40, 2, 41}, {20, 10, 14, 32}, {1, 100, 1, 66},
  };
  for (const auto &c : cases) {
    test_history h;
    for (int i = 0; i < c.count; ++i) {
      std::string entry = std::to_string(i);  // distinct entries of the length
      entry.resize(static_cast<std::size_t>(c.length), 'a');
      add_history(&h, entry.c_str());
    }
    ASSERT_EQ(h.count, c.count);
    int y = (23 - (c.rows + 5)) / 2;
    int x = (78 - (c.width + 3)) / 2;
    key_rounds({{[&] {
                   EXPECT_EQ(screen_char(y, x), 0xDA);
                   EXPECT_EQ(screen_char(y + c.rows + 4, x + c.width + 2), 0xBC) << screen_dump();
                 },
                 {KEY_ESC}}});
    history_panel(field, 32, &h);
  }
}

TEST_F(HistoryPanelTest, EnterCopiesTheSelectedEntry) {
  test_history h{"oldest", "middle", "newest"};
  struct {
    std::vector<unsigned> keys;
    int result;
    const char *field;
  } cases[] = {
      {{KEY_ENTER}, 1, "newest"},
      {{KEY_DOWN, KEY_KEYPAD_ENTER}, 1, "middle"},
      {{KEY_END, KEY_ESC}, 0, "old text"},
      {{KEY_DOWN, KEY_TAB, KEY_SPACE}, 1, "middle"},                            // OK
      {{KEY_DOWN, KEY_TAB, KEY_ENTER}, 1, "middle"},                            // OK by Enter
      {{KEY_DOWN, KEY_TAB, KEY_TAB, KEY_SPACE}, 0, "old text"},                 // Cancel
      {{KEY_TAB, KEY_LEFT, KEY_LEFT, KEY_SPACE}, 0, "old text"},                // OK, Help, Cancel
      {{KEY_TAB, KEY_UP, KEY_RIGHT, KEY_DOWN, KEY_SPACE}, 0, "old text"},       // OK, Help, OK, Cancel
      {{KEY_SHIFT_TAB, KEY_SHIFT_TAB, KEY_SHIFT_TAB, KEY_SPACE}, 1, "newest"},  // Help, Cancel, OK
      {{KEY_SHIFT_TAB, KEY_TAB, 0x186F, KEY_ENTER}, 1, "oldest"},               // Help, round to the list, o
      {{KEY_F1, KEY_ENTER}, 1, "newest"},
      {{KEY_TAB, KEY_TAB, KEY_TAB, KEY_SPACE, KEY_SHIFT_TAB, KEY_SHIFT_TAB, KEY_SPACE}, 1, "newest"},
  };
  for (const auto &c : cases) {
    std::strcpy(field, "old text");
    headless_push_keys(c.keys.data(), c.keys.size());
    EXPECT_EQ(history_panel(field, 32, &h), c.result);
    EXPECT_STREQ(field, c.field);
    EXPECT_EQ(headless_pending_keys(), 0u);
  }
}

TEST_F(HistoryPanelTest, HelpShowsTheHelpButtonPressedAndReleasesIt) {
  test_history h{"a"};
  panel_place p = place_for(1);
  const int help_x = p.x + 25;
  key_rounds({{nullptr, {KEY_F1}},
              {[&] {
                 // Back from help: the button at rest, the list has the focus.
                 EXPECT_EQ(screen_text(p.y + 3, help_x, 8), "Help<F1>");
                 EXPECT_EQ(screen_attr(p.y + 3, help_x), color_data.button_color);
                 EXPECT_EQ(screen_char(p.y + 3, help_x + 8), 0xDC);
               },
               {KEY_ESC}}});
  EXPECT_EQ(history_panel(field, 32, &h), 0);
  EXPECT_EQ(help_links, std::vector<std::string>{""});
}

TEST_F(HistoryPanelTest, CopyIsCutAtTheFieldSize) {
  test_history h{"1234567890"};
  char small[5] = "ab";
  headless_push_key(KEY_ENTER);
  EXPECT_EQ(history_panel(small, 4, &h), 1);
  EXPECT_STREQ(small, "1234");
}

TEST_F(HistoryPanelTest, EmptyHistoryShowsNoneAvailable) {
  test_history h;
  panel_place p = place_for(0);
  key_rounds({{[&] {
                 EXPECT_EQ(screen_text(p.y + 1, p.x + 2, 16), "(none available)");
                 EXPECT_EQ(screen_attr(p.y + 1, p.x + 2), color_data.menu_highlight_color);
               },
               {KEY_DOWN, KEY_ENTER}}});
  EXPECT_EQ(history_panel(field, 32, &h), 0);
  EXPECT_STREQ(field, "old text");
  headless_push_key(KEY_ENTER);
  EXPECT_EQ(history_panel(field, 32, nullptr), 0);
}

// ---- through a string field ------------------------------------------------

TEST_F(HistoryPanelTest, DownInAFieldPicksAnEntryAndEditingRestarts) {
  test_history h{"145.0000", "146.5200"};
  dialog_handle *d = create_dialog(2, 5, 10, 60, "FIELD", FIELD_DIALOG_KEYS, 4);
  char buf[9] = "433.5";
  string_handle *s = create_string(d, 3, 10, 8, buf, 8, &h, history_panel);
  key_rounds({{nullptr, {KEY_END, KEY_DOWN}},
              {[&] {
                 // The panel is open over the field's dialog.
                 panel_place p = place_for(2);
                 EXPECT_EQ(screen_text(p.y, p.x + 14, 7), "HISTORY");
               },
               {KEY_DOWN, KEY_ENTER}},
              {[&] {
                 EXPECT_EQ(screen_text(5, 15, 8), "145.0000");
                 EXPECT_EQ(screen_attr(5, 15), color_data.menu_highlight_color);
                 EXPECT_EQ(console_cursor_x(), 15);
               },
               {KEY_END, 0x0E08, KEY_TAB}}});
  EXPECT_EQ(dialog_string(s), KEY_TAB);
  EXPECT_STREQ(buf, "145.000");
  remove_string(s);
  remove_dialog(d);
}

TEST_F(HistoryPanelTest, DownWithAnEmptyHistoryKeepsTheField) {
  test_history h;
  dialog_handle *d = create_dialog(2, 5, 10, 60, "FIELD", FIELD_DIALOG_KEYS, 4);
  char buf[9] = "433.5";
  string_handle *s = create_string(d, 3, 10, 8, buf, 8, &h, history_panel);
  panel_place p = place_for(0);
  key_rounds({{nullptr, {KEY_DOWN}},
              {[&] { EXPECT_EQ(screen_text(p.y + 1, p.x + 2, 16), "(none available)") << screen_dump(); }, {KEY_ENTER}},
              {[] {
                 EXPECT_EQ(screen_text(5, 15, 8), "433.5\xB0\xB0\xB0");  // editing goes on where it was
                 EXPECT_EQ(console_cursor_x(), 15);
               },
               {KEY_TAB}}});
  EXPECT_EQ(dialog_string(s), KEY_TAB);
  EXPECT_STREQ(buf, "433.5");
  remove_string(s);
  remove_dialog(d);
}

// ---- allocation failures --------------------------------------------------

TEST(HistoryAllocation, FailuresNameTheirCheck) {
  struct {
    int already;  // entries added before
    int nth;
    int check;
  } cases[] = {{0, 1, 24}, {0, 2, 25}, {1, 1, 31}, {1, 2, 33}};
  for (const auto &c : cases) {
    EXPECT_EXIT(
        {
          open_test_screen();
          expect_the_assertion_handler();
          _history_data h{};
          if (c.already > 0) add_history(&h, "first");
          tuix_fail_allocation(c.nth);
          add_history(&h, "second");
        },
        ::testing::ExitedWithCode(3), check_pattern("history", c.check));
  }
}
