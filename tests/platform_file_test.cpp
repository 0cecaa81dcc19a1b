// The platform's file calls and their device-error handler: which errors
// ask, with which number and answers, and what each answer does. Real
// device errors where the machine has them (/dev/full, /proc/self/mem),
// injected ones for the rest.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "models/file_model.h"
#include "platform/file.h"
#include "stdpanel/stdpanel.h"
#include "support/screen.h"
#include "support/support.h"
#include "support/waiting.h"
#include "tuix/tuix.h"

namespace {

struct question {
  int error;
  int flags;
};
std::vector<question> asked;
std::deque<int> answers;  // given in turn; Fail when none is left

int scripted_handler(int error, int ax, int, int) {
  asked.push_back({error, (ax >> 8) & 0xFF});
  errno = EBADF;  // a handler may disturb errno; the caller must not see it
  int answer = DEVICE_FAIL;
  if (!answers.empty()) {
    answer = answers.front();
    answers.pop_front();
  }
  return hardresume(answer);
}

int silent_handler(int, int, int, int) { return DEVICE_RETRY; }  // never answers

struct PlatformFileTest : ::testing::Test {
  std::string dir = make_temp_dir();
  void SetUp() override {
    asked.clear();
    answers.clear();
    harderr(scripted_handler);
  }
  void TearDown() override {
    harderr(nullptr);
    file_inject_errors(0, 0);
  }
  std::string path(const char *name) { return dir + "/" + name; }
  void make_file(const char *name, const std::string &text) {
    ASSERT_EQ(file_write_all(path(name).c_str(), text.data(), text.size()), 1);
  }
};

constexpr int RW = DEVICE_ALLOW_RETRY | DEVICE_ALLOW_FAIL;

struct number_case {
  int err;
  int reading;
  int writing;
};

TEST(DeviceErrorNumber, DeviceFaultsAgainstOrdinaryFailures) {
  const number_case cases[] = {
      {EROFS, 0, 0},          {ENOMEDIUM, 2, 2}, {ENXIO, 2, 2},    {ENODEV, 2, 2},      {EMEDIUMTYPE, 7, 7},
      {EIO, 11, 10},          {ENOSPC, 12, 10},  {EDQUOT, 12, 10}, {ETIMEDOUT, 12, 12}, {EREMOTEIO, 12, 12},
      {ENOENT, -1, -1},       {EACCES, -1, -1},  {EPERM, -1, -1},  {EISDIR, -1, -1},    {EEXIST, -1, -1},
      {ENAMETOOLONG, -1, -1}, {EINVAL, -1, -1},
  };
  for (const number_case &c : cases) {
    SCOPED_TRACE(c.err);
    EXPECT_EQ(device_error_number(c.err, false), c.reading);
    EXPECT_EQ(device_error_number(c.err, true), c.writing);
  }
}

TEST_F(PlatformFileTest, WriteAllAndReadAllKeepEveryByte) {
  std::string text = "line 1\r\nline 2\r\n\x1A";
  text += std::string(20000, 'x');
  make_file("a.txt", text);
  std::string back;
  ASSERT_EQ(file_read_all(path("a.txt").c_str(), back), 1);
  EXPECT_EQ(back, text);
  EXPECT_TRUE(asked.empty());
}

TEST_F(PlatformFileTest, OrdinaryFailuresAreNotDeviceErrors) {
  std::string back;
  EXPECT_EQ(file_read_all(path("missing").c_str(), back), 0);
  EXPECT_EQ(errno, ENOENT);
  file_inject_errors(EACCES, 1);
  EXPECT_EQ(file_open(path("missing").c_str(), FILE_CREATE), -1);
  EXPECT_EQ(errno, EACCES);
  EXPECT_EQ(file_opendir(path("missing").c_str()), nullptr);
  EXPECT_EQ(errno, ENOENT);
  file_info info{};
  EXPECT_EQ(file_stat(path("missing").c_str(), &info), -1);
  EXPECT_TRUE(asked.empty());
}

TEST_F(PlatformFileTest, RetryRunsTheReadAgain) {
  make_file("a.txt", "HB-731");
  int fd = file_open(path("a.txt").c_str(), FILE_READ);
  ASSERT_GE(fd, 0);
  file_inject_errors(EIO, 1);
  answers = {DEVICE_RETRY};
  char buf[16] = {};
  EXPECT_EQ(file_read(fd, buf, sizeof buf), 6);
  EXPECT_STREQ(buf, "HB-731");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].error, DEVICE_READ_FAULT);
  EXPECT_EQ(asked[0].flags, RW);
  EXPECT_EQ(file_close(fd), 0);
}

