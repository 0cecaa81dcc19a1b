// Backups of the radio's EEPROM: where they are kept, how they are named,
// how many stay; images read back from files; reads believed only when two
// agree.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/lpt.h"
#include "radio/bus.h"
#include "radio/calibration.h"
#include "radio/memory_map.h"
#include "radio/transfer.h"
#include "support/messages.h"
#include "support/radio.h"
#include "support/support.h"
#include "support/tmpfs.h"

namespace {

struct Backup : ::testing::Test {
  std::string home;
  std::uint8_t image[RADIO_EEPROM_SIZE] = {};

  void SetUp() override {
    home = make_temp_dir();
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_STATE_HOME", (home + "/state").c_str(), 1);
    for (int i = 0; i < RADIO_EEPROM_SIZE; ++i) image[i] = std::uint8_t(i * 7);
  }
  std::string dir() const { return dir_in(home + "/state"); }
  static std::string dir_in(const std::string &state) { return state + "/radioprog/backups"; }
};

std::vector<std::string> names_in(const std::string &dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto &entry : std::filesystem::directory_iterator(dir, ec)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

unsigned mode_of(const std::string &path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0u;
}

bool is_stamped_name(const std::string &name) {
  // radio-YYYY-MM-DD_HH-MM-SS.bin
  if (name.size() != 29 || name.compare(0, 6, "radio-") != 0 || name.compare(25, 4, ".bin") != 0) return false;
  const std::string pattern = "dddd-dd-dd_dd-dd-dd";
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    char c = name[6 + i];
    if (pattern[i] == 'd' ? !(c >= '0' && c <= '9') : c != pattern[i]) return false;
  }
  return true;
}

TEST_F(Backup, IsKeptUnderTheStateDirectoryNamedByDateAndTime) {
  std::string path;
  ASSERT_EQ(save_backup(MESSAGE_VIEW, image, path), 1);
  EXPECT_TRUE(messages.empty()) << messages[0];
  ASSERT_EQ(names_in(dir()).size(), 1u);
  std::string name = names_in(dir())[0];
  EXPECT_TRUE(is_stamped_name(name)) << name;
  EXPECT_EQ(path, dir() + "/" + name);
  EXPECT_EQ(radio_read(path), radio_image(image, image + RADIO_EEPROM_SIZE));
  // A radio's contents are the user's own business.
  EXPECT_EQ(mode_of(home + "/state/radioprog"), 0700u);
  EXPECT_EQ(mode_of(dir()), 0700u);
  EXPECT_EQ(mode_of(path) & 0077u, 0u);
}

// Where XDG_STATE_HOME says nothing usable, the home's .local/state is used.
TEST_F(Backup, StateDirectoryFallsBackToTheHome) {
  for (const char *value : {"", "relative/state"}) {
    SCOPED_TRACE(value);
    setenv("XDG_STATE_HOME", value, 1);
    EXPECT_EQ(backup_dir(), home + "/.local/state/radioprog/backups");
  }
  unsetenv("XDG_STATE_HOME");
  EXPECT_EQ(backup_dir(), home + "/.local/state/radioprog/backups");
}

TEST_F(Backup, BackupsInTheSameSecondGetNamesInTheirOrder) {
  std::vector<std::string> made;
  for (int i = 0; i < 3; ++i) {
    std::string path;
    image[0] = std::uint8_t(i);
    ASSERT_EQ(save_backup(MESSAGE_VIEW, image, path), 1);
    made.push_back(path);
  }
  std::vector<std::string> sorted = made;
  std::sort(sorted.begin(), sorted.end());
  // Sorted by name they stand in the order they were made (unless the
  // clock's second turned between them, which also keeps the order).
  EXPECT_EQ(sorted, made);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(radio_read(made[std::size_t(i)])[0], i);
}

TEST_F(Backup, OnlyTheNewestTwentyStayAndOtherFilesAreLeftAlone) {
  std::filesystem::create_directories(dir());
  std::vector<std::string> old;
  for (int day = 1; day <= 25; ++day) {
    char name[64];
    std::snprintf(name, sizeof name, "radio-2020-01-%02d_10-00-00.bin", day);
    std::ofstream(dir() + "/" + name) << "old";
    old.push_back(name);
  }
  for (const char *other : {"notes.txt", "radio-mine.bin", "radio-2020-01-01_10-00-00.bin.keep"})
    std::ofstream(dir() + "/" + other) << "mine";

  std::string path;
  ASSERT_EQ(save_backup(MESSAGE_VIEW, image, path), 1);

  std::vector<std::string> want(old.begin() + 5, old.end());  // the 20 newest old ones
  want.push_back(std::filesystem::path(path).filename());
  for (const char *other : {"notes.txt", "radio-mine.bin", "radio-2020-01-01_10-00-00.bin.keep"}) want.push_back(other);
  std::sort(want.begin(), want.end());
  EXPECT_EQ(names_in(dir()), want);
}

// With the clock set back (summer time ending) the new backup's name sorts
// before the newest ones; it still stays, and the oldest others go.
TEST_F(Backup, TheBackupJustMadeStaysWhenOthersHaveLaterNames) {
  std::filesystem::create_directories(dir());
  std::vector<std::string> later;
  for (int day = 1; day <= 25; ++day) {
    char name[64];
    std::snprintf(name, sizeof name, "radio-9999-01-%02d_10-00-00.bin", day);
    std::ofstream(dir() + "/" + name) << "later";
    later.push_back(name);
  }
  std::string path;
  ASSERT_EQ(save_backup(MESSAGE_VIEW, image, path), 1);
  std::vector<std::string> want(later.begin() + 5, later.end());
  want.insert(want.begin(), std::filesystem::path(path).filename());
  EXPECT_EQ(names_in(dir()), want);
  EXPECT_EQ(radio_read(path), radio_image(image, image + RADIO_EEPROM_SIZE));
}

// One radio programmed long ago keeps its backup however many others come
// after it: every backup of the last 30 days stays, and the newest 20 of
// the older ones.
TEST_F(Backup, BackupsOfTheLastThirtyDaysAllStayAndTwentyOlderOnes) {
  auto stamp = [](int days_ago, int n) {
    time_t t = time(nullptr) - time_t(days_ago) * 24 * 3600 + n;
    struct tm local {};
    localtime_r(&t, &local);
    char name[64];
    std::strftime(name, sizeof name, "radio-%Y-%m-%d_%H-%M-%S.bin", &local);
    return std::string(name);
  };
  const struct {
    int recent, old, old_kept;
  } cases[] = {{25, 3, 3}, {100, 100, 20}, {3, 30, 20}, {0, 25, 20}, {19, 20, 20}, {0, 0, 0}};
  for (const auto &c : cases) {
    std::filesystem::remove_all(dir());
    std::filesystem::create_directories(dir());
    std::vector<std::string> recent, old;
    for (int n = 0; n < c.recent; ++n) recent.push_back(stamp(29, n * 60));
    for (int n = 0; n < c.old; ++n) old.push_back(stamp(40, n * 60));
    for (const std::string &name : recent) std::ofstream(dir() + "/" + name) << "recent";
    for (const std::string &name : old) std::ofstream(dir() + "/" + name) << "old";

    std::string path;
    ASSERT_EQ(save_backup(MESSAGE_VIEW, image, path), 1);

    std::vector<std::string> want = recent;
    want.insert(want.end(), old.end() - c.old_kept, old.end());
    want.push_back(std::filesystem::path(path).filename());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(names_in(dir()), want) << c.recent << " recent, " << c.old << " old";
  }
}

// A second Write of the same radio keeps no second copy of what it held:
// the newest backup holds it already and is named.
TEST_F(Backup, TheSameImageIsNotKeptTwice) {
  std::string first, second, third;
  ASSERT_EQ(save_backup(MESSAGE_VIEW, image, first), 1);
  ASSERT_EQ(save_backup(MESSAGE_VIEW, image, second), 1);
  EXPECT_EQ(second, first);
  image[5] ^= 1;
  ASSERT_EQ(save_backup(MESSAGE_VIEW, image, third), 1);
  EXPECT_NE(third, first);
  EXPECT_EQ(names_in(dir()).size(), 2u);
  EXPECT_TRUE(messages.empty());
}

// A backup is written whole before it gets its name: a full disk leaves
// no short file to count among the kept ones.
TEST_F(Backup, AFullDiskLeavesNoShortBackup) {
  own_tmpfs disk("size=64k");
  if (!disk.why_not.empty()) GTEST_SKIP() << disk.why_not;
  setenv("XDG_STATE_HOME", disk.dir.c_str(), 1);
  std::filesystem::create_directories(dir_in(disk.dir));
  ASSERT_TRUE(disk.fill());
  std::string path;
  EXPECT_EQ(save_backup(MESSAGE_VIEW, image, path), 0);
  EXPECT_TRUE(path.empty());
  EXPECT_EQ(names_in(dir_in(disk.dir)), std::vector<std::string>{});
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_NE(messages[0].find("No space left on device"), std::string::npos) << messages[0];
  EXPECT_EQ(messages[1], "Backup Not Saved; Nothing Written");
}

TEST_F(Backup, FolderThatCannotBeMadeIsTold) {
  std::string blocker = home + "/file";
  std::ofstream(blocker) << "x";
  setenv("XDG_STATE_HOME", (blocker + "/state").c_str(), 1);
  std::string path;
  EXPECT_EQ(save_backup(MESSAGE_VIEW, image, path), 0);
  EXPECT_TRUE(path.empty());
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_NE(messages[0].find("Not a directory"), std::string::npos) << messages[0];
  EXPECT_NE(messages[0].find(blocker), std::string::npos) << messages[0];
  EXPECT_EQ(messages[1], "Backup Not Saved; Nothing Written");
}

struct image_case {
  const char *what;
  std::string content;  // empty: no such file
  bool directory;
  const char *why;
};

TEST_F(Backup, ImageFileMustBeExactly2048Bytes) {
  const image_case cases[] = {
      {"missing", "", false, "No such file or directory"},
      {"short", std::string(2047, 'x'), false, "not a 2048-byte EEPROM image"},
      {"long", std::string(2049, 'x'), false, "not a 2048-byte EEPROM image"},
      {"directory", "", true, "not a 2048-byte EEPROM image"},
      {"image", std::string(2048, '\x5A'), false, ""},
  };
  for (const image_case &c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = home + "/" + c.what;
    if (c.directory) std::filesystem::create_directory(path);
    if (!c.content.empty()) std::ofstream(path, std::ios::binary) << c.content;
    std::uint8_t got[RADIO_EEPROM_SIZE] = {};
    radio_result read = read_image_file(path.c_str(), got);
    EXPECT_EQ(read.ok(), c.why[0] == '\0');
    EXPECT_EQ(read.message, c.why);
    if (read.ok()) {
      EXPECT_EQ(got[2047], 0x5A);
    }
  }
}

// ----- reads that agree -----------------------------------------------------------

struct AgreedRead : ::testing::Test {
  radio_image image = radio_factory_image();
  emulator_state *radio = nullptr;
  std::optional<radio_connection> link;
  void SetUp() override {
    for (int i = 0; i < 256; ++i) image[std::size_t(i)] = std::uint8_t(i);
    radio = radio_attach(radio_create(image));
    ASSERT_NE(radio, nullptr);
    link.emplace(radio_connect_on(1));
    ASSERT_TRUE(link->taken());
  }
  void TearDown() override {
    link.reset();
    EXPECT_EQ(emulator_timing_violations(radio), 0);
  }
};

struct flip_case {
  const char *what;
  long flip_read, flip_every;
  int result;
  long reads;  // sequential reads made, counted by the bytes sent
};

TEST_F(AgreedRead, BelievesTwoReadsThatAgree) {
  const flip_case cases[] = {
      {"clean", 0, 0, 1, 2},
      {"first read flipped", 10, 0, 1, 3},
      {"second read flipped", 64 + 10, 0, 1, 3},
      {"every read flipped elsewhere", 10, 65, 0, 3},
  };
  for (const flip_case &c : cases) {
    SCOPED_TRACE(c.what);
    emulator_faults f;
    f.flip_read = c.flip_read;
    f.flip_every = c.flip_every;
    f.flip_mask = 0x40;
    emulator_set_faults(radio, f);
    std::uint8_t buf[64] = {};
    EXPECT_EQ(agreed_read(*link, buf, 0x000, 64), c.result);
    EXPECT_EQ(radio->sent, c.reads * 64);
    if (c.result) {
      EXPECT_EQ(radio_image(buf, buf + 64), radio_image(image.begin(), image.begin() + 64));
    }
  }
}

TEST_F(AgreedRead, FailsWithoutARadio) {
  emulator_faults f;
  f.no_device = true;
  emulator_set_faults(radio, f);
  std::uint8_t buf[16] = {};
  EXPECT_EQ(agreed_read(*link, buf, 0x300, 16), 0);
}

}  // namespace
