// Pull-down menus: the box, its items, the description line and the
// selection loop.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/key_rounds.h"
#include "support/screen.h"
#include "tuix/tuix.h"

namespace {

// A File menu as the editor has it: its fifth item is a separator.
const menu_handle ITEMS[] = {
    {2, 2, "|N|ew", "", KEY_ALT_N, 0, 10, "Create."},
    {3, 2, "|O|pen...", "<F3>", KEY_ALT_O, KEY_F3, 11, "Open."},
    {4, 2, "|S|ave", "<F2>", KEY_ALT_S, KEY_F2, 12, "Save."},
    {5, 2, "Save |a|s...", "", KEY_ALT_A, 0, 13, "Save as."},
    {6, 2, "", "", 0, 0, 0, ""},
    {7, 2, "E|x|it", "<ALT-X>", KEY_ALT_X, KEY_ALT_X, 14, "Exit."},
};
constexpr int COUNT = 6;
constexpr int WIDTH = 12;

std::vector<std::string> chapters;
void record_chapter(const char *chapter) { chapters.emplace_back(chapter); }

struct MenuScreen : ScreenTest {
  window_handle *win = nullptr;
  void SetUp() override {
    ScreenTest::SetUp();
    chapters.clear();
    set_help_handler(record_chapter);
    win = create_menu(1, 0, 8, WIDTH, ITEMS, COUNT);
  }
  void TearDown() override {
    if (win != nullptr) remove_window(win);
    set_help_handler(nullptr);
    ScreenTest::TearDown();
  }
  menu_choice run() { return dialog_selector(ITEMS, COUNT, WIDTH, "FILE_MENU"); }
};

// The one item whose highlight bar is on, as its 1-based place; 0 for none.
int highlighted() {
  int found = 0;
  for (int i = 0; i < COUNT; ++i)
    if (ITEMS[i].text[0] != '\0' && screen_attr_is(ITEMS[i].y, 1, WIDTH + 2, color_data.menu_highlight_color))
      found = found == 0 ? i + 1 : -1;
  return found;
}

menu_choice chosen(int value) { return {menu_exit::chosen, value}; }
constexpr menu_choice ESC{menu_exit::closed, 0}, LEFT{menu_exit::left, 0}, RIGHT{menu_exit::right, 0};

key_round expect_highlight(int item, unsigned key) {
  return {[item] { EXPECT_EQ(highlighted(), item) << screen_dump(); }, {key}};
}

}  // namespace

std::ostream &operator<<(std::ostream &os, const menu_choice &c) {
  const char *const EXITS[] = {"chosen", "closed", "left", "right"};
  return os << EXITS[static_cast<int>(c.exit)] << " " << c.value;
}

TEST_F(MenuScreen, BoxItemsSeparatorAndHotKeys) {
  EXPECT_EQ(screen_char(1, 0), 0xDA);  // single frame, 16 columns wide
  EXPECT_EQ(screen_char(1, 15), 0xBF);
  EXPECT_EQ(screen_char(8, 15), 0xD9);
  EXPECT_EQ(screen_attr(1, 0), color_data.menu_border_color);
  EXPECT_EQ(screen_attr(9, 2), color_data.shadow_color);
  EXPECT_EQ(screen_attr(2, 16), color_data.shadow_color);

  EXPECT_EQ(screen_text(6, 0, 16), "\xC3" + std::string(14, '\xC4') + "\xB4");
  EXPECT_EQ(screen_attr(6, 0), color_data.menu_border_color);
  EXPECT_EQ(screen_attr(6, 15), color_data.menu_border_color);

  EXPECT_EQ(screen_text(3, 1, 14), " Open... <F3> ");  // <F3> in columns 10..13
  EXPECT_EQ(screen_text(7, 2, 12), "Exit <ALT-X>");    // ends at x + width - 1 = 13
  EXPECT_EQ(screen_char(7, 14), ' ');
  EXPECT_EQ(screen_attr(7, 7), color_data.menu_bold_color);
  EXPECT_EQ(screen_attr(7, 13), color_data.menu_bold_color);
  EXPECT_EQ(screen_attr(7, 3), color_data.menu_bold_color);  // the hot letter x
  EXPECT_EQ(screen_attr(7, 2), color_data.menu_text_color);
  EXPECT_EQ(highlighted(), 0);
}

TEST_F(MenuScreen, RemovingTheMenuRestoresTheScreen) {
  remove_window(win);
  win = nullptr;
  EXPECT_EQ(screen_text(1, 0, 18), std::string(18, ' '));
  EXPECT_EQ(screen_attr(9, 2), 0x07);
}

TEST(MenuItem, HighlightAndRestCoverTheItemAndOneCellEitherSide) {
  open_test_screen();
  put_menu_item(5, 10, 8, "|T|OT...", nullptr);
  EXPECT_EQ(screen_text(5, 10, 6), "TOT...");
  EXPECT_EQ(screen_attr(5, 9), color_data.menu_text_color);
  EXPECT_EQ(screen_attr(5, 10), color_data.menu_bold_color);  // the hot letter
  EXPECT_TRUE(screen_attr_is(5, 11, 8, color_data.menu_text_color));
  select_menu_item(5, 10, 8);
  EXPECT_TRUE(screen_attr_is(5, 9, 10, color_data.menu_highlight_color));
  EXPECT_NE(screen_attr(5, 8), color_data.menu_highlight_color);
  EXPECT_NE(screen_attr(5, 19), color_data.menu_highlight_color);
  EXPECT_EQ(screen_text(5, 10, 6), "TOT...");  // attributes only
  console_close();
}

