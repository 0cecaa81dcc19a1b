// radioprog in a real terminal: a channel is edited in its dialog, the main
// window shows the new line, and leaving asks about the unsaved table.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/support.h"
#include "support/tmux.h"

namespace {

const char SHADE[] = "\u2591";  // the desktop's 0xB0
const char BAR[] = "\u2502";    // the column separator 0xB3
const int START_MS = 15000;     // the speed test runs before the desktop comes up

struct EditInTerminal : ::testing::Test {
  tmux_session term;
  std::string dir;
  void SetUp() override {
    if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
    ASSERT_TRUE(std::filesystem::exists(bin_path("radioprog"))) << bin_path("radioprog") << " is not built";
    dir = make_temp_dir();
    // No printer port is touched.
    ASSERT_TRUE(tmux_start(term, "'" + bin_path("radioprog") + "' --lpt1=none --lpt2=none --lpt3=none", dir));
  }
  void TearDown() override {
    tmux_kill(term);
    if (!dir.empty()) std::filesystem::remove_all(dir);
  }
  ::testing::AssertionResult shows(const std::string &text, int timeout_ms = 5000) {
    std::string seen;
    if (tmux_wait_for(term, text, timeout_ms, &seen)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "waiting for \"" << text << "\"\n" << seen;
  }
};

std::string line_of(const char *number, const char *rev, const char *send, const char *dec, const char *enc) {
  return std::string(number) + "   " + BAR + " " + rev + " " + BAR + " " + send + " " + BAR + " " + dec + " " + BAR +
         " " + enc;
}

}  // namespace

TEST_F(EditInTerminal, EditedChannelShowsAndLeavingAsksAboutTheTable) {
  ASSERT_TRUE(shows(SHADE, START_MS));
  ASSERT_TRUE(shows(line_of("005", "        ", "        ", "     ", "     ")));

  tmux_send_keys(term, {"Down", "Down", "Down", "Down", "Enter"});
  ASSERT_TRUE(shows("Channel Number: 005"));
  ASSERT_TRUE(shows("Rev_Frq.:  145.0000"));
  tmux_send_text(term, "146.52");
  tmux_send_keys(term, {"Tab"});
  ASSERT_TRUE(shows("Rev_Frq.:  146.5200"));
  tmux_send_keys(term, {"Enter"});

  ASSERT_TRUE(shows(line_of("005", "146.5200", "145.0000", " NONE", " NONE")));
  std::string seen = tmux_capture(term);
  EXPECT_EQ(seen.find("Channel Number:"), std::string::npos) << "the dialog is gone\n" << seen;

  tmux_send_keys(term, {"M-x"});
  ASSERT_TRUE(shows("Channel Table Not Saved.  Are You Sure?"));
  tmux_send_text(term, "y");
  int status = -1;
  ASSERT_TRUE(tmux_wait_dead(term, 10000, &status)) << tmux_capture(term);
  EXPECT_EQ(status, 0);
}
