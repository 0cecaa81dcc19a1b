// radioctl's bash completion run by bash alone, without the bash-completion
// package: the line typed so far, and what a Tab offers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/run.h"
#include "support/support.h"

namespace {

// The replies for the line, sorted, a line each; cwd holds the files.
std::string offered(const std::string &line, const std::string &cwd) {
  std::string script = "source '" + source_path("radioctl/completion.bash") +
                       "'\n"
                       "COMP_LINE=\"$1\"; COMP_POINT=${#COMP_LINE}\n"
                       "_radioctl\n"
                       "printf '%s\\n' \"${COMPREPLY[@]}\" | LC_ALL=C sort\n";
  run_result r = run_program("/bin/bash", {"--norc", "-c", script, "bash", line}, cwd);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "") << line;
  return r.out;
}

TEST(Completion, CommandsOptionsPortsAndFilesWithBashAlone) {
  std::string dir = make_temp_dir();
  for (const char *name : {"mine.chn", "mine.csv", "OLD.CHN", "notes.txt", "radio.eep"})
    std::ofstream(dir + "/" + name);
  std::filesystem::create_directory(dir + "/sub");

  const struct {
    const char *line;
    const char *replies;
  } cases[] = {
      {"radioctl wr", "write\n"},
      {"radioctl export --k", "--keep=\n"},
      {"radioctl write --f", "--force\n--full-write\n"},
      {"radioctl write --port=l", "lpt1\nlpt2\nlpt3\n"},
      {"radioctl write --port=e", "emulator:\n"},
      {"radioctl write --port=ch", "ch341a\n"},
      // bash puts the reply after the word's last ':', so the part before it is taken off.
      {"radioctl write --port=emulator:r", "radio.eep\n"},
      {"radioctl write --port emulator:r", "radio.eep\n"},
      {"radioctl export --keep=m", "mine.csv\n"},
      {"radioctl export --keep m", "mine.csv\n"},
      {"radioctl write ", "OLD.CHN\nmine.chn\nmine.csv\nsub\n"},
      {"radioctl restore ", "radio.eep\nsub\n"},
      {"radioctl import --output=n", "notes.txt\n"},
      {"radioctl help i", "import\ninfo\n"},
      {"radioctl print r", "radio\n"},
      {"radioctl print --title x m", "mine.chn\nmine.csv\n"},
  };
  for (const auto &c : cases) EXPECT_EQ(offered(c.line, dir), c.replies) << c.line;
}

}  // namespace
