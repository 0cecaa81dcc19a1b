// Files and directories over POSIX, with the device-error handler asked
// while the failing call waits.
#include "platform/file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/console.h"

namespace {

constexpr int EXIT_DEVICE_ABORT = 2;
constexpr int NO_ANSWER = -1;

device_error_handler handler = nullptr;
int given_answer = NO_ANSWER;

int inject_err = 0;
int inject_count = 0;
int inject_skip = 0;

// Faults of the device, with the number DOS gives them on a read and on a
// write. Everything else (ENOENT, EACCES, EISDIR ...) is an ordinary failure.
struct device_errno {
  int err;
  int reading;
  int writing;
};
constexpr device_errno device_errors[] = {
    {EROFS, DEVICE_WRITE_PROTECT, DEVICE_WRITE_PROTECT},
    {ENOMEDIUM, DEVICE_NOT_READY, DEVICE_NOT_READY},
    {ENXIO, DEVICE_NOT_READY, DEVICE_NOT_READY},
    {ENODEV, DEVICE_NOT_READY, DEVICE_NOT_READY},
    {EMEDIUMTYPE, DEVICE_UNKNOWN_MEDIA, DEVICE_UNKNOWN_MEDIA},
    {EIO, DEVICE_READ_FAULT, DEVICE_WRITE_FAULT},
    // A full disk is worth a question: the user can make room and retry.
    {ENOSPC, DEVICE_GENERAL_FAILURE, DEVICE_WRITE_FAULT},
    {EDQUOT, DEVICE_GENERAL_FAILURE, DEVICE_WRITE_FAULT},
    {ETIMEDOUT, DEVICE_GENERAL_FAILURE, DEVICE_GENERAL_FAILURE},
    {EREMOTEIO, DEVICE_GENERAL_FAILURE, DEVICE_GENERAL_FAILURE},
    {ENOLINK, DEVICE_GENERAL_FAILURE, DEVICE_GENERAL_FAILURE},
    {ESTALE, DEVICE_GENERAL_FAILURE, DEVICE_GENERAL_FAILURE},
    {EHOSTDOWN, DEVICE_GENERAL_FAILURE, DEVICE_GENERAL_FAILURE},
};

struct answer_bit {
  int answer;
  int bit;
};
constexpr answer_bit answer_bits[] = {
    {DEVICE_IGNORE, DEVICE_ALLOW_IGNORE},
    {DEVICE_RETRY, DEVICE_ALLOW_RETRY},
    {DEVICE_FAIL, DEVICE_ALLOW_FAIL},
};

// Most calls may be retried or failed. Ignoring is offered only where it
// loses nothing: giving up a descriptor that was only read.
constexpr int RETRY_OR_FAIL = DEVICE_ALLOW_RETRY | DEVICE_ALLOW_FAIL;
constexpr int IGNORE_OR_FAIL = DEVICE_ALLOW_IGNORE | DEVICE_ALLOW_FAIL;

[[noreturn]] void abort_program() {
  console_close();
  std::exit(EXIT_DEVICE_ABORT);
}

bool injected() {
  if (inject_count <= 0) return false;
  if (inject_skip > 0) {
    --inject_skip;
    return false;
  }
  --inject_count;
  errno = inject_err;
  return true;
}

// What the waiting call does with an answer it was not allowed to get:
// fail where failing is allowed, else nothing is left but to stop.
int allowed_answer(int answer, int allowed) {
  for (const answer_bit &a : answer_bits)
    if (a.answer == answer && (allowed & a.bit) != 0) return answer;
  if ((allowed & DEVICE_ALLOW_FAIL) != 0) return DEVICE_FAIL;
  abort_program();
}

// Runs call (a system call returning -1 with errno on failure) until it
// succeeds, fails ordinarily, or the user answers a device error with Fail
// (-1) or Ignore (0).
template <typename Call>
long with_answers(bool writing, int allowed, Call call) {
  for (;;) {
    long result = injected() ? -1 : call();
    if (result >= 0) return result;
    if (errno == EINTR) continue;
    int number = device_error_number(errno, writing);
    if (number < 0) return -1;
    int answer = device_error(number, allowed | (writing ? DEVICE_WRITING : 0));
    if (answer == DEVICE_RETRY) continue;
    return answer == DEVICE_IGNORE ? 0 : -1;
  }
}

// Releasing a descriptor cannot be retried: Linux has let it go, whatever
// close reports. A failure after writing means written data may be lost, so
// the user is told and the call fails; after reading nothing is lost.
int after_release(int result, bool wrote) {
  if (result == 0 || errno == EINTR) return 0;
  int number = device_error_number(errno, wrote);
  if (number < 0) return -1;
  int answer = device_error(number, wrote ? DEVICE_ALLOW_FAIL | DEVICE_WRITING : IGNORE_OR_FAIL);
  return answer == DEVICE_IGNORE ? 0 : -1;
}

bool opened_for_writing(int fd) {
  int flags = fcntl(fd, F_GETFL);
  return flags != -1 && (flags & O_ACCMODE) != O_RDONLY;
}

// The listing is the system's own record; callers only pass it back.
DIR *as_dir(file_dir *dir) { return reinterpret_cast<DIR *>(dir); }

}  // namespace

