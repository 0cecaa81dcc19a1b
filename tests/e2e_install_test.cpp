// The installed editor as a user meets it: started through its link from a
// directory of his own, with the program directory (and here the current
// directory too) read-only. The desktop comes up, the help opens, the
// printer port goes to his own EEP.CFG and clock.dat to his cache.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/e2e.h"
#include "support/installed.h"
#include "support/radio.h"
#include "support/run.h"
#include "support/support.h"

namespace {

namespace fs = std::filesystem;

std::string file_text(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

unsigned mode_of(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

const std::vector<std::string> NO_PORTS = {"--lpt1=none", "--lpt2=none", "--lpt3=none"};

struct InstalledEditor : RadioprogTerminal {
  std::string prefix, program_dir, home, work;
  std::vector<std::string> read_only;

  void SetUp() override {
    RadioprogTerminal::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    prefix = dir + "/usr";
    program_dir = prefix + "/lib/radioprog";
    home = dir + "/home";
    work = dir + "/work";
    fs::create_directories(home);
    fs::create_directories(work);
    std::string output;
    ASSERT_TRUE(install_into(prefix, &output)) << output;
    read_only = {program_dir, work};
  }
  void TearDown() override {
    give_back_write(read_only);
    RadioprogTerminal::TearDown();
  }

  // The installed link, run in work with the read-only directories, and the
  // user's directories all below home: an empty and a relative XDG
  // variable count as unset.
  ::testing::AssertionResult start_installed() {
    std::vector<std::string> words;
    std::string why;
    if (!read_only_command(read_only, {home}, work, words, &why)) return ::testing::AssertionFailure() << why;
    program = words.front();
    std::vector<std::string> args(words.begin() + 1, words.end());
    args.push_back(prefix + "/bin/radioprog");
    args.insert(args.end(), NO_PORTS.begin(), NO_PORTS.end());
    return start(args,
                 {"HOME=" + home, "XDG_CONFIG_HOME=", "XDG_CACHE_HOME=cache", "XDG_STATE_HOME=" + dir + "/state"});
  }
};

TEST_F(InstalledEditor, StartsThroughItsLinkAndKeepsTheUsersFilesInHisHome) {
  std::string why;
  std::vector<std::string> probe;
  if (!read_only_command({}, {}, work, probe, &why)) GTEST_SKIP() << why;
  ASSERT_TRUE(start_installed());

  tmux_send_keys(term, {"F1"});
  ASSERT_TRUE(shows("Contents"));
  EXPECT_TRUE(shows("TESMAR.HLP")) << "the help file of the program directory";
  tmux_send_keys(term, {"Escape"});
  ASSERT_TRUE(shows("Blank Channel"));

  tmux_send_keys(term, {"M-o"});
  ASSERT_TRUE(shows("Printer Port..."));
  tmux_send_text(term, "p");
  ASSERT_TRUE(shows("Select the MZT-4 printer port:"));
  tmux_send_keys(term, {"M-3", "Enter"});
  ASSERT_TRUE(shows("Printer Port: LPT3"));
  end_program();

  std::string config_dir = home + "/.config/radioprog";
  EXPECT_EQ(file_text(config_dir + "/EEP.CFG"), "Default Printer Port: LPT3\r\n");
  EXPECT_EQ(mode_of(config_dir), 0700u);
  EXPECT_FALSE(fs::exists(program_dir + "/EEP.CFG"));
  EXPECT_NE(file_text(home + "/.cache/radioprog/clock.dat").find("Ratio to the first PC9801"), std::string::npos);
  EXPECT_FALSE(fs::exists(work + "/clock.dat"));
  EXPECT_FALSE(fs::exists(dir + "/state")) << "nothing to back up without a Write";

  // The next start reads the port back from the user's own file.
  tmux_kill(term);
  ASSERT_TRUE(start_installed());
  ASSERT_TRUE(shows("Printer Port: LPT3"));
  end_program();
}

// Where the user may write everywhere (root, or a prefix of his own), the
// installed program still leaves its program directory and the current
// directory alone: a package removed leaves nothing of it behind.
TEST_F(InstalledEditor, WhereItMayWriteItStillWritesNothingBesideItself) {
  program = prefix + "/bin/radioprog";
  ASSERT_TRUE(start(NO_PORTS, {"HOME=" + home, "XDG_CONFIG_HOME=", "XDG_CACHE_HOME=", "XDG_STATE_HOME="}));
  ASSERT_TRUE(shows("Blank Channel"));
  tmux_send_keys(term, {"M-o"});
  ASSERT_TRUE(shows("Printer Port..."));
  tmux_send_text(term, "p");
  ASSERT_TRUE(shows("Select the MZT-4 printer port:"));
  tmux_send_keys(term, {"M-2", "Enter"});
  ASSERT_TRUE(shows("Printer Port: LPT2"));
  end_program();

  EXPECT_EQ(file_text(home + "/.config/radioprog/EEP.CFG"), "Default Printer Port: LPT2\r\n");
  EXPECT_NE(file_text(home + "/.cache/radioprog/clock.dat").find("Ratio to the first PC9801"), std::string::npos);
  EXPECT_FALSE(fs::exists(program_dir + "/EEP.CFG"));
  EXPECT_FALSE(fs::exists(program_dir + "/clock.dat"));
  EXPECT_FALSE(fs::exists(dir + "/clock.dat"));
}

TEST(InstalledRadioctl, InfoOnAnEmulatedRadio) {
  std::string root = make_temp_dir();
  scoped_env env({{"HOME", (root + "/home").c_str()}, {"XDG_CONFIG_HOME", nullptr}, {"XDG_STATE_HOME", nullptr}});
  std::string output;
  ASSERT_TRUE(install_into(root + "/usr", &output)) << output;
  std::string radioctl = root + "/usr/bin/radioctl";
  if (!fs::exists(radioctl)) GTEST_SKIP() << "this build has no radioctl";
  // Only write and restore make a missing radio; info reads one there is.
  std::string image = root + "/radio.eep";
  run_result missing = run_program(radioctl, {"info", "--port=emulator:" + image}, root, 60);
  EXPECT_EQ(missing.status, 1);
  EXPECT_FALSE(fs::exists(image));
  radio_image fresh = radio_factory_image();
  std::ofstream(image, std::ios::binary)
      .write(reinterpret_cast<const char *>(fresh.data()), std::streamsize(fresh.size()));
  run_result r = run_program(radioctl, {"info", "--port=emulator:" + image}, root, 60);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.rfind("This radio has 100 channels.\n", 0), 0u) << "a fresh radio's capacity\n" << r.out;
}

}  // namespace
