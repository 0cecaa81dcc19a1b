// Dialogs on the headless screen: their window, cursor and insert mode,
// nesting and critical key lists; the key and prefix searches and the focus ring.
#include <gtest/gtest.h>

#include <string>

#include "support/alloc_check.h"
#include "support/screen.h"
#include "tuix/tuix.h"

namespace {

constexpr unsigned OUTER_KEYS[] = {KEY_ENTER, KEY_ESC, KEY_F1, KEY_TAB, KEY_SHIFT_TAB};
constexpr unsigned INNER_KEYS[] = {KEY_ESC, KEY_ALT_O};

dialog_handle *open_dialog(int y = 5, int x = 10, int height = 10, int width = 50, const char *title = "TITLE",
                           const unsigned *keys = OUTER_KEYS, int count = 5) {
  return create_dialog(y, x, height, width, title, keys, count);
}

struct DialogTest : ScreenTest {};

}  // namespace

TEST_F(DialogTest, WindowIsShadowedFramedAndTitled) {
  exploding_boxes = 0;
  dialog_handle *d = open_dialog(5, 10, 10, 50, "TITLE");
  ASSERT_NE(d->win, nullptr);
  EXPECT_EQ(d->win->y, 5);
  EXPECT_EQ(d->win->x, 10);
  EXPECT_EQ(screen_char(5, 10), box_data[3][0]);
  EXPECT_EQ(screen_char(14, 59), box_data[3][7]);
  EXPECT_EQ(screen_attr(5, 10), color_data.menu_border_color);
  EXPECT_EQ(screen_text(5, 32, 5), "TITLE");  // 10 + (50 - 5) / 2
  EXPECT_TRUE(screen_attr_is(8, 11, 48, color_data.menu_text_color));
  EXPECT_TRUE(screen_attr_is(15, 12, 50, color_data.shadow_color));
  EXPECT_EQ(d->win->is_shadow, 1);
  EXPECT_NE(d->win->screen, nullptr);
  remove_dialog(d);
}

TEST_F(DialogTest, OpensWithTheAnimationWhenExplodingBoxesIsOn) {
  exploding_boxes = 1;
  unsigned long before = headless_elapsed_ms();
  dialog_handle *d = open_dialog(14, 14, 9, 51);
  EXPECT_EQ(headless_elapsed_ms() - before, 30u);  // three frames
  remove_dialog(d);
  exploding_boxes = 0;
  before = headless_elapsed_ms();
  d = open_dialog(14, 14, 9, 51);
  EXPECT_EQ(headless_elapsed_ms() - before, 0u);
  remove_dialog(d);
}

TEST_F(DialogTest, RemoveRestoresTheScreenWidgetsIncluded) {
  for (int i = 0; i < SCREEN_ROWS * SCREEN_COLS; ++i)
    video_memory[i] = {static_cast<unsigned char>('a' + i % 26), static_cast<unsigned char>(i % 200)};
  std::string before = screen_dump();
  unsigned char attr_before = screen_attr(7, 20);
  dialog_handle *d = open_dialog();
  put_dialog(d, 2, 10, "Some |t|ext");
  window_handle *widget = create_window({.y = d->win->y + 3,
                                         .x = d->win->x + 3,
                                         .height = 4,
                                         .width = 10,
                                         .border_attr = 0x30,
                                         .title_attr = 0x31,
                                         .fill_attr = 0x30,
                                         .center = 0,
                                         .style = FRAME_SINGLE,
                                         .is_destructive = 1});
  remove_window(widget);  // destructive, like a list box: its drawing stays
  remove_dialog(d);
  EXPECT_EQ(screen_dump(), before);
  EXPECT_EQ(screen_attr(7, 20), attr_before);
}

TEST_F(DialogTest, NestedDialogsPutBackLevelKeysAndCursor) {
  const unsigned before_keys[] = {KEY_F10, KEY_DEL};
  set_critical_key_list(before_keys, 2);
  unsigned *list_before = critical_key_list;
  my_gotoyx(3, 7);
  my_setcursor(0x0007);

  dialog_handle *outer = open_dialog();
  EXPECT_EQ(dialog_level, 1);
  ASSERT_EQ(critical_key_count, 5);
  EXPECT_NE(critical_key_list, OUTER_KEYS);  // a copy, not the caller's array
  EXPECT_EQ(is_member(KEY_TAB, critical_key_list, critical_key_count), 4);

  my_gotoyx(8, 20);
  dialog_handle *inner = open_dialog(8, 20, 6, 30, "INNER", INNER_KEYS, 2);
  EXPECT_EQ(dialog_level, 2);
  EXPECT_EQ(critical_key_count, 2);
  EXPECT_EQ(is_member(KEY_ALT_O, critical_key_list, critical_key_count), 2);
  EXPECT_EQ(is_member(KEY_TAB, critical_key_list, critical_key_count), 0);

  my_gotoyx(0, 0);
  remove_dialog(inner);
  EXPECT_EQ(dialog_level, 1);
  EXPECT_EQ(critical_key_count, 5);
  EXPECT_EQ(is_member(KEY_SHIFT_TAB, critical_key_list, critical_key_count), 5);
  EXPECT_EQ(my_wherey(), 8);
  EXPECT_EQ(my_wherex(), 20);

  remove_dialog(outer);
  EXPECT_EQ(dialog_level, 0);
  EXPECT_EQ(critical_key_list, list_before);
  EXPECT_EQ(critical_key_count, 2);
  EXPECT_EQ(my_wherey(), 3);
  EXPECT_EQ(my_wherex(), 7);
  EXPECT_EQ(my_getcursor(), 0x0007u);
  clear_critical_key_list();
}