TEST_F(PlatformFileTest, FailReturnsTheFailureWithItsErrno) {
  make_file("a.txt", "HB-731");
  int fd = file_open(path("a.txt").c_str(), FILE_READ);
  file_inject_errors(ENOMEDIUM, 1);
  answers = {DEVICE_FAIL};
  char buf[16];
  EXPECT_EQ(file_read(fd, buf, sizeof buf), -1);
  EXPECT_EQ(errno, ENOMEDIUM);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].error, DEVICE_NOT_READY);
  file_close(fd);
}

TEST_F(PlatformFileTest, WritesAreNeverIgnored) {
  int fd = file_open(path("out.txt").c_str(), FILE_CREATE);
  ASSERT_GE(fd, 0);
  file_inject_errors(EIO, 2);
  answers = {DEVICE_RETRY, DEVICE_IGNORE};  // Ignore is not allowed: it counts as Fail
  EXPECT_EQ(file_write(fd, "abc", 3), -1);
  EXPECT_EQ(errno, EIO);
  ASSERT_EQ(asked.size(), 2u);
  for (const question &q : asked) {
    EXPECT_EQ(q.error, DEVICE_WRITE_FAULT);
    EXPECT_EQ(q.flags, RW | DEVICE_WRITING);
  }
  EXPECT_EQ(file_close(fd), 0);
}

// Files the program makes on its own open only as regular files: nothing
// else is opened at all, so no FIFO can hang it and no device take its
// bytes, and a link is followed only where that is asked for.
TEST_F(PlatformFileTest, OnlyARegularFileIsOpenedAsOne) {
  make_file("report", "kept");
  ASSERT_EQ(symlink(path("report").c_str(), path("link").c_str()), 0);
  ASSERT_EQ(mkfifo(path("fifo").c_str(), 0644), 0);
  ASSERT_EQ(mkdir(path("dir").c_str(), 0755), 0);
  struct open_case {
    const char *name;
    file_mode mode;
    bool opens;
    file_kind kind;
  };
  const open_case cases[] = {
      {"report", FILE_READ, true, FILE_KIND_REGULAR},   {"report", FILE_READ_NOFOLLOW, true, FILE_KIND_REGULAR},
      {"link", FILE_READ, true, FILE_KIND_REGULAR},     {"link", FILE_READ_NOFOLLOW, false, FILE_KIND_LINK},
      {"link", FILE_CREATE, false, FILE_KIND_LINK},     {"fifo", FILE_READ, false, FILE_KIND_OTHER},
      {"fifo", FILE_CREATE, false, FILE_KIND_OTHER},    {"dir", FILE_READ_NOFOLLOW, false, FILE_KIND_DIRECTORY},
      {"dir", FILE_CREATE, false, FILE_KIND_DIRECTORY}, {"missing", FILE_READ, false, FILE_KIND_REGULAR},
  };
  for (const open_case &c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.mode));
    file_kind kind = FILE_KIND_OTHER;
    int fd = file_open_regular(path(c.name).c_str(), c.mode, &kind);
    EXPECT_EQ(fd >= 0, c.opens);
    EXPECT_EQ(kind, c.kind);
    if (fd >= 0) file_close(fd);
  }
  if (access("/dev/null", F_OK) == 0) {
    file_kind kind = FILE_KIND_REGULAR;
    EXPECT_LT(file_open_regular("/dev/null", FILE_CREATE, &kind), 0);
    EXPECT_EQ(kind, FILE_KIND_OTHER);
  }
  // What was refused is as it was; a new file is made, an old one emptied.
  std::string text;
  ASSERT_EQ(file_read_all(path("report").c_str(), text), 1);
  EXPECT_EQ(text, "kept");
  for (const char *name : {"new", "report"}) {
    int fd = file_open_regular(path(name).c_str(), FILE_CREATE);
    ASSERT_GE(fd, 0) << name;
    EXPECT_EQ(file_write(fd, "x", 1), 1);
    file_close(fd);
    ASSERT_EQ(file_read_all(path(name).c_str(), text), 1);
    EXPECT_EQ(text, "x") << name;
  }
  EXPECT_TRUE(asked.empty());
}

