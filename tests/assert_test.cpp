// The assertion handler: the plain message before the library starts, the
// "SYSTEM MESSAGE" window after, and always a clean stop with status 3.
//
// The handler never returns, so each case runs in a death test. What the
// screen showed while the handler waited for its key is written to standard
// error by the key-wait hook, where the death test's pattern can see it.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/alloc_check.h"
#include "support/pty.h"
#include "support/screen.h"
#include "tuix/tuix.h"

namespace {

using ::testing::ExitedWithCode;

bool waited = false;

void probe(int y, int x, int width) { std::fprintf(stderr, "@%d,%d:%s\n", y, x, screen_text(y, x, width).c_str()); }

// Runs when the handler asks for a key: report the screen, then type one.
void report_and_press_a_key() {
  waited = true;
  probe(8, 32, 14);
  probe(9, 29, 19);
  probe(10, 20, 38);
  probe(12, 27, 24);
  std::fprintf(stderr, "corner=%02X shadow=%02X cursor=%04X beeps=%u reserve=%s\n", screen_char(8, 19),
               screen_attr(9, 59), my_getcursor(), headless_beep_count(),
               tuix_assertfail_heapspace == nullptr ? "freed" : "kept");
  headless_push_key(KEY_ENTER);
}

void report_at_exit() {
  std::fprintf(stderr, "waited=%d console=%s pending=%zu\n", waited ? 1 : 0,
               console_active() == console_kind::none ? "closed" : "open", headless_pending_keys());
}

// The child of every death test: watch the key wait and the exit.
void watch() {
  headless_set_empty_hook(report_and_press_a_key);
  std::atexit(report_at_exit);
}

struct MessageWindowTest : ScreenTest {
  void SetUp() override {
    ScreenTest::SetUp();
    exploding_boxes = 0;
    beep_errors = 0;
  }
};

}  // namespace

TEST(PlainConsole, BeforeTheLibraryStartsTheTwoLinesArePrinted) {
  struct {
    const char *library, *module;
    int line;
    const char *shown;
  } cases[] = {
      {TUIX_LIBRARY, "C\\INIT", 164, "init"},
      {"Standard Panel Library", "..\\STDPANEL\\C\\FILEHELP", 7, "filehelp"},
      {"Help System", "CHANNEL", 12, "channel"},
  };
  for (const auto &c : cases) {
    std::string pattern = std::string("Unrecoverable Error: \"") + c.library +
                          " Assertion Failed\"\n {21}Module: " + c.shown + ", Line: " + std::to_string(c.line) + "\n";
    EXPECT_EXIT(tuix_assertfail(c.library, c.module, c.line), ExitedWithCode(3), pattern);
  }
}

TEST(PlainConsole, AFailedAllocationBeforeInitReportsItsModule) {
  console_open_headless();
  EXPECT_EXIT(
      {
        watch();
        tuix_fail_allocation(1);
        tuix_strdup("line", TUIX_LIBRARY, "CHANNEL", 3);
      },
      ExitedWithCode(3), "Module: channel, Line: 3\nwaited=0 console=closed");
}

TEST_F(MessageWindowTest, ShowsTheMessageWindowThenWaitsForAKey) {
  EXPECT_EXIT(
      {
        watch();
        tuix_fail_allocation(1);
        create_window({.y = 2,
                       .x = 2,
                       .height = 5,
                       .width = 10,
                       .border_attr = 0x70,
                       .title_attr = 0x1F,
                       .fill_attr = 0x70,
                       .center = 0,
                       .style = FRAME_SINGLE,
                       .is_shadow = 1});
      },
      ExitedWithCode(3),
      "@8,32:SYSTEM MESSAGE\n"
      "@9,29:Unrecoverable Error\n"
      "@10,20:\"ARDEVON SAA/CUA Library Assertion Fai\n"  // cut to the window's inside
      "@12,27:Module: window, Line: 71\n"
      "corner=DA shadow=08 cursor=2000 beeps=0 reserve=freed\n"
      "Unrecoverable Error: \"ARDEVON SAA/CUA Library Assertion Failed\"\n"
      " {21}Module: window, Line: 71\n"
      "waited=1 console=closed pending=0");
}

