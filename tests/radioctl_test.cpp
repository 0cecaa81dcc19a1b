// radioctl as a script runs it, against emulated radios and real files in
// temporary directories, with HOME and the XDG directories there too. What
// it writes to standard output and standard error, its exit status, and
// what the radio holds afterwards. Its main runs in a child of the test;
// the cases about a terminal, a signal and output that cannot be written
// start the built program.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/file.h"
#include "radio/channel.h"
#include "radio/channel_file.h"
#include "radio/table_ops.h"
#include "radioctl/radioctl.h"
#include "radioprog/document.h"
#include "radioprog/eeprom.h"
#include "radioprog/file.h"
#include "radioprog/menu.h"
#include "support/html.h"
#include "support/messages.h"
#include "support/pty.h"
#include "support/radio.h"
#include "support/reset.h"
#include "support/run.h"
#include "support/support.h"

namespace {

// ----- channel files ------------------------------------------------------------

std::string filled(int number, const char *rev, const char *send, int dec, int enc) {
  char line[CHANNEL_LINE_SIZE];
  merge_channel(line, number, rev, pair_select(rev + 6), send, pair_select(send + 6), dec, enc);
  return line;
}

std::string sample_line(int number, int variant = 0) {
  char rev[FRQ_TEXT_SIZE];
  std::snprintf(rev, sizeof rev, "%3.3u.%4.4u", 140u + unsigned(number + variant) % 10u, unsigned(number) % 8u * 1250u);
  return filled(number, rev, rev, 1 + (number + variant) % 51, 1 + (number * 7) % 51);
}

// The channel file of these channels with the settings in use.
std::string channel_file(const std::vector<int> &channels, int variant = 0) {
  new_channel_list();
  for (int n : channels) store_channel_line(n, sample_line(n, variant).c_str(), "TEST", 1);
  return channel_file_text(document_table(), current_settings);
}

std::vector<int> first(int count) {
  std::vector<int> numbers;
  for (int n = 1; n <= count; ++n) numbers.push_back(n);
  return numbers;
}

std::vector<std::uint8_t> record_of(const std::string &line, int number) {
  std::uint8_t r[CHANNEL_EEP_SIZE];
  EXPECT_EQ(encode_channel_eep(line.c_str(), number, r), 1) << line;
  return {r, r + CHANNEL_EEP_SIZE};
}

std::vector<std::uint8_t> held(const radio_image &image, int number) {
  auto at = image.begin() + calc_addr(number - 1);
  return {at, at + CHANNEL_EEP_SIZE};
}

std::string read_text(const std::string &path) {
  std::string text;
  file_read_all(path.c_str(), text);
  return text;
}

void put_text(const std::string &path, const std::string &text) { std::ofstream(path, std::ios::binary) << text; }

std::vector<std::string> files_in(const std::string &dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto &entry : std::filesystem::recursive_directory_iterator(dir, ec))
    if (entry.is_regular_file()) names.push_back(entry.path().string());
  return names;
}

// ----- the fixture --------------------------------------------------------------

struct Radioctl : ::testing::Test {
  std::string dir;  // the current directory of the runs
  std::string home;
  std::string radio;  // the emulated radio's image
  std::string port;

  void SetUp() override {
    dir = make_temp_dir();
    home = make_temp_dir();
    // Nothing of a run reaches the real home: backups, EEP.CFG, caches.
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_STATE_HOME", (home + "/state").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home + "/cache").c_str(), 1);
    radio = dir + "/radio.bin";
    port = "--port=emulator:" + radio;
  }
  void plug(const radio_image &image) { put_text(radio, std::string(image.begin(), image.end())); }
  radio_image now() const { return radio_read(radio); }
  // radioctl's main in a child of the test, started as the program starts,
  // but on the test's virtual clock: the radio's waits cost no time.
  run_result run(const std::vector<std::string> &args, int timeout_s = 60) {
    return run_from(nullptr, args, timeout_s);
  }
  // The same with standard input from input (a path), when given.
  run_result run_from(const char *input, const std::vector<std::string> &args, int timeout_s = 60) {
    return run_in_child(
        [&] {
          reset_modules();
          if (input != nullptr) {
            int fd = open(input, O_RDONLY);
            if (fd < 0 || dup2(fd, STDIN_FILENO) < 0) return 126;
            close(fd);
          }
          std::vector<std::string> copies = args;
          copies.insert(copies.begin(), bin_path("radioctl"));
          std::vector<char *> argv;
          for (std::string &a : copies) argv.push_back(a.data());
          argv.push_back(nullptr);
          return radioctl_main(int(copies.size()), argv.data());
        },
        dir, timeout_s);
  }
  std::string file(const std::string &name, const std::string &text) {
    put_text(dir + "/" + name, text);
    return name;
  }
  std::string backups() const { return home + "/state/radioprog/backups"; }
  // radioctl with its standard input from the file input of dir.
  run_result run_fed(const std::string &input, const std::vector<std::string> &args) {
    std::string path = dir + "/" + input;
    return run_from(path.c_str(), args);
  }
  // radioctl on a terminal of its own with the locale given; what it showed.
  std::string on_terminal(const std::vector<std::string> &args, const char *locale, int &status) {
    pty_child child;
    std::string program = bin_path("radioctl");
    std::vector<std::string> copies{program};
    copies.insert(copies.end(), args.begin(), args.end());
    if (!pty_start(child, "xterm", [&] {
          if (chdir(dir.c_str()) != 0) _exit(126);
          setenv("LC_ALL", locale, 1);
          std::vector<char *> argv;
          for (std::string &a : copies) argv.push_back(a.data());
          argv.push_back(nullptr);
          execv(program.c_str(), argv.data());
          _exit(127);
        }))
      return "no terminal";
    int wait_status = child.finish(30000);
    status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
    return child.seen;
  }
};

// ----- the command line ---------------------------------------------------------

struct usage_case {
  std::vector<std::string> args;
  const char *said;  // part of the message
};

TEST_F(Radioctl, UsageErrorsExitWithTwoAndSayWhy) {
  const usage_case cases[] = {
      {{}, "usage: radioctl"},
      {{"frobnicate"}, "not a command: 'frobnicate'"},
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"write"}, "usage: radioctl write"},
      {{"write", "a.chn", "b.chn"}, "usage: radioctl write"},
      {{"read", "--bogus"}, "read: unknown option '--bogus'"},
      {{"info", "--skip-bad"}, "info: unknown option '--skip-bad'"},
      {{"show", "--port=lpt1", "a.chn"}, "show: a FILE or --port, not both"},
      {{"read", "-o"}, "needs a value: '-o'"},
      {{"info", "--port"}, "needs a value: '--port'"},
      {{"info", "--port="}, "needs a value: '--port='"},
      {{"info", "--quiet=yes"}, "takes no value: '--quiet=yes'"},
      {{"write", "--full-write=1", "a.chn"}, "takes no value: '--full-write=1'"},
      {{"info", "--port=lpt9"}, "--port: unknown port 'lpt9'"},
      {{"info", "--port=com1"}, "--port: unknown port 'com1'"},
      {{"check"}, "usage: radioctl check"},
      {{"info", "extra"}, "usage: radioctl info"},
  };
  for (const usage_case &c : cases) {
    std::string shown;
    for (const std::string &a : c.args) shown += a + " ";
    SCOPED_TRACE(shown);
    run_result r = run(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
  EXPECT_TRUE(files_in(home).empty());
}

TEST_F(Radioctl, HelpForTheToolAndEachCommandAndTheVersion) {
  run_result tool = run({"--help"});
  EXPECT_EQ(tool.status, 0);
  for (const char *name : {"info", "read", "write", "verify", "backup", "restore", "check", "export", "import"}) {
    SCOPED_TRACE(name);
    EXPECT_NE(tool.out.find(std::string("  ") + name + " "), std::string::npos) << tool.out;
    run_result help = run({name, "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.find(std::string("usage: radioctl ") + name), 0u) << help.out;
    EXPECT_EQ(help.err, "");
  }
  run_result version = run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.find("radioctl "), 0u);
  std::string write_help = run({"write", "--help"}).out;
  for (const char *option : {"--port=PORT", "--no-backup", "--full-write", "--quiet"})
    EXPECT_NE(write_help.find(option), std::string::npos) << option;
}

// ----- the radio ----------------------------------------------------------------

TEST_F(Radioctl, InfoTellsTheCapacityAndTheSettings) {
  radio_image image = radio_factory_image();
  radio_poke(image, INFO_BLOCK_ADDRESS + 1, {0x5A});
  radio_poke(image, INFO_BLOCK_ADDRESS + 4, {0x00, 0x50});
  radio_poke(image, INFO_BLOCK_ADDRESS + 8, {0x05, 0x0A, 0x07, 0x00, 0x01, 0x20});
  plug(image);

  run_result r = run({"info", port});

  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out,
            "This radio has 50 channels.\n"
            "TOT Setting: 120\n"
            "Protect: Yes\n"
            "Penalty:  7\n"
            "Channel Step: 25.0\n"
            "BCLO: No\n"
            "Monitor Key: Yes\n"
            "Sql Key: No\n");
  EXPECT_EQ(now(), image);

  // A radio that says it has more channels than its memory holds.
  radio_poke(image, INFO_BLOCK_ADDRESS + 4, {0x01, 0x50});
  plug(image);
  r = run({"info", port});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.rfind("This radio has 150 channels; 100 fit its memory.\n", 0), 0u) << r.out;
}

