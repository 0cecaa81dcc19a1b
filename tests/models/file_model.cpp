/*
 * Puts a layer over the system's file calls that can make chosen ones fail with a given errno.
 * file_inject_errors arms the single shared fault and installs the table; each wrapper then asks
 * strikes whether to fail or to pass the call on to the real function. Once the count is used up
 * the table stays installed and simply passes calls through.
 */
#include "models/file_model.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/file_calls.h"

namespace {

// Skip is used up before count. With count 1, skip 2 and only set to write, two writes succeed,
// the third fails and later ones succeed again; other calls are not counted.
struct fault {
  int err = 0;
  int count = 0;
  int skip = 0;
  file_call only = file_call::any;
};
fault armed;

// Whether this call fails, counting it when it is one the fault is about.
bool strikes(file_call call) {
  // A call of another kind leaves both counters alone, so skip and count refer to matching calls.
  if (armed.count <= 0 || (armed.only != file_call::any && armed.only != call)) return false;
  if (armed.skip > 0) {
    --armed.skip;
    return false;
  }
  --armed.count;
  // Set last, directly before the wrapper returns its failure value, so that the caller finds this
  // errno.
  errno = armed.err;
  return true;
}

const file_calls &real = SYSTEM_FILE_CALLS;

int model_open(const char *path, int flags, unsigned mode) {
  return strikes(file_call::open) ? -1 : real.open(path, flags, mode);
}
long model_read(int fd, void *buffer, std::size_t size) {
  return strikes(file_call::read) ? -1 : real.read(fd, buffer, size);
}
long model_write(int fd, const void *buffer, std::size_t size) {
  return strikes(file_call::write) ? -1 : real.write(fd, buffer, size);
}
long model_lseek(int fd, long offset, int whence) {
  return strikes(file_call::lseek) ? -1 : real.lseek(fd, offset, whence);
}
int model_close(int fd) {
  // The descriptor is really closed before a failure is reported, so an injected error does not
  // leak it. closedir works the same way.
  int result = real.close(fd);
  return strikes(file_call::close) ? -1 : result;
}
int model_stat(const char *path, struct stat *st) { return strikes(file_call::stat) ? -1 : real.stat(path, st); }
int model_lstat(const char *path, struct stat *st) { return strikes(file_call::lstat) ? -1 : real.lstat(path, st); }
int model_access(const char *path, int how) { return strikes(file_call::access) ? -1 : real.access(path, how); }
long model_readlink(const char *path, char *buffer, std::size_t size) {
  return strikes(file_call::readlink) ? -1 : real.readlink(path, buffer, size);
}
int model_rename(const char *from, const char *to) { return strikes(file_call::rename) ? -1 : real.rename(from, to); }
int model_rename_noreplace(const char *from, const char *to) {
  return strikes(file_call::rename_noreplace) ? -1 : real.rename_noreplace(from, to);
}
int model_link(const char *from, const char *to) { return strikes(file_call::link) ? -1 : real.link(from, to); }
int model_unlink(const char *path) { return strikes(file_call::unlink) ? -1 : real.unlink(path); }
DIR *model_opendir(const char *path) { return strikes(file_call::opendir) ? nullptr : real.opendir(path); }
// Null also marks the end of a directory; only errno tells the two apart, so a caller has to clear
// it before the call.
dirent *model_readdir(DIR *dir) { return strikes(file_call::readdir) ? nullptr : real.readdir(dir); }
int model_closedir(DIR *dir) {
  int result = real.closedir(dir);
  return strikes(file_call::closedir) ? -1 : result;
}
int model_statvfs(const char *path, struct statvfs *vfs) {
  return strikes(file_call::statvfs) ? -1 : real.statvfs(path, vfs);
}
char *model_getcwd(char *buffer, std::size_t size) {
  return strikes(file_call::getcwd) ? nullptr : real.getcwd(buffer, size);
}
int model_fallocate(int fd, int mode, long long offset, long long size) {
  return strikes(file_call::fallocate) ? -1 : real.fallocate(fd, mode, offset, size);
}
int model_ftruncate(int fd, long long size) { return strikes(file_call::ftruncate) ? -1 : real.ftruncate(fd, size); }
int model_fsync(int fd) { return strikes(file_call::fsync) ? -1 : real.fsync(fd); }
int model_fchown(int fd, unsigned owner, unsigned group) {
  return strikes(file_call::fchown) ? -1 : real.fchown(fd, owner, group);
}
int model_fchmod(int fd, unsigned mode) { return strikes(file_call::fchmod) ? -1 : real.fchmod(fd, mode); }
int model_flock(int fd, int operation) { return strikes(file_call::flock) ? -1 : real.flock(fd, operation); }

// fcntl and fstat go straight to the system: they cannot be made to fail here and do not use up
// skip or count, even with file_call::any.
const file_calls MODEL_CALLS = {
    .open = model_open,
    .read = model_read,
    .write = model_write,
    .lseek = model_lseek,
    .close = model_close,
    .fcntl = SYSTEM_FILE_CALLS.fcntl,
    .fstat = SYSTEM_FILE_CALLS.fstat,
    .stat = model_stat,
    .lstat = model_lstat,
    .access = model_access,
    .readlink = model_readlink,
    .rename = model_rename,
    .rename_noreplace = model_rename_noreplace,
    .link = model_link,
    .unlink = model_unlink,
    .opendir = model_opendir,
    .readdir = model_readdir,
    .closedir = model_closedir,
    .statvfs = model_statvfs,
    .getcwd = model_getcwd,
    .fallocate = model_fallocate,
    .ftruncate = model_ftruncate,
    .fsync = model_fsync,
    .fchown = model_fchown,
    .fchmod = model_fchmod,
    .flock = model_flock,
};

}  // namespace

void file_inject_errors(int err, int count, int skip, file_call only) {
  // Replaces whatever was armed before, counters included. Negative numbers become 0, and a count
  // of 0 takes the layer out again by passing null.
  armed = {err, count > 0 ? count : 0, skip > 0 ? skip : 0, only};
  file_use_calls(armed.count > 0 ? &MODEL_CALLS : nullptr);
}
