// The platform's file calls and their device-error handler: which errors
// ask, with which number and answers, and what each answer does. Real
// device errors where the machine has them (/dev/full, /proc/self/mem),
// injected ones for the rest.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <set>
#include <string>
#include <vector>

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