TEST_F(PlatformFileTest, CreatingOnAReadOnlyFileSystemIsWriteProtect) {
  file_inject_errors(EROFS, 1);
  answers = {DEVICE_RETRY};
  int fd = file_open(path("out.txt").c_str(), FILE_CREATE);
  EXPECT_GE(fd, 0);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].error, DEVICE_WRITE_PROTECT);
  EXPECT_EQ(asked[0].flags, RW | DEVICE_WRITING);
  file_close(fd);
}

TEST_F(PlatformFileTest, ClosingAfterWritingCanOnlyFailAndTheDescriptorIsGone) {
  int fd = file_open(path("out.txt").c_str(), FILE_CREATE);
  ASSERT_EQ(file_write(fd, "abc", 3), 3);
  file_inject_errors(EIO, 1);
  answers = {DEVICE_IGNORE};
  EXPECT_EQ(file_close(fd), -1) << "written data may be lost: never reported as done";
  EXPECT_EQ(errno, EIO);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].error, DEVICE_WRITE_FAULT);
  EXPECT_EQ(asked[0].flags, DEVICE_ALLOW_FAIL | DEVICE_WRITING);
  EXPECT_EQ(fcntl(fd, F_GETFD), -1);
}

TEST_F(PlatformFileTest, ClosingAfterReadingMayBeIgnored) {
  make_file("a.txt", "x");
  for (int answer : {DEVICE_IGNORE, DEVICE_FAIL}) {
    int fd = file_open(path("a.txt").c_str(), FILE_READ);
    asked.clear();
    file_inject_errors(EIO, 1);
    answers = {answer};
    EXPECT_EQ(file_close(fd), answer == DEVICE_IGNORE ? 0 : -1);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].flags, DEVICE_ALLOW_IGNORE | DEVICE_ALLOW_FAIL);
    EXPECT_EQ(fcntl(fd, F_GETFD), -1);
  }
}

TEST_F(PlatformFileTest, ADirectoryListingGoesOnAfterRetry) {
  make_file("a.txt", "1");
  make_file("b.txt", "2");
  file_dir *d = file_opendir(dir.c_str());
  ASSERT_NE(d, nullptr);
  file_inject_errors(EIO, 1);
  answers = {DEVICE_RETRY};
  std::set<std::string> names;
  const char *name = nullptr;
  int result;
  while ((result = file_readdir(d, &name)) == 1) names.insert(name);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(names, (std::set<std::string>{".", "..", "a.txt", "b.txt"}));
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].error, DEVICE_READ_FAULT);
  EXPECT_EQ(file_closedir(d), 0);
}

TEST_F(PlatformFileTest, AFailedDirectoryReadIsNotTheEndOfTheListing) {
  file_dir *d = file_opendir(dir.c_str());
  file_inject_errors(ETIMEDOUT, 1);
  const char *name = nullptr;
  EXPECT_EQ(file_readdir(d, &name), -1);
  EXPECT_EQ(errno, ETIMEDOUT);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].error, DEVICE_GENERAL_FAILURE);
  file_closedir(d);
}

TEST_F(PlatformFileTest, InterruptedCallsAreRunAgainWithoutAsking) {
  make_file("a.txt", "abc");
  file_inject_errors(EINTR, 3);
  std::string back;
  EXPECT_EQ(file_read_all(path("a.txt").c_str(), back), 1);
  EXPECT_EQ(back, "abc");
  EXPECT_TRUE(asked.empty());
}

TEST_F(PlatformFileTest, WithoutAHandlerADeviceErrorIsAnOrdinaryFailure) {
  harderr(nullptr);
  make_file("a.txt", "abc");
  file_inject_errors(EIO, 1);
  std::string back;
  EXPECT_EQ(file_read_all(path("a.txt").c_str(), back), 0);
  EXPECT_EQ(errno, EIO);
}

