// End to end: the mouse, pasting and the window title on a real terminal,
// and the terminal's modes given back however the program ends.
#include <signal.h>
#include <time.h>

#include <fstream>
#include <string>

#include "support/e2e.h"
#include "support/tmux.h"

namespace {

using MouseTerminal = RadioprogTerminal;

// A press and its release of the left button at (row, col) of the screen,
// in SGR form (counted from 1).
void click(const tmux_session &term, int row, int col) {
  std::string at = std::to_string(col + 1) + ";" + std::to_string(row + 1);
  tmux_send_bytes(term, "\x1b[<0;" + at + "M");
  tmux_send_bytes(term, "\x1b[<0;" + at + "m");
}

// Polls until text is off the screen, for at most 5 s.
bool vanishes(const tmux_session &term, const std::string &text) {
  for (int i = 0; i < 100; ++i) {
    if (tmux_capture(term).find(text) == std::string::npos) return true;
    struct timespec pause {
      0, 50 * 1000 * 1000
    };
    nanosleep(&pause, nullptr);
  }
  return false;
}

// The program (its process number in the file pid), then a cat -v on the
// same terminal, which shows what a paste sends once the program has given
// the terminal back.
std::string then_cat(const std::string &program, const std::string &args) {
  return "sh -c 'echo $$ > pid; exec \"$0\" \"$@\"' '" + program + "' " + args + "; echo after the program; cat -v";
}

// A paste reaches cat as the bare text: no marks, which cat -v would show.
void expect_plain_paste(const tmux_session &term) {
  tmux_paste(term, "pasted");
  tmux_send_keys(term, {"Enter"});
  std::string seen;
  EXPECT_TRUE(tmux_wait_for(term, "pasted\npasted", 5000, &seen)) << "echoed, then printed by cat\n" << seen;
  EXPECT_EQ(seen.find("^["), std::string::npos) << seen;
  tmux_send_keys(term, {"C-d"});
  EXPECT_TRUE(tmux_wait_dead(term));
}

}  // namespace

TEST_F(MouseTerminal, AClickOnATitleAndOnItsItems) {
  ASSERT_TRUE(start({"--lpt1=none"}));
  EXPECT_EQ(tmux_format(term, "#{mouse_sgr_flag}"), "1");
  EXPECT_EQ(tmux_format(term, "#{pane_title}"), "radioprog - UNTITLED");
  click(term, 0, 22);  // Options
  ASSERT_TRUE(shows("Channel Step..."));
  click(term, 3, 22);  // TOT...
  ASSERT_TRUE(shows("Select TOT option:"));
  click(term, 14, 36);  // Cancel
  EXPECT_TRUE(vanishes(term, "Select TOT option:")) << tmux_capture(term);
  click(term, 0, 3);  // File
  ASSERT_TRUE(shows("Save as..."));
  click(term, 7, 3);  // Exit
  expect_clean_exit();
  EXPECT_EQ(tmux_format(term, "#{mouse_sgr_flag}"), "0") << "mouse reports off again";
  EXPECT_EQ(tmux_format(term, "#{mouse_any_flag}"), "0");
}

TEST_F(MouseTerminal, APasteFillsAFieldAndThePasteModeEndsWithTheProgram) {
  ASSERT_TRUE(tmux_start(term, then_cat(program, "--lpt1=none"), dir));
  ASSERT_TRUE(shows(SHADE, DESKTOP_MS));
  tmux_send_keys(term, {"Enter"});  // the first channel's dialog
  ASSERT_TRUE(shows("Channel Number: 001"));
  tmux_paste(term, "146.52\n");
  ASSERT_TRUE(shows("146.52"));
  EXPECT_TRUE(shows("Channel Number: 001")) << "the pasted line end pressed nothing";
  tmux_send_keys(term, {"Escape", "M-x"});
  ASSERT_TRUE(shows("Thank-you"));
  EXPECT_EQ(tmux_format(term, "#{mouse_sgr_flag}"), "0");
  expect_plain_paste(term);
}

TEST_F(MouseTerminal, SigtermGivesTheMouseAndThePasteModeBack) {
  ASSERT_TRUE(tmux_start(term, then_cat(program, "--lpt1=none"), dir));
  ASSERT_TRUE(shows(SHADE, DESKTOP_MS));
  ASSERT_EQ(tmux_format(term, "#{mouse_sgr_flag}"), "1");
  int pid = 0;
  std::ifstream(dir + "/pid") >> pid;
  ASSERT_GT(pid, 0);
  kill(pid, SIGTERM);
  ASSERT_TRUE(shows("after the program"));  // cat runs
  EXPECT_EQ(tmux_format(term, "#{mouse_sgr_flag}"), "0");
  expect_plain_paste(term);
}

TEST_F(MouseTerminal, NoMouseLeavesTheMouseToTheTerminal) {
  ASSERT_TRUE(start({"--lpt1=none", "--no-mouse"}));
  EXPECT_EQ(tmux_format(term, "#{mouse_sgr_flag}"), "0");
  EXPECT_EQ(tmux_format(term, "#{mouse_any_flag}"), "0");
  end_program();
}

// tmux keeps its window as it is when asked to grow it: below 80 x 24 the
// message stays and says how to get the room.
TEST_F(MouseTerminal, AWindowBelowEightyByTwentyFourThatStaysSo) {
  ASSERT_TRUE(launch({"--lpt1=none"}, {}, 80, 23));
  ASSERT_TRUE(shows("Terminal too small.", DESKTOP_MS));
  EXPECT_TRUE(shows("Please make it at least 80 x 24."));
  EXPECT_TRUE(shows("Now 80 x 23."));
  EXPECT_TRUE(shows("Make the window larger"));
  tmux_resize(term, 80, 24);
  ASSERT_TRUE(shows(SHADE));
  end_program();
}
