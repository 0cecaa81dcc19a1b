// Start-up: command line, calibration from clock.dat, the program directory.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/process.h"
#include "radio/calibration.h"
#include "radioprog/main.h"
#include "support/run.h"
#include "support/support.h"
#include "support/tmpfs.h"

namespace {

struct delay_case {
  double ratio;
  std::uint32_t count;
};

TEST(Calibration, DelayCountFollowsTheRatio) {
  const delay_case cases[] = {
      {1.00, 1}, {10.00, 9}, {23.99, 20}, {24.00, 21}, {100.00, 84}, {0.0, 0}, {-5.0, 0}, {1e12, 0xFFFFFFFFu},
  };
  for (const auto &c : cases) EXPECT_EQ(delay_count(c.ratio), c.count) << c.ratio;
}

struct report_case {
  const char *bytes;
  bool ok;
  const char *ratio_text;
};

TEST(Calibration, RatioTextFollowsTheThirdColon) {
  const report_case cases[] = {
      {"Dhrystone\nDHRYSTONE 30000 LOOPS\nExecute memory area 2000:0000 ->2000:1C28\n"
       "\nRatio to the first PC9801 : 23.99\n             Execute time : 02.88 sec.",
       true, " 23.99"},
      {"a:b:c:24.00\n", true, "24.00"},
      {"a:b:c:  1.00\nrest", true, "  1.00"},
      {"a:b:c:x\n", true, "x"},
      {"a:b: no third colon\n", false, ""},
      {"a:b:c:no line end", false, ""},
      {"a:b:c:", false, ""},
      {"", false, ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.bytes);
    std::string ratio = "\x55\x55";
    const auto *bytes = reinterpret_cast<const unsigned char *>(c.bytes);
    ASSERT_EQ(cut_ratio_text(bytes, std::strlen(c.bytes), ratio), c.ok);
    if (c.ok) {
      EXPECT_EQ(ratio, c.ratio_text);
    }
  }
}

TEST(Calibration, ScanStopsAtTheBytesRead) {
  // A third ':' and line end beyond the count must not be seen.
  const char bytes[] = "a:b:c:23.99\n";
  std::string ratio;
  EXPECT_FALSE(cut_ratio_text(reinterpret_cast<const unsigned char *>(bytes), 5, ratio));
  EXPECT_FALSE(cut_ratio_text(reinterpret_cast<const unsigned char *>(bytes), 9, ratio));
}

struct clock_file_case {
  const char *contents;
  std::uint32_t delay;
};

TEST(Calibration, ClockCallReadsClockDat) {
  const clock_file_case cases[] = {
      {"t\nDHRYSTONE 30000 LOOPS\nm 2000:0000 ->2000:1C28\r\n\r\nRatio :23.99\r\n x : 1", 20},
      {"a:b:c: 24.00\n", 21},
      {"a:b:c:  1.00\n", 1},
      {"a:b:c:100.00\n\x1A:::", 84},
      {"a:b:c:junk\n", 0},
  };
  std::string dir = make_temp_dir();
  char old[4096];
  ASSERT_NE(getcwd(old, sizeof old), nullptr);
  ASSERT_EQ(chdir(dir.c_str()), 0);
  for (const auto &c : cases) {
    std::ofstream(dir + "/clock.dat", std::ios::binary) << c.contents;
    delay_time = 12345;
    clock_call();
    EXPECT_EQ(delay_time, c.delay) << c.contents;
  }
  ASSERT_EQ(chdir(old), 0);
}

struct exit_case {
  const char *contents;  // null: no clock.dat at all
  const char *message;
  bool linked = false;  // clock.dat is a symbolic link to a file of these contents
};

// A report is read in one bounded read of 256 bytes: a ratio past them is not seen.
const std::string LONG_REPORT = std::string(250, 'x') + "a:b:c:1.00\n";

TEST(CalibrationDeathTest, UnreadableClockDatEndsTheProgram) {
  const exit_case cases[] = {
      {nullptr, "\nFile(clock.dat) not open !"},
      {"", "\nFile(clock.dat) read error !"},
      {"a:b: only two\n", "\nFile(clock.dat) read error !"},
      {"a:b:c:1.00 and no line end", "\nFile(clock.dat) read error !"},
      {LONG_REPORT.c_str(), "\nFile(clock.dat) read error !"},
      {"a:b:c:1.00\n", "\nFile(clock.dat) not open !", true},
  };
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const auto &c : cases) {
    std::string dir = make_temp_dir();
    std::string file = dir + (c.linked ? "/report" : "/clock.dat");
    if (c.contents) std::ofstream(file, std::ios::binary) << c.contents;
    if (c.linked) {
      ASSERT_EQ(symlink(file.c_str(), (dir + "/clock.dat").c_str()), 0);
    }
    EXPECT_EXIT(
        {
          if (chdir(dir.c_str()) != 0) std::_Exit(99);
          clock_call();
        },
        testing::ExitedWithCode(1), "")
        << c.message;
  }
}