TEST_F(DialogTest, InsertModeIsResetOnlyByTheOutermostDialog) {
  default_insert_mode = 1;
  insert_status = 0;
  dialog_handle *outer = open_dialog();
  EXPECT_EQ(insert_status, 1);
  EXPECT_EQ(my_getcursor(), video_data[video_adapter].insert_cursor);

  insert_status = 0;  // the user pressed Ins in a field
  dialog_handle *inner = open_dialog(8, 20, 6, 30);
  EXPECT_EQ(insert_status, 0);
  EXPECT_EQ(my_getcursor(), video_data[video_adapter].overwrite_cursor);
  remove_dialog(inner);
  EXPECT_EQ(my_getcursor(), video_data[video_adapter].overwrite_cursor);  // shape of the mode left
  remove_dialog(outer);

  dialog_handle *next = open_dialog();
  EXPECT_EQ(insert_status, 1);
  remove_dialog(next);
}

TEST(DialogMonochrome, CursorShapesOfTheMonochromeAdapter) {
  open_test_screen(true);
  ASSERT_EQ(video_adapter, 1);
  dialog_handle *d = create_dialog(5, 5, 6, 30, "", nullptr, 0);
  EXPECT_EQ(my_getcursor(), 0x0B0Cu);
  insert_status = 0;
  dialog_handle *inner = create_dialog(6, 6, 6, 30, "", nullptr, 0);
  EXPECT_EQ(my_getcursor(), 0x000Cu);
  remove_dialog(inner);
  remove_dialog(d);
  console_close();
}

TEST_F(DialogTest, HiddenCursorStaysHiddenUnderAnOpenDialog) {
  dialog_handle *outer = open_dialog();
  my_setcursor(CURSOR_HIDDEN);  // e.g. a list box that has the focus
  dialog_handle *inner = open_dialog(8, 20, 6, 30);
  EXPECT_NE(my_getcursor(), CURSOR_HIDDEN);
  remove_dialog(inner);
  EXPECT_EQ(my_getcursor(), CURSOR_HIDDEN);
  remove_dialog(outer);
  EXPECT_EQ(my_getcursor(), 0x0607u);  // the shape before the first dialog

  my_setcursor(CURSOR_HIDDEN);
  dialog_handle *only = open_dialog();
  remove_dialog(only);
  EXPECT_EQ(my_getcursor(), CURSOR_HIDDEN);
}

TEST(DialogHelpLine, RowTwentyFourComesBackAfterTheDialog) {
  open_test_screen(false, 1);
  put_text(24, 0, "Application line", 0x70, 0x70);
  std::string before = screen_row(24);
  dialog_handle *d = create_dialog(5, 5, 6, 30, "", nullptr, 0);
  ASSERT_NE(d->save_line, nullptr);
  put_widget_help_line("Widget summary");
  remove_dialog(d);
  EXPECT_EQ(screen_row(24), before);
  console_close();
}

TEST_F(DialogTest, WithoutTheHelpLineNothingIsSaved) {
  dialog_handle *d = open_dialog();
  EXPECT_EQ(d->save_line, nullptr);
  remove_dialog(d);
}

TEST_F(DialogTest, TextIsPlacedRelativeToTheWindow) {
  exploding_boxes = 0;
  dialog_handle *d = open_dialog(5, 10, 10, 50);
  put_dialog(d, 2, 3, "Rev_|F|rq.:");
  EXPECT_EQ(screen_text(7, 13, 9), "Rev_Frq.:");
  EXPECT_EQ(screen_attr(7, 13), color_data.menu_text_color);
  EXPECT_EQ(screen_attr(7, 17), color_data.menu_bold_color);

  center_dialog(d, 3, 1, 49, "|Middle|");  // width 48, text 6: from column 10 + 1 + 21
  EXPECT_EQ(screen_text(8, 32, 6), "Middle");
  EXPECT_EQ(screen_attr(8, 32), color_data.menu_bold_color);

  EXPECT_EQ(printf_dialog(d, 4, 2, "Channel %3.3d of %s", 7, "200"), 18);
  EXPECT_EQ(screen_text(9, 12, 18), "Channel 007 of 200");
  remove_dialog(d);
}

