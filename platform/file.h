// Files, directories and the device-error handler.
//
// Every file and device call of the program goes through here. When the
// system reports a fault of the device itself (a missing medium, a read or
// write fault, a write-protected file system, a full disk) rather than an
// ordinary refusal (no such file, no permission), the call stops and asks
// the installed device-error handler, as DOS asked its critical-error
// handler: with a DOS device-error number and the answers that are allowed.
// The call then retries, or fails with errno kept, as the user answered.
// Without a handler a device error is an ordinary failure. The system calls
// underneath are those of platform/file_calls.h.
//
// One file a concern: the handler in device_error.cpp, files in file.cpp,
// directories in file_dir.cpp, writing in place of another file in
// file_replace.cpp, regular files in file_regular.cpp, temporary files and
// locks in file_temporary.cpp.
#pragma once

#include <cstddef>
#include <string>

// ===== Device-error handler ==================================================

// Answers, as DOS takes them.
enum : int { DEVICE_IGNORE = 0, DEVICE_RETRY = 1, DEVICE_ABORT = 2, DEVICE_FAIL = 3 };

// Flag bits of the high byte of ax handed to the handler: which answers are
// allowed, and whether the failing operation was a write.
enum : int {
  DEVICE_WRITING = 0x01,
  DEVICE_ALLOW_FAIL = 0x08,
  DEVICE_ALLOW_RETRY = 0x10,
  DEVICE_ALLOW_IGNORE = 0x20,
};

// DOS device-error numbers the platform reports.
enum : int {
  DEVICE_WRITE_PROTECT = 0,
  DEVICE_NOT_READY = 2,
  DEVICE_UNKNOWN_MEDIA = 7,
  DEVICE_WRITE_FAULT = 10,
  DEVICE_READ_FAULT = 11,
  DEVICE_GENERAL_FAILURE = 12,
};

// error: the device-error number; ax: the flag bits in the high byte; bp and
// si are kept for the handler's DOS shape and are always 0. The handler
// gives its answer with hardresume.
using device_error_handler = int (*)(int error, int ax, int bp, int si);

// Installs the handler (null: none).
void harderr(device_error_handler handler);
// Hands the answer to the waiting call and returns it. DEVICE_ABORT ends
// the program at once: the terminal is put back and the exit status is 2.
int hardresume(int answer);

// The device-error number for errno err, or -1 when err is an ordinary
// failure that the caller reports itself.
int device_error_number(int err, bool writing);
// Asks the handler about device error number error with the flag bits of
// allowed; returns DEVICE_IGNORE, DEVICE_RETRY or DEVICE_FAIL. An answer
// that is not allowed counts as Fail (as Abort when Fail is not allowed
// either). Keeps errno. For device layers outside this module, too.
int device_error(int error, int allowed);

// No device-error handler and the system's own calls (platform/file_calls.h),
// as at start-up (between tests).
void platform_file_reset();

// ===== Files =================================================================

enum file_mode {
  FILE_READ,           // existing file, reading only
  FILE_READ_NOFOLLOW,  // the same, but a symbolic link is refused (ELOOP)
  FILE_CREATE,         // created or emptied, writing only
};

// A descriptor, or -1 with errno.
int file_open(const char *path, file_mode mode);
// Bytes read (0 at the end of the file), or -1 with errno.
long file_read(int fd, void *buffer, std::size_t size);
// Writes all size bytes and returns size, or -1 with errno; what was
// written before a failure stays written.
long file_write(int fd, const void *buffer, std::size_t size);
// The new offset from the start, or -1 with errno.
long file_seek(int fd, long offset);
// 0, or -1 with errno. The descriptor is gone either way.
int file_close(int fd);

// The whole file into text; 1, or 0 with errno.
int file_read_all(const char *path, std::string &text);
// Creates or empties the file and writes data into it; 1, or 0 with errno.
int file_write_all(const char *path, const char *data, std::size_t size);
// Gives file from the name to, in one step: a file that had that name is
// replaced. 0, or -1 with errno.
int file_rename(const char *from, const char *to);
// Removes the file (never a directory). 0, or -1 with errno.
int file_remove(const char *path);

