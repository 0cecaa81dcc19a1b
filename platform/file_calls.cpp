// The file layer's system calls, as Linux has them.
#include "platform/file_calls.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// open and fcntl are variadic, so their addresses do not fit the table's fixed parameter lists;
// the wrappers give them an exact signature.
int system_open(const char *path, int flags, unsigned mode) { return open(path, flags, static_cast<mode_t>(mode)); }
long system_read(int fd, void *buffer, std::size_t size) { return read(fd, buffer, size); }
long system_write(int fd, const void *buffer, std::size_t size) { return write(fd, buffer, size); }
long system_lseek(int fd, long offset, int whence) { return lseek(fd, offset, whence); }
int system_fcntl(int fd, int command, int arg) { return fcntl(fd, command, arg); }
long system_readlink(const char *path, char *buffer, std::size_t size) { return readlink(path, buffer, size); }
// The kernel checks and renames in one step, so no other program can take the name in between.
// AT_FDCWD resolves relative paths from the current directory, as plain rename does.
int system_rename_noreplace(const char *from, const char *to) {
  return renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}
int system_fallocate(int fd, int mode, long long offset, long long size) {
  return fallocate(fd, mode, static_cast<off_t>(offset), static_cast<off_t>(size));
}
int system_ftruncate(int fd, long long size) { return ftruncate(fd, static_cast<off_t>(size)); }
int system_fchown(int fd, unsigned owner, unsigned group) {
  return fchown(fd, static_cast<uid_t>(owner), static_cast<gid_t>(group));
}
int system_fchmod(int fd, unsigned mode) { return fchmod(fd, static_cast<mode_t>(mode)); }

// Initialised with an address constant, so it is already valid if another file's static
// initialiser makes a file call.
const file_calls *in_use = &SYSTEM_FILE_CALLS;

}  // namespace

// Designated initialisers must follow the member order of file_calls, and a member left out would
// be a null pointer that crashes when called. Functions whose types already match are entered
// directly.
const file_calls SYSTEM_FILE_CALLS = {
    .open = system_open,
    .read = system_read,
    .write = system_write,
    .lseek = system_lseek,
    .close = close,
    .fcntl = system_fcntl,
    .fstat = fstat,
    .stat = stat,
    .lstat = lstat,
    .access = access,
    .readlink = system_readlink,
    .rename = rename,
    .rename_noreplace = system_rename_noreplace,
    .link = link,
    .unlink = unlink,
    .opendir = opendir,
    .readdir = readdir,
    .closedir = closedir,
    .statvfs = statvfs,
    .getcwd = getcwd,
    .fallocate = system_fallocate,
    .ftruncate = system_ftruncate,
    .fsync = fsync,
    .fchown = system_fchown,
    .fchmod = system_fchmod,
    .flock = flock,
};

// Only the pointer is kept, so the table must outlive its use. Switch between operations, not
// during one: file_read_all fetches the table anew for open, read and close, and a descriptor from
// one table could be closed through another.
void file_use_calls(const file_calls *calls) { in_use = calls != nullptr ? calls : &SYSTEM_FILE_CALLS; }

const file_calls &file_system() { return *in_use; }