TEST_F(PlatformFileTest, AHandlerThatGivesNoAnswerFailsTheCall) {
  harderr(silent_handler);
  make_file("a.txt", "abc");
  file_inject_errors(EIO, 1);
  std::string back;
  EXPECT_EQ(file_read_all(path("a.txt").c_str(), back), 0);
}

TEST_F(PlatformFileTest, StatAndSeek) {
  make_file("a.txt", "0123456789");
  file_info info{};
  ASSERT_EQ(file_stat(path("a.txt").c_str(), &info), 0);
  EXPECT_EQ(info.size, 10);
  EXPECT_EQ(info.is_directory, 0);
  ASSERT_EQ(file_stat(dir.c_str(), &info), 0);
  EXPECT_EQ(info.is_directory, 1);
  int fd = file_open(path("a.txt").c_str(), FILE_READ);
  EXPECT_EQ(file_seek(fd, 7), 7);
  char buf[4] = {};
  EXPECT_EQ(file_read(fd, buf, 3), 3);
  EXPECT_STREQ(buf, "789");
  file_close(fd);
}

TEST_F(PlatformFileTest, NoFollowModeRefusesASymbolicLink) {
  make_file("a.txt", "HB-731");
  ASSERT_EQ(symlink(path("a.txt").c_str(), path("link").c_str()), 0);
  int fd = file_open(path("link").c_str(), FILE_READ);
  EXPECT_GE(fd, 0) << "the plain mode follows";
  file_close(fd);
  EXPECT_EQ(file_open(path("link").c_str(), FILE_READ_NOFOLLOW), -1);
  EXPECT_EQ(errno, ELOOP);
  fd = file_open(path("a.txt").c_str(), FILE_READ_NOFOLLOW);
  ASSERT_GE(fd, 0);
  char buf[16] = {};
  EXPECT_EQ(file_read(fd, buf, sizeof buf), 6);
  EXPECT_EQ(file_write(fd, "x", 1), -1) << "reading only";
  EXPECT_EQ(file_close(fd), 0);
  EXPECT_TRUE(asked.empty());
}

TEST_F(PlatformFileTest, RenameReplacesAndRemoveTakesOnlyFiles) {
  make_file("EEP.CFG", "old");
  make_file("EEP.CFG.new", "new");
  EXPECT_EQ(file_rename(path("EEP.CFG.new").c_str(), path("EEP.CFG").c_str()), 0);
  std::string back;
  EXPECT_EQ(file_read_all(path("EEP.CFG").c_str(), back), 1);
  EXPECT_EQ(back, "new");
  EXPECT_EQ(access(path("EEP.CFG.new").c_str(), F_OK), -1);
  EXPECT_EQ(file_rename(path("EEP.CFG.new").c_str(), path("EEP.CFG").c_str()), -1);
  EXPECT_EQ(errno, ENOENT);

  EXPECT_EQ(file_remove(path("EEP.CFG").c_str()), 0);
  EXPECT_EQ(access(path("EEP.CFG").c_str(), F_OK), -1);
  EXPECT_EQ(file_remove(path("EEP.CFG").c_str()), -1);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(file_remove(dir.c_str()), -1);
  EXPECT_EQ(access(dir.c_str(), F_OK), 0) << "a directory is never removed";
  EXPECT_TRUE(asked.empty());
}

// Both change the directory: a device error there is a write fault.
TEST_F(PlatformFileTest, RenameAndRemoveAskAboutDeviceErrors) {
  make_file("a", "1");
  file_inject_errors(EIO, 1);
  answers = {DEVICE_RETRY};
  EXPECT_EQ(file_rename(path("a").c_str(), path("b").c_str()), 0);
  file_inject_errors(EIO, 1);
  answers = {DEVICE_FAIL};
  EXPECT_EQ(file_remove(path("b").c_str()), -1);
  EXPECT_EQ(errno, EIO);
  EXPECT_EQ(access(path("b").c_str(), F_OK), 0);
  ASSERT_EQ(asked.size(), 2u);
  for (const question &q : asked) {
    EXPECT_EQ(q.error, DEVICE_WRITE_FAULT);
    EXPECT_EQ(q.flags, RW | DEVICE_WRITING);
  }
}