struct file_info {
  long long size;
  long long modified;  // seconds since 1970, local time is the caller's business
  int is_directory;
  int is_read_only;  // the user may not write it
};
// Follows symbolic links. 0, or -1 with errno.
int file_stat(const char *path, file_info *info);
// 0 when the user may write path (by its permissions and its file system's
// mount), or -1 with errno saying why not. Asks nothing: the answer is what
// the caller wants to know.
int file_may_write(const char *path);

// ===== Directories ===========================================================

struct file_dir;  // an open directory listing

// A listing, or null with errno.
file_dir *file_opendir(const char *path);
// 1 with *name set to the next entry (valid until the next call on dir),
// 0 at the end, -1 with errno. "." and ".." are entries like any other.
int file_readdir(file_dir *dir, const char **name);
// 0, or -1 with errno. The listing is gone either way.
int file_closedir(file_dir *dir);

// ===== Directory entries, attributes and free space ==========================
// What the file selection panel reads: a directory's entries with the
// attributes a DOS directory search gave them, and the free space.

#include <vector>

// DOS-like attribute bits.
enum : unsigned {
  FILE_ATTR_READ_ONLY = 0x01,  // the user may not write it (by its mode bits)
  FILE_ATTR_HIDDEN = 0x02,     // its name starts with a dot
  FILE_ATTR_SYSTEM = 0x04,     // a device, pipe, socket or dangling link
  FILE_ATTR_DIRECTORY = 0x10,  // a directory, or a link to one
  FILE_ATTR_ARCHIVE = 0x20,    // a regular file, or a link to one
};

struct file_entry {
  std::string name;    // as the directory holds it
  long long size;      // bytes
  long long modified;  // seconds since 1970
  unsigned attributes;
};

// A missing directory is told apart from one that holds nothing.
enum file_listing { FILE_PATH_NOT_FOUND = 0, FILE_LISTED = 1 };

// Every entry of directory path except "." and "..", in the order of the
// directory, links followed (a dangling link describes itself). A directory
// that exists but cannot be read lists nothing. FILE_PATH_NOT_FOUND (errno
// set) when path names no directory.
file_listing file_list_dir(const char *path, std::vector<file_entry> &entries);
// 1 when path names a directory (links followed), else 0.
int file_is_dir(const char *path);
// Bytes the user may still write on the file system of path, or -1 with
// errno when the system cannot tell.
long long file_free_bytes(const char *path);
// The process's current directory into buf (size bytes); 1, or 0 with errno
// (a directory that was removed, a path longer than the buffer).
int file_current_dir(char *buf, std::size_t size);

// ===== Writing a file in place of another ====================================
// A channel file is saved by writing a new file beside it and renaming that
// over the old one, so that a failure at any point leaves the old file
// whole; where no new file may be made beside it, the old one is rewritten
// in place. These are the pieces.

enum file_kind : int { FILE_KIND_REGULAR, FILE_KIND_DIRECTORY, FILE_KIND_LINK, FILE_KIND_OTHER };

// A name itself, a symbolic link not followed.
struct file_node {
  file_kind kind;
  unsigned mode;  // permission bits, 07777
  unsigned owner;
  unsigned group;
};
// 0, or -1 with errno (ENOENT: no such name).
int file_lstat(const char *path, file_node *node);
// The text of symbolic link path; 1, or 0 with errno.
int file_read_link(const char *path, std::string &target);
// Where a program follows links by hand, the kernel's rule for links in
// shared directories holds too: a link in a sticky directory that everyone
// may write is followed only when it is this user's or the directory
// owner's. 1 when link path may be followed, else 0.
int file_link_may_be_followed(const char *path);
// Writing without emptying anything: file_create_new makes a new file with
// the permission bits mode less the user's mask, and fails with EEXIST when
// the name is taken; file_open_existing opens a file that is there. A
// descriptor, or -1 with errno.
int file_create_new(const char *path, unsigned mode = 0666);
int file_open_existing(const char *path);
// Sets aside room for size bytes before they are written, so that a full
// disk shows before the first old byte is overwritten. A file system that
// cannot set room aside counts as success. 0, or -1 with errno.
int file_reserve(int fd, long long size);
// Cuts or extends the file to size bytes. 0, or -1 with errno.
int file_truncate(int fd, long long size);
// Returns once what was written is on the device. 0, or -1 with errno.
int file_sync(int fd);
// Gives the file the permission bits of node, and its owner and group where
// this user may set them (a plain user's new file stays his own). 0, or -1
// with errno.
int file_take_attributes(int fd, const file_node *node);