void harderr(device_error_handler h) { handler = h; }

int hardresume(int answer) {
  if (answer == DEVICE_ABORT) abort_program();
  given_answer = answer;
  return answer;
}

int device_error_number(int err, bool writing) {
  for (const device_errno &d : device_errors)
    if (d.err == err) return writing ? d.writing : d.reading;
  return -1;
}

int device_error(int error, int allowed) {
  if (handler == nullptr) return DEVICE_FAIL;
  int saved_errno = errno;
  int outer = given_answer;  // a handler may itself meet a device error
  given_answer = NO_ANSWER;
  handler(error, (allowed & 0xFF) << 8, 0, 0);
  int answer = given_answer;
  given_answer = outer;
  errno = saved_errno;
  return allowed_answer(answer, allowed);
}

int file_open(const char *path, file_mode mode) {
  struct open_mode {
    file_mode mode;
    int flags;
    bool writing;
  };
  constexpr open_mode OPEN_MODES[] = {
      {FILE_READ, O_RDONLY, false},
      {FILE_READ_NOFOLLOW, O_RDONLY | O_NOFOLLOW, false},
      {FILE_CREATE, O_WRONLY | O_CREAT | O_TRUNC, true},
  };
  for (const open_mode &m : OPEN_MODES)
    if (m.mode == mode)
      return static_cast<int>(
          with_answers(m.writing, RETRY_OR_FAIL, [&] { return long{open(path, m.flags | O_CLOEXEC, 0666)}; }));
  errno = EINVAL;
  return -1;
}

long file_read(int fd, void *buffer, std::size_t size) {
  return with_answers(false, RETRY_OR_FAIL, [&] { return long{read(fd, buffer, size)}; });
}

long file_write(int fd, const void *buffer, std::size_t size) {
  const char *p = static_cast<const char *>(buffer);
  std::size_t left = size;
  while (left > 0) {
    long n = with_answers(true, RETRY_OR_FAIL, [&] { return long{write(fd, p, left)}; });
    if (n < 0) return -1;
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
  return with_answers(false, RETRY_OR_FAIL, [&] { return long{lseek(fd, offset, SEEK_SET)}; });
}

int file_close(int fd) {
  bool wrote = opened_for_writing(fd);
  int result = close(fd);
  if (injected()) result = -1;
  return after_release(result, wrote);
}

int file_read_all(const char *path, std::string &text) {
  text.clear();
  int fd = file_open(path, FILE_READ);
  if (fd < 0) return 0;
  char chunk[8192];
  long n;
  while ((n = file_read(fd, chunk, sizeof chunk)) > 0) text.append(chunk, static_cast<std::size_t>(n));
  int read_errno = errno;
  if (n < 0) {
    file_close(fd);
    errno = read_errno;
    return 0;
  }
  return file_close(fd) == 0 ? 1 : 0;
}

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
  return with_answers(true, RETRY_OR_FAIL, [&] { return long{rename(from, to)}; }) < 0 ? -1 : 0;
}

int file_remove(const char *path) {
  return with_answers(true, RETRY_OR_FAIL, [&] { return long{unlink(path)}; }) < 0 ? -1 : 0;
}