TEST_F(DialogTest, PrintfCenterCutsToTheWidth) {
  exploding_boxes = 0;
  dialog_handle *d = open_dialog(8, 19, 7, 40);
  const std::string long_text(50, 'x');
  EXPECT_EQ(printf_center_dialog(d, 2, 1, 39, "%s", long_text.c_str()), 50);
  EXPECT_EQ(screen_text(10, 20, 38), std::string(38, 'x'));
  EXPECT_EQ(screen_char(10, 58), box_data[3][4]);  // the right frame is left alone

  EXPECT_EQ(printf_center_dialog(d, 3, 1, 39, "%d%%", 42), 3);
  EXPECT_EQ(screen_text(11, 37, 3), "42%");  // 20 + (38 - 3) / 2
  remove_dialog(d);
}

TEST_F(DialogTest, FormattedTextBeyondTheBufferIsCutNotOverrun) {
  exploding_boxes = 0;
  dialog_handle *d = open_dialog(0, 0, 25, 80);
  const std::string huge(400, 'y');
  EXPECT_EQ(printf_dialog(d, 1, 1, "%s", huge.c_str()), 400);
  EXPECT_EQ(printf_center_dialog(d, 2, 0, 1000, "%s", huge.c_str()), 400);
  EXPECT_EQ(screen_text(1, 1, 79), std::string(79, 'y'));
  remove_dialog(d);
}

// A failed allocation while a dialog opens, in the order they are made.
TEST_F(DialogTest, FailedAllocationsEndInTheAssertionHandler) {
  struct {
    int nth;
    const char *module;
    int check;
  } cases[] = {{1, "dialog", 68}, {2, "window", 71}, {3, "window", 33}, {4, "misc", 32}};
  for (const auto &c : cases) {
    EXPECT_EXIT(
        {
          expect_the_assertion_handler();
          tuix_fail_allocation(c.nth);
          open_dialog();
        },
        ::testing::ExitedWithCode(3), check_pattern(c.module, c.check));
  }
}

TEST(CriticalKeys, CountZeroInstallsNoList) {
  const unsigned keys[] = {KEY_ENTER};
  set_critical_key_list(keys, 0);
  EXPECT_EQ(critical_key_list, nullptr);
  EXPECT_EQ(critical_key_count, 0);
  const unsigned probes[] = {KEY_ENTER, KEY_ESC, 0};
  for (unsigned key : probes) EXPECT_EQ(is_member(key, critical_key_list, critical_key_count), 0);
  clear_critical_key_list();
  EXPECT_EQ(critical_key_list, nullptr);
}

TEST(CriticalKeys, TheListIsACopy) {
  unsigned keys[] = {KEY_ENTER, KEY_ESC};
  set_critical_key_list(keys, 2);
  keys[0] = KEY_F1;
  EXPECT_EQ(is_member(KEY_ENTER, critical_key_list, critical_key_count), 1);
  EXPECT_EQ(is_member(KEY_F1, critical_key_list, critical_key_count), 0);
  clear_critical_key_list();
  EXPECT_EQ(critical_key_list, nullptr);
  EXPECT_EQ(critical_key_count, 0);
}

TEST(IsMember, PlaceOfTheFirstEqualKey) {
  const unsigned list[] = {KEY_ENTER, KEY_ESC, KEY_TAB, KEY_F1, KEY_TAB};
  struct {
    unsigned key;
    int count, place;
  } cases[] = {
      {KEY_TAB, 5, 3},       {KEY_ENTER, 5, 1}, {KEY_F1, 5, 4},
      {KEY_SHIFT_TAB, 5, 0}, {KEY_F1, 3, 0},  // only the first count keys are looked at
      {KEY_TAB, 0, 0},       {0x0F00, 5, 0},  // whole 16-bit codes are compared
  };
  for (const auto &c : cases) EXPECT_EQ(is_member(c.key, list, c.count), c.place) << std::hex << c.key;
  EXPECT_EQ(is_member(KEY_TAB, nullptr, 3), 0);
}

TEST(FindPrefix, FirstStringStartingWithThePrefixIgnoringCase) {
  const char *const list[] = {"Open", "Save", "Save as"};
  struct {
    const char *prefix;
    int count, number;
  } cases[] = {
      {"sa", 3, 2}, {"SAVE A", 3, 3}, {"x", 3, 0}, {"", 3, 1}, {"open file", 3, 0},  // longer than every string
      {"o", 3, 1},  {"sa", 1, 0},     {"", 0, 0},
  };
  for (const auto &c : cases) EXPECT_EQ(find_prefix(c.prefix, list, c.count), c.number) << '"' << c.prefix << '"';
}

