// The console as tests drive it: video memory, cursor and the scripted
// keyboard of the headless back end.
#include <gtest/gtest.h>

#include <string>

#include "platform/console.h"
#include "platform/console_backend.h"

namespace {
struct HeadlessConsole : ::testing::Test {
  void SetUp() override { console_open_headless(); }
  void TearDown() override { console_close(); }
};
}  // namespace

TEST_F(HeadlessConsole, KeysComeInOrderAndPeekLeavesThem) {
  EXPECT_EQ(console_peek_key(), 0u);
  const unsigned keys[] = {0x48E0, 0x011B};
  headless_push_keys(keys, 2);
  headless_push_text("a~ ");
  EXPECT_EQ(headless_pending_keys(), 5u);
  EXPECT_EQ(console_peek_key(), 0x48E0u);
  EXPECT_EQ(console_peek_key(), 0x48E0u);
  EXPECT_EQ(console_wait_key(), 0x48E0u);
  EXPECT_EQ(console_wait_key(), 0x011Bu);
  EXPECT_EQ(console_wait_key(), 0x1E61u);
  EXPECT_EQ(console_wait_key(), 0x297Eu);
  EXPECT_EQ(console_wait_key(), 0x3920u);
  EXPECT_EQ(headless_pending_keys(), 0u);
}

TEST_F(HeadlessConsole, ReadingAnEmptyQueueStopsTheTestAtOnce) {
  EXPECT_DEATH(console_wait_key(), "waits for a key but the test queued no more keys");
}

TEST_F(HeadlessConsole, TheEmptyHookMayTypeTheNextKey) {
  static int calls = 0;
  headless_set_empty_hook([] {
    ++calls;
    headless_push_key(0x1C0D);
  });
  EXPECT_EQ(console_wait_key(), 0x1C0Du);
  EXPECT_EQ(calls, 1);
  headless_set_empty_hook([] {});  // a hook that types nothing still stops the test
  EXPECT_DEATH(console_wait_key(), "queued no more keys");
}

TEST_F(HeadlessConsole, FlushComesBeforeEveryWaitPollAndDelay) {
  headless_push_key(0x3920);
  unsigned long before = headless_flush_count();
  console_peek_key();
  console_wait_key();
  console_delay_ms(10);
  EXPECT_EQ(headless_flush_count(), before + 3);
}

TEST_F(HeadlessConsole, TimeAndSoundAreOnlyCounted) {
  console_beep(1000, 100);
  console_beep(100, 250);
  console_delay_ms(500);
  EXPECT_EQ(headless_beep_count(), 2u);
  EXPECT_EQ(headless_elapsed_ms(), 850u);
}

TEST_F(HeadlessConsole, CursorAsTheBiosKeepsIt) {
  EXPECT_EQ(console_cursor_shape(), 0x0607u);
  console_set_cursor(5, 10);
  console_set_cursor_shape(0x2000);
  EXPECT_EQ(console_cursor_y(), 5);
  EXPECT_EQ(console_cursor_x(), 10);
  EXPECT_EQ(console_cursor_shape(), 0x2000u);
}

TEST_F(HeadlessConsole, OpensBlankAndInColour) {
  EXPECT_EQ(console_active(), console_kind::headless);
  EXPECT_FALSE(console_is_monochrome());
  EXPECT_EQ(video_memory[0].ch, ' ');
  EXPECT_EQ(video_memory[SCREEN_ROWS * SCREEN_COLS - 1].attr, 0x07);
}

TEST(HeadlessMonochrome, HasTheMonochromeCursor) {
  console_open_headless(true);
  EXPECT_TRUE(console_is_monochrome());
  EXPECT_EQ(console_cursor_shape(), 0x0B0Cu);
  console_close();
  EXPECT_EQ(console_active(), console_kind::none);
}

// What one test leaves in the console is gone for the next: the machine,
// the key queue, the counts and the empty-queue hook are as the program
// found them, and a session still open is ended.
TEST(ConsoleReset, PutsEverythingBackAsTheProgramFoundIt) {
  console_open_headless(true);
  headless_push_text("abc");
  console_set_cursor(5, 10);
  console_beep(1000, 100);
  headless_set_empty_hook([] { headless_push_key(0x1C0D); });
  video_memory[0] = {'X', 0x1F};

  console_reset();

  EXPECT_EQ(console_active(), console_kind::none);
  EXPECT_EQ(headless_pending_keys(), 0u);
  EXPECT_EQ(console_cursor_y(), 0);
  EXPECT_EQ(console_cursor_x(), 0);
  EXPECT_EQ(console_cursor_shape(), 0x0607u);
  EXPECT_EQ(headless_beep_count(), 0u);
  EXPECT_EQ(headless_elapsed_ms(), 0u);
  EXPECT_EQ(headless_flush_count(), 0u);
  EXPECT_EQ(video_memory[0].ch, 0);
  EXPECT_EQ(video_memory[0].attr, 0);
  console_open_headless();
  EXPECT_FALSE(console_is_monochrome());
  EXPECT_DEATH(console_wait_key(), "queued no more keys");

  std::string sent;
  console_open_capture(&sent, 25, 80, terminal_colours::mono);
  console_reset();
  sent.clear();
  video_memory[0] = {'X', 0x07};
  console_flush();
  terminal_flush();
  EXPECT_EQ(sent, "") << "an ended session draws nothing";
}