// Output that cannot be written is a failure, not "done".
TEST_F(Radioctl, InfoThatCannotBeWrittenFails) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  plug(radio_factory_image());
  run_result r =
      run_program("/bin/sh", {"-c", "exec \"$0\" info \"$1\" >/dev/full", bin_path("radioctl"), port}, dir, 60);
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.err, "radioctl: No space left on device: standard output\n");
}

TEST_F(Radioctl, ReadGivesTheChannelFileOnStandardOutputOrInAFile) {
  radio_image image = radio_factory_image();
  for (int n : {1, 7, 100}) radio_poke(image, calc_addr(n - 1), record_of(sample_line(n), n));
  plug(image);
  std::string want = channel_file({1, 7, 100});

  run_result to_stdout = run({"read", port});
  EXPECT_EQ(to_stdout.status, 0) << to_stdout.err;
  EXPECT_EQ(to_stdout.out, want);
  EXPECT_EQ(to_stdout.err, "");

  run_result to_file = run({"read", port, "-o", "out.chn"});
  EXPECT_EQ(to_file.status, 0) << to_file.err;
  EXPECT_EQ(to_file.out, "");
  EXPECT_EQ(read_text(dir + "/out.chn"), want);
  EXPECT_EQ(now(), image);
}

TEST_F(Radioctl, WriteSendsTheFileKeepsABackupAndVerifies) {
  radio_image image = radio_factory_image();
  plug(image);
  std::string name = file("table.chn", channel_file(first(20)));

  run_result w = run({"write", port, name});

  EXPECT_EQ(w.status, 0) << w.err;
  EXPECT_EQ(w.out, "");
  // No progress line when standard error is no terminal, only the note.
  EXPECT_EQ(w.err.find('\r'), std::string::npos);
  std::vector<std::string> kept = files_in(backups());
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(w.err, "radioctl: backup kept in " + kept[0] +
                       "\nradioctl: Write complete: 20 records sent and verified; the radio holds 20 channels\n");
  EXPECT_EQ(radio_read(kept[0]), image);
  // Nothing but the backup went into the home.
  EXPECT_EQ(files_in(home), kept);
  radio_image got = now();
  for (int n = 1; n <= 20; ++n) EXPECT_EQ(held(got, n), record_of(sample_line(n), n)) << n;

  run_result v = run({"verify", port, name});
  EXPECT_EQ(v.status, 0) << v.err << v.out;
  EXPECT_EQ(v.out, "");

  // Written again, nothing differs: nothing is sent.
  run_result again = run({"write", "--no-backup", port, name});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.err, "radioctl: Write complete: no records sent and verified; the radio holds 20 channels\n");
  run_result quiet = run({"write", "--quiet", "--no-backup", port, name});
  EXPECT_EQ(quiet.status, 0) << quiet.err;
  EXPECT_EQ(quiet.err, "");
  EXPECT_EQ(files_in(backups()).size(), 1u);
}

// A file of no channel at all over a programmed radio is refused with how
// many it would blank, unless forced; fewer channels than the radio are
// written, --verbose saying how many go; without a read first nothing is
// asked.
TEST_F(Radioctl, WriteOfAFileWithNoChannelOverAProgrammedRadioIsRefusedUnlessForced) {
  radio_image programmed = radio_factory_image();
  for (int n = 1; n <= 20; ++n) radio_poke(programmed, calc_addr(n - 1), record_of(sample_line(n), n));
  std::string empty = file("empty.chn", channel_file({}));
  std::string five = file("five.chn", channel_file(first(5)));
  struct write_case {
    const char *name;
    std::vector<std::string> args;
    int status;
    const char *told;  // in what it says
    int channels;      // the radio holds channels 1 to this afterwards
  } cases[] = {
      {"refused",
       {"write", port, empty},
       1,
       "radioctl: no channels; writing it would blank the 20 channels the radio holds; --force writes it: empty.chn\n",
       20},
      {"forced", {"write", "--force", port, empty}, 0, "backup kept in", 0},
      {"nothing read first", {"write", "--no-backup", "--full-write", port, empty}, 0, "", 0},
      {"fewer channels", {"write", "--verbose", port, five}, 0, "the write blanks 15 channels the radio holds\n", 5},
  };
  for (const write_case &c : cases) {
    SCOPED_TRACE(c.name);
    plug(programmed);
    std::size_t backups_before = files_in(backups()).size();

    run_result r = run(c.args);

    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find(c.told), std::string::npos) << r.err;
    radio_image got = now();
    for (int n = 1; n <= 20; ++n)
      EXPECT_EQ(held(got, n), n <= c.channels ? record_of(sample_line(n), n) : std::vector<std::uint8_t>(8, 0)) << n;
    if (c.status != 0) {
      EXPECT_EQ(files_in(backups()).size(), backups_before) << "no backup of a write not made";
    }
  }
}

// check tells a file of no channel and passes it; import of one writes
// nothing and fails.
TEST_F(Radioctl, AFileWithNoChannelIsToldByCheckAndRefusedByImport) {
  file("empty.chn", channel_file({}));
  file("empty.csv", "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq\r\n");

  run_result checked = run({"check", "empty.chn", "empty.csv"});
  EXPECT_EQ(checked.status, 0);
  EXPECT_EQ(checked.err, "radioctl: no channels: empty.chn\nradioctl: no channels: empty.csv\n");
  run_result j = run({"check", "--json", "empty.chn"});
  EXPECT_EQ(nlohmann::json::parse(j.out)["files"][0]["channels"], 0) << j.out;

  run_result imported = run({"import", "empty.csv", "-o", "out.chn"});
  EXPECT_EQ(imported.status, 1);
  EXPECT_EQ(imported.err, "radioctl: no channels: empty.csv\n");
  EXPECT_FALSE(std::filesystem::exists(dir + "/out.chn"));
}

TEST_F(Radioctl, VerifyListsWhatDiffersAndExitsWithOne) {
  radio_image image = radio_factory_image();
  for (int n = 1; n <= 10; ++n) radio_poke(image, calc_addr(n - 1), record_of(sample_line(n), n));
  plug(image);
  std::string name = file("table.chn", channel_file(first(10)));
  ASSERT_EQ(run({"verify", port, name}).status, 0);

  // One byte of channel 5's record changes on the radio: its receive
  // frequency's 10 kHz digit.
  radio_image changed = image;
  changed[calc_addr(4) + 2] ^= 0x10;
  plug(changed);
  char radio_line[CHANNEL_LINE_SIZE];
  ASSERT_EQ(decode_channel_eep(changed.data() + calc_addr(4), 5, radio_line), 1);

  run_result r = run({"verify", port, name});

  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.err, "");
  ASSERT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
  EXPECT_EQ(r.out.find("Channel 005: radio "), 0u) << r.out;
  EXPECT_NE(r.out.find(std::string(radio_line).substr(10, 8)), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(", file " + sample_line(5).substr(10, 8)), std::string::npos) << r.out;

  // A setting that differs is named with both values.
  plug(image);
  current_settings.tot = 2;
  std::string other = file("other.chn", channel_file(first(10)));
  r = run({"verify", port, other});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "TOT Setting: radio 0, file 60\n");
  EXPECT_EQ(now(), image);
}

