// Buttons: their four looks and which keys end their loop.
#include <gtest/gtest.h>

#include <vector>

#include "support/alloc_check.h"
#include "support/screen.h"
#include "support/waiting.h"
#include "tuix/tuix.h"

namespace {

const char OK[] = "OK|<ENTER>|";  // 9 columns
constexpr int OK_LENGTH = 9;

// A dialog at (5, 10) whose button stands at dialog (2, 4), screen (7, 14).
constexpr int BY = 7;
constexpr int BX = 14;

struct ButtonTest : ScreenTest {
  dialog_handle *d = nullptr;
  button_handle *b = nullptr;

  void open(std::vector<unsigned> keys) {
    d = create_dialog(5, 10, 6, 30, "TEST", keys.data(), static_cast<int>(keys.size()));
    b = create_button(d, 2, 4, OK);
  }
  void TearDown() override {
    if (b != nullptr) remove_button(b);
    if (d != nullptr) remove_dialog(d);
    ScreenTest::TearDown();
  }
};

void expect_rest_look(int y, int x) {
  EXPECT_EQ(screen_text(y, x, OK_LENGTH), "OK<ENTER>");
  EXPECT_TRUE(screen_attr_is(y, x, 2, color_data.button_color));
  EXPECT_TRUE(screen_attr_is(y, x + 2, 7, color_data.button_key_color));
  EXPECT_EQ(screen_char(y, x + OK_LENGTH), 0xDC);
  EXPECT_EQ(screen_attr(y, x + OK_LENGTH), color_data.button_shadow_color);
  EXPECT_EQ(screen_text(y + 1, x + 1, OK_LENGTH), std::string(OK_LENGTH, '\xDF'));
  EXPECT_TRUE(screen_attr_is(y + 1, x + 1, OK_LENGTH, color_data.button_shadow_color));
}

TEST_F(ButtonTest, AtRestCastsItsShadowRightAndBelow) {
  put_button(3, 20, OK);
  expect_rest_look(3, 20);
  // The shadow row starts one column in and ends under the 0xDC.
  EXPECT_EQ(screen_char(4, 20), ' ');
  EXPECT_EQ(screen_char(4, 30), ' ');
  EXPECT_EQ(screen_char(3, 30), ' ');
}

TEST_F(ButtonTest, CreateDrawsAtRestRelativeToTheDialog) {
  open({KEY_TAB});
  expect_rest_look(BY, BX);
}

TEST_F(ButtonTest, PressedSinksIntoTheShadowAndPullRestoresTheRestLook) {
  open({KEY_TAB});
  screen_cells before = screen_save();
  push_button(b);
  EXPECT_EQ(screen_char(BY, BX), ' ');
  EXPECT_EQ(screen_attr(BY, BX), color_data.menu_text_color);
  EXPECT_EQ(screen_text(BY, BX + 1, OK_LENGTH), "OK<ENTER>");
  EXPECT_TRUE(screen_attr_is(BY, BX + 1, OK_LENGTH, color_data.menu_highlight_color));
  EXPECT_EQ(screen_text(BY + 1, BX + 1, OK_LENGTH), std::string(OK_LENGTH, ' '));
  EXPECT_TRUE(screen_attr_is(BY + 1, BX + 1, OK_LENGTH, color_data.menu_text_color));

  pull_button(b);
  ASSERT_TRUE(screen_is(before));
}

TEST_F(ButtonTest, NotAvailableLookIsTheLabelInTheSkipColour) {
  open({KEY_TAB});
  skip_button(b);
  EXPECT_EQ(screen_text(BY, BX, OK_LENGTH), "OK<ENTER>");
  EXPECT_TRUE(screen_attr_is(BY, BX, OK_LENGTH, color_data.menu_skip_color));
  EXPECT_EQ(screen_char(BY, BX + OK_LENGTH), 0xDC);
}

TEST_F(ButtonTest, FocusedLookWithTheCursorOnTheLabelThenRestAgain) {
  open({KEY_TAB});
  when_waiting([] {
    EXPECT_TRUE(screen_attr_is(BY, BX, OK_LENGTH, color_data.menu_highlight_color));
    EXPECT_EQ(screen_char(BY, BX + OK_LENGTH), 0xDC);
    EXPECT_EQ(console_cursor_y(), BY);
    EXPECT_EQ(console_cursor_x(), BX);
    queue_keys({KEY_TAB});
  });
  EXPECT_EQ(dialog_button(b), KEY_TAB);
  expect_rest_look(BY, BX);
}

struct key_case {
  const char *what;
  std::vector<unsigned> critical;
  std::vector<unsigned> typed;
  unsigned returned;
};

TEST_F(ButtonTest, KeysThatEndTheLoop) {
  const key_case cases[] = {
      {"Enter presses", {KEY_TAB}, {KEY_ENTER}, KEY_SPACE},
      {"keypad Enter presses", {KEY_TAB}, {KEY_KEYPAD_ENTER}, KEY_SPACE},
      {"Space presses", {KEY_TAB}, {KEY_SPACE}, KEY_SPACE},
      {"a letter becomes its critical Alt code", {KEY_TAB, KEY_ALT_C}, {0x2E63}, KEY_ALT_C},
      {"a capital letter too", {KEY_TAB, KEY_ALT_C}, {0x2E43}, KEY_ALT_C},
      {"a letter whose Alt code is not critical is ignored", {KEY_TAB}, {0x1071, KEY_TAB}, KEY_TAB},
      {"Down leaves though not critical", {KEY_TAB}, {KEY_DOWN}, KEY_DOWN},
      {"grey Down as well", {KEY_TAB}, {KEY_GREY_DOWN}, KEY_DOWN},
      {"Up", {KEY_TAB}, {KEY_UP}, KEY_UP},
      {"Left", {KEY_TAB}, {KEY_GREY_LEFT}, KEY_LEFT},
      {"Right", {KEY_TAB}, {KEY_RIGHT}, KEY_RIGHT},
      {"Esc only when critical", {KEY_TAB}, {KEY_ESC, KEY_F1, KEY_TAB}, KEY_TAB},
      {"critical Esc", {KEY_ESC}, {KEY_ESC}, KEY_ESC},
      {"critical F1", {KEY_F1}, {KEY_F1}, KEY_F1},
  };
  for (const key_case &c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<unsigned> critical = c.critical;
    dialog_handle *inner = create_dialog(5, 10, 6, 30, "TEST", critical.data(), static_cast<int>(critical.size()));
    button_handle *button = create_button(inner, 2, 4, OK);
    headless_push_keys(c.typed.data(), c.typed.size());
    EXPECT_EQ(dialog_button(button), c.returned);
    EXPECT_EQ(headless_pending_keys(), 0u);
    remove_button(button);
    remove_dialog(inner);
  }
}

TEST(ButtonHelpLine, ShownWhileTheButtonHasTheFocus) {
  open_test_screen(false, 1);
  unsigned keys[] = {KEY_TAB};
  dialog_handle *d = create_dialog(5, 10, 6, 30, "TEST", keys, 1);
  button_handle *b = create_button(d, 2, 4, OK);
  when_waiting([] {
    std::string line = "BUTTON: Next field<TAB>, Previous<ShftTAB>, Select<Spacebar>";
    EXPECT_EQ(screen_row(24), line + std::string(80 - line.size(), ' '));
    EXPECT_TRUE(screen_attr_is(24, 0, 7, color_data.fkey_numbers_color));
    EXPECT_TRUE(screen_attr_is(24, 7, 73, color_data.fkey_labels_color));
    queue_keys({KEY_TAB});
  });
  dialog_button(b);
  remove_button(b);
  remove_dialog(d);
  console_close();
}

TEST_F(ButtonTest, ARecordThatCannotBeAllocatedStopsTheProgram) {
  unsigned keys[] = {KEY_TAB};
  d = create_dialog(5, 10, 6, 30, "TEST", keys, 1);
  EXPECT_EXIT(
      {
        expect_the_assertion_handler();
        tuix_fail_allocation(1);
        create_button(d, 2, 4, OK);
      },
      ::testing::ExitedWithCode(3), "ARDEVON SAA/CUA Library Assertion Failed.*\n.*" + check_pattern("button", 53));
}

}  // namespace