// Nothing of the file layer reaches the file system but through its calls:
// with every one refused, each operation fails and the directory stays as
// it was.
TEST_F(PlatformFileTest, EveryOperationGoesThroughTheFileCalls) {
  make_file("a.txt", "kept");
  make_file(".a.txt.ABCDEF", "stale");  // a temporary that a killed writer left
  ASSERT_EQ(symlink("a.txt", path("link").c_str()), 0);
  const std::string a = path("a.txt");
  std::string text;
  std::string temporary;
  file_node node{};
  std::vector<file_entry> entries;
  char cwd[4096];
  file_inject_errors(EACCES, 1 << 30);
  const struct {
    const char *what;
    bool done;
  } cases[] = {
      {"open", file_open(a.c_str(), FILE_READ) >= 0},
      {"read whole", file_read_all(a.c_str(), text) == 1},
      {"write whole", file_write_whole(path("new").c_str(), "x", 1, 0644) == 1},
      {"temporary", file_create_temporary(a.c_str(), temporary) >= 0},
      {"lock", file_lock(a.c_str()) >= 0},
      {"list", file_list_dir(dir.c_str(), entries) == FILE_LISTED},
      {"is a directory", file_is_dir(dir.c_str()) == 1},
      {"free space", file_free_bytes(dir.c_str()) >= 0},
      {"current directory", file_current_dir(cwd, sizeof cwd) == 1},
      {"node", file_lstat(a.c_str(), &node) == 0},
      {"link", file_read_link(path("link").c_str(), text) == 1},
      {"regular", file_open_regular(a.c_str(), FILE_READ) >= 0},
      {"input", file_open_input(a.c_str(), true) >= 0},
      {"rename", file_rename(a.c_str(), path("b").c_str()) == 0},
      {"rename new", file_rename_new(a.c_str(), path("b").c_str()) == 0},
      {"remove", file_remove(a.c_str()) == 0},
  };
  file_remove_stale_temporaries(a.c_str());
  file_inject_errors(0, 0);
  for (const auto &c : cases) EXPECT_FALSE(c.done) << c.what;
  std::set<std::string> names;
  for (const auto &e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{".a.txt.ABCDEF", "a.txt", "link"}));
  EXPECT_TRUE(asked.empty());
}

// Real device errors.

TEST_F(PlatformFileTest, AFullDeviceAsksWithWriteFault) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  answers = {DEVICE_RETRY, DEVICE_FAIL};
  EXPECT_EQ(file_write_all("/dev/full", "abc", 3), 0);
  EXPECT_EQ(errno, ENOSPC);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].error, DEVICE_WRITE_FAULT);
  EXPECT_EQ(asked[0].flags, RW | DEVICE_WRITING);
}

TEST_F(PlatformFileTest, AnUnreadableDeviceAsksWithReadFault) {
  // Address 0 of our own memory is never mapped: the kernel answers EIO.
  int fd = open("/proc/self/mem", O_RDONLY);
  if (fd < 0) GTEST_SKIP() << "no /proc/self/mem";
  char byte;
  EXPECT_EQ(file_read(fd, &byte, 1), -1);
  EXPECT_EQ(errno, EIO);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].error, DEVICE_READ_FAULT);
  close(fd);
}

// Answers that may not be given, and Abort.

TEST(DeviceErrorAnswers, ANotAllowedAnswerFailsWhereFailIsAllowed) {
  harderr(scripted_handler);
  answers = {DEVICE_RETRY};
  EXPECT_EQ(device_error(DEVICE_GENERAL_FAILURE, DEVICE_ALLOW_FAIL), DEVICE_FAIL);
}

TEST(DeviceErrorAnswers, AbortEndsTheProgramWithStatus2) {
  EXPECT_EXIT(hardresume(DEVICE_ABORT), ::testing::ExitedWithCode(2), "");
  harderr(scripted_handler);
  EXPECT_EXIT(
      {
        answers = {DEVICE_FAIL};
        device_error(DEVICE_GENERAL_FAILURE, DEVICE_ALLOW_RETRY);
      },
      ::testing::ExitedWithCode(2), "");
}

// The critical-error panel as the installed handler, answering on the screen
// while the read waits.