TEST(MenuStatusLine, DescribesTheItemOnRow24) {
  open_test_screen();
  put_area(STATUS_ROW, 0, 1, SCREEN_COLS, WRITE_CELL, 'x', 0x4E);
  put_menu_status_line("Save the current channel table.");
  EXPECT_EQ(screen_text(24, 0, 42), " F1 Help \xB3 Save the current channel table.");
  EXPECT_EQ(screen_char(24, 79), ' ');
  EXPECT_EQ(screen_attr(24, 1), color_data.menu_bold_color);
  EXPECT_EQ(screen_attr(24, 4), color_data.menu_text_color);
  EXPECT_EQ(screen_attr(24, 79), color_data.menu_text_color);
  // A text too long for the line's buffer is cut, never written past it.
  put_menu_status_line(std::string(300, 'y').c_str());
  EXPECT_EQ(screen_text(24, 0, 80), " F1 Help \xB3 " + std::string(69, 'y'));
  console_close();
}

TEST_F(MenuScreen, KeysAndWhatTheyReturn) {
  const struct {
    std::vector<unsigned> keys;
    menu_choice result;
  } cases[] = {
      {{KEY_ENTER}, chosen(10)},
      {{KEY_DOWN, KEY_ENTER}, chosen(11)},
      {{KEY_GREY_DOWN, KEY_GREY_DOWN, KEY_ENTER}, chosen(12)},
      {{KEY_ESC}, ESC},
      {{KEY_LEFT}, LEFT},
      {{KEY_RIGHT}, RIGHT},
      {{KEY_DOWN, KEY_DOWN, KEY_GREY_LEFT}, LEFT},
      {{KEY_UP, KEY_GREY_RIGHT}, RIGHT},
      {{0x2D78}, chosen(14)},  // x
      {{0x2D58}, chosen(14)},  // X
      {{KEY_ALT_X}, chosen(14)},
      {{KEY_F3}, chosen(11)},
      {{KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_F2}, chosen(12)},
      {{0x1E61}, chosen(13)},                                        // a
      {{0x0231, 0x3920, KEY_ALT_Z, KEY_F5, KEY_ENTER}, chosen(10)},  // nothing lists them
  };
  for (const auto &c : cases) {
    headless_push_keys(c.keys.data(), c.keys.size());
    EXPECT_EQ(run(), c.result) << "first key " << std::hex << c.keys[0];
    EXPECT_EQ(headless_pending_keys(), 0u);
  }
}

TEST_F(MenuScreen, UpAndDownSkipTheSeparatorAndWrap) {
  key_rounds({
      expect_highlight(1, KEY_DOWN),
      {nullptr, {KEY_DOWN, KEY_DOWN}},
      expect_highlight(4, KEY_DOWN),
      expect_highlight(6, KEY_UP),
      expect_highlight(4, KEY_DOWN),
      expect_highlight(6, KEY_DOWN),
      expect_highlight(1, KEY_UP),
      expect_highlight(6, KEY_ENTER),
  });
  EXPECT_EQ(run(), chosen(14));
  EXPECT_EQ(key_rounds_left(), 0);
  EXPECT_EQ(highlighted(), 0);  // the chosen item is drawn at rest again
}

TEST_F(MenuScreen, HighlightedItemShowsItsDescriptionAndHoldsTheCursor) {
  key_rounds({
      {[] {
         EXPECT_EQ(screen_text(24, 0, 16), " F1 Help \xB3 Open.");
         EXPECT_EQ(console_cursor_y(), 3);
         EXPECT_EQ(console_cursor_x(), 2);
       },
       {0x0234}},  // a digit: nothing happens
      {[] {
         EXPECT_EQ(highlighted(), 2);
         EXPECT_EQ(screen_text(24, 11, 5), "Open.");
       },
       {KEY_ESC}},
  });
  queue_keys({KEY_DOWN});
  EXPECT_EQ(run(), ESC);
  EXPECT_EQ(key_rounds_left(), 0);
}

TEST_F(MenuScreen, F1AsksForTheItemsChapter) {
  queue_keys({KEY_F1, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_F1, KEY_DOWN, KEY_F1, KEY_ESC});
  EXPECT_EQ(run(), ESC);
  EXPECT_EQ(chapters, (std::vector<std::string>{"FILE_MENU%New", "FILE_MENU%Save as...", "FILE_MENU%Exit"}));
}

TEST(MenuChapter, IsCutToSeventyNineCharacters) {
  open_test_screen();
  chapters.clear();
  set_help_handler(record_chapter);
  std::string prefix(100, 'P');
  const menu_handle one[] = {{2, 2, "|L|ong", "", 0, 0, 1, ""}};
  queue_keys({KEY_F1, KEY_ESC});
  EXPECT_EQ(dialog_selector(one, 1, 6, prefix.c_str()), ESC);
  ASSERT_EQ(chapters.size(), 1u);
  EXPECT_EQ(chapters[0], std::string(79, 'P'));
  set_help_handler(nullptr);
  console_close();
}
