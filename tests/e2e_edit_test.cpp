// radioprog in a real terminal: a channel is edited in its dialog, the main
// window shows the new line, and leaving asks about the unsaved table.
#include <gtest/gtest.h>

#include <string>

#include "support/e2e.h"

namespace {

using EditInTerminal = RadioprogTerminal;

std::string line_of(const char *number, const char *rev, const char *send, const char *dec, const char *enc) {
  return std::string(number) + "   " + BAR + " " + rev + " " + BAR + " " + send + " " + BAR + " " + dec + " " + BAR +
         " " + enc;
}

}  // namespace

TEST_F(EditInTerminal, EditedChannelShowsAndLeavingAsksAboutTheTable) {
  ASSERT_TRUE(start({"--lpt1=none", "--lpt2=none", "--lpt3=none"}));  // no printer port is touched
  ASSERT_TRUE(shows(line_of("005", "        ", "        ", "     ", "     ")));

  tmux_send_keys(term, {"Down", "Down", "Down", "Down", "Enter"});
  ASSERT_TRUE(shows("Channel Number: 005"));
  ASSERT_TRUE(shows("Rev_Frq.:  145.0000"));
  tmux_send_text(term, "146.52");
  tmux_send_keys(term, {"Tab"});
  ASSERT_TRUE(shows("Rev_Frq.:  146.5200"));
  // A new channel sends where it receives until a send frequency is typed.
  ASSERT_TRUE(shows("Send_Frq.: 146.5200"));
  tmux_send_keys(term, {"Enter"});

  ASSERT_TRUE(shows(line_of("005", "146.5200", "146.5200", " NONE", " NONE")));
  std::string seen = tmux_capture(term);
  EXPECT_EQ(seen.find("Channel Number:"), std::string::npos) << "the dialog is gone\n" << seen;

  tmux_send_keys(term, {"M-x"});
  ASSERT_TRUE(shows("Channel Table Not Saved.  Are You Sure?"));
  tmux_send_text(term, "y");
  expect_clean_exit();
}
