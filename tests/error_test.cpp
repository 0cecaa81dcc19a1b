// The message panel: geometry, cutting, the key it waits for, sound, and
// the seam that logic tests of other modules use.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stdpanel/stdpanel.h"
#include "support/alloc_check.h"
#include "support/screen.h"
#include "support/waiting.h"
#include "tuix/tuix.h"

namespace {

struct ErrorPanelTest : ScreenTest {};

const char PROMPT[] = "<Press ANY key to continue>";

struct geometry_case {
  std::string message;
  int left;   // screen column of the frame
  int width;  // frame included
};

TEST_F(ErrorPanelTest, Geometry) {
  const std::string eighty(80, 'm');
  const geometry_case cases[] = {
      {"File Is Not An EEP Type File", 24, 31},  // 28 characters: the minimum 29 applies
      {"Expecting <digit><digit><digit>.<digit><digit><digit><digit>", 9, 62},
      {eighty, 5, 70},  // cut to 68
  };
  for (const geometry_case &c : cases) {
    SCOPED_TRACE(c.message);
    when_waiting([&c] {
      int x = c.left;
      int right = x + c.width - 1;
      unsigned char attr = color_data.error_color;
      EXPECT_EQ(screen_char(9, x), 0xDA);
      EXPECT_EQ(screen_char(9, right), 0xB7);
      EXPECT_EQ(screen_char(12, x), 0xD4);
      EXPECT_EQ(screen_char(12, right), 0xBC);
      EXPECT_EQ(screen_text(9, x + (c.width - 5) / 2, 5), "ERROR");
      for (int y = 9; y <= 12; ++y) EXPECT_TRUE(screen_attr_is(y, x, c.width, attr)) << "row " << y;
      std::string shown = c.message.substr(0, 68);
      EXPECT_EQ(screen_text(10, x + 1, static_cast<int>(shown.size())), shown);
      int inner = c.width - 2;
      EXPECT_EQ(screen_text(11, x + 1 + (inner + 1 - 27) / 2, 27), PROMPT);
      // The shadow, one row down and two columns right.
      EXPECT_TRUE(screen_attr_is(13, x + 2, c.width, color_data.shadow_color));
      EXPECT_TRUE(screen_attr_is(10, right + 1, 2, color_data.shadow_color));
      EXPECT_EQ(console_cursor_shape(), CURSOR_HIDDEN);
      queue_keys({0x1E61});
    });
    error_panel(c.message.c_str());
    EXPECT_EQ(headless_pending_keys(), 0u);
  }
}

TEST_F(ErrorPanelTest, AnyKeyClosesItAndEverythingComesBack) {
  screen_state before = backdrop(2, 7, 0x0007);
  for (unsigned key : {unsigned{KEY_ESC}, unsigned{KEY_F10}, unsigned{KEY_GREY_DOWN}, unsigned{KEY_SPACE}}) {
    headless_push_key(key);
    EXPECT_EQ(error_panel("File Is Not An EEP Type File"), 0);
    EXPECT_EQ(headless_pending_keys(), 0u);
    ASSERT_TRUE(screen_state_is(before));
  }
}

TEST_F(ErrorPanelTest, ABarInTheMessageIsShownAsItIs) {
  when_waiting([] {
    EXPECT_EQ(screen_text(10, 25, 12), "File a|b.txt");
    queue_keys({KEY_ENTER});
  });
  error_panel("File a|b.txt");
}

TEST_F(ErrorPanelTest, SoundsOnlyWithBeepErrors) {
  beep_errors = 1;
  queue_keys({KEY_ENTER});
  error_panel("File Is Not An EEP Type File");
  EXPECT_EQ(headless_beep_count(), 1u);
  beep_errors = 0;
  queue_keys({KEY_ENTER});
  error_panel("File Is Not An EEP Type File");
  EXPECT_EQ(headless_beep_count(), 1u);
}

std::vector<std::string> hooked;
void keep_message(const char *message) { hooked.emplace_back(message); }

TEST_F(ErrorPanelTest, WhileAHookIsSetTheMessageGoesToItAndNothingIsDrawn) {
  screen_cells before = screen_save();
  set_error_panel_hook(keep_message);
  EXPECT_EQ(error_panel("Channel 12: Invalid Frequency"), 0);  // no key queued: none is read
  set_error_panel_hook(nullptr);
  ASSERT_EQ(hooked.size(), 1u);
  EXPECT_EQ(hooked[0], "Channel 12: Invalid Frequency");
  EXPECT_TRUE(screen_is(before)) << "nothing is drawn";
}

TEST(ErrorPanelNoScreen, TheMessageGoesToStandardError) {
  ::testing::internal::CaptureStderr();
  error_panel("File Is Not An EEP Type File");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "File Is Not An EEP Type File\n");
}

TEST_F(ErrorPanelTest, ACopyThatCannotBeAllocatedStopsTheProgram) {
  EXPECT_EXIT(
      {
        expect_the_assertion_handler();
        tuix_fail_allocation(1);
        error_panel("File Is Not An EEP Type File");
      },
      ::testing::ExitedWithCode(3), "Standard Panel Library Assertion Failed.*\n.*" + check_pattern("error", 30));
}

}  // namespace