TEST(Desktop, FillExchangesTheHighlightColours) {
  EXPECT_EQ(desktop_attribute(0x1F), 0x71);
  EXPECT_EQ(desktop_attribute(0x70), 0x07);
  EXPECT_EQ(desktop_attribute(0xCE), 0x64);  // intensity and blink dropped
}

TEST(ProgramDir, IsTheDirectoryOfTheProgramFile) {
  set_program_dir("/opt/tesmar/bin/radioprog");
  EXPECT_STREQ(program_dir, "/opt/tesmar/bin/");
  EXPECT_STREQ(default_dir("TESMAR.HLP"), "/opt/tesmar/bin/TESMAR.HLP");
  set_program_dir("radioprog");
  EXPECT_STREQ(program_dir, "");
  EXPECT_STREQ(default_dir("EEP.CFG"), "EEP.CFG");
}

TEST(ProgramDir, LongPathsAreNeverOverrun) {
  std::string dir(PROGRAM_PATH_SIZE - 2, 'd');
  set_program_dir((dir + "/radioprog").c_str());
  EXPECT_EQ(std::strlen(program_dir), dir.size() + 1);
  EXPECT_STREQ(default_dir("TESMAR.HLP"), "");  // never a cut, other name
}

struct cli_case {
  std::vector<const char *> args;
  int status;
  const char *file;
  const char *lpt1;
  const char *lpt3;
};

TEST(CommandLine, OptionsAndTheChannelFile) {
  const cli_case cases[] = {
      {{}, RUN_PROGRAM, nullptr, nullptr, nullptr},
      {{"a.chn", "b.chn"}, RUN_PROGRAM, "a.chn", nullptr, nullptr},
      {{"--lpt1=emulator:r.eep", "x"}, RUN_PROGRAM, "x", "emulator:r.eep", nullptr},
      {{"--lpt3=/dev/parport0", "--lpt3=none"}, RUN_PROGRAM, nullptr, nullptr, "none"},
      {{"--", "--help"}, RUN_PROGRAM, "--help", nullptr, nullptr},
      {{"--help", "--bogus"}, 0, nullptr, nullptr, nullptr},
      {{"--version"}, 0, nullptr, nullptr, nullptr},
      {{"--bogus"}, 2, nullptr, nullptr, nullptr},
      {{"--lpt4=none"}, 2, nullptr, nullptr, nullptr},
      {{"--lpt1=emulator:"}, 2, nullptr, nullptr, nullptr},
      {{"--lpt1=parport0"}, 2, nullptr, nullptr, nullptr},
      {{"--speed=300"}, 2, nullptr, nullptr, nullptr},
      {{"--speed="}, 2, nullptr, nullptr, nullptr},
  };
  for (const auto &c : cases) {
    std::vector<char *> argv{const_cast<char *>("radioprog")};
    for (const char *a : c.args) argv.push_back(const_cast<char *>(a));
    command_line cl;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int status = parse_command_line(static_cast<int>(argv.size()), argv.data(), cl);
    testing::internal::GetCapturedStdout();
    std::string err = testing::internal::GetCapturedStderr();
    SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
    EXPECT_EQ(status, c.status);
    if (status == 2) {
      EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
    }
    if (status != RUN_PROGRAM) continue;
    EXPECT_STREQ(cl.file ? cl.file : "", c.file ? c.file : "");
    EXPECT_STREQ(cl.lpt[0] ? cl.lpt[0] : "", c.lpt1 ? c.lpt1 : "");
    EXPECT_STREQ(cl.lpt[2] ? cl.lpt[2] : "", c.lpt3 ? c.lpt3 : "");
  }
}

