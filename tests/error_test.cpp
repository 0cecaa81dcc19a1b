// The message panel: geometry, cutting, the key it waits for, sound, and
// the seam that logic tests of other modules use.
#include <gtest/gtest.h>

#include <algorithm>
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
  const geometry_case cases[] = {
      {"File Is Not An EEP Type File", 24, 31},  // 28 characters: the minimum 29 applies
      {"Expecting <digit><digit><digit>.<digit><digit><digit><digit>", 9, 62},
      {std::string(68, 'm'), 5, 70},  // the widest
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

// Nothing of a long message is lost: it goes on in the rows below, broken
// after a blank where it can be, and a line end begins a line.
TEST_F(ErrorPanelTest, ALongMessageGoesOnInMoreLines) {
  const std::string reason =
      "/home/owner/radios/club/list.csv:34: frequency 446.00625 MHz is not on the radio's 5 kHz or 12.5 kHz grid";
  const struct {
    std::string message;
    std::vector<std::string> lines;
  } cases[] = {
      {reason,
       {"/home/owner/radios/club/list.csv:34: frequency 446.00625 MHz is not",
        "on the radio's 5 kHz or 12.5 kHz grid"}},
      {"LPT2: no /dev/parport1 (load ppdev, or start with --lpt2=DEV)\nThe Unit is Not Responding",
       {"LPT2: no /dev/parport1 (load ppdev, or start with --lpt2=DEV)", "The Unit is Not Responding"}},
      {std::string(80, 'm'), {std::string(68, 'm'), std::string(12, 'm')}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.message);
    screen_state before = backdrop(2, 7, 0x0007);
    when_waiting([&c] {
      std::size_t longest = 29;
      for (const std::string &line : c.lines) longest = std::max(longest, line.size());
      int width = int(longest) + 2, x = (80 - width) / 2, rows = int(c.lines.size());
      EXPECT_EQ(screen_char(9, x), 0xDA);
      for (int i = 0; i < rows; ++i) {
        const std::string &line = c.lines[std::size_t(i)];
        EXPECT_EQ(screen_text(10 + i, x + 1, int(longest)), line + std::string(longest - line.size(), ' '));
      }
      EXPECT_EQ(screen_text(10 + rows, x + 1 + (width - 2 + 1 - 27) / 2, 27), PROMPT);
      EXPECT_EQ(screen_char(11 + rows, x), 0xD4) << "the frame grows downwards";
      queue_keys({0x1E61});
    });
    error_panel(c.message.c_str());
    EXPECT_EQ(headless_pending_keys(), 0u) << "one key closes it";
    EXPECT_TRUE(screen_state_is(before));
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
