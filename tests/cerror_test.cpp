// The critical-error panel: which buttons each flag byte allows, the
// messages, the answers, and the abort-only case.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/file.h"
#include "stdpanel/stdpanel.h"
#include "support/screen.h"
#include "support/waiting.h"
#include "tuix/tuix.h"

namespace {

// Windows open at once, as in the program, so only the panel's own sounds
// and pauses count as time.
struct CerrorTest : ScreenTest {
  void SetUp() override {
    ScreenTest::SetUp();
    exploding_boxes = 0;
  }
};

// The dialog stands at (8, 19), 40 columns; buttons on screen row 12.
constexpr int BUTTON_ROW = 12;
constexpr int IGNORE_X = 23;
constexpr int RETRY_X = 33;
constexpr int CANCEL_X = 42;

int flags_ax(int flags) { return flags << 8; }

void expect_button(int x, const char *label, bool shown, bool focused) {
  SCOPED_TRACE(label);
  int width = static_cast<int>(std::string(label).size());
  if (!shown) {
    EXPECT_EQ(screen_text(BUTTON_ROW, x, width), std::string(width, ' '));
    EXPECT_TRUE(screen_attr_is(BUTTON_ROW, x, width, color_data.menu_text_color));
    return;
  }
  EXPECT_EQ(screen_text(BUTTON_ROW, x, width), label);
  EXPECT_EQ(screen_char(BUTTON_ROW, x + width), 0xDC);
  EXPECT_EQ(focused, screen_attr_is(BUTTON_ROW, x, width, color_data.menu_highlight_color));
}

struct buttons_case {
  int flags;
  bool ignore, retry, cancel;
  int focus;  // 1 Ignore, 2 Retry, 3 Cancel
};

TEST_F(CerrorTest, TheFlagByteChoosesTheButtonsAndTheFocus) {
  const buttons_case cases[] = {
      {0x38, true, true, true, 1},   {0x18, false, true, true, 2},
      {0x08, false, false, true, 3}, {0x28, true, false, true, 1},
      {0x30, true, true, false, 1},  {0x19, false, true, true, 2},  // the write bit changes nothing
  };
  for (const buttons_case &c : cases) {
    SCOPED_TRACE(c.flags);
    when_waiting([&c] {
      EXPECT_EQ(screen_text(8, 19 + (40 - 14) / 2, 14), "SYSTEM MESSAGE");
      expect_button(IGNORE_X, " Ignore ", c.ignore, c.focus == 1);
      expect_button(RETRY_X, " Retry ", c.retry, c.focus == 2);
      expect_button(CANCEL_X, "Cancel<ESC>", c.cancel, c.focus == 3);
      queue_keys({KEY_ENTER});
    });
    cerror_panel(2, flags_ax(c.flags), 0, 0);
  }
}

struct message_case {
  int error;
  std::string first;
  std::string second;
};

TEST_F(CerrorTest, MessagesByErrorNumber) {
  const message_case cases[] = {
      {2, "Critical Error #2", "\"Drive Not Ready\""},        {19, "Critical Error #19", "(no message available)"},
      {0, "Critical Error #0", "\"Write Protect\""},          {9, "Critical Error #9", "\"Printer Out Of Paper\""},
      {12, "Critical Error #12", "\"General Failure\""},      {13, "Critical Error #13", "(no message available)"},
      {255, "Critical Error #255", "(no message available)"},
  };
  for (const message_case &c : cases) {
    SCOPED_TRACE(c.error);
    when_waiting([&c] {
      // Centred between relative columns 1 and 39.
      int first_x = 20 + (38 - static_cast<int>(c.first.size())) / 2;
      int second_x = 20 + (38 - static_cast<int>(c.second.size())) / 2;
      EXPECT_EQ(screen_text(9, first_x, static_cast<int>(c.first.size())), c.first);
      EXPECT_EQ(screen_text(10, second_x, static_cast<int>(c.second.size())), c.second);
      queue_keys({KEY_ESC});
    });
    EXPECT_EQ(cerror_panel(c.error, flags_ax(0x38), 0, 0), DEVICE_FAIL);
  }
}

struct answer_case {
  const char *what;
  int flags;
  std::vector<unsigned> typed;
  int answer;
};

TEST_F(CerrorTest, Answers) {
  const answer_case cases[] = {
      {"Enter on the first button", 0x38, {KEY_ENTER}, DEVICE_IGNORE},
      {"Space on the first button", 0x38, {KEY_SPACE}, DEVICE_IGNORE},
      {"r", 0x38, {0x1372}, DEVICE_RETRY},
      {"R", 0x38, {0x1352}, DEVICE_RETRY},
      {"Alt-I", 0x38, {KEY_ALT_I}, DEVICE_IGNORE},
      {"Esc", 0x38, {KEY_ESC}, DEVICE_FAIL},
      {"Tab to Retry", 0x38, {KEY_TAB, KEY_ENTER}, DEVICE_RETRY},
      {"Tab to Cancel", 0x38, {KEY_TAB, KEY_TAB, KEY_ENTER}, DEVICE_FAIL},
      {"Tab wraps to Ignore", 0x38, {KEY_TAB, KEY_TAB, KEY_TAB, KEY_ENTER}, DEVICE_IGNORE},
      {"Shift-Tab wraps to Cancel", 0x38, {KEY_SHIFT_TAB, KEY_ENTER}, DEVICE_FAIL},
      {"grey Right steps forward", 0x38, {KEY_GREY_RIGHT, KEY_ENTER}, DEVICE_RETRY},
      {"Left steps back", 0x38, {KEY_LEFT, KEY_ENTER}, DEVICE_FAIL},
      {"Down steps forward", 0x38, {KEY_DOWN, KEY_ENTER}, DEVICE_RETRY},
      {"typing I does nothing without Ignore", 0x18, {0x1769, KEY_ALT_I, KEY_ENTER}, DEVICE_RETRY},
      {"Shift-Tab skips the missing Ignore", 0x18, {KEY_SHIFT_TAB, KEY_ENTER}, DEVICE_FAIL},
      {"Tab from Retry to Cancel", 0x18, {KEY_TAB, KEY_ENTER}, DEVICE_FAIL},
      {"Tab stays on the only Cancel", 0x08, {KEY_TAB, KEY_SHIFT_TAB, KEY_ENTER}, DEVICE_FAIL},
      {"Esc with only Cancel", 0x08, {KEY_ESC}, DEVICE_FAIL},
      {"R and I do nothing with only Cancel", 0x08, {0x1372, 0x1769, KEY_SPACE}, DEVICE_FAIL},
      {"Esc does nothing without Cancel", 0x30, {KEY_ESC, KEY_TAB, KEY_ENTER}, DEVICE_RETRY},
      {"other keys do nothing", 0x38, {KEY_F1, 0x2D78, KEY_HOME, KEY_ENTER}, DEVICE_IGNORE},
  };
  for (const answer_case &c : cases) {
    SCOPED_TRACE(c.what);
    headless_push_keys(c.typed.data(), c.typed.size());
    EXPECT_EQ(cerror_panel(11, flags_ax(c.flags), 0, 0), c.answer);
    EXPECT_EQ(headless_pending_keys(), 0u);
  }
}

TEST_F(CerrorTest, TheScreenTheCursorAndTheKeysComeBack) {
  screen_state before = backdrop(20, 5, 0x0607);
  when_waiting([] {
    EXPECT_EQ(console_cursor_y(), BUTTON_ROW);
    EXPECT_EQ(console_cursor_x(), RETRY_X);
    queue_keys({KEY_ENTER});
  });
  EXPECT_EQ(cerror_panel(2, flags_ax(0x18), 0, 0), DEVICE_RETRY);
  ASSERT_TRUE(screen_state_is(before));
  EXPECT_EQ(dialog_level, 0);
  EXPECT_EQ(critical_key_count, 0);
}

TEST_F(CerrorTest, SoundsOnlyWithBeepErrors) {
  beep_errors = 1;
  queue_keys({KEY_ENTER});
  cerror_panel(2, flags_ax(0x38), 0, 0);
  EXPECT_EQ(headless_beep_count(), 1u);
  beep_errors = 0;
  queue_keys({KEY_ENTER});
  cerror_panel(2, flags_ax(0x38), 0, 0);
  EXPECT_EQ(headless_beep_count(), 1u);
  EXPECT_EQ(headless_elapsed_ms(), 250u);
}

// In the stopped program's child process a failed check ends it with its
// own status, so the parent sees which part went wrong.
void check_or_exit(bool ok, int status) {
  if (!ok) std::_Exit(status);
}

TEST_F(CerrorTest, WithNoAnswerAllowedItSaysSoWaitsForAKeyAndEnds) {
  EXPECT_EXIT(
      {
        beep_errors = 1;
        when_waiting([] {
          std::string text = "CANNOT CONTINUE, ERROR UNRECOVERABLE";
          check_or_exit(screen_text(BUTTON_ROW, 20 + (38 - 36) / 2, 36) == text, 10);
          check_or_exit(screen_text(BUTTON_ROW, IGNORE_X, 8) != " Ignore ", 11);
          check_or_exit(console_cursor_shape() == CURSOR_HIDDEN, 12);
          check_or_exit(headless_beep_count() == 5, 13);
          check_or_exit(headless_elapsed_ms() == 250 + 500 + 4 * 200, 14);
          queue_keys({KEY_ENTER});
        });
        cerror_panel(2, flags_ax(0x00), 0, 0);
        std::_Exit(15);  // it must not come back
      },
      ::testing::ExitedWithCode(2), "Critical Error #2 \"Drive Not Ready\"\nCANNOT CONTINUE, ERROR UNRECOVERABLE\n");
}

TEST_F(CerrorTest, TheAbortOnlyCaseIsSilentWithoutBeepErrors) {
  EXPECT_EXIT(
      {
        beep_errors = 0;
        when_waiting([] {
          check_or_exit(headless_beep_count() == 0 && headless_elapsed_ms() == 0, 13);
          queue_keys({KEY_ENTER});
        });
        cerror_panel(19, flags_ax(0x00), 0, 0);
      },
      ::testing::ExitedWithCode(2), "Critical Error #19 \\(no message available\\)");
}

TEST(CerrorNoScreen, NobodyCanAnswerSoTheCallFails) {
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(cerror_panel(2, flags_ax(0x38), 0, 0), DEVICE_FAIL);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Critical Error #2 \"Drive Not Ready\"\n");
}

}  // namespace
