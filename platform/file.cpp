// Files by descriptor and by name, with the device-error handler asked
// while the failing call waits.
#include "platform/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include "platform/file_asked.h"

namespace {

// O_RDONLY is 0 on Linux and cannot be tested as a bit, so the access mode is masked out and
// compared. If fcntl fails, the descriptor counts as not written.
bool opened_for_writing(const file_calls &fs, int fd) {
  int flags = fs.fcntl(fd, F_GETFL, 0);
  return flags != -1 && (flags & O_ACCMODE) != O_RDONLY;
}

struct open_mode {
  file_mode mode;
  int flags;
  // Passed to asked(), where it affects the device-error number and the flag bits the handler
  // sees.
  bool writing;
};
constexpr open_mode OPEN_MODES[] = {
    {FILE_READ, O_RDONLY, false},
    {FILE_READ_NOFOLLOW, O_RDONLY | O_NOFOLLOW, false},
    {FILE_CREATE, O_WRONLY | O_CREAT | O_TRUNC, true},
};

}  // namespace

int file_open(const char *path, file_mode mode) {
  const file_calls &fs = file_system();
  for (const open_mode &m : OPEN_MODES)
    if (m.mode == mode)
      return static_cast<int>(asked(m.writing, [&] { return long{fs.open(path, m.flags | O_CLOEXEC, 0666)}; }));
  // A mode without a row in the table fails before any system call is made.
  errno = EINVAL;
  return -1;
}

long file_read(int fd, void *buffer, std::size_t size) {
  const file_calls &fs = file_system();
  return asked(false, [&] { return fs.read(fd, buffer, size); });
}

long file_write(int fd, const void *buffer, std::size_t size) {
  const file_calls &fs = file_system();
  const char *p = static_cast<const char *>(buffer);
  std::size_t left = size;
  // write may take less than it is given: of 10000 bytes it might take 4096, and the next turn
  // offers the remaining 5904. A size of 0 makes no call and returns 0.
  while (left > 0) {
    long n = asked(true, [&] { return fs.write(fd, p, left); });
    if (n < 0) return -1;
    // Without this exit left would never shrink and the loop would not end.
    if (n == 0) {  // no progress and no error: the device takes nothing
      errno = EIO;
      return -1;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return static_cast<long>(size);
}

long file_seek(int fd, long offset) {
  const file_calls &fs = file_system();
  return asked(false, [&] { return fs.lseek(fd, offset, SEEK_SET); });
}

int file_close(int fd) {
  const file_calls &fs = file_system();
  // Must come before the close, since afterwards the descriptor can no longer be asked for its
  // mode.
  bool wrote = opened_for_writing(fs, fd);
  return after_release(fs.close(fd), wrote);
}

int file_read_all(const char *path, std::string &text) {
  text.clear();
  int fd = file_open(path, FILE_READ);
  if (fd < 0) return 0;
  char chunk[8192];
  long n;
  while ((n = file_read(fd, chunk, sizeof chunk)) > 0) text.append(chunk, static_cast<std::size_t>(n));
  // Saved at once because file_close may overwrite errno, and the caller should learn why the read
  // failed.
  int read_errno = errno;
  if (n < 0) {
    file_close(fd);
    errno = read_errno;
    return 0;
  }
  return file_close(fd) == 0 ? 1 : 0;
}

// The old contents are gone once the open succeeds, so a failed write leaves a shortened file. A
// failed close counts as failure too, as written data may be lost.
int file_write_all(const char *path, const char *data, std::size_t size) {
  int fd = file_open(path, FILE_CREATE);
  if (fd < 0) return 0;
  if (file_write(fd, data, size) < 0) {
    int write_errno = errno;
    file_close(fd);
    errno = write_errno;
    return 0;
  }
  return file_close(fd) == 0 ? 1 : 0;
}

int file_rename(const char *from, const char *to) {
  const file_calls &fs = file_system();
  return asked_done(true, [&] { return long{fs.rename(from, to)}; });
}

int file_remove(const char *path) {
  const file_calls &fs = file_system();
  return asked_done(true, [&] { return long{fs.unlink(path)}; });
}

int file_stat(const char *path, file_info *info) {
  const file_calls &fs = file_system();
  struct stat st {};
  if (asked(false, [&] { return long{fs.stat(path, &st)}; }) < 0) return -1;
  info->size = static_cast<long long>(st.st_size);
  info->modified = static_cast<long long>(st.st_mtime);
  info->is_directory = S_ISDIR(st.st_mode) ? 1 : 0;
  // access() also takes a read-only mount into account, which the mode bits in st would not show.
  // It is called without asked(), so a refusal here is an answer and raises no device error.
  info->is_read_only = fs.access(path, W_OK) == 0 ? 0 : 1;
  return 0;
}

int file_may_write(const char *path) { return file_system().access(path, W_OK); }

// Applies to the whole process, so one call covers every later write.
void file_ignore_size_limit() { signal(SIGXFSZ, SIG_IGN); }