TEST_F(Radioctl, BackupThenRestoreGivesTheSameImage) {
  radio_image image = radio_factory_image();
  for (int n = 1; n <= 30; ++n) radio_poke(image, calc_addr(n - 1), record_of(sample_line(n), n));
  radio_poke(image, 0x000, {0x01, 0x02, 0x03});  // outside the map, kept too
  plug(image);

  run_result b = run({"backup", port, "-o", "saved.bin"});
  ASSERT_EQ(b.status, 0) << b.err;
  EXPECT_EQ(b.out, "");
  EXPECT_EQ(radio_read(dir + "/saved.bin"), image);

  ASSERT_EQ(run({"write", port, file("new.chn", channel_file(first(30), 4))}).status, 0);
  ASSERT_NE(now(), image);

  run_result r = run({"restore", port, "saved.bin"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(now(), image);
  EXPECT_EQ(files_in(backups()).size(), 2u);  // one before the write, one before the restore
}

TEST_F(Radioctl, RestoreRefusesAnotherRadiosImageUnlessForced) {
  radio_image image = radio_factory_image();
  plug(image);
  radio_image fifty = image;
  radio_poke(fifty, INFO_BLOCK_ADDRESS + 4, {0x00, 0x50});
  file("fifty.bin", std::string(fifty.begin(), fifty.end()));
  radio_image blank(RADIO_EEPROM_SIZE, 0xFF);
  file("blank.bin", std::string(blank.begin(), blank.end()));
  file("short.bin", "abc");

  run_result other = run({"restore", port, "fifty.bin"});
  EXPECT_EQ(other.status, 1);
  EXPECT_EQ(other.err,
            "radioctl: an image of a 50-channel radio, this one has 100; --force restores it anyway: fifty.bin\n");
  run_result no_radio = run({"restore", port, "blank.bin"});
  EXPECT_EQ(no_radio.status, 1);
  EXPECT_EQ(no_radio.err,
            "radioctl: not an image of a radio (check byte 0xFF); --force restores it anyway: blank.bin\n");
  run_result short_file = run({"restore", port, "short.bin"});
  EXPECT_EQ(short_file.status, 1);
  EXPECT_EQ(short_file.err, "radioctl: not a 2048-byte EEPROM image: short.bin\n");
  EXPECT_EQ(now(), image);
  EXPECT_TRUE(files_in(home).empty());

  run_result forced = run({"restore", "--force", "--quiet", port, "fifty.bin"});
  EXPECT_EQ(forced.status, 0) << forced.err;
  EXPECT_EQ(now(), fifty);

  // A radio whose own information block is damaged answers no command;
  // forced, it gets its image back.
  radio_image damaged = image;
  radio_poke(damaged, INFO_BLOCK_ADDRESS, {0x00, 0x11, 0x22});
  plug(damaged);
  file("good.bin", std::string(image.begin(), image.end()));
  EXPECT_EQ(run({"restore", port, "good.bin"}).status, 1);
  run_result mended = run({"restore", "--force", "--no-backup", port, "good.bin"});
  EXPECT_EQ(mended.status, 0) << mended.err;
  EXPECT_EQ(mended.err, "radioctl: The Unit is Not Responding\nradioctl: restoring all the same (--force)\n");
  EXPECT_EQ(now(), image);
}

enum class radio_kind { fresh, invalid_record, silent, not_an_image };

struct failure_case {
  radio_kind radio;
  std::vector<std::string> args;  // "PORT" stands for --port=emulator:<radio>
  int status;
  const char *err;  // standard error; null: the image named, then the radio reported silent
};

radio_image radio_of(radio_kind kind) {
  radio_image image = radio_factory_image();
  if (kind == radio_kind::invalid_record) radio_poke(image, calc_addr(4), std::vector<std::uint8_t>(8, 0xFF));
  if (kind == radio_kind::silent) radio_poke(image, INFO_BLOCK_ADDRESS, {0x00});
  return image;
}

TEST_F(Radioctl, EveryFailureOfTheRadioLinkIsToldWithItsStatus) {
  file("ok.chn", channel_file({1}));
  file("beyond.chn", channel_file({1, 150}));
  const char SILENT[] = "radioctl: The Unit is Not Responding\n";
  const failure_case cases[] = {
      {radio_kind::invalid_record, {"read", "PORT"}, 1, "radioctl: Invalid Data; Channel 5\n"},
      {radio_kind::silent, {"info", "PORT"}, 1, SILENT},
      {radio_kind::silent, {"read", "PORT"}, 1, SILENT},
      {radio_kind::silent, {"write", "PORT", "ok.chn"}, 1, SILENT},
      {radio_kind::silent, {"verify", "PORT", "ok.chn"}, 3, SILENT},
      {radio_kind::silent, {"backup", "PORT", "-o", "x.bin"}, 1, SILENT},
      {radio_kind::fresh,
       {"write", "PORT", "beyond.chn"},
       1,
       "radioctl: Channel 150 is beyond the radio's 100 channels; 1 channel does not fit\n"},
      {radio_kind::fresh, {"verify", "PORT", "missing.chn"}, 3, "radioctl: No such file or directory: missing.chn\n"},
      {radio_kind::not_an_image, {"info", "PORT"}, 1, nullptr},
      {radio_kind::not_an_image, {"write", "PORT", "ok.chn"}, 1, nullptr},
  };
  for (const failure_case &c : cases) {
    SCOPED_TRACE(int(c.radio));
    SCOPED_TRACE(c.args[0]);
    radio_image image = radio_of(c.radio);
    if (c.radio == radio_kind::not_an_image)
      put_text(radio, "too short");
    else
      plug(image);
    std::vector<std::string> args;
    for (const std::string &a : c.args) args.push_back(a == "PORT" ? port : a);

    run_result r = run(args);

    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, "");
    if (c.err != nullptr) {
      EXPECT_EQ(r.err, c.err);
      EXPECT_EQ(now(), image);
    } else {
      EXPECT_NE(r.err.find(radio), std::string::npos) << r.err;
      EXPECT_NE(r.err.find(std::string("\n") + SILENT), std::string::npos) << r.err;
      EXPECT_EQ(read_text(radio), "too short");
    }
  }
  EXPECT_TRUE(files_in(backups()).empty());
}

// The faults an emulated radio is given on the command line reach a
// script as any radio's would; one it does not know is a usage error.
TEST_F(Radioctl, FaultsOfAnEmulatedRadioAreMetAndBadOnesRefused) {
  file("ok.chn", channel_file({1}));
  const struct {
    const char *fault;
    std::vector<std::string> args;
    int status;
    const char *err;
  } cases[] = {
      {"absent", {"info"}, 1, "radioctl: The Unit is Not Responding\n"},
      {"blocks=4", {"read"}, 1, "radioctl: Read Operation Failed; Channel 21\n"},
      {"protect", {"write", "--no-backup", "ok.chn"}, 1, "radioctl: Write Operation Failed; Channel 1\n"},
      {"stuck=sdb", {"info"}, 2, "radioctl: --port: emulator option stuck=sdb: use sda or scl\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.fault);
    plug(radio_factory_image());
    std::vector<std::string> args = c.args;
    args.push_back(port + "," + c.fault);
    run_result r = run(args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.substr(0, std::strlen(c.err)), c.err) << r.err;
    EXPECT_EQ(now(), radio_factory_image());
  }
}

// The doctor's verdict as a script sees it: the step that failed with
// what to try, the same in JSON, and its exit status.
TEST_F(Radioctl, DoctorNamesTheFailingStepAndExitsByTheVerdict) {
  const struct {
    const char *fault;
    int status;
    const char *last;  // the last line of the walk
    const char *step;  // the step it stopped at, in JSON
  } cases[] = {
      {"", 0, "radio: ok: check byte 0xA5, 100 channels; no backup of this radio yet\n", "radio"},
      {",absent", 1, "  try: check the wiring, the clip's seat on the part and the radio's power\n", "part"},
      {",blocks=2", 1, "  try: this is not the HB-731's EEPROM, or the clip is on another part\n", "part"},
      {",noise=0.01", 1, "  try: a noisy contact or weak pull-ups: clean and seat the clip, keep the wires short\n",
       "reads"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.fault);
    plug(radio_factory_image());
    run_result r = run({"doctor", port + c.fault});
    EXPECT_EQ(r.status, c.status) << r.err;
    std::string verdict = c.status == 0 ? "The radio can be programmed.\n" : "The radio cannot be programmed yet.\n";
    std::string end = std::string(c.last) + verdict;
    ASSERT_GE(r.out.size(), end.size()) << r.out;
    EXPECT_EQ(r.out.substr(r.out.size() - end.size()), end) << r.out;
    EXPECT_EQ(r.out.rfind("device: ok: ", 0), 0u) << r.out;

    run_result j = run({"doctor", "--json", port + c.fault});
    EXPECT_EQ(j.status, c.status);
    nlohmann::json doc = nlohmann::json::parse(j.out);
    EXPECT_EQ(doc["programmable"], c.status == 0);
    EXPECT_EQ(doc["steps"].back()["step"], c.step);
    EXPECT_EQ(doc["steps"].back()["try"].is_null(), c.status == 0);
    EXPECT_EQ(now(), radio_factory_image()) << "the doctor writes nothing";
  }
  EXPECT_EQ(run({"doctor", port, "extra"}).status, 2);
  EXPECT_EQ(run({"doctor", "--speed=300", port}).status, 2);
}

TEST_F(Radioctl, PortWithoutADeviceIsNamed) {
  if (access("/dev/parport2", F_OK) == 0) GTEST_SKIP() << "this machine has a /dev/parport2";
  run_result r = run({"info", "--port=lpt3"});
  EXPECT_EQ(r.status, 1);
  // The remedy is radioctl's option, not the editor's --lpt3=DEV.
  EXPECT_NE(r.err.find("radioctl: LPT3: no /dev/parport2 (load ppdev, or start with --port=DEV)\n"), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("radioctl: The Unit is Not Responding\n"), std::string::npos) << r.err;
}

TEST_F(Radioctl, FileFailuresAreToldAsFileLineMessage) {
  std::string good = channel_file({1, 2, 3});
  // Line 12 (channel 3) gets a receive frequency of the wrong form.
  std::string bad = good;
  bad.replace(bad.find(sample_line(3)) + 10, 8, "14x.1234");
  file("good.chn", good);
  file("bad.chn", bad);
  file("order.chn", channel_file({1}) + sample_line(1) + "\r\n");
  file("notes.txt", "shopping list\r\n");

  run_result ok = run({"check", "good.chn"});
  EXPECT_EQ(ok.status, 0);
  EXPECT_EQ(ok.err + ok.out, "");

  run_result r = run({"check", "good.chn", "bad.chn", "order.chn", "notes.txt", "missing.chn"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "radioctl: bad.chn:12: Bad Receive Frequency\n"
            "radioctl: order.chn:11: Channels Found Out Of Sequence\n"
            "radioctl: File Is Not An EEP Type File: notes.txt\n"
            "radioctl: No such file or directory: missing.chn\n");

  // A write of a bad file touches nothing.
  radio_image image = radio_factory_image();
  plug(image);
  run_result w = run({"write", port, "bad.chn"});
  EXPECT_EQ(w.status, 1);
  EXPECT_EQ(w.err, "radioctl: bad.chn:12: Bad Receive Frequency\n");
  EXPECT_EQ(now(), image);
  EXPECT_TRUE(files_in(home).empty());
}

// ----- CHIRP files --------------------------------------------------------------

TEST_F(Radioctl, ExportThenImportKeepsTheChannels) {
  std::string table = channel_file({1, 2, 50, 200});
  file("table.chn", table);

  run_result e = run({"export", "table.chn", "-o", "table.csv"});
  ASSERT_EQ(e.status, 0) << e.err;
  std::string csv = read_text(dir + "/table.csv");
  EXPECT_EQ(csv.find("Location,Name,Frequency,Duplex,Offset,Tone"), 0u) << csv;

  run_result i = run({"import", "table.csv"});
  EXPECT_EQ(i.status, 0) << i.err;
  current_settings = {};
  EXPECT_EQ(i.out, channel_file({1, 2, 50, 200}));

  // check knows a CSV file by its header.
  EXPECT_EQ(run({"check", "table.csv"}).status, 0);
}

TEST_F(Radioctl, ImportRefusesWhatTheRadioCannotHold) {
  file("dtcs.csv",
       "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode\r\n"
       "1,ONE,146.520000,,0.000000,,88.5,88.5,023\r\n"
       "2,TWO,146.940000,-,0.600000,DTCS,88.5,88.5,023\r\n");

  run_result r = run({"import", "dtcs.csv"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("dtcs.csv:3: DTCS is not supported by the radio"), std::string::npos) << r.err;

  // Written all the same, but a script sees that something was left out.
  run_result skipped = run({"import", "--skip-bad", "dtcs.csv", "-o", "kept.chn"});
  EXPECT_EQ(skipped.status, 1) << skipped.err;
  EXPECT_NE(skipped.err.find("dtcs.csv:3:"), std::string::npos) << skipped.err;
  std::string kept = read_text(dir + "/kept.chn");
  EXPECT_NE(kept.find("  001   \xB3 146.5200"), std::string::npos) << kept;
  EXPECT_EQ(kept.find("  002   \xB3"), std::string::npos) << kept;
}

std::string fixture(const char *name) { return read_text(source_path(std::string("tests/data/") + name)); }

std::size_t lines_in(const std::string &text) { return std::size_t(std::count(text.begin(), text.end(), '\n')); }

TEST_F(Radioctl, ImportTakesExportsAsOwnersHaveThem) {
  // From Location 0: one channel up, and said once.
  file("l0.csv", fixture("chirp_location0.csv"));
  run_result r = run({"import", "l0.csv", "-o", "l0.chn"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("l0.csv: Location 0 is on channel 1, every Location one channel up\n"), std::string::npos)
      << r.err;
  std::string table = read_text(dir + "/l0.chn");
  EXPECT_NE(table.find("  001   \xB3 146.5200 \xB3 146.5200"), std::string::npos) << table;
  EXPECT_NE(table.find("  005   \xB3 442.1000 \xB3 447.1000"), std::string::npos) << table;
  EXPECT_EQ(run({"import", "--quiet", "l0.csv", "-o", "l0.chn"}).err, "");

  // A 1000-channel radio's export: the rows beyond 200 are one line.
  file("big.csv", fixture("chirp_437.csv"));
  r = run({"import", "--skip-bad", "big.csv", "-o", "big.chn"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("radioctl: 237 rows beyond channel 200: big.csv\n"), std::string::npos) << r.err;
  // And the notes about Location 0, the names, and what a radio holds.
  EXPECT_EQ(lines_in(r.err), 4u) << r.err;
  EXPECT_NE(r.err.find("radioctl: big.csv: channels 101-200 are beyond a 100-channel radio; 100 of the 200 fit\n"),
            std::string::npos)
      << r.err;
  EXPECT_NE(read_text(dir + "/big.chn").find("  200   \xB3 144.9950"), std::string::npos);

  // Nothing the radio can hold: ten reasons, how many more, and no file.
  file("pmr.csv", fixture("pmr446.csv"));
  r = run({"import", "--skip-bad", "pmr.csv", "-o", "pmr.chn"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(lines_in(r.err), 11u) << r.err;
  EXPECT_NE(r.err.find("pmr.csv:11: frequency 446.11875 MHz"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("\nradioctl: and 6 more: pmr.csv\n"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir + "/pmr.chn"));
}

TEST_F(Radioctl, ImportSaysWhichChannelsAreBeyondTheRadio) {
  file("far.csv", "Location,Frequency\r\n1,146.520000\r\n101,145.500000\r\n157,145.600000\r\n");
  run_result r = run({"import", "far.csv", "-o", "far.chn"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err,
            "radioctl: far.csv: channels 101-157 are beyond a 100-channel radio; Compact or --renumber fits them\n");
  EXPECT_EQ(run({"import", "--quiet", "far.csv", "-o", "far.chn"}).err, "");
  EXPECT_EQ(run({"import", "--renumber", "far.csv", "-o", "far.chn"}).err, "");
}

// show and check read a CSV file as import does, and a file refused says
// which option would load it.
TEST_F(Radioctl, ShowAndCheckReadCsvFilesAsImportDoes) {
  file("mixed.csv",
       "Location,Frequency,Tone\r\n"
       "1,145.000000,\r\n"
       "5,146.520000,DTCS\r\n"
       "9,433.012500,\r\n");
  file("twice.csv",
       "Location,Frequency\r\n"
       "1,145.000000\r\n"
       "1,146.520000\r\n");
  const std::string dtcs = "radioctl: mixed.csv:3: DTCS is not supported by the radio\n";
  const std::string skip_hint = "radioctl: mixed.csv: --skip-bad would load the 2 lines the radio can hold\n";
  const std::string renumber_hint =
      "radioctl: twice.csv: --renumber would load every line, in file order from channel 1\n";
  const struct {
    std::vector<std::string> args;
    int status;
    std::string err;
    std::vector<std::string> shown;  // channels on standard output
  } cases[] = {
      {{"show", "mixed.csv"}, 1, dtcs + skip_hint, {}},
      {{"show", "--skip-bad", "mixed.csv"}, 1, dtcs, {"001 | 145.0000", "009 | 433.0125"}},
      {{"show", "--skip-bad", "--renumber", "mixed.csv"}, 1, dtcs, {"001 | 145.0000", "002 | 433.0125"}},
      {{"show", "twice.csv"},
       1,
       "radioctl: twice.csv:3: Location 1 appears twice (first on line 2)\n" + renumber_hint,
       {}},
      {{"show", "--renumber", "twice.csv"}, 0, "", {"001 | 145.0000", "002 | 146.5200"}},
      {{"check", "mixed.csv"}, 1, dtcs + skip_hint, {}},
      {{"check", "--skip-bad", "mixed.csv"}, 1, dtcs, {}},
      {{"check", "--renumber", "twice.csv"}, 0, "", {}},
      {{"import", "mixed.csv"}, 1, dtcs + skip_hint, {}},
      // write takes neither option: nothing to say of them.
      {{"write", port, "mixed.csv"}, 1, dtcs, {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    run_result r = run(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.err);
    for (const std::string &channel : c.shown) EXPECT_NE(r.out.find(channel), std::string::npos) << r.out;
    if (c.args[0] != "show") continue;
    std::size_t lines = c.shown.empty() ? 0 : c.shown.size() + 4;  // the rules and the titles
    EXPECT_EQ(lines_in(r.out), lines) << r.out;
  }
}

TEST_F(Radioctl, RenumberPlacesTheLinesInFileOrder) {
  file("sparse.csv",
       "Location,Frequency\r\n"
       "17,146.520000\r\n"
       "3,145.500000\r\n"
       "900,145.600000\r\n");
  run_result r = run({"import", "--renumber", "sparse.csv"});
  EXPECT_EQ(r.status, 0) << r.err;
  for (const char *line : {"  001   \xB3 146.5200", "  002   \xB3 145.5000", "  003   \xB3 145.6000"})
    EXPECT_NE(r.out.find(line), std::string::npos) << r.out;
}

// A CSV file imported and exported again under its own name keeps its
// names, comments and other columns, row by row.
TEST_F(Radioctl, ExportKeepsTheColumnsOfTheFileItCameFrom) {
  for (const char *name : {"chirp_location0.csv", "mac_cr.csv"}) {
    SCOPED_TRACE(name);
    std::string original = fixture(name);
    file("list.csv", original);
    ASSERT_EQ(run({"import", "list.csv", "-o", "list.chn"}).status, 0);
    run_result r = run({"export", "--keep=list.csv", "list.chn", "-o", "list.csv"});
    EXPECT_EQ(r.status, 0) << r.err;
    std::string back = read_text(dir + "/list.csv");
    if (std::string(name) == "chirp_location0.csv") {
      EXPECT_EQ(back, original);
    } else {
      EXPECT_NE(back.find("\r\n1,\"Hill, North\",145.600000,"), std::string::npos) << back;
      EXPECT_NE(back.find(",North,2024-05-01\r\n"), std::string::npos) << back;
    }
  }
  run_result missing = run({"export", "--keep=none.csv", "list.chn"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("radioctl: No such file or directory: none.csv"), std::string::npos) << missing.err;
}

// A channel file sorted and edited since the import: each channel finds
// its row by what it holds, and what found none is told.
TEST_F(Radioctl, ExportKeepFindsTheRowsOfAReorderedFile) {
  std::string original = fixture("chirp_named.csv");
  file("named.csv", original);
  ASSERT_EQ(run({"import", "named.csv", "-o", "named.chn"}).status, 0);
  channel_file_contents contents = read_channel_text(read_text(dir + "/named.chn"));
  sort_by_receive(contents.channels);
  contents.channels.set_line(1, with_separators("  001   | 144.8250 | 144.8250 |  NONE |  NONE").c_str());
  file("sorted.chn", channel_file_text(contents.channels, contents.settings));

  run_result r = run({"export", "--keep=named.csv", "sorted.chn"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err,
            "radioctl: sorted.chn: channel 1 matches no row of named.csv; written without its columns\n"
            "radioctl: named.csv: Location 9 matches no channel of sorted.chn; its columns are not written\n"
            "radioctl: sorted.chn: the radio settings are not kept in CSV\n");
  EXPECT_NE(r.out.find("\r\n0,,144.825000,"), std::string::npos) << r.out;
  std::istringstream rows(r.out);
  std::string row;
  std::getline(rows, row);
  int found = 0;
  while (std::getline(rows, row)) {
    std::string fields = row.substr(row.find(','));
    if (fields.rfind(",,144.825000,", 0) == 0) continue;
    EXPECT_NE(original.find(fields), std::string::npos) << "a row whole beside its own frequency: " << row;
    ++found;
  }
  EXPECT_EQ(found, 11);
}

// On a terminal the transfer shows its progress on one line, redrawn in
// place, and takes it away again at the end.
TEST_F(Radioctl, ProgressLineOnATerminalOnly) {
  plug(radio_factory_image());
  std::string name = file("table.chn", channel_file(first(5)));
  pty_child child;
  std::string program = bin_path("radioctl");
  std::string target = dir + "/" + name;
  ASSERT_TRUE(pty_start(child, "xterm", [&] {
    if (chdir(dir.c_str()) != 0) _exit(126);
    execl(program.c_str(), program.c_str(), "write", "--quiet", port.c_str(), target.c_str(), (char *)nullptr);
    _exit(127);
  }));
  ASSERT_TRUE(child.wait_for("Resetting Radio", 30000)) << child.seen;
  int status = child.finish(30000);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << child.seen;
  for (const char *shown : {"\r  0% Reading EEPROM", "Writing Channel 003", "Checking", "100% Resetting Radio"})
    EXPECT_NE(child.seen.find(shown), std::string::npos) << shown << "\n" << child.seen;
  EXPECT_EQ(child.seen.find('\n'), std::string::npos) << child.seen;
  EXPECT_EQ(child.seen.substr(child.seen.size() - 4), "\r\033[K") << child.seen;
}

// ----- Ctrl-C -------------------------------------------------------------------

background_run start_radioctl(const std::string &cwd, const std::vector<std::string> &args) {
  return start_program(bin_path("radioctl"), args, cwd);
}

TEST_F(Radioctl, CtrlCStopsAtARecordAndSaysWhatWasWritten) {
  radio_image image = radio_factory_image();
  plug(image);
  std::string name = file("table.chn", channel_file(first(100)));
  background_run bg = start_radioctl(dir, {"write", "--full-write", "--no-backup", port, dir + "/" + name});
  ASSERT_GT(bg.pid, 0);
  // Once channel 2 is in the radio, Ctrl-C.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  std::vector<std::uint8_t> want = record_of(sample_line(2), 2);
  while (std::chrono::steady_clock::now() < deadline && held(now(), 2) != want)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  kill(bg.pid, SIGINT);

  int status = bg.wait(30);

  EXPECT_EQ(status, 130);
  std::string err = read_text(bg.err_path);
  int written = 0, next = 0;
  ASSERT_EQ(std::sscanf(err.c_str(),
                        "radioctl: Stopped; information block and channels 1 to %d written, channels %d to 100 not "
                        "written\n",
                        &written, &next),
            2)
      << err;
  EXPECT_EQ(next, written + 1);
  EXPECT_GE(written, 2);
  EXPECT_LT(written, 100);
  radio_image got = now();
  for (int n = 1; n <= 100; ++n)
    EXPECT_EQ(held(got, n), n <= written ? record_of(sample_line(n), n) : held(image, n)) << n;
}

// ----- standard input and output, any output file --------------------------------

struct fed_case {
  std::vector<std::string> args;  // "PORT" stands for --port=emulator:<radio>
  const char *input;              // the file standard input comes from
  int status;
  const char *out;  // what standard output is, by name of a file of dir; null: not compared
  const char *err;
};

TEST_F(Radioctl, DashIsStandardInputAndOutputEverywhere) {
  radio_image image = radio_factory_image();
  for (int n = 1; n <= 3; ++n) radio_poke(image, calc_addr(n - 1), record_of(sample_line(n), n));
  file("table.chn", channel_file(first(3)));
  file("image.bin", std::string(image.begin(), image.end()));
  ASSERT_EQ(run({"export", "table.chn", "-o", "table.csv"}).status, 0);
  std::string bad = channel_file(first(3));
  bad.replace(bad.find(sample_line(3)) + 10, 8, "14x.1234");
  file("bad.chn", bad);
  const fed_case cases[] = {
      {{"check", "-"}, "table.chn", 0, "", ""},
      {{"check", "-"}, "bad.chn", 1, "", "radioctl: standard input:12: Bad Receive Frequency\n"},
      {{"check", "-"}, "table.csv", 0, "", ""},
      {{"import", "-"}, "table.csv", 0, "table.chn", ""},
      {{"export", "--quiet", "-", "-o", "-"}, "table.chn", 0, "table.csv", ""},
      {{"verify", "PORT", "-"}, "table.chn", 0, "", ""},
      {{"restore", "--quiet", "PORT", "-"}, "image.bin", 0, "", ""},
      {{"write", "--quiet", "PORT", "-"}, "table.chn", 0, "", ""},
      {{"read", "PORT", "-o", "-"}, "table.chn", 0, "table.chn", ""},
      {{"backup", "PORT"}, "table.chn", 0, "image.bin", ""},
      {{"backup", "PORT", "-o", "-"}, "table.chn", 0, "image.bin", ""},
      {{"restore", "PORT", "-"}, "table.chn", 1, "", "radioctl: not a 2048-byte EEPROM image: standard input\n"},
  };
  for (const fed_case &c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args.back() + " < " + c.input);
    plug(image);
    std::vector<std::string> args;
    for (const std::string &a : c.args) args.push_back(a == "PORT" ? port : a);
    run_result r = run_fed(c.input, args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, c.out[0] == '\0' ? "" : read_text(dir + "/" + c.out));
    EXPECT_EQ(now(), image);
  }
}

TEST_F(Radioctl, BackupRefusesToPutAnImageOnATerminal) {
  int status = -1;
  std::string seen = on_terminal({"backup", port}, "C", status);
  EXPECT_EQ(status, 2) << seen;
  EXPECT_NE(seen.find("radioctl: a radio image is binary; use -o FILE"), std::string::npos) << seen;
  EXPECT_FALSE(std::filesystem::exists(radio)) << "no radio was made";
}

struct output_case {
  std::string output;
  int status;
  std::string err;
};

TEST_F(Radioctl, AnyOutputFileRegularOnesReplacedWhole) {
  file("table.chn", channel_file(first(3)));
  std::filesystem::create_directory(dir + "/folder");
  std::string csv = run({"export", "--quiet", "table.chn"}).out;
  ASSERT_FALSE(csv.empty());
  const output_case cases[] = {
      {"/dev/null", 0, ""},
      {"/dev/stdout", 0, ""},
      {"new.csv", 0, ""},
      {"folder", 1, "radioctl: Is a directory: folder\n"},
      {"missing/new.csv", 1, "radioctl: No such file or directory: missing/new.csv\n"},
  };
  for (const output_case &c : cases) {
    SCOPED_TRACE(c.output);
    run_result r = run({"export", "--quiet", "table.chn", "-o", c.output});
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, c.output == "/dev/stdout" ? csv : "");
  }
  EXPECT_EQ(read_text(dir + "/new.csv"), csv);
  // A FIFO is written as it is, to whoever reads it.
  std::string fifo = dir + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  run_result through = run_program(
      "/bin/sh", {"-c", "\"$0\" export -q table.chn -o fifo & cat fifo; wait $!", bin_path("radioctl")}, dir, 60);
  EXPECT_EQ(through.status, 0) << through.err;
  EXPECT_EQ(through.out, csv);
}

// ----- one message form; every bad line -----------------------------------------

TEST_F(Radioctl, CheckListsEveryBadLineTenAtMost) {
  std::string few = channel_file({1, 2, 3, 4});
  std::string many = channel_file(first(14));
  for (int n : {2, 4}) few.replace(few.find(sample_line(n)) + 10, 8, "14x.1234");
  for (int n = 1; n <= 13; ++n) many.replace(many.find(sample_line(n)) + 10, 8, "14x.1234");
  file("few.chn", few);
  file("many.chn", many);

  run_result r = run({"check", "few.chn", "many.chn"});

  EXPECT_EQ(r.status, 1);
  std::string want =
      "radioctl: few.chn:11: Bad Receive Frequency\n"
      "radioctl: few.chn:13: Bad Receive Frequency\n";
  for (int line = 10; line < 20; ++line)
    want += "radioctl: many.chn:" + std::to_string(line) + ": Bad Receive Frequency\n";
  want += "radioctl: and 3 more: many.chn\n";
  EXPECT_EQ(r.err, want);

  run_result j = run({"check", "--json", "few.chn", "many.chn", "missing.chn"});
  EXPECT_EQ(j.status, 1);
  EXPECT_EQ(j.err, "");
  nlohmann::json doc = nlohmann::json::parse(j.out);
  ASSERT_EQ(doc["files"].size(), 3u) << j.out;
  EXPECT_EQ(doc["files"][0]["file"], "few.chn");
  EXPECT_EQ(doc["files"][0]["ok"], false);
  EXPECT_EQ(doc["files"][0]["refusals"][1]["line"], 13);
  EXPECT_EQ(doc["files"][0]["refusals"][1]["reason"], "Bad Receive Frequency");
  EXPECT_EQ(doc["files"][1]["refusals"].size(), 13u) << "the document holds every one";
  EXPECT_TRUE(doc["files"][2]["refusals"][0]["line"].is_null());
  EXPECT_EQ(doc["files"][2]["refusals"][0]["reason"], "No such file or directory");
}

// ----- show and --json ----------------------------------------------------------

TEST_F(Radioctl, ShowGivesTheUsedChannelsInColumns) {
  new_channel_list();
  store_channel_line(2, filled(2, "146.5200", "146.5200", 1, 1).c_str(), "TEST", 1);
  store_channel_line(17, filled(17, "145.6000", "145.0000", 13, 1).c_str(), "TEST", 1);
  file("two.chn", channel_file_text(document_table(), current_settings));

  run_result r = run({"show", "two.chn"});

  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out,
            "TOT Setting:   0\n"
            "Protect: No\n"
            "Penalty:  0\n"
            "Channel Step: 12.5\n"
            "BCLO: No\n"
            "Monitor Key: Yes\n"
            "Sql Key: Yes\n"
            "\n"
            "+---------+----------+----------+--------+--------+\n"
            "| Channel | Receive  | Send     | Decode | Encode |\n"
            "+---------+----------+----------+--------+--------+\n"
            "|     002 | 146.5200 | 146.5200 | NONE   | NONE   |\n"
            "|     017 | 145.6000 | 145.0000 | 97.4   | NONE   |\n"
            "+---------+----------+----------+--------+--------+\n");

  // On a UTF-8 terminal with box lines; on any other terminal in ASCII.
  int status = -1;
  std::string utf8 = on_terminal({"show", "two.chn"}, "C.UTF-8", status);
  EXPECT_EQ(status, 0) << utf8;
  EXPECT_NE(utf8.find("\u2502     017 \u2502 145.6000 \u2502"), std::string::npos) << utf8;
  EXPECT_NE(utf8.find("\u250c\u2500\u2500"), std::string::npos) << utf8;
  std::string plain = on_terminal({"show", "two.chn"}, "C", status);
  EXPECT_NE(plain.find("|     017 | 145.6000 |"), std::string::npos) << plain;
}

TEST_F(Radioctl, JsonOfTheRadioAndOfAFile) {
  radio_image image = radio_factory_image();
  radio_poke(image, INFO_BLOCK_ADDRESS + 8, {0x05, 0x0A, 0x07, 0x00, 0x01, 0x20});
  new_channel_list();
  std::string three = filled(3, "146.5200", "146.5200", 13, 1);
  radio_poke(image, calc_addr(2), record_of(three, 3));
  plug(image);

  nlohmann::json info = nlohmann::json::parse(run({"info", "--json", port}).out);
  EXPECT_EQ(info["capacity"], 100);
  EXPECT_EQ(info["settings"],
            nlohmann::json::parse(R"({"tot":120,"protect":false,"penalty":7,"channel_step":25.0,"bclo":false,)"
                                  R"("monitor_key":true,"sql_key":false})"));

  run_result shown = run({"show", "--json", port});
  ASSERT_EQ(shown.status, 0) << shown.err;
  nlohmann::json doc = nlohmann::json::parse(shown.out);
  EXPECT_EQ(doc["settings"], info["settings"]);
  ASSERT_EQ(doc["channels"].size(), 1u) << shown.out;
  EXPECT_EQ(doc["channels"][0],
            nlohmann::json::parse(R"({"number":3,"receive":146.52,"send":146.52,"decode":97.4,"encode":null})"));

  // A CSV file has no settings.
  store_channel_line(3, three.c_str(), "TEST", 1);
  file("three.chn", channel_file_text(document_table(), current_settings));
  ASSERT_EQ(run({"export", "three.chn", "-o", "three.csv"}).status, 0);
  nlohmann::json csv = nlohmann::json::parse(run({"show", "--json", "three.csv"}).out);
  EXPECT_TRUE(csv["settings"].is_null());
  EXPECT_EQ(csv["channels"], doc["channels"]);

  run_result v = run({"verify", "--json", port, "three.chn"});
  EXPECT_EQ(v.status, 1);
  nlohmann::json diff = nlohmann::json::parse(v.out);
  EXPECT_EQ(diff["same"], false);
  EXPECT_EQ(diff["differences"][0], nlohmann::json::parse(R"({"setting":"TOT Setting","radio":"120","file":"0"})"));
  EXPECT_EQ(now(), image);
}

// ----- print ----------------------------------------------------------------------

std::string local_date() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  char text[16] = "";
  localtime_r(&now, &local);
  std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

// The page read strictly: its title, its paragraphs, each body row's
// channel number and the header cells.
struct printed_page {
  std::string error, title;
  std::vector<std::string> paragraphs, header, channels;
  std::size_t tables = 0;
};

printed_page printed(const std::string &text) {
  html_document doc = parse_html(text);
  printed_page page;
  page.error = doc.error;
  if (!doc.error.empty()) return page;
  page.title = doc.root.all("title").at(0)->text_content();
  for (const html_node *p : doc.root.all("p")) page.paragraphs.push_back(p->text_content());
  for (const html_node *th : doc.root.all("thead").at(0)->all("th")) page.header.push_back(th->text_content());
  for (const html_node *body : doc.root.all("tbody"))
    for (const html_node *tr : body->all("tr")) page.channels.push_back(tr->all("td").at(0)->text_content());
  page.tables = doc.root.all("table").size();
  return page;
}

// A file's page to a file or standard output, the radio's from the
// emulated radio; the names of a CSV file with it.
TEST_F(Radioctl, PrintMakesThePageOfAFileOrTheRadio) {
  std::string before = local_date();
  new_channel_list();
  store_channel_line(2, filled(2, "146.3400", "146.9400", 1, 1).c_str(), "TEST", 1);
  store_channel_line(17, filled(17, "145.6000", "145.0000", 13, 1).c_str(), "TEST", 1);
  std::string two = channel_file_text(document_table(), current_settings);
  std::filesystem::create_directory(dir + "/sub");
  file("sub/two.chn", two);

  run_result to_file = run({"print", "sub/two.chn", "-o", "two.html"});
  EXPECT_EQ(to_file.status, 0) << to_file.err;
  EXPECT_EQ(to_file.out, "");
  std::string html = read_text(dir + "/two.html");
  printed_page page = printed(html);
  ASSERT_EQ(page.error, "") << html;
  EXPECT_EQ(page.title, "two.chn");
  std::string after = local_date();
  ASSERT_EQ(page.paragraphs.size(), 2u);
  EXPECT_TRUE(page.paragraphs[0] == before + " \u00b7 2 channels" || page.paragraphs[0] == after + " \u00b7 2 channels")
      << page.paragraphs[0];
  EXPECT_EQ(page.paragraphs[1].rfind("TOT 0 s \u00b7 Protect No", 0), 0u) << page.paragraphs[1];
  EXPECT_EQ(page.channels, (std::vector<std::string>{"2", "17"}));
  EXPECT_NE(html.find("<td class=\"n\">+0.600</td>"), std::string::npos);
  EXPECT_NE(html.find("<td class=\"n\">-0.600</td>"), std::string::npos);

  // Standard output, from standard input, titled; the same page.
  run_result fed = run_fed("sub/two.chn", {"print", "-", "-o", "-", "--title=Car & <Van>"});
  EXPECT_EQ(fed.status, 0) << fed.err;
  EXPECT_EQ(printed(fed.out).title, "Car & <Van>");
  EXPECT_EQ(printed(fed.out).channels, page.channels);
  EXPECT_EQ(printed(run_fed("sub/two.chn", {"print", "-"}).out).title, "HB-731 channels");

  // The radio's own channels and settings.
  radio_image image = radio_factory_image();
  radio_poke(image, calc_addr(4), record_of(filled(5, "442.0000", "437.0000", 1, 1), 5));
  plug(image);
  run_result radio_page = run({"print", "radio", port, "--card"});
  EXPECT_EQ(radio_page.status, 0) << radio_page.err;
  printed_page from_radio = printed(radio_page.out);
  EXPECT_EQ(from_radio.title, "HB-731 radio");
  EXPECT_EQ(from_radio.channels, (std::vector<std::string>{"5"}));
  EXPECT_NE(radio_page.out.find("<body class=\"card\">"), std::string::npos);
  EXPECT_NE(radio_page.out.find("<td class=\"n\">-5.000</td>"), std::string::npos);
  EXPECT_EQ(now(), image);

  // A CSV file's names, and no settings.
  file("named.csv", fixture("chirp_named.csv"));
  run_result named = run({"print", "named.csv"});
  EXPECT_EQ(named.status, 0) << named.err;
  printed_page csv = printed(named.out);
  EXPECT_EQ(csv.header, (std::vector<std::string>{"Ch", "Receive", "Send", "Offset", "DEC", "ENC", "Name", "Comment"}));
  EXPECT_EQ(csv.paragraphs.size(), 1u);
  EXPECT_NE(named.out.find("<td class=\"t\">&quot;Tower&quot; machine</td>"), std::string::npos) << named.out;
}

TEST_F(Radioctl, PrintRefusesWhatItCannotPrint) {
  file("one.chn", channel_file({1}));
  const struct {
    std::vector<std::string> args;
    int status;
    const char *said;
  } cases[] = {
      {{"print"}, 2, "usage: radioctl print"},
      {{"print", "one.chn", "two.chn"}, 2, "usage: radioctl print"},
      {{"print", "one.chn", "--port=lpt1"}, 2, "print: --port is for 'print radio', not a FILE"},
      {{"print", "one.chn", "--title="}, 2, "needs a value: '--title='"},
      {{"print", "missing.chn"}, 1, "No such file or directory: missing.chn"},
      {{"print", "radio", "--port=emulator:" + dir + "/none.bin"}, 1, "No such file or directory"},
      {{"print", "one.chn", "-o", "nowhere/one.html"}, 1, "nowhere/one.html"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.args.back());
    run_result r = run(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
  }
}

// ----- the command line ---------------------------------------------------------

struct line_case {
  std::vector<std::string> args;
  int status;
  const char *out;  // the beginning of standard output
  const char *err;
};

TEST_F(Radioctl, OptionsAnywhereHelpVersionAndSuggestions) {
  file("table.chn", channel_file(first(2)));
  const line_case cases[] = {
      {{"--quiet", "check", "table.chn"}, 0, "", ""},
      {{"--json", "check", "table.chn"}, 0, "{", ""},
      {{"-o", "-", "export", "table.chn", "-q"}, 0, "Location,", ""},
      {{"-V"}, 0, "radioctl ", ""},
      {{"check", "-V"}, 0, "radioctl ", ""},
      {{"help"}, 0, "usage: radioctl COMMAND", ""},
      {{"help", "show"}, 0, "usage: radioctl show", ""},
      {{"--help", "show"}, 0, "usage: radioctl show", ""},
      {{"inof"}, 2, "", "radioctl: not a command: 'inof' (did you mean 'info'?)\n"},
      {{"chek", "table.chn"}, 2, "", "radioctl: not a command: 'chek' (did you mean 'check'?)\n"},
      {{"ver"}, 2, "", "radioctl: not a command: 'ver' (did you mean 'verify'?)\n"},
      {{"help", "shwo"}, 2, "", "radioctl: not a command: 'shwo' (did you mean 'show'?)\n"},
      {{"zzzzzz"}, 2, "", "radioctl: not a command: 'zzzzzz' (try 'radioctl --help')\n"},
      {{"--", "check", "--quiet"}, 1, "", "radioctl: No such file or directory: --quiet\n"},
  };
  for (const line_case &c : cases) {
    std::string shown;
    for (const std::string &a : c.args) shown += a + " ";
    SCOPED_TRACE(shown);
    run_result r = run(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out.find(c.out), 0u) << r.out;
    EXPECT_EQ(r.err, c.err);
  }
}

TEST_F(Radioctl, PortFromTheEnvironmentAfterTheOption) {
  radio_image fifty = radio_factory_image();
  radio_poke(fifty, INFO_BLOCK_ADDRESS + 4, {0x00, 0x50});
  plug(fifty);
  std::string other = dir + "/other.bin";
  radio_image fresh = radio_factory_image();
  put_text(other, std::string(fresh.begin(), fresh.end()));
  setenv("RADIOCTL_PORT", ("emulator:" + radio).c_str(), 1);
  run_result from_environment = run({"info"});
  run_result from_option = run({"info", "--port=emulator:" + other});
  setenv("RADIOCTL_PORT", "com1", 1);
  run_result unknown = run({"info"});
  unsetenv("RADIOCTL_PORT");
  EXPECT_EQ(from_environment.out.find("This radio has 50 channels."), 0u) << from_environment.err;
  EXPECT_EQ(from_option.out.find("This radio has 100 channels."), 0u) << from_option.err;
  EXPECT_EQ(unknown.status, 2);
  EXPECT_NE(unknown.err.find("radioctl: RADIOCTL_PORT: unknown port 'com1'"), std::string::npos) << unknown.err;
  // An emulated part's option that is wrong is named.
  run_result variant = run({"info", port + ",page=12"});
  EXPECT_EQ(variant.status, 2);
  EXPECT_NE(variant.err.find("radioctl: --port: emulator option page=12: use 8, 16 or 32"), std::string::npos)
      << variant.err;
}

// A part that stays in its write cycle: the likely cause and radioctl's way out.
TEST_F(Radioctl, APartThatStaysBusyIsToldWithTheWayOut) {
  plug(radio_factory_image());
  std::string name = file("table.chn", channel_file(first(3)));
  run_result r = run({"write", "--no-backup", port + ",cycle=60", name});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(
      r.err.find("radioctl: Write Operation Failed; Channel 1\nradioctl: the part stays busy: try --byte-write\n"),
      std::string::npos)
      << r.err;
}

TEST_F(Radioctl, VerboseSaysEachStepAndTheTimeTaken) {
  plug(radio_factory_image());
  std::string name = file("table.chn", channel_file(first(3)));
  run_result r = run({"--verbose", "write", port, name});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> steps = {"radioctl: reading table.chn\n",
                                          "radioctl: port LPT1 (emulator:" + radio + ")\n",
                                          "radioctl: the radio answered: 100 channels\n",
                                          "radioctl: Reading EEPROM\n",
                                          "radioctl: Writing Channel 001\n",
                                          "radioctl: Checking\n",
                                          "radioctl: page writes of 16 bytes\n",
                                          " s taken\n"};
  for (const std::string &said : steps) EXPECT_NE(r.err.find(said), std::string::npos) << said << "\n" << r.err;
  // A step once, not at every channel of it.
  EXPECT_EQ(r.err.find("Writing Channel 002"), std::string::npos) << r.err;
  EXPECT_EQ(run({"write", port, name, "--quiet"}).err, "");
  // A part of 8-byte pages is learned; the byte-write protocol says so.
  plug(radio_factory_image());
  EXPECT_NE(run({"--verbose", "write", port + ",page=8", name}).err.find("radioctl: page writes of 8 bytes\n"),
            std::string::npos);
  EXPECT_NE(run({"--verbose", "--byte-write", "write", port, name, "--full-write"}).err.find("radioctl: byte writes\n"),
            std::string::npos);
}

// ----- emulated radios ----------------------------------------------------------

struct missing_case {
  std::vector<std::string> args;  // "PORT" stands for --port=emulator:<radio>
  bool makes;
};

TEST_F(Radioctl, OnlyWriteAndRestoreMakeAMissingEmulatedRadio) {
  file("table.chn", channel_file(first(2)));
  radio_image fresh = radio_factory_image();
  file("fresh.bin", std::string(fresh.begin(), fresh.end()));
  const missing_case cases[] = {
      {{"info", "PORT"}, false},
      {{"read", "PORT"}, false},
      {{"verify", "PORT", "table.chn"}, false},
      {{"backup", "PORT", "-o", "x.bin"}, false},
      {{"show", "PORT"}, false},
      {{"write", "--no-backup", "PORT", "table.chn"}, true},
      {{"restore", "--no-backup", "PORT", "fresh.bin"}, true},
  };
  for (const missing_case &c : cases) {
    SCOPED_TRACE(c.args[0]);
    std::filesystem::remove(radio);
    std::vector<std::string> args;
    for (const std::string &a : c.args) args.push_back(a == "PORT" ? port : a);
    run_result r = run(args);
    EXPECT_EQ(std::filesystem::exists(radio), c.makes);
    if (c.makes) {
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(r.err.find("radioctl: new emulated radio: " + radio + "\n"), 0u) << r.err;
    } else {
      EXPECT_NE(r.status, 0);
      EXPECT_EQ(r.err.find("radioctl: No such file or directory: " + radio + "\n"), 0u) << r.err;
    }
  }
}

// ----- one list of commands and options -------------------------------------------

// The options a command's --help lists, by their long names.
std::set<std::string> help_options(const std::string &help) {
  std::set<std::string> names;
  std::istringstream in(help.substr(help.find("\nOptions:\n")));
  std::string line;
  while (std::getline(in, line)) {
    std::size_t at = line.find("--");
    if (line.rfind("  -", 0) != 0 || at == std::string::npos) continue;
    names.insert(line.substr(at, line.find_first_of("= ", at) - at));
  }
  return names;
}

// The completion's "NAME) echo "..." ;;" line of a command, with the
// options every command takes.
std::set<std::string> completion_options(const std::string &script, const std::string &command) {
  std::set<std::string> names;
  std::string every = script.substr(script.find("_radioctl_every=\"") + 17);
  std::istringstream all(every.substr(0, every.find('"')));
  for (std::string name; all >> name;) names.insert(name);
  std::size_t at = script.find("    " + command + ") echo \"");
  if (at == std::string::npos) return {};
  std::string list = script.substr(at + command.size() + 12);
  std::istringstream own(list.substr(0, list.find('"')));
  for (std::string name; own >> name;) names.insert(name);
  return names;
}

TEST_F(Radioctl, HelpManualPageAndCompletionNameTheSameCommandsAndOptions) {
  std::string script = read_text(source_path("radioctl/completion.bash"));
  std::string manual = read_text(source_path("man/radioctl.1"));
  std::string tool = run({"--help"}).out;
  std::istringstream listed(tool.substr(tool.find("Commands:\n") + 10));
  std::vector<std::string> commands;
  for (std::string line; std::getline(listed, line) && line.rfind("  ", 0) == 0;)
    commands.push_back(line.substr(2, line.find(' ', 2) - 2));
  ASSERT_EQ(commands.size(), 14u) << tool;
  std::string completed = script.substr(script.find("_radioctl_commands=\"") + 20);
  std::istringstream in_script(completed.substr(0, completed.find('"')));
  std::vector<std::string> in_completion;
  for (std::string name; in_script >> name;) in_completion.push_back(name);
  EXPECT_EQ(in_completion, commands);
  for (const std::string &c : commands) {
    SCOPED_TRACE(c);
    std::set<std::string> options = help_options(run({c, "--help"}).out);
    EXPECT_EQ(completion_options(script, c), options);
    EXPECT_NE(manual.find(".B radioctl " + c), std::string::npos) << "in the synopsis";
    EXPECT_NE(manual.find(".BR " + c), std::string::npos) << "among the commands";
    for (const std::string &o : options) {
      std::string escaped;
      for (char ch : o) escaped += ch == '-' ? std::string("\\-") : std::string(1, ch);
      EXPECT_NE(manual.find(".SH OPTIONS"), std::string::npos);
      EXPECT_NE(manual.find(escaped, manual.find(".SH OPTIONS")), std::string::npos) << o;
    }
  }
}

// ----- two programs, one radio ------------------------------------------------------

// An emulated radio is one program's for a command, as a claimed port is: a
// second command is refused at once and leaves nothing behind, and the
// first one ends as if alone.
TEST_F(Radioctl, ASecondCommandOnARadioInUseIsRefusedAtOnce) {
  plug(radio_factory_image());
  std::string mine = file("first.chn", channel_file(first(100)));
  std::string theirs = file("second.chn", channel_file(first(100), 3));
  background_run bg = start_radioctl(dir, {"write", "--full-write", port, dir + "/" + mine});
  ASSERT_GT(bg.pid, 0);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  std::vector<std::uint8_t> want = record_of(sample_line(2), 2);
  while (std::chrono::steady_clock::now() < deadline && held(now(), 2) != want)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));

  for (const char *command : {"write", "verify"}) {
    SCOPED_TRACE(command);
    run_result r = run({command, port, theirs});
    EXPECT_EQ(r.status, command == std::string("write") ? 1 : 3);
    EXPECT_NE(r.err.find("In Use By Another Program: "), std::string::npos) << r.err;
  }
  EXPECT_EQ(bg.wait(60), 0) << read_text(bg.err_path);
  std::vector<std::string> kept = files_in(backups());
  EXPECT_EQ(kept.size(), 1u) << "a backup for the first command only";
  run_result check = run({"verify", port, mine});
  EXPECT_EQ(check.status, 0) << check.out << check.err;
}

// ----- inputs ---------------------------------------------------------------------

// A channel file through a pipe ("<(...)") is read once, to its end; a
// device is refused at once instead of being read for ever.
TEST_F(Radioctl, PipesAreTakenAndDevicesRefused) {
  std::string fifo = dir + "/table.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string text = channel_file(first(3));
  std::thread writer([&] { std::ofstream(fifo, std::ios::binary) << text; });
  run_result piped = run({"check", fifo});
  writer.join();
  EXPECT_EQ(piped.status, 0) << piped.err;

  run_result device = run({"check", "/dev/zero"}, 20);
  EXPECT_EQ(device.status, 1);
  EXPECT_EQ(device.err, "radioctl: File Not Found or Cannot Open File: /dev/zero\n");
}

}  // namespace
