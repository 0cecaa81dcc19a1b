#include "support/file_tree.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

#include "support/support.h"

void make_file(const std::string &path, const std::string &text) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0) << path;
  ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  close(fd);
}

void make_dir(const std::string &path) { ASSERT_EQ(mkdir(path.c_str(), 0755), 0) << path; }

void set_changed(const std::string &path, int year, int month, int day, int hour, int minute) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_isdst = -1;
  timespec times[2] = {{std::mktime(&tm), 0}, {std::mktime(&tm), 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

file_tree::file_tree() : root(make_temp_dir()), dir(root + "/") {
  make_file(dir + "alpha.eep");
  make_file(dir + "beta.EEP");
  make_file(dir + "notes.txt");
  make_file(dir + "README");
  make_file(dir + "name with spaces.eep");
  make_dir(dir + "sub");
  make_file(dir + "sub/inner.eep");
  make_dir(dir + "sub dir");
  make_file(dir + "sub dir/in space.eep");
  make_dir(dir + "v1.2");
  make_file(dir + "v1.2/versioned.eep");
}
