// radioprog in a real terminal: a channel file is opened through the file
// panel, a channel edited and the file saved over itself, and the file on
// disk then holds exactly the edited table.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "support/e2e.h"
#include "support/messages.h"
#include "support/support.h"

namespace {

using FileInTerminal = RadioprogTerminal;

// A channel line as the terminal shows it.
std::string shown_line(const char *number, const char *rev, const char *send, const char *dec, const char *enc) {
  return std::string(number) + "   " + BAR + " " + rev + " " + BAR + " " + send + " " + BAR + " " + dec + " " + BAR +
         " " + enc;
}

}  // namespace

TEST_F(FileInTerminal, OpenEditAndSaveOverTheFile) {
  std::string sample = read_bytes(source_path("data/SAMPLE.CHN"));
  ASSERT_FALSE(sample.empty());
  std::string file = dir + "/Sample Copy.chn";
  std::ofstream(file, std::ios::binary) << sample;

  ASSERT_TRUE(start({"--lpt1=none", "--lpt2=none", "--lpt3=none"}));
  tmux_send_keys(term, {"F3"});
  ASSERT_TRUE(shows("OPEN FILE"));
  tmux_send_text(term, "Sample Copy.chn");
  tmux_send_keys(term, {"Enter"});
  ASSERT_TRUE(shows(shown_line("003", "145.6000", "145.0000", " NONE", " 88.5")));
  ASSERT_TRUE(shows("\u2500Sample Copy.chn\u2500"));  // the title, in the window's top frame
  ASSERT_TRUE(shows("TOT: 180"));                     // the file's settings in the STATUS box

  tmux_send_keys(term, {"Enter"});  // channel 001, the first line
  ASSERT_TRUE(shows("Channel Number: 001"));
  tmux_send_text(term, "145.55");
  tmux_send_keys(term, {"Tab"});
  ASSERT_TRUE(shows("Rev_Frq.:  145.5500"));
  tmux_send_keys(term, {"Enter"});
  ASSERT_TRUE(shows(shown_line("001", "145.5500", "145.5000", " NONE", " NONE")));

  tmux_send_keys(term, {"F2"});
  ASSERT_TRUE(shows("File Exists.  Overwrite?"));
  tmux_send_text(term, "y");

  std::string expected = sample;
  std::string old_line = with_separators("  001   | 145.5000 | 145.5000 |  NONE |  NONE");
  std::string new_line = with_separators("  001   | 145.5500 | 145.5000 |  NONE |  NONE");
  ASSERT_NE(expected.find(old_line), std::string::npos);
  expected.replace(expected.find(old_line), old_line.size(), new_line);
  EXPECT_TRUE(file_becomes(file, expected)) << read_bytes(file);

  end_program();  // saved: leaving asks nothing
  std::error_code ec;
  int others = 0;
  for (const auto &e : std::filesystem::directory_iterator(dir, ec))
    if (e.path().filename().string()[0] == '.') ++others;
  EXPECT_EQ(others, 0) << "no temporary file is left beside it";
}