int file_stat(const char *path, file_info *info) {
  struct stat st {};
  if (with_answers(false, RETRY_OR_FAIL, [&] { return long{stat(path, &st)}; }) < 0) return -1;
  info->size = static_cast<long long>(st.st_size);
  info->modified = static_cast<long long>(st.st_mtime);
  info->is_directory = S_ISDIR(st.st_mode) ? 1 : 0;
  info->is_read_only = access(path, W_OK) == 0 ? 0 : 1;
  return 0;
}

file_dir *file_opendir(const char *path) {
  DIR *dir = nullptr;
  with_answers(false, RETRY_OR_FAIL, [&] {
    dir = opendir(path);
    return dir != nullptr ? 0L : -1L;
  });
  return reinterpret_cast<file_dir *>(dir);
}

int file_readdir(file_dir *dir, const char **name) {
  struct dirent *entry = nullptr;
  long result = with_answers(false, RETRY_OR_FAIL, [&] {
    errno = 0;
    entry = readdir(as_dir(dir));
    if (entry != nullptr) return 1L;
    return errno == 0 ? 0L : -1L;
  });
  if (result <= 0) return static_cast<int>(result);
  *name = entry->d_name;
  return 1;
}

int file_closedir(file_dir *dir) {
  int result = closedir(as_dir(dir));
  if (injected()) result = -1;
  return after_release(result, false);
}

void file_inject_errors(int err, int count, int skip) {
  inject_err = err;
  inject_count = count > 0 ? count : 0;
  inject_skip = skip > 0 ? skip : 0;
}

// ===== Directory entries, attributes and free space ==========================

#include <sys/statvfs.h>

#include <cstring>

namespace {

// Who is asking, taken once per listing.
struct file_user {
  uid_t uid;
  std::vector<gid_t> groups;  // the effective group first
};

file_user current_user() {
  file_user u{geteuid(), {getegid()}};
  int n = getgroups(0, nullptr);
  if (n > 0) {
    std::vector<gid_t> more(static_cast<std::size_t>(n));
    n = getgroups(n, more.data());
    if (n > 0) u.groups.insert(u.groups.end(), more.begin(), more.begin() + n);
  }
  return u;
}

bool in_group(const file_user &u, gid_t gid) {
  for (gid_t g : u.groups)
    if (g == gid) return true;
  return false;
}

// The write bit that applies to this user: the owner's, the group's or
// everyone else's. Root is judged by the bits too, so that a file marked
// read-only shows R for every user, as a DOS attribute did.
bool user_may_write(const file_user &u, const struct stat &st) {
  if (st.st_uid == u.uid) return (st.st_mode & S_IWUSR) != 0;
  if (in_group(u, st.st_gid)) return (st.st_mode & S_IWGRP) != 0;
  return (st.st_mode & S_IWOTH) != 0;
}

unsigned attributes_of(const file_user &u, const struct stat &st, const char *name) {
  unsigned a = 0;
  if (!user_may_write(u, st)) a |= FILE_ATTR_READ_ONLY;
  if (name[0] == '.') a |= FILE_ATTR_HIDDEN;
  if (S_ISDIR(st.st_mode))
    a |= FILE_ATTR_DIRECTORY;
  else if (S_ISREG(st.st_mode))
    a |= FILE_ATTR_ARCHIVE;
  else
    a |= FILE_ATTR_SYSTEM;
  return a;
}

bool is_not_found(int err) { return err == ENOENT || err == ENOTDIR || err == ENAMETOOLONG || err == ELOOP; }

// An entry that vanished between the listing and its stat is left out.
bool describe(const file_user &u, const std::string &dir, const char *name, file_entry &entry) {
  std::string full = dir;
  if (full.empty() || full.back() != '/') full += '/';
  full += name;
  struct stat st {};
  if (with_answers(false, RETRY_OR_FAIL, [&] { return long{stat(full.c_str(), &st)}; }) < 0 &&
      lstat(full.c_str(), &st) != 0)
    return false;
  entry.name = name;
  entry.size = static_cast<long long>(st.st_size);
  entry.modified = static_cast<long long>(st.st_mtime);
  entry.attributes = attributes_of(u, st, name);
  return true;
}

}  // namespace