// ===== Opening nothing but a regular file ====================================
// For files the program makes or reads on its own (the speed report, the
// emulated radio's image), where a FIFO would hang it and a planted link
// would send its writes elsewhere.

// Opens path only when it is a regular file: FILE_READ follows symbolic
// links, FILE_READ_NOFOLLOW does not, FILE_CREATE makes a missing file and
// empties an existing one, never through a link. Nothing that is not a
// regular file is opened, and no open waits. A descriptor; or -1 with
// errno, and *kind (when given) saying what the name is when it is not a
// regular file (FILE_KIND_LINK for a link not followed; errno is then EINVAL
// or ELOOP). FILE_KIND_REGULAR in *kind for every other failure.
int file_open_regular(const char *path, file_mode mode, file_kind *kind = nullptr);

// An input file as the user names one: a regular file, or with pipes also
// a pipe or FIFO (for "<(...)" and standard input; a FIFO is waited for
// until it has a writer). A device, a directory or a socket is never
// opened. A descriptor; or -1 with errno, *kind as file_open_regular
// gives it.
int file_open_input(const char *path, bool pipes, file_kind *kind = nullptr);
// Appends what fd gives to text until text holds more than limit bytes or
// the file ends, so that no file is read whole whatever its size. 1; or 0
// with errno after a failed read, what was read before it kept.
int file_read_upto(int fd, std::string &text, std::size_t limit);

// A write past the file-size limit fails with EFBIG, to be told as any
// failed write is, instead of ending the program (SIGXFSZ ignored).
void file_ignore_size_limit();

// ===== Temporary files =======================================================
// Every file that replaces another (channel and CSV files, EEP.CFG, radio
// images, backups) is written whole under a temporary name in the target's
// directory and then renamed. The name is hidden and random
// (".NAME.XXXXXX"), the file is made new, never through a link, with mode
// 0600, and it stays locked (file_lock_fd) while it is written: a
// temporary file that can be locked belongs to a writer that was killed.

// A new temporary file for target: a descriptor, with its name in
// temporary; or -1 with errno.
int file_create_temporary(const char *target, std::string &temporary);
// Removes the temporary files of target that earlier writers left behind
// (this user's, not locked by a writer still at work).
void file_remove_stale_temporaries(const char *target);
// Gives fd the permission bits mode less the user's mask, as a newly
// created file gets them. 0, or -1 with errno.
int file_take_mode(int fd, unsigned mode = 0666);
// As file_rename, but fails with EEXIST when the name to is taken.
int file_rename_new(const char *from, const char *to);
// Writes data into a temporary file beside path, with the permission bits
// mode less the user's mask, and gives it path's name once all of it is on
// the device: replacing the file of that name, or unless replace failing
// with EEXIST when the name is taken. 1; or 0 with errno, and nothing left
// behind.
int file_write_whole(const char *path, const void *data, std::size_t size, unsigned mode, bool replace = true);

// ===== Locks =================================================================
// One program at a time works with a radio: what stands for one (an
// emulated radio's image, an I2C adapter, a USB programmer) is locked
// exclusively for a command, as a printer port is claimed; EEP.CFG is
// locked while it is rewritten. A lock goes with its descriptor, and with
// the process however it ends.

// Locks the open descriptor fd. 0; or -1 with errno, EWOULDBLOCK when
// another program holds the lock and wait is false.
int file_lock_fd(int fd, bool wait = false);
// Opens path for reading alone and locks it: a descriptor that holds the
// lock until file_close; or -1 with errno, as file_lock_fd. The lock is of
// the file that path names once it is held, even when another program
// renamed a new file over it meanwhile.
int file_lock(const char *path, bool wait = false);
// A lock another program holds is told with path_message (platform/message.h)
// and MSG_IN_USE: "In Use By Another Program: PATH".