TEST(CommandLine, MouseAndWindowAreLeftAloneOnRequest) {
  struct terminal_case {
    std::vector<const char *> args;
    bool mouse, resize;
  };
  const terminal_case cases[] = {
      {{}, true, true},
      {{"--no-mouse"}, false, true},
      {{"--no-resize", "a.chn"}, true, false},
      {{"--no-resize", "--no-mouse"}, false, false},
  };
  for (const terminal_case &c : cases) {
    std::vector<char *> argv{const_cast<char *>("radioprog")};
    for (const char *a : c.args) argv.push_back(const_cast<char *>(a));
    command_line cl;
    EXPECT_EQ(parse_command_line(static_cast<int>(argv.size()), argv.data(), cl), RUN_PROGRAM);
    EXPECT_EQ(cl.mouse, c.mouse);
    EXPECT_EQ(cl.resize, c.resize);
  }
}

TEST(CommandLine, HowTheRadioIsWritten) {
  struct write_case {
    std::vector<const char *> args;
    bool backup, full_write, byte_write;
    int speed = 100;
  };
  const write_case cases[] = {
      {{}, true, false, false},
      {{"--no-backup"}, false, false, false},
      {{"--full-write", "a.chn"}, true, true, false},
      {{"--full-write", "--no-backup"}, false, true, false},
      {{"--byte-write"}, true, false, true},
      {{"--speed=400"}, true, false, false, 400},
      {{"--speed=750", "--speed=100"}, true, false, false, 100},
  };
  for (const write_case &c : cases) {
    std::vector<char *> argv{const_cast<char *>("radioprog")};
    for (const char *a : c.args) argv.push_back(const_cast<char *>(a));
    command_line cl;
    EXPECT_EQ(parse_command_line(static_cast<int>(argv.size()), argv.data(), cl), RUN_PROGRAM);
    EXPECT_EQ(cl.backup, c.backup);
    EXPECT_EQ(cl.full_write, c.full_write);
    EXPECT_EQ(cl.byte_write, c.byte_write);
    EXPECT_EQ(cl.speed_khz, c.speed);
  }
}

// The program as a user starts it, from a directory of its own.
TEST(StartUp, HelpAndVersionComeBeforeTheCalibration) {
  std::string dir = make_temp_dir();
  run_result help = run_program(bin_path("radioprog"), {"--help"}, dir);
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("usage: radioprog"), std::string::npos);
  run_result version = run_program(bin_path("radioprog"), {"--version"}, dir);
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(access((dir + "/clock.dat").c_str(), F_OK), -1);
}

TEST(StartUp, WithoutTheSpeedTestClockDatIsEmptyAndUnreadable) {
  // A copy of the program in a directory without tachyra.
  std::string dir = make_temp_dir();
  std::string copy = dir + "/radioprog";
  {
    std::ifstream in(bin_path("radioprog"), std::ios::binary);
    std::ofstream out(copy, std::ios::binary);
    out << in.rdbuf();
  }
  ASSERT_EQ(chmod(copy.c_str(), 0755), 0);
  run_result r = run_program(copy, {}, dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out,
            "\n\t===== CLOCK DATA MAKE START =====\n\t===== CLOCK DATA MAKE END ====="
            "\nFile(clock.dat) read error !");
  EXPECT_NE(r.err.find("tachyra"), std::string::npos);
  struct stat st;
  ASSERT_EQ(stat((dir + "/clock.dat").c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 0);
}

// A speed test that prints nothing, or a report without its ratio line:
// the start ends with the read error, and clock.dat stays as the speed
// test wrote it (no cache is tried, nothing is removed).
TEST(StartUp, AnEmptyOrShortReportIsAReadError) {
  const char *const reports[] = {"", "Dhrystone: 30000 passes\n", "a:b: only two\n"};
  for (const char *report : reports) {
    SCOPED_TRACE(report);
    std::string dir = make_temp_dir();
    std::string copy = dir + "/radioprog";
    {
      std::ifstream in(bin_path("radioprog"), std::ios::binary);
      std::ofstream out(copy, std::ios::binary);
      out << in.rdbuf();
      std::ofstream(dir + "/tachyra") << "#!/bin/sh\nprintf '%s' '" << report << "'\n";
    }
    ASSERT_EQ(chmod(copy.c_str(), 0755), 0);
    ASSERT_EQ(chmod((dir + "/tachyra").c_str(), 0755), 0);
    std::string cache = make_temp_dir();
    run_result r = run_program("/usr/bin/env", {"XDG_CACHE_HOME=" + cache, copy, "--lpt1=none"}, dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out,
              "\n\t===== CLOCK DATA MAKE START =====\n\t===== CLOCK DATA MAKE END ====="
              "\nFile(clock.dat) read error !");
    std::ifstream clock(dir + "/clock.dat", std::ios::binary);
    ASSERT_TRUE(clock.good());
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(clock)), {}), report);
    EXPECT_FALSE(std::filesystem::exists(cache + "/radioprog/clock.dat"));
  }
}