struct PanelHandlerTest : PlatformFileTest {
  void SetUp() override {
    PlatformFileTest::SetUp();
    open_test_screen();
    exploding_boxes = 0;
    harderr(cerror_panel);
  }
  void TearDown() override {
    PlatformFileTest::TearDown();
    console_close();
  }
};

TEST_F(PanelHandlerTest, RetryOnThePanelReadsTheFile) {
  make_file("a.txt", "HB-731");
  file_inject_errors(EIO, 1);
  when_waiting([] {
    EXPECT_EQ(screen_text(9, 30, 18), "Critical Error #11");
    EXPECT_EQ(screen_text(10, 33, 12), "\"Read Fault\"");
    EXPECT_EQ(screen_text(12, 23, 8), std::string(8, ' ')) << "no Ignore for a read";
    queue_keys({KEY_ENTER});  // the focus is on Retry
  });
  std::string back;
  EXPECT_EQ(file_read_all(path("a.txt").c_str(), back), 1);
  EXPECT_EQ(back, "HB-731");
  EXPECT_EQ(dialog_level, 0);
}

TEST_F(PanelHandlerTest, CancelOnThePanelFailsTheWrite) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  when_waiting([] {
    EXPECT_EQ(screen_text(10, 32, 13), "\"Write Fault\"");
    queue_keys({KEY_ESC});
  });
  EXPECT_EQ(file_write_all("/dev/full", "abc", 3), 0);
  EXPECT_EQ(errno, ENOSPC);
}

}  // namespace

// ===== Temporary files, bounded input, locks ==================================