TEST_F(MessageWindowTest, KeysTypedAheadDoNotDismissTheMessage) {
  queue_keys({KEY_ESC, KEY_ENTER, KEY_F1});
  EXPECT_EXIT(
      {
        watch();
        tuix_assertfail(TUIX_LIBRARY, "C\\HISTORY", 31);
      },
      ExitedWithCode(3), "@8,32:SYSTEM MESSAGE\n.*waited=1 console=closed pending=0");
}

TEST_F(MessageWindowTest, ShortBannersFitTheWindow) {
  EXPECT_EXIT(
      {
        watch();
        tuix_assertfail("Help System", "..\\HELP\\C\\PUTHELP", 40);
      },
      ExitedWithCode(3), "@10,20: {4}\"Help System Assertion Failed\" {4}\n");
}

TEST_F(MessageWindowTest, BeepsFourTimesWhenBeepErrorsIsSet) {
  beep_errors = 1;
  EXPECT_EXIT(
      {
        watch();
        tuix_assertfail(TUIX_LIBRARY, "C\\LIST", 51);
      },
      ExitedWithCode(3), "beeps=4");
}

TEST_F(MessageWindowTest, OpensWithTheAnimationWhenExplodingBoxesIsOn) {
  exploding_boxes = 1;
  EXPECT_EXIT(
      {
        watch();
        set_window_pause_hook([] { std::fputs("frame\n", stderr); });
        tuix_assertfail(TUIX_LIBRARY, "C\\BUTTON", 53);
      },
      ExitedWithCode(3), "frame\nframe\n@8,32:SYSTEM MESSAGE");  // 7 rows: frames of 3 and 5 rows
}

// The message window needs the heap as well; when that fails too, the
// handler gives the first failure on the plain console and stops.
TEST_F(MessageWindowTest, AFailureWhileBuildingTheMessageEndsPlainly) {
  for (int nth : {1, 2, 3}) {
    EXPECT_EXIT(
        {
          watch();
          tuix_fail_allocation(nth);
          tuix_assertfail(TUIX_LIBRARY, "C\\LIST", 95);
        },
        ExitedWithCode(3),
        "Unrecoverable Error: \"ARDEVON SAA/CUA Library Assertion Failed\"\n {21}Module: list, Line: 95\n"
        "waited=0 console=closed")
        << "allocation " << nth;
  }
}

// ---- on a real terminal ---------------------------------------------------------

namespace {

[[noreturn]] void open_a_dialog_without_memory() {
  if (!console_open_terminal()) _exit(2);
  init_tuix(2, 0);
  exploding_boxes = 0;
  beep_errors = 1;
  const unsigned keys[] = {KEY_ENTER, KEY_ESC};
  tuix_fail_allocation(1);
  create_dialog(5, 10, 8, 40, "OPTIONS", keys, 2);
  _exit(4);  // not reached: the handler stops the program
}

}  // namespace

TEST(RealTerminal, TheHandlerWaitsForAKeyAndGivesTheTerminalBack) {
  pty_child child;
  ASSERT_TRUE(pty_start(child, "xterm-256color", open_a_dialog_without_memory));
  ASSERT_TRUE(child.wait_for("SYSTEM MESSAGE")) << child.seen;
  ASSERT_TRUE(child.wait_for("\a\a\a\a")) << "four beeps";
  EXPECT_FALSE(pty_cooked(child)) << "still the program's screen while the message shows";
  EXPECT_EQ(waitpid(child.pid, nullptr, WNOHANG), 0) << "it waits for a key";
  std::size_t shown = child.seen.size();

  ASSERT_EQ(write(child.master, "\r", 1), 1);
  int status = child.finish();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << status;
  std::size_t left = child.seen.find("\x1b[?1049l", shown);
  ASSERT_NE(left, std::string::npos) << "the alternate screen was left";
  EXPECT_NE(child.seen.find("Module: dialog, Line: 68", left), std::string::npos) << child.seen.substr(left);
  EXPECT_TRUE(pty_cooked(child)) << "terminal modes given back";
}
