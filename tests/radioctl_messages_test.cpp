// What radioctl says on standard error about names and lines it was given:
// their control characters arrive escaped, so a file name or a ports file
// cannot clear the screen, set the clipboard or retitle the terminal.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "support/run.h"
#include "support/support.h"

namespace {

// Whether err holds a byte that would act on a terminal: C0 but the line
// ends, DEL, C1 as UTF-8 (0xC2 0x80..0x9F), or a stray 0x80..0x9F.
bool has_control(const std::string &err) {
  for (std::size_t i = 0; i < err.size();) {
    const auto c = static_cast<unsigned char>(err[i]);
    if (c < 0x80) {
      if ((c < 0x20 && c != '\n') || c == 0x7F) return true;
      ++i;
      continue;
    }
    std::size_t length = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    for (std::size_t k = 1; k < length; ++k)
      if (i + k >= err.size() || (static_cast<unsigned char>(err[i + k]) & 0xC0) != 0x80) length = 0;
    if (length == 0 && c <= 0x9F) return true;
    if (length == 2 && c == 0xC2 && static_cast<unsigned char>(err[i + 1]) <= 0x9F) return true;
    i += length == 0 ? 1 : length;
  }
  return false;
}

run_result radioctl(const std::string &home, const std::vector<std::string> &args, const std::string &cwd) {
  std::vector<std::string> all{"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/config",
                               "XDG_STATE_HOME=" + home + "/state", bin_path("radioctl")};
  all.insert(all.end(), args.begin(), args.end());
  return run_program("/usr/bin/env", all, cwd);
}

TEST(RadioctlMessages, ControlCharactersOfNamesAndLinesArriveEscaped) {
  std::string dir = make_temp_dir(), home = make_temp_dir();
  const struct {
    const char *name;  // of a file that is not there
    const char *shown;
  } cases[] = {
      {"clear\x1B[2J.chn", "clear\\x1B[2J.chn"},
      {"clip\x1B]52;c;QUFB\x07.chn", "clip\\x1B]52;c;QUFB\\x07.chn"},
      {"c1\xC2\x9B"
       "31m.chn",
       "c1\\xC2\\x9B31m.chn"},
      {"byte\x9B"
       "31m.chn",
       "byte\\x9B31m.chn"},
      {"line\nend\r.chn", "line\\x0Aend\\x0D.chn"},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80.chn",
       "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80.chn"},  // UTF-8 stays
  };
  for (const auto &c : cases) {
    run_result r = radioctl(home, {"check", c.name}, dir);
    EXPECT_EQ(r.status, 1) << c.shown;
    EXPECT_NE(r.err.find(c.shown), std::string::npos) << r.err;
    EXPECT_FALSE(has_control(r.err)) << c.shown;
  }

  // A line of the ports file is quoted when it cannot be taken.
  mkdir((home + "/config").c_str(), 0700);
  mkdir((home + "/config/radioprog").c_str(), 0700);
  std::ofstream(home + "/config/radioprog/ports") << "lpt1=\x1B]0;owned\x07\n";
  run_result r = radioctl(home, {"info", "--port=lpt1"}, dir);
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.err.find("\\x1B]0;owned\\x07"), std::string::npos) << r.err;
  EXPECT_FALSE(has_control(r.err)) << r.err;
}

}  // namespace
