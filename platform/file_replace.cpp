// The pieces of writing a file in place of another: what a name is, its
// link, and a descriptor that is written without emptying anything first.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file.h"
#include "platform/file_asked.h"

file_kind file_kind_of(unsigned mode) {
  if (S_ISREG(mode)) return FILE_KIND_REGULAR;
  if (S_ISDIR(mode)) return FILE_KIND_DIRECTORY;
  if (S_ISLNK(mode)) return FILE_KIND_LINK;
  return FILE_KIND_OTHER;
}

int open_for_writing(const char *path, int flags, unsigned mode) {
  const file_calls &fs = file_system();
  return static_cast<int>(asked(true, [&] { return long{fs.open(path, O_WRONLY | O_CLOEXEC | flags, mode)}; }));
}

int file_lstat(const char *path, file_node *node) {
  const file_calls &fs = file_system();
  struct stat st {};
  if (asked(false, [&] { return long{fs.lstat(path, &st)}; }) < 0) return -1;
  node->kind = file_kind_of(st.st_mode);
  node->mode = static_cast<unsigned>(st.st_mode & 07777);
  node->owner = static_cast<unsigned>(st.st_uid);
  node->group = static_cast<unsigned>(st.st_gid);
  return 0;
}

int file_read_link(const char *path, std::string &target) {
  const file_calls &fs = file_system();
  target.clear();
  std::string text(256, '\0');
  for (;;) {
    long n = asked(false, [&] { return fs.readlink(path, text.data(), text.size()); });
    if (n < 0) return 0;
    if (static_cast<std::size_t>(n) < text.size()) {
      target.assign(text.data(), static_cast<std::size_t>(n));
      return 1;
    }
    text.resize(text.size() * 2);  // it may have been cut: read again with more room
  }
}

int file_link_may_be_followed(const char *path) {
  const file_calls &fs = file_system();
  struct stat link {
  }, dir{};
  std::string name = path;
  std::size_t slash = name.rfind('/');
  // "dir/." is the directory itself, wherever its own links lead.
  std::string parent = slash == std::string::npos ? "." : name.substr(0, slash + 1) + ".";
  if (fs.lstat(path, &link) != 0 || fs.stat(parent.c_str(), &dir) != 0) return 1;
  bool shared = (dir.st_mode & S_ISVTX) != 0 && (dir.st_mode & S_IWOTH) != 0;
  return !shared || link.st_uid == geteuid() || link.st_uid == dir.st_uid ? 1 : 0;
}

int file_create_new(const char *path, unsigned mode) { return open_for_writing(path, O_CREAT | O_EXCL, mode); }

int file_open_existing(const char *path) { return open_for_writing(path, 0, 0); }

int file_reserve(int fd, long long size) {
  const file_calls &fs = file_system();
  // The size stays as it is: a failure must leave the old file unchanged.
  long result = asked(true, [&] { return long{fs.fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size)}; });
  if (result < 0 && (errno == EOPNOTSUPP || errno == ENOSYS || errno == EINVAL)) return 0;
  return result < 0 ? -1 : 0;
}

int file_truncate(int fd, long long size) {
  const file_calls &fs = file_system();
  return asked_done(true, [&] { return long{fs.ftruncate(fd, size)}; });
}

int file_sync(int fd) {
  const file_calls &fs = file_system();
  return asked_done(true, [&] { return long{fs.fsync(fd)}; });
}

int file_take_attributes(int fd, const file_node *node) {
  const file_calls &fs = file_system();
  // Owner and group first: changing them clears the set-user-ID bits that
  // the mode then puts back. Only root may give a file away; a plain user
  // may still give it one of his own groups.
  const unsigned NO_ID = static_cast<unsigned>(-1);
  const unsigned owners[] = {node->owner, NO_ID};
  const unsigned groups[] = {NO_ID, node->group};
  for (int i = 0; i < 2; ++i) {
    long owned = asked(true, [&] { return long{fs.fchown(fd, owners[i], groups[i])}; });
    if (owned < 0 && errno != EPERM) return -1;
  }
  return asked_done(true, [&] { return long{fs.fchmod(fd, node->mode)}; });
}