int file_is_dir(const char *path) {
  struct stat st {};
  if (with_answers(false, RETRY_OR_FAIL, [&] { return long{stat(path, &st)}; }) < 0) return 0;
  return S_ISDIR(st.st_mode) ? 1 : 0;
}

file_listing file_list_dir(const char *path, std::vector<file_entry> &entries) {
  entries.clear();
  file_dir *dir = file_opendir(path);
  if (dir == nullptr) {
    int err = errno;
    if (is_not_found(err) || !file_is_dir(path)) {
      errno = err;
      return FILE_PATH_NOT_FOUND;
    }
    return FILE_LISTED;
  }
  const file_user user = current_user();
  const char *name = nullptr;
  while (file_readdir(dir, &name) > 0) {
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    file_entry entry;
    if (describe(user, path, name, entry)) entries.push_back(std::move(entry));
  }
  file_closedir(dir);
  return FILE_LISTED;
}

long long file_free_bytes(const char *path) {
  struct statvfs vfs {};
  if (with_answers(false, RETRY_OR_FAIL, [&] { return long{statvfs(path, &vfs)}; }) < 0) return -1;
  return static_cast<long long>(static_cast<unsigned long long>(vfs.f_bavail) *
                                static_cast<unsigned long long>(vfs.f_frsize));
}

int file_current_dir(char *buf, std::size_t size) {
  if (buf == nullptr || size == 0) {
    errno = EINVAL;
    return 0;
  }
  if (getcwd(buf, size) == nullptr) {
    buf[0] = '\0';
    return 0;
  }
  return 1;
}

void platform_file_reset() {
  handler = nullptr;
  given_answer = NO_ANSWER;
  file_inject_errors(0, 0);
}

// ===== Writing a file in place of another ====================================

namespace {

file_kind kind_of(mode_t mode) {
  if (S_ISREG(mode)) return FILE_KIND_REGULAR;
  if (S_ISDIR(mode)) return FILE_KIND_DIRECTORY;
  if (S_ISLNK(mode)) return FILE_KIND_LINK;
  return FILE_KIND_OTHER;
}

int open_for_writing(const char *path, int flags, mode_t mode) {
  return static_cast<int>(
      with_answers(true, RETRY_OR_FAIL, [&] { return long{open(path, O_WRONLY | O_CLOEXEC | flags, mode)}; }));
}

}  // namespace

int file_lstat(const char *path, file_node *node) {
  struct stat st {};
  if (with_answers(false, RETRY_OR_FAIL, [&] { return long{lstat(path, &st)}; }) < 0) return -1;
  node->kind = kind_of(st.st_mode);
  node->mode = static_cast<unsigned>(st.st_mode & 07777);
  node->owner = static_cast<unsigned>(st.st_uid);
  node->group = static_cast<unsigned>(st.st_gid);
  return 0;
}

int file_read_link(const char *path, std::string &target) {
  target.clear();
  std::string text(256, '\0');
  for (;;) {
    long n = with_answers(false, RETRY_OR_FAIL, [&] { return long{readlink(path, text.data(), text.size())}; });
    if (n < 0) return 0;
    if (static_cast<std::size_t>(n) < text.size()) {
      target.assign(text.data(), static_cast<std::size_t>(n));
      return 1;
    }
    text.resize(text.size() * 2);  // it may have been cut: read again with more room
  }
}

int file_link_may_be_followed(const char *path) {
  struct stat link {
  }, dir{};
  std::string name = path;
  std::size_t slash = name.rfind('/');
  // "dir/." is the directory itself, wherever its own links lead.
  std::string parent = slash == std::string::npos ? "." : name.substr(0, slash + 1) + ".";
  if (lstat(path, &link) != 0 || stat(parent.c_str(), &dir) != 0) return 1;
  bool shared = (dir.st_mode & S_ISVTX) != 0 && (dir.st_mode & S_IWOTH) != 0;
  return !shared || link.st_uid == geteuid() || link.st_uid == dir.st_uid ? 1 : 0;
}