namespace {

std::vector<std::string> hidden_in(const std::string &dir) {
  std::vector<std::string> names;
  for (const auto &e : std::filesystem::directory_iterator(dir))
    if (e.path().filename().string()[0] == '.') names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

// Made new beside the target, private, under a name no one can guess: a
// name planted in advance (a link, a file) is never written through.
TEST_F(PlatformFileTest, TemporaryFilesAreNewPrivateAndUnguessable) {
  ::umask(022);
  std::set<std::string> names;
  for (int i = 0; i < 20; ++i) {
    std::string temporary;
    int fd = file_create_temporary(path("table.chn").c_str(), temporary);
    ASSERT_GE(fd, 0);
    struct stat st {};
    ASSERT_EQ(fstat(fd, &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(temporary.rfind(dir + "/.table.chn.", 0), 0u) << temporary;
    EXPECT_EQ(temporary.size(), (dir + "/.table.chn.").size() + 6);
    names.insert(temporary);
    file_close(fd);
  }
  EXPECT_EQ(names.size(), 20u);
  // Written whole with the mode asked for (less the mask), and nothing left.
  ASSERT_EQ(file_write_whole(path("EEP.CFG").c_str(), "LPT2", 4, 0666), 1);
  struct stat st {};
  ASSERT_EQ(stat(path("EEP.CFG").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  // Without replacing, a name that is taken stays as it was.
  EXPECT_EQ(file_write_whole(path("EEP.CFG").c_str(), "LPT3", 4, 0666, false), 0);
  EXPECT_EQ(errno, EEXIST);
  std::string text;
  ASSERT_EQ(file_read_all(path("EEP.CFG").c_str(), text), 1);
  EXPECT_EQ(text, "LPT2");
  for (const std::string &name : names) file_remove(name.c_str());
  EXPECT_EQ(hidden_in(dir), std::vector<std::string>{});
}

// What a killed writer left goes; a writer still at work (holding its
// lock), another file's temporaries and files of other names stay.
TEST_F(PlatformFileTest, StaleTemporariesOfAFileAreRemoved) {
  std::string killed, busy, other;
  file_close(file_create_temporary(path("a.chn").c_str(), killed));
  int working = file_create_temporary(path("a.chn").c_str(), busy);
  ASSERT_GE(working, 0);
  file_close(file_create_temporary(path("b.chn").c_str(), other));
  make_file(".a.chn.notes", "mine");
  make_file(".a.chn.12345", "mine");  // five letters: no temporary of ours

  // The test's own process holds the busy one's lock: a second process
  // looks, as the next save would.
  pid_t child = fork();
  if (child == 0) {
    file_remove_stale_temporaries(path("a.chn").c_str());
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  file_close(working);

  std::vector<std::string> want = {".a.chn.12345", ".a.chn.notes", busy.substr(dir.size() + 1),
                                   other.substr(dir.size() + 1)};
  std::sort(want.begin(), want.end());
  EXPECT_EQ(hidden_in(dir), want);
}

TEST_F(PlatformFileTest, InputFilesAreReadOnlyAsFarAsAsked) {
  make_file("big", std::string(100000, 'x'));
  int fd = file_open_input(path("big").c_str(), false);
  ASSERT_GE(fd, 0);
  std::string text;
  EXPECT_EQ(file_read_upto(fd, text, 1000), 1);
  EXPECT_EQ(text.size(), 1001u);  // one byte more tells it is larger
  file_close(fd);

  // A device never; a FIFO only where pipes are taken.
  file_kind kind = FILE_KIND_REGULAR;
  EXPECT_LT(file_open_input("/dev/zero", true, &kind), 0);
  EXPECT_EQ(kind, FILE_KIND_OTHER);
  ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
  EXPECT_LT(file_open_input(path("fifo").c_str(), false, &kind), 0);
  EXPECT_EQ(kind, FILE_KIND_OTHER);
  pid_t writer = fork();
  if (writer == 0) {
    int w = open(path("fifo").c_str(), O_WRONLY);
    ssize_t n = write(w, "piped", 5);
    _exit(n == 5 ? 0 : 1);
  }
  fd = file_open_input(path("fifo").c_str(), true);
  ASSERT_GE(fd, 0);
  text.clear();
  EXPECT_EQ(file_read_upto(fd, text, 1000), 1);
  EXPECT_EQ(text, "piped");
  file_close(fd);
  int status = 0;
  waitpid(writer, &status, 0);
}

// One program at a time: a second one is refused at once, or waits when
// it asks to; the lock goes with the descriptor.
TEST_F(PlatformFileTest, ALockIsHeldAgainstOtherProgramsUntilClosed) {
  make_file("radio.eep", "image");
  int lock = file_lock(path("radio.eep").c_str());
  ASSERT_GE(lock, 0);
  auto other_program_locks = [this] {
    pid_t child = fork();
    if (child == 0) {
      int fd = file_lock(path("radio.eep").c_str());
      _exit(fd >= 0 ? 0 : errno == EWOULDBLOCK ? 1 : 2);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WEXITSTATUS(status);
  };
  EXPECT_EQ(other_program_locks(), 1);
  file_close(lock);
  EXPECT_EQ(other_program_locks(), 0);
  EXPECT_LT(file_lock(path("none").c_str()), 0);
  EXPECT_EQ(errno, ENOENT);
}

// The kernel's rule for links in sticky world-writable directories, which
// a program following links by hand must keep too.
TEST_F(PlatformFileTest, LinksInSharedDirectoriesAreFollowedOnlyWhereTheKernelWould) {
  if (geteuid() != 0) GTEST_SKIP() << "planting another user's link needs root";
  ASSERT_EQ(chmod(dir.c_str(), 01777), 0);
  constexpr uid_t OTHER = 65534;
  struct link_case {
    const char *name;
    uid_t owner;
    mode_t dir_mode;
    int followed;
  };
  const link_case cases[] = {
      {"mine", 0, 01777, 1},
      {"others", OTHER, 01777, 0},
      {"not sticky", OTHER, 0777, 1},
      {"not shared", OTHER, 01755, 1},
  };
  for (const link_case &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(chmod(dir.c_str(), c.dir_mode), 0);
    std::string link = path("link");
    unlink(link.c_str());
    ASSERT_EQ(symlink("target", link.c_str()), 0);
    ASSERT_EQ(lchown(link.c_str(), c.owner, c.owner), 0);
    EXPECT_EQ(file_link_may_be_followed(link.c_str()), c.followed);
  }
  // The directory's owner may place links there for everyone.
  ASSERT_EQ(chmod(dir.c_str(), 01777), 0);
  ASSERT_EQ(chown(dir.c_str(), OTHER, OTHER), 0);
  EXPECT_EQ(file_link_may_be_followed(path("link").c_str()), 1);
}