TEST(FindPrefix, PastLeadingBlanksThenZerosOnlyWhenNothingStartsWithIt) {
  // Tone values and channel numbers as the lists show them.
  const char *const list[] = {" 67.0", " 88.5", "  001", "  050", "100.0", "0815", "8x", "Open"};
  struct {
    const char *prefix;
    int number;
    int position;  // where the prefix stands in the entry found
  } cases[] = {
      {"8", 7, 0},                 // "8x" began with it before: it still does
      {"88", 2, 1},                // " 88.5" after its blank
      {" 8", 2, 0},                // the whole entry first
      {"50", 4, 3},                // "  050" after its blanks and its zero
      {"05", 4, 2},                // after the blanks already
      {"001", 3, 2}, {"1", 5, 0},  // "100.0" before "  001" after its zeros
      {"815", 6, 1},               // zeros without blanks
      {"0", 6, 0},   {"o", 8, 0}, {"88.6", 0, -1}, {"x", 0, -1},
  };
  for (const auto &c : cases) {
    int found = find_prefix(c.prefix, list, 8);
    EXPECT_EQ(found, c.number) << '"' << c.prefix << '"';
    if (found > 0) {
      EXPECT_EQ(prefix_position(list[found - 1], c.prefix), c.position) << '"' << c.prefix << '"';
    }
  }
  EXPECT_EQ(prefix_position("  050", ""), 0);
  EXPECT_EQ(prefix_position("  050", "x"), -1);
  EXPECT_EQ(prefix_position("   ", "0"), -1) << "blanks only";
}

TEST(RingStep, WrapsAtBothEnds) {
  struct {
    int item, count, step, expected;
  } cases[] = {
      {1, 4, +1, 2}, {4, 4, +1, 1}, {1, 4, -1, 4}, {3, 4, -1, 2},
      {2, 4, 0, 2},  {1, 1, +1, 1}, {1, 1, -1, 1}, {0, 3, +1, 1},  // from before the first item: the first
      {3, 0, +1, 3},                                               // no items: nowhere to go
  };
  for (const auto &c : cases)
    EXPECT_EQ(ring_step(c.item, c.count, c.step), c.expected) << c.item << " of " << c.count << " by " << c.step;
}

TEST(MoveFocus, TabGoesRoundEveryItemTheArrowsRoundTheButtons) {
  // A field, a list, then the buttons OK, Cancel and Help (items 3..5).
  struct {
    int item;
    unsigned key;
    int expected;
  } cases[] = {
      {1, KEY_TAB, 2},       {5, KEY_TAB, 1},  {1, KEY_SHIFT_TAB, 5}, {3, KEY_SHIFT_TAB, 2}, {3, KEY_RIGHT, 4},
      {5, KEY_GREY_DOWN, 3}, {3, KEY_LEFT, 5}, {3, KEY_GREY_UP, 5},   {4, KEY_UP, 3},        {5, KEY_GREY_RIGHT, 3},
      {4, KEY_GREY_LEFT, 3}, {3, KEY_DOWN, 4}, {2, KEY_DOWN, 2},  // an arrow from the list stays there
      {4, KEY_ENTER, 4},     {4, KEY_F1, 4},   {4, KEY_SPACE, 4},
  };
  for (const auto &c : cases)
    EXPECT_EQ(move_focus(c.item, 5, 3, c.key), c.expected) << c.item << " key " << std::hex << c.key;
  // A panel of buttons only: every move goes round them all.
  EXPECT_EQ(move_focus(1, 3, 1, KEY_LEFT), 3);
  EXPECT_EQ(move_focus(3, 3, 1, KEY_TAB), 1);
}

TEST(FocusStep, ForwardBackOrNotAtAll) {
  const unsigned forward[] = {KEY_TAB, KEY_DOWN, KEY_GREY_DOWN, KEY_RIGHT, KEY_GREY_RIGHT};
  const unsigned back[] = {KEY_SHIFT_TAB, KEY_UP, KEY_GREY_UP, KEY_LEFT, KEY_GREY_LEFT};
  const unsigned other[] = {KEY_SPACE, KEY_ENTER, KEY_HOME, KEY_PGDN, 0};
  for (unsigned key : forward) EXPECT_EQ(focus_step(key), 1) << std::hex << key;
  for (unsigned key : back) EXPECT_EQ(focus_step(key), -1) << std::hex << key;
  for (unsigned key : other) EXPECT_EQ(focus_step(key), 0) << std::hex << key;
}
