// Temporary files that a whole new file is written under before it takes
// its name, and the locks that say a file is being worked with.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <ctime>

#include "platform/file.h"
#include "platform/file_asked.h"

namespace {

constexpr char TEMPORARY_LETTERS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t TEMPORARY_TAIL = 6;
constexpr std::size_t NAME_KEPT = 200;  // of the target's name: the whole stays within NAME_MAX
constexpr int TEMPORARY_TRIES = 100;
constexpr int LOCK_TRIES = 100;

struct split_name {
  std::string dir;   // with its slash, or empty for the current directory
  std::string base;  // cut to NAME_KEPT
};

split_name split_target(const char *target) {
  std::string path = target;
  std::size_t slash = path.rfind('/');
  std::size_t at = slash == std::string::npos ? 0 : slash + 1;
  return {path.substr(0, at), path.substr(at).substr(0, NAME_KEPT)};
}

std::string temporary_prefix(const split_name &n) { return "." + n.base + "."; }

std::string random_tail() {
  unsigned char bytes[TEMPORARY_TAIL];
  if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
    // No entropy to be had: the name only has to be hard to guess, and
    // O_EXCL still refuses one that is taken.
    unsigned long long mix =
        static_cast<unsigned long long>(clock()) ^ (static_cast<unsigned long long>(getpid()) << 20);
    mix ^= reinterpret_cast<std::uintptr_t>(&mix);
    for (unsigned char &b : bytes) b = static_cast<unsigned char>(mix >>= 5);
  }
  std::string tail;
  for (unsigned char b : bytes) tail += TEMPORARY_LETTERS[b % (sizeof TEMPORARY_LETTERS - 1)];
  return tail;
}

bool is_temporary_of(const std::string &entry, const std::string &prefix) {
  if (entry.size() != prefix.size() + TEMPORARY_TAIL || entry.compare(0, prefix.size(), prefix) != 0) return false;
  return entry.find_first_not_of(TEMPORARY_LETTERS, prefix.size()) == std::string::npos;
}

// Only a file of this user's that no writer holds locked goes.
void remove_if_abandoned(const file_calls &fs, const std::string &path) {
  int fd = fs.open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0);
  if (fd < 0) return;
  struct stat st {};
  if (fs.fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() && fs.flock(fd, LOCK_EX | LOCK_NB) == 0)
    fs.unlink(path.c_str());
  fs.close(fd);
}

// The descriptor holds the lock of the file that path names now, not of
// one that another program renamed away meanwhile.
bool holds_named(const file_calls &fs, int fd, const char *path) {
  struct stat held {
  }, named{};
  return fs.fstat(fd, &held) == 0 && fs.stat(path, &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

}  // namespace

int file_create_temporary(const char *target, std::string &temporary) {
  const file_calls &fs = file_system();
  split_name n = split_target(target);
  for (int attempt = 0; attempt < TEMPORARY_TRIES; ++attempt) {
    temporary = n.dir + temporary_prefix(n) + random_tail();
    int fd = open_for_writing(temporary.c_str(), O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
    if (fd >= 0) {
      fs.flock(fd, LOCK_EX | LOCK_NB);
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  return -1;
}

void file_remove_stale_temporaries(const char *target) {
  const file_calls &fs = file_system();
  split_name n = split_target(target);
  std::string dir = n.dir.empty() ? "." : n.dir;
  std::string prefix = temporary_prefix(n);
  DIR *listing = fs.opendir(dir.c_str());
  if (listing == nullptr) return;
  std::vector<std::string> found;
  while (struct dirent *entry = fs.readdir(listing))
    if (is_temporary_of(entry->d_name, prefix)) found.push_back(n.dir + entry->d_name);
  fs.closedir(listing);
  for (const std::string &path : found) remove_if_abandoned(fs, path);
}

int file_take_mode(int fd, unsigned mode) {
  const file_calls &fs = file_system();
  mode_t mask = umask(0);
  umask(mask);
  return asked_done(true, [&] { return long{fs.fchmod(fd, mode & ~static_cast<unsigned>(mask))}; });
}

int file_rename_new(const char *from, const char *to) {
  const file_calls &fs = file_system();
  long result = asked(true, [&] { return long{fs.rename_noreplace(from, to)}; });
  if (result == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
  // A file system that cannot rename so: a second name, then the first goes.
  if (asked(true, [&] { return long{fs.link(from, to)}; }) < 0) return -1;
  fs.unlink(from);
  return 0;
}

int file_write_whole(const char *path, const void *data, std::size_t size, unsigned mode, bool replace) {
  std::string temporary;
  int fd = file_create_temporary(path, temporary);
  if (fd < 0) return 0;
  bool written =
      file_take_mode(fd, mode) == 0 && file_write(fd, data, size) == static_cast<long>(size) && file_sync(fd) == 0;
  int err = errno;
  if (file_close(fd) != 0 && written) {
    written = false;
    err = errno;
  }
  if (written && (replace ? file_rename(temporary.c_str(), path) : file_rename_new(temporary.c_str(), path)) == 0)
    return 1;
  if (written) err = errno;
  file_system().unlink(temporary.c_str());
  errno = err;
  return 0;
}

int file_lock_fd(int fd, bool wait) {
  const file_calls &fs = file_system();
  int operation = LOCK_EX | (wait ? 0 : LOCK_NB);
  return asked_done(false, [&] { return long{fs.flock(fd, operation)}; });
}

int file_lock(const char *path, bool wait) {
  const file_calls &fs = file_system();
  for (int attempt = 0; attempt < LOCK_TRIES; ++attempt) {
    // Never waits to open: a FIFO in the image's place is no radio.
    int fd = static_cast<int>(asked(false, [&] { return long{fs.open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC, 0)}; }));
    if (fd < 0) return -1;
    if (file_lock_fd(fd, wait) != 0) {
      int err = errno;
      fs.close(fd);
      errno = err;
      return -1;
    }
    if (holds_named(fs, fd, path)) return fd;
    fs.close(fd);  // replaced while we waited: the new file is the one to lock
  }
  errno = EAGAIN;
  return -1;
}