int file_create_new(const char *path, unsigned mode) {
  return open_for_writing(path, O_CREAT | O_EXCL, static_cast<mode_t>(mode));
}

int file_open_existing(const char *path) { return open_for_writing(path, 0, 0); }

int file_reserve(int fd, long long size) {
  // The size stays as it is: a failure must leave the old file unchanged.
  long result = with_answers(true, RETRY_OR_FAIL,
                             [&] { return long{fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size))}; });
  if (result < 0 && (errno == EOPNOTSUPP || errno == ENOSYS || errno == EINVAL)) return 0;
  return result < 0 ? -1 : 0;
}

int file_truncate(int fd, long long size) {
  long result = with_answers(true, RETRY_OR_FAIL, [&] { return long{ftruncate(fd, static_cast<off_t>(size))}; });
  return result < 0 ? -1 : 0;
}

int file_sync(int fd) {
  long result = with_answers(true, RETRY_OR_FAIL, [&] { return long{fsync(fd)}; });
  return result < 0 ? -1 : 0;
}

int file_take_attributes(int fd, const file_node *node) {
  // Owner and group first: changing them clears the set-user-ID bits that
  // the mode then puts back. Only root may give a file away; a plain user
  // may still give it one of his own groups.
  const uid_t NO_UID = static_cast<uid_t>(-1);
  const gid_t NO_GID = static_cast<gid_t>(-1);
  const uid_t uids[] = {static_cast<uid_t>(node->owner), NO_UID};
  const gid_t gids[] = {NO_GID, static_cast<gid_t>(node->group)};
  for (int i = 0; i < 2; ++i) {
    long owned = with_answers(true, RETRY_OR_FAIL, [&] { return long{fchown(fd, uids[i], gids[i])}; });
    if (owned < 0 && errno != EPERM) return -1;
  }
  long result = with_answers(true, RETRY_OR_FAIL, [&] { return long{fchmod(fd, static_cast<mode_t>(node->mode))}; });
  return result < 0 ? -1 : 0;
}

// ===== Opening nothing but a regular file ====================================

int file_open_regular(const char *path, file_mode mode, file_kind *kind) {
  file_kind seen = FILE_KIND_REGULAR;
  if (kind == nullptr) kind = &seen;
  *kind = FILE_KIND_REGULAR;
  bool follow = mode == FILE_READ;
  bool creating = mode == FILE_CREATE;
  // Looked at before opening, so that a FIFO or a device is never opened
  // at all: opening one may wait for a writer, or rewind a tape.
  struct stat st {};
  long looked = with_answers(false, RETRY_OR_FAIL, [&] { return long{follow ? stat(path, &st) : lstat(path, &st)}; });
  if (looked == 0 && !S_ISREG(st.st_mode)) {
    *kind = kind_of(st.st_mode);
    errno = EINVAL;
    return -1;
  }
  if (looked < 0 && !(creating && errno == ENOENT)) return -1;
  // What is opened may still have been swapped meanwhile: no link is
  // followed where none may be, no open waits, and the descriptor is
  // looked at again before anything is emptied.
  int flags = (creating ? O_WRONLY | O_CREAT : O_RDONLY) | O_NONBLOCK | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW);
  int fd = static_cast<int>(with_answers(creating, RETRY_OR_FAIL, [&] { return long{open(path, flags, 0666)}; }));
  if (fd < 0) {
    if (errno == ELOOP && !follow) *kind = FILE_KIND_LINK;
    if (errno == ENXIO) *kind = FILE_KIND_OTHER;  // a FIFO nobody reads
    return -1;
  }
  bool known = fstat(fd, &st) == 0;
  if (!known || !S_ISREG(st.st_mode)) {
    *kind = known ? kind_of(st.st_mode) : FILE_KIND_OTHER;
    close(fd);
    errno = EINVAL;
    return -1;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  if (creating && file_truncate(fd, 0) != 0) {
    int err = errno;
    close(fd);
    errno = err;
    return -1;
  }
  return fd;
}

