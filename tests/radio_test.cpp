// Radio sets: their looks and how keys move the choice.
#include <gtest/gtest.h>

#include <vector>

#include "support/alloc_check.h"
#include "support/screen.h"
#include "support/waiting.h"
#include "tuix/tuix.h"

namespace {

// Three choices in a set at dialog (2, 3) of a dialog at (4, 10): the
// area's top-left cell is screen (6, 13).
const radio_handle choices[] = {
    {1, 2, "|L|PT1"},
    {2, 2, "L|P|T2"},
    {3, 2, "LPT|3|"},
};
constexpr int SY = 6;
constexpr int SX = 13;

int row_of(int choice) { return SY + choices[choice - 1].relative_y - 1; }
int mark_of(int choice) { return SX + choices[choice - 1].relative_x - 1; }

struct RadioSetTest : ScreenTest {
  dialog_handle *d = nullptr;
  radioset_handle *r = nullptr;
  int chosen = 2;

  void open(std::vector<unsigned> keys) {
    d = create_dialog(4, 10, 8, 30, "TEST", keys.data(), static_cast<int>(keys.size()));
    r = create_radioset(d, 2, 3, 3, 12, choices, 3, &chosen);
  }
  void TearDown() override {
    if (r != nullptr) remove_radioset(r);
    if (d != nullptr) remove_dialog(d);
    ScreenTest::TearDown();
  }
};

void expect_at_rest(int selected) {
  for (int c = 1; c <= 3; ++c) {
    SCOPED_TRACE(c);
    int y = row_of(c);
    int x = mark_of(c);
    EXPECT_EQ(screen_char(y, x), '(');
    EXPECT_EQ(screen_char(y, x + 1), c == selected ? 0x07 : ' ');
    EXPECT_EQ(screen_char(y, x + 2), ')');
    EXPECT_TRUE(screen_attr_is(y, x, 3, color_data.not_select_color));
    EXPECT_EQ(screen_text(y, x + 4, 4), std::string("LPT") + static_cast<char>('0' + c));
  }
}

TEST_F(RadioSetTest, CreateClearsTheAreaAndDrawsTheSetAtRest) {
  open({KEY_TAB});
  expect_at_rest(2);
  // The rest of the area is blank in the set's colour.
  for (int y = SY; y < SY + 3; ++y) {
    EXPECT_EQ(screen_text(y, SX, 1) + screen_text(y, SX + 9, 3), "    ");
    EXPECT_TRUE(screen_attr_is(y, SX, 1, color_data.not_select_color));
    EXPECT_TRUE(screen_attr_is(y, SX + 9, 3, color_data.not_select_color));
  }
  // Marked letters stand out: L of the first, P of the second, 3 of the third.
  EXPECT_EQ(screen_attr(row_of(1), mark_of(1) + 4), color_data.checkbox_bold_color);
  EXPECT_EQ(screen_attr(row_of(1), mark_of(1) + 5), color_data.not_select_color);
  EXPECT_EQ(screen_attr(row_of(2), mark_of(2) + 5), color_data.checkbox_bold_color);
  EXPECT_EQ(screen_attr(row_of(3), mark_of(3) + 7), color_data.checkbox_bold_color);
}

TEST_F(RadioSetTest, FocusRecoloursTheChoiceUnderTheCursor) {
  open({KEY_TAB});
  when_waiting([] {
    int y = row_of(2);
    int x = mark_of(2);
    EXPECT_TRUE(screen_attr_is(y, x, 3, color_data.select_color));
    EXPECT_EQ(screen_char(y, x + 1), 0x07);
    EXPECT_EQ(screen_attr(y, x + 4), color_data.select_color);
    EXPECT_EQ(screen_attr(y, x + 5), color_data.checkbox_bold_color);
    EXPECT_EQ(console_cursor_y(), y);
    EXPECT_EQ(console_cursor_x(), x + 1);
    EXPECT_TRUE(screen_attr_is(row_of(1), mark_of(1), 3, color_data.not_select_color));
    queue_keys({KEY_TAB});
  });
  EXPECT_EQ(dialog_radioset(r), KEY_TAB);
  expect_at_rest(2);
  EXPECT_TRUE(screen_attr_is(row_of(2), mark_of(2), 3, color_data.not_select_color));
}

struct move_case {
  const char *what;
  int start;
  std::vector<unsigned> critical;
  std::vector<unsigned> typed;
  unsigned returned;
  int chosen;
};

TEST_F(RadioSetTest, KeysMoveTheChoiceUntilACriticalKey) {
  const move_case cases[] = {
      {"Space on the last chooses the first", 3, {KEY_TAB}, {KEY_SPACE, KEY_TAB}, KEY_TAB, 1},
      {"Up on the first chooses the last", 1, {KEY_TAB}, {KEY_UP, KEY_TAB}, KEY_TAB, 3},
      {"Left like Up", 2, {KEY_TAB}, {KEY_GREY_LEFT, KEY_TAB}, KEY_TAB, 1},
      {"Right and Down like Space", 1, {KEY_TAB}, {KEY_RIGHT, KEY_GREY_DOWN, KEY_TAB}, KEY_TAB, 3},
      {"Down only moves unless critical", 1, {KEY_TAB}, {KEY_DOWN, KEY_TAB}, KEY_TAB, 2},
      {"a critical Down moves and leaves", 1, {KEY_TAB, KEY_DOWN}, {KEY_DOWN}, KEY_DOWN, 2},
      {"a letter returns its critical Alt code", 2, {KEY_TAB, KEY_ALT_L}, {0x266C}, KEY_ALT_L, 2},
      {"other keys do nothing", 2, {KEY_TAB}, {0x2D78, KEY_ENTER, KEY_ESC, KEY_TAB}, KEY_TAB, 2},
      {"critical Enter", 3, {KEY_ENTER}, {KEY_ENTER}, KEY_ENTER, 3},
  };
  for (const move_case &c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<unsigned> critical = c.critical;
    dialog_handle *inner = create_dialog(4, 10, 8, 30, "TEST", critical.data(), static_cast<int>(critical.size()));
    int selected = c.start;
    radioset_handle *set = create_radioset(inner, 2, 3, 3, 12, choices, 3, &selected);
    headless_push_keys(c.typed.data(), c.typed.size());
    EXPECT_EQ(dialog_radioset(set), c.returned);
    EXPECT_EQ(selected, c.chosen);
    EXPECT_EQ(headless_pending_keys(), 0u);
    expect_at_rest(c.chosen);
    remove_radioset(set);
    remove_dialog(inner);
  }
}

TEST_F(RadioSetTest, MovingIsChoosingOnTheScreenAtOnce) {
  open({KEY_TAB});
  when_waiting([] { queue_keys({KEY_SPACE}); });
  when_waiting([] {
    EXPECT_EQ(screen_char(row_of(3), mark_of(3) + 1), 0x07);
    EXPECT_EQ(screen_char(row_of(2), mark_of(2) + 1), ' ');
    EXPECT_EQ(console_cursor_y(), row_of(3));
    queue_keys({KEY_TAB});
  });
  dialog_radioset(r);
  EXPECT_EQ(chosen, 3);
}

TEST(RadioSetHelpLine, ShownWhileTheSetHasTheFocus) {
  open_test_screen(false, 1);
  unsigned keys[] = {KEY_TAB};
  dialog_handle *d = create_dialog(4, 10, 8, 30, "TEST", keys, 1);
  int chosen = 1;
  radioset_handle *r = create_radioset(d, 2, 3, 3, 12, choices, 3, &chosen);
  when_waiting([] {
    std::string line = "RADIO BUTTON: Next field<TAB>, Previous<ShftTAB>, Next selection<Spacebar> <\x18\x19>";
    EXPECT_EQ(screen_row(24), line + std::string(80 - line.size(), ' '));
    EXPECT_TRUE(screen_attr_is(24, 0, 13, color_data.fkey_numbers_color));
    queue_keys({KEY_TAB});
  });
  dialog_radioset(r);
  remove_radioset(r);
  remove_dialog(d);
  console_close();
}

TEST_F(RadioSetTest, ARecordThatCannotBeAllocatedStopsTheProgram) {
  unsigned keys[] = {KEY_TAB};
  d = create_dialog(4, 10, 8, 30, "TEST", keys, 1);
  EXPECT_EXIT(
      {
        expect_the_assertion_handler();
        tuix_fail_allocation(1);
        create_radioset(d, 2, 3, 3, 12, choices, 3, &chosen);
      },
      ::testing::ExitedWithCode(3), check_pattern("radio", 34));
}

}  // namespace
