// The user's configuration files as they may be found: a FIFO, a device
// or a huge file in place of the ports file or EEP.CFG is refused at once,
// never waited for or read without end.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/run.h"
#include "support/support.h"

namespace {

struct config_home {
  std::string home = make_temp_dir();
  std::string dir = home + "/config/radioprog";
  config_home() { std::filesystem::create_directories(dir); }
  run_result radioctl(const std::vector<std::string> &args) const {
    std::vector<std::string> all{"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/config",
                                 "XDG_STATE_HOME=" + home + "/state", bin_path("radioctl")};
    all.insert(all.end(), args.begin(), args.end());
    return run_program("/usr/bin/env", all, home, 10);
  }
};

TEST(ConfigFiles, APortsFileThatIsNoRegularFileOrTooLargeIsRefusedAtOnce) {
  const struct {
    const char *what;
    void (*make)(const std::string &path);
    const char *said;
  } cases[] = {
      {"a FIFO", [](const std::string &p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, "Not A Regular File: "},
      {"/dev/zero", [](const std::string &p) { ASSERT_EQ(symlink("/dev/zero", p.c_str()), 0); },
       "Not A Regular File: "},
      {"a directory", [](const std::string &p) { ASSERT_EQ(mkdir(p.c_str(), 0700), 0); }, nullptr},
      {"70 KiB", [](const std::string &p) { std::ofstream(p) << std::string(70 * 1024, '#'); }, "File Too Large: "},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    config_home h;
    std::string ports = h.dir + "/ports";
    c.make(ports);
    run_result r = h.radioctl({"info"});
    ASSERT_NE(r.status, -1) << "radioctl did not end";
    if (c.said == nullptr) continue;  // a directory is no ports file at all
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find(std::string(c.said) + ports), std::string::npos) << r.err;
  }
}

// EEP.CFG that is a FIFO is passed over as a missing one is: the port stays
// as it was, and nothing waits.
TEST(ConfigFiles, AnEepCfgThatIsAFifoIsPassedOver) {
  config_home h;
  ASSERT_EQ(mkfifo((h.dir + "/EEP.CFG").c_str(), 0600), 0);
  run_result r = h.radioctl({"info"});
  EXPECT_NE(r.status, -1) << "radioctl did not end";
}

}  // namespace
