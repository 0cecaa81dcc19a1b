// The Options menu in a real terminal: a setting chosen in its panel shows
// in the STATUS box, and the printer port outlives the program in EEP.CFG.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/support.h"
#include "support/tmux.h"

namespace {

const char SHADE[] = "\u2591";  // the desktop's 0xB0

struct OptionsMenu : ::testing::Test {
  tmux_session term;
  std::string dir;
  void SetUp() override {
    if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
    ASSERT_TRUE(std::filesystem::exists(bin_path("radioprog"))) << bin_path("radioprog") << " is not built";
    dir = make_temp_dir();
  }
  void TearDown() override {
    tmux_kill(term);
    if (!dir.empty()) std::filesystem::remove_all(dir);
  }
  void start(const std::string &program) {
    ASSERT_TRUE(tmux_start(term, "'" + program + "'", dir));
    std::string seen;
    ASSERT_TRUE(tmux_wait_for(term, SHADE, 15000, &seen)) << seen;
  }
  void wait_for(const std::string &text) {
    std::string seen;
    ASSERT_TRUE(tmux_wait_for(term, text, 5000, &seen)) << "waiting for " << text << "\n" << seen;
  }
  // Alt-X on an empty table ends the program without a question.
  void end_program() {
    tmux_send_keys(term, {"M-x"});
    int status = -1;
    ASSERT_TRUE(tmux_wait_dead(term, 10000, &status)) << tmux_capture(term);
    EXPECT_EQ(status, 0);
  }
};

std::string read_file(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

TEST_F(OptionsMenu, TotChosenInItsPanelShowsInTheStatusBox) {
  start(bin_path("radioprog"));
  wait_for("TOT:   0");
  tmux_send_keys(term, {"F10", "Right", "Right", "Enter"});
  wait_for("Channel Step...");
  wait_for("Specify the printer port that the MZT-4 is connected to.");
  tmux_send_keys(term, {"Down", "Enter"});
  wait_for("Select TOT option:");
  tmux_send_keys(term, {"Down", "Down", "Down", "Down"});
  wait_for("120");
  tmux_send_keys(term, {"Enter"});
  wait_for("TOT: 120");
  std::string seen = tmux_capture(term);
  EXPECT_EQ(seen.find("Select TOT option:"), std::string::npos) << seen;
  EXPECT_NE(seen.find("F10 Menu"), std::string::npos) << "the status line is back\n" << seen;
  end_program();
}

TEST_F(OptionsMenu, PrinterPortSurvivesARestart) {
  // A program directory of its own, where EEP.CFG is written.
  std::string program_dir = dir + "/program";
  std::filesystem::create_directories(program_dir);
  for (const char *name : {"radioprog", "tachyra"})
    std::filesystem::copy_file(bin_path(name), program_dir + "/" + name);
  std::string config = program_dir + "/EEP.CFG";

  start(program_dir + "/radioprog");
  wait_for("Printer Port: LPT1");
  tmux_send_keys(term, {"M-o"});
  wait_for("Printer Port...");
  tmux_send_text(term, "p");
  wait_for("Select the MZT-4 printer port:");
  tmux_send_keys(term, {"M-3"});
  tmux_send_keys(term, {"Enter"});
  wait_for("Printer Port: LPT3");
  EXPECT_EQ(read_file(config), "Default Printer Port: LPT3\r\n");
  end_program();

  tmux_kill(term);
  start(program_dir + "/radioprog");
  wait_for("Printer Port: LPT3");
  end_program();
}
