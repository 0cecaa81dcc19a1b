// The yes/no question: its geometry, its answers and what it leaves behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stdpanel/stdpanel.h"
#include "support/alloc_check.h"
#include "support/screen.h"
#include "support/waiting.h"
#include "tuix/tuix.h"

namespace {

std::vector<std::string> help_links;

struct ConfirmTest : ScreenTest {
  void SetUp() override {
    ScreenTest::SetUp();
    help_links.clear();
    set_help_handler([](const char *link) { help_links.emplace_back(link); });
  }
  void TearDown() override {
    set_help_handler(nullptr);
    ScreenTest::TearDown();
  }
};

const std::string SEVENTY = "Overwrite the channel file that was opened from the directory you gave";  // 70 characters

struct geometry_case {
  std::string question;
  int left;   // screen column of the frame
  int width;  // frame included
  int buttons[3];
};

TEST_F(ConfirmTest, Geometry) {
  ASSERT_EQ(SEVENTY.size(), 70u);
  const geometry_case cases[] = {
      {"Blank Channel?", 26, 27, {3, 10, 16}},
      {"Channel Table Not Saved.  Are You Sure?", 18, 43, {11, 18, 24}},
      {SEVENTY, 5, 70, {24, 31, 37}},
  };
  for (const geometry_case &c : cases) {
    SCOPED_TRACE(c.question);
    when_waiting([&c] {
      int x = c.left;
      int right = x + c.width - 1;
      EXPECT_EQ(screen_char(8, x), 0xDA);
      EXPECT_EQ(screen_char(8, right), 0xB7);
      EXPECT_EQ(screen_char(13, x), 0xD4);
      EXPECT_EQ(screen_char(13, right), 0xBC);
      EXPECT_EQ(screen_char(14, right), ' ') << "the dialog is 6 rows high";
      EXPECT_EQ(screen_text(8, x + (c.width - 12) / 2, 12), "CONFIRMATION");
      // The question centred across the inner columns, cut to 68 characters.
      std::string shown = c.question.substr(0, 68);
      int inner = c.width - 2;
      EXPECT_EQ(screen_text(9, x + 1 + (inner - static_cast<int>(shown.size())) / 2, static_cast<int>(shown.size())),
                shown);
      EXPECT_EQ(screen_text(11, x + c.buttons[0], 5), " Yes ");
      EXPECT_EQ(screen_text(11, x + c.buttons[1], 4), " No ");
      EXPECT_EQ(screen_text(11, x + c.buttons[2], 8), "Help<F1>");
      // The focus starts on Yes.
      EXPECT_TRUE(screen_attr_is(11, x + c.buttons[0], 5, color_data.menu_highlight_color));
      EXPECT_EQ(screen_attr(11, x + c.buttons[1]), color_data.button_color);
      queue_keys({KEY_ESC});
    });
    EXPECT_EQ(confirmation_panel(8, c.question.c_str()), 0);
  }
}

struct answer_case {
  const char *what;
  std::vector<unsigned> typed;
  int answer;
};

TEST_F(ConfirmTest, Answers) {
  const answer_case cases[] = {
      {"n", {0x316E}, 0},
      {"N", {0x314E}, 0},
      {"Alt-N", {KEY_ALT_N}, 0},
      {"Esc", {KEY_ESC}, 0},
      {"y", {0x1579}, 1},
      {"Y", {0x1559}, 1},
      {"Alt-Y", {KEY_ALT_Y}, 1},
      {"Enter on Yes", {KEY_ENTER}, 1},
      {"Space on Yes", {KEY_SPACE}, 1},
      {"keypad Enter on Yes", {KEY_KEYPAD_ENTER}, 1},
      {"Tab to No, Enter", {KEY_TAB, KEY_ENTER}, 0},
      {"Right to No, Space", {KEY_GREY_RIGHT, KEY_SPACE}, 0},
      {"Down twice and Tab wraps to Yes", {KEY_DOWN, KEY_DOWN, KEY_TAB, KEY_ENTER}, 1},
      {"Shift-Tab wraps to Help, Left to No", {KEY_SHIFT_TAB, KEY_LEFT, KEY_ENTER}, 0},
      {"Enter on Help keeps the panel open", {KEY_SHIFT_TAB, KEY_ENTER, 0x1579}, 1},
      {"F1 keeps the panel and the focus", {KEY_F1, KEY_ENTER}, 1},
      {"other keys do nothing", {0x2D78, KEY_F2, KEY_HOME, 0x1579}, 1},
  };
  for (const answer_case &c : cases) {
    SCOPED_TRACE(c.what);
    headless_push_keys(c.typed.data(), c.typed.size());
    EXPECT_EQ(confirmation_panel(8, "Blank Channel?"), c.answer);
    EXPECT_EQ(headless_pending_keys(), 0u);
  }
}

TEST_F(ConfirmTest, HelpLeavesTheHelpButtonRaised) {
  when_waiting([] { queue_keys({KEY_F1}); });
  when_waiting([] {
    // Blank Channel? : dialog from column 26, Help at relative column 16.
    EXPECT_EQ(screen_text(11, 42, 8), "Help<F1>");
    EXPECT_EQ(screen_attr(11, 42), color_data.button_color);
    EXPECT_EQ(screen_char(11, 50), 0xDC);
    EXPECT_TRUE(screen_attr_is(11, 29, 5, color_data.menu_highlight_color)) << "focus stays on Yes";
    queue_keys({KEY_ESC});
  });
  EXPECT_EQ(confirmation_panel(8, "Blank Channel?"), 0);
  EXPECT_EQ(help_links, std::vector<std::string>{"CONFIRM%Blank Channel?"});
}

TEST_F(ConfirmTest, HelpSearchesForTheWholeQuestionNotItsShownPart) {
  queue_keys({KEY_F1, KEY_ESC});
  EXPECT_EQ(confirmation_panel(8, SEVENTY.c_str()), 0);
  EXPECT_EQ(help_links, std::vector<std::string>{"CONFIRM%" + SEVENTY});
}

TEST_F(ConfirmTest, RestoresScreenCursorAndKeys) {
  screen_state before = backdrop(3, 4, 0x0607);
  unsigned outer_keys[] = {KEY_F10};
  set_critical_key_list(outer_keys, 1);

  queue_keys({KEY_ESC});
  confirmation_panel(8, "Channel Table Not Saved.  Are You Sure?");

  ASSERT_TRUE(screen_state_is(before));
  EXPECT_EQ(dialog_level, 0);
  ASSERT_EQ(critical_key_count, 1);
  EXPECT_EQ(critical_key_list[0], KEY_F10);
  clear_critical_key_list();
}

TEST(ConfirmNoScreen, TheAnswerIsNo) { EXPECT_EQ(confirmation_panel(8, "Blank Channel?"), 0); }

TEST_F(ConfirmTest, CopyThatCannotBeAllocatedStopsTheProgram) {
  EXPECT_EXIT(
      {
        expect_the_assertion_handler();
        tuix_fail_allocation(1);
        confirmation_panel(8, "Blank Channel?");
      },
      ::testing::ExitedWithCode(3), "Standard Panel Library Assertion Failed.*\n.*" + check_pattern("confirm", 37));
}

TEST_F(ConfirmTest, HelpLinkThatCannotBeAllocatedStopsTheProgram) {
  EXPECT_EXIT(
      {
        when_waiting([] {
          expect_the_assertion_handler();
          tuix_fail_allocation(1);
          headless_push_key(KEY_F1);
        });
        confirmation_panel(8, "Blank Channel?");
      },
      ::testing::ExitedWithCode(3), check_pattern("confirm", 82));
}

}  // namespace
