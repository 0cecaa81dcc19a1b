// Opening nothing but a regular file (or, for input the user names, a
// pipe), and reading a file no further than a limit.
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>

#include "platform/file.h"
#include "platform/file_asked.h"

namespace {

// A descriptor that turned out to be the wrong kind of file goes.
int refuse_opened(const file_calls &fs, int fd) {
  fs.close(fd);
  errno = EINVAL;
  return -1;
}

}  // namespace

int file_open_regular(const char *path, file_mode mode, file_kind *kind) {
  const file_calls &fs = file_system();
  file_kind seen = FILE_KIND_REGULAR;
  if (kind == nullptr) kind = &seen;
  *kind = FILE_KIND_REGULAR;
  bool follow = mode == FILE_READ;
  bool creating = mode == FILE_CREATE;
  // Looked at before opening, so that a FIFO or a device is never opened
  // at all: opening one may wait for a writer, or rewind a tape.
  struct stat st {};
  long looked = asked(false, [&] { return long{follow ? fs.stat(path, &st) : fs.lstat(path, &st)}; });
  if (looked == 0 && !S_ISREG(st.st_mode)) {
    *kind = file_kind_of(st.st_mode);
    errno = EINVAL;
    return -1;
  }
  if (looked < 0 && !(creating && errno == ENOENT)) return -1;
  // What is opened may still have been swapped meanwhile: no link is
  // followed where none may be, no open waits, and the descriptor is
  // looked at again before anything is emptied.
  int flags = (creating ? O_WRONLY | O_CREAT : O_RDONLY) | O_NONBLOCK | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW);
  int fd = static_cast<int>(asked(creating, [&] { return long{fs.open(path, flags, 0666)}; }));
  if (fd < 0) {
    if (errno == ELOOP && !follow) *kind = FILE_KIND_LINK;
    if (errno == ENXIO) *kind = FILE_KIND_OTHER;  // a FIFO nobody reads
    return -1;
  }
  bool known = fs.fstat(fd, &st) == 0;
  if (!known || !S_ISREG(st.st_mode)) {
    *kind = known ? file_kind_of(st.st_mode) : FILE_KIND_OTHER;
    return refuse_opened(fs, fd);
  }
  fs.fcntl(fd, F_SETFL, fs.fcntl(fd, F_GETFL, 0) & ~O_NONBLOCK);
  if (creating && file_truncate(fd, 0) != 0) {
    int err = errno;
    fs.close(fd);
    errno = err;
    return -1;
  }
  return fd;
}

int file_open_input(const char *path, bool pipes, file_kind *kind) {
  const file_calls &fs = file_system();
  file_kind seen = FILE_KIND_REGULAR;
  if (kind == nullptr) kind = &seen;
  *kind = FILE_KIND_REGULAR;
  struct stat st {};
  if (asked(false, [&] { return long{fs.stat(path, &st)}; }) < 0) return -1;
  if (!(pipes && S_ISFIFO(st.st_mode))) return file_open_regular(path, FILE_READ, kind);
  int fd = static_cast<int>(asked(false, [&] { return long{fs.open(path, O_RDONLY | O_CLOEXEC, 0)}; }));
  // Swapped for something else meanwhile: nothing but a pipe is read here.
  if (fd >= 0 && (fs.fstat(fd, &st) != 0 || !S_ISFIFO(st.st_mode))) {
    *kind = FILE_KIND_OTHER;
    return refuse_opened(fs, fd);
  }
  return fd;
}

int file_read_upto(int fd, std::string &text, std::size_t limit) {
  char chunk[8192];
  while (text.size() <= limit) {
    std::size_t want = std::min(sizeof chunk, limit + 1 - text.size());
    long n = file_read(fd, chunk, want);
    if (n < 0) return 0;
    if (n == 0) return 1;
    text.append(chunk, static_cast<std::size_t>(n));
  }
  return 1;
}