int file_open_input(const char *path, bool pipes, file_kind *kind) {
  file_kind seen = FILE_KIND_REGULAR;
  if (kind == nullptr) kind = &seen;
  *kind = FILE_KIND_REGULAR;
  struct stat st {};
  if (with_answers(false, RETRY_OR_FAIL, [&] { return long{stat(path, &st)}; }) < 0) return -1;
  if (!(pipes && S_ISFIFO(st.st_mode))) return file_open_regular(path, FILE_READ, kind);
  int fd = static_cast<int>(with_answers(false, RETRY_OR_FAIL, [&] { return long{open(path, O_RDONLY | O_CLOEXEC)}; }));
  // Swapped for something else meanwhile: nothing but a pipe is read here.
  if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISFIFO(st.st_mode))) {
    *kind = FILE_KIND_OTHER;
    close(fd);
    errno = EINVAL;
    return -1;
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

void file_ignore_size_limit() { signal(SIGXFSZ, SIG_IGN); }

// ===== Temporary files =======================================================

namespace {

constexpr char TEMPORARY_LETTERS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t TEMPORARY_TAIL = 6;
constexpr std::size_t NAME_KEPT = 200;  // of the target's name: the whole stays within NAME_MAX
constexpr int TEMPORARY_TRIES = 100;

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
void remove_if_abandoned(const std::string &path) {
  int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st {};
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() && flock(fd, LOCK_EX | LOCK_NB) == 0)
    unlink(path.c_str());
  close(fd);
}

}  // namespace

int file_create_temporary(const char *target, std::string &temporary) {
  split_name n = split_target(target);
  for (int attempt = 0; attempt < TEMPORARY_TRIES; ++attempt) {
    temporary = n.dir + temporary_prefix(n) + random_tail();
    int fd = open_for_writing(temporary.c_str(), O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
    if (fd >= 0) {
      flock(fd, LOCK_EX | LOCK_NB);
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  return -1;
}

void file_remove_stale_temporaries(const char *target) {
  split_name n = split_target(target);
  std::string dir = n.dir.empty() ? "." : n.dir;
  std::string prefix = temporary_prefix(n);
  DIR *listing = opendir(dir.c_str());
  if (listing == nullptr) return;
  std::vector<std::string> found;
  while (struct dirent *entry = readdir(listing))
    if (is_temporary_of(entry->d_name, prefix)) found.push_back(n.dir + entry->d_name);
  closedir(listing);
  for (const std::string &path : found) remove_if_abandoned(path);
}

int file_take_mode(int fd, unsigned mode) {
  mode_t mask = umask(0);
  umask(mask);
  long result = with_answers(true, RETRY_OR_FAIL, [&] { return long{fchmod(fd, static_cast<mode_t>(mode) & ~mask)}; });
  return result < 0 ? -1 : 0;
}

int file_rename_new(const char *from, const char *to) {
  long result = with_answers(true, RETRY_OR_FAIL,
                             [&] { return long{renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE)}; });
  if (result == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
  // A file system that cannot rename so: a second name, then the first goes.
  if (with_answers(true, RETRY_OR_FAIL, [&] { return long{link(from, to)}; }) < 0) return -1;
  unlink(from);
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
  unlink(temporary.c_str());
  errno = err;
  return 0;
}

// ===== Locks =================================================================

int file_lock_fd(int fd, bool wait) {
  int operation = LOCK_EX | (wait ? 0 : LOCK_NB);
  return with_answers(false, RETRY_OR_FAIL, [&] { return long{flock(fd, operation)}; }) < 0 ? -1 : 0;
}

int file_lock(const char *path, bool wait) {
  constexpr int TRIES = 100;
  for (int attempt = 0; attempt < TRIES; ++attempt) {
    // Never waits to open: a FIFO in the image's place is no radio.
    int fd = static_cast<int>(
        with_answers(false, RETRY_OR_FAIL, [&] { return long{open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC)}; }));
    if (fd < 0) return -1;
    if (file_lock_fd(fd, wait) != 0) {
      int err = errno;
      close(fd);
      errno = err;
      return -1;
    }
    struct stat held {
    }, named{};
    if (fstat(fd, &held) == 0 && stat(path, &named) == 0 && held.st_dev == named.st_dev && held.st_ino == named.st_ino)
      return fd;
    close(fd);  // replaced while we waited: the new file is the one to lock
  }
  errno = EAGAIN;
  return -1;
}