// clock.dat is made and read by the program itself: anything but a regular
// file in its place ends the start with the reason, before the speed test
// runs, and is left as it was. A FIFO would otherwise hang the start.
TEST(StartUp, OnlyARegularFileIsClockDat) {
  struct planted {
    const char *what;
    int (*plant)(const std::string &clock_dat, const std::string &dir);
    const char *reason;
  };
  const planted cases[] = {
      {"symbolic link",
       [](const std::string &clock_dat, const std::string &dir) {
         std::ofstream(dir + "/victim") << "keep me";
         return symlink((dir + "/victim").c_str(), clock_dat.c_str());
       },
       "clock.dat is a symbolic link"},
      {"dangling link",
       [](const std::string &clock_dat, const std::string &dir) {
         return symlink((dir + "/nowhere").c_str(), clock_dat.c_str());
       },
       "clock.dat is a symbolic link"},
      {"FIFO", [](const std::string &clock_dat, const std::string &) { return mkfifo(clock_dat.c_str(), 0644); },
       "clock.dat is not a regular file"},
      {"directory", [](const std::string &clock_dat, const std::string &) { return mkdir(clock_dat.c_str(), 0755); },
       "clock.dat is not a regular file"},
  };
  for (const planted &c : cases) {
    SCOPED_TRACE(c.what);
    std::string dir = make_temp_dir();
    std::string clock_dat = dir + "/clock.dat";
    ASSERT_EQ(c.plant(clock_dat, dir), 0);
    struct stat before;
    ASSERT_EQ(lstat(clock_dat.c_str(), &before), 0);

    run_result r = run_program(bin_path("radioprog"), {}, dir, 20);

    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out,
              std::string("\n\t===== CLOCK DATA MAKE START =====\nFile(clock.dat) not open !\n") + c.reason + "\n");
    struct stat after;
    ASSERT_EQ(lstat(clock_dat.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_ino, before.st_ino);
    std::ifstream victim(dir + "/victim");
    std::string text((std::istreambuf_iterator<char>(victim)), {});
    if (std::string(c.what) == "symbolic link") {
      EXPECT_EQ(text, "keep me");
    }
  }
}

// The same check holds where the report is read, should a FIFO take its
// place after the speed test: the start ends instead of waiting for ever.
TEST(CalibrationDeathTest, FifoInPlaceOfClockDatIsRefused) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  std::string dir = make_temp_dir();
  ASSERT_EQ(mkfifo((dir + "/clock.dat").c_str(), 0644), 0);
  EXPECT_EXIT(
      {
        if (chdir(dir.c_str()) != 0) std::_Exit(99);
        clock_call();
      },
      testing::ExitedWithCode(1), "");
}

}  // namespace

namespace {

TEST(StartUp, WithoutATerminalItSaysSoAfterTheCalibration) {
  std::string dir = make_temp_dir();
  run_result r = run_program(bin_path("radioprog"), {"--lpt1=none"}, dir, 60);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("must be a terminal"), std::string::npos) << r.err;
  EXPECT_EQ(r.out.rfind("\n\t===== CLOCK DATA MAKE START =====", 0), 0u) << r.out;
  std::ifstream clock(dir + "/clock.dat");
  std::string report((std::istreambuf_iterator<char>(clock)), {});
  EXPECT_NE(report.find("Ratio to the first PC9801 :"), std::string::npos) << report;
}

}  // namespace

