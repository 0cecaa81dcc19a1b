// The Options menu in a real terminal: a setting chosen in its panel shows
// in the STATUS box, and the printer port outlives the program in EEP.CFG.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/e2e.h"
#include "support/support.h"

namespace {

using OptionsMenu = RadioprogTerminal;

std::string read_file(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

TEST_F(OptionsMenu, TotChosenInItsPanelShowsInTheStatusBox) {
  ASSERT_TRUE(start());
  ASSERT_TRUE(shows("TOT:   0"));
  tmux_send_keys(term, {"F10", "Right", "Right", "Right", "Enter"});
  ASSERT_TRUE(shows("Channel Step..."));
  ASSERT_TRUE(shows("Specify the printer port that the MZT-4 is connected to."));
  tmux_send_keys(term, {"Down", "Enter"});
  ASSERT_TRUE(shows("Select TOT option:"));
  tmux_send_keys(term, {"Down", "Down", "Down", "Down"});
  ASSERT_TRUE(shows("120"));
  tmux_send_keys(term, {"Enter"});
  ASSERT_TRUE(shows("TOT: 120"));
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
  program = program_dir + "/radioprog";

  ASSERT_TRUE(start());
  ASSERT_TRUE(shows("Printer Port: LPT1"));
  tmux_send_keys(term, {"M-o"});
  ASSERT_TRUE(shows("Printer Port..."));
  tmux_send_text(term, "p");
  ASSERT_TRUE(shows("Select the MZT-4 printer port:"));
  tmux_send_keys(term, {"M-3"});
  tmux_send_keys(term, {"Enter"});
  ASSERT_TRUE(shows("Printer Port: LPT3"));
  EXPECT_EQ(read_file(config), "Default Printer Port: LPT3\r\n");
  end_program();

  tmux_kill(term);
  ASSERT_TRUE(start());
  ASSERT_TRUE(shows("Printer Port: LPT3"));
  end_program();
}