namespace {

// Where the program's own file cannot be read from /proc, it is found as
// the shell found it; the current directory, where anyone may have put a
// program of that name, never counts.
TEST(ProgramDir, FoundWithoutProcButNeverInTheCurrentDirectory) {
  std::string here = make_temp_dir();
  std::string installed = make_temp_dir();
  for (const std::string &d : {here, installed}) {
    std::ofstream(d + "/radioprog") << "#!/bin/sh\n";
    ASSERT_EQ(chmod((d + "/radioprog").c_str(), 0755), 0);
  }
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(here.c_str()), 0);
  const char *saved_path = std::getenv("PATH");
  std::string old_path = saved_path != nullptr ? saved_path : "";
  struct name_case {
    const char *argv0;
    std::string path;
    std::string found;  // empty: not found
  };
  const name_case cases[] = {
      {"radioprog", "", ""},
      {"radioprog", ":.:relative", ""},
      {"radioprog", "/nonexistent:" + installed, installed + "/radioprog"},
      {"radioprog", ":" + installed, installed + "/radioprog"},
      {"./radioprog", "", here + "/radioprog"},  // a path the user typed himself
  };
  for (const name_case &c : cases) {
    SCOPED_TRACE(std::string(c.argv0) + " with PATH=" + c.path);
    setenv("PATH", c.path.c_str(), 1);
    char found[PROGRAM_PATH_SIZE] = "";
    bool ok = platform_program_path_named(found, sizeof found, c.argv0);
    EXPECT_EQ(ok, !c.found.empty());
    if (ok) {
      EXPECT_EQ(std::string(found), c.found);
    }
  }
  setenv("PATH", old_path.c_str(), 1);
  ASSERT_EQ(chdir(cwd), 0);
}

// In a shared directory (sticky, writable by all) another user's clock.dat
// is neither read nor replaced, not even by root: the report goes to the
// cache and the start goes on.
TEST(StartUp, AnotherUsersClockDatInASharedDirectoryIsLeftAlone) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  std::string shared = make_temp_dir();
  ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
  std::string target = make_temp_dir() + "/victim";
  std::ofstream(target) << "keep me";
  std::string planted = shared + "/clock.dat";
  ASSERT_EQ(symlink(target.c_str(), planted.c_str()), 0);
  ASSERT_EQ(lchown(planted.c_str(), 65534, 65534), 0);
  std::string cache = make_temp_dir();
  run_result r =
      run_program("/usr/bin/env", {"XDG_CACHE_HOME=" + cache, bin_path("radioprog"), "--lpt1=none"}, shared, 60);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("must be a terminal"), std::string::npos) << r.out << r.err;
  std::ifstream report(cache + "/radioprog/clock.dat");
  EXPECT_NE(std::string((std::istreambuf_iterator<char>(report)), {}).find("Ratio to the first PC9801 :"),
            std::string::npos);
  std::ifstream kept(target);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(kept)), {}), "keep me");
}

// On a full disk the report goes to the user's cache and the start goes
// on; the empty clock.dat is not left behind.
TEST(StartUp, ClockDatOnAFullDiskGoesToTheCache) {
  own_tmpfs disk("size=64k");
  if (!disk.why_not.empty()) GTEST_SKIP() << disk.why_not;
  ASSERT_TRUE(disk.fill());
  run_result r = run_program(bin_path("radioprog"), {"--lpt1=none"}, disk.dir, 60);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("must be a terminal"), std::string::npos) << r.out << r.err;
  EXPECT_EQ(access((disk.dir + "/clock.dat").c_str(), F_OK), -1);
  std::ifstream clock(std::string(std::getenv("XDG_CACHE_HOME")) + "/radioprog/clock.dat");
  std::string report((std::istreambuf_iterator<char>(clock)), {});
  EXPECT_NE(report.find("Ratio to the first PC9801 :"), std::string::npos) << report;
}

}  // namespace
