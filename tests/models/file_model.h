// A file system that fails where a test tells it to: the real one behind
// the file layer's system calls (platform/file_calls.h), with faults on top.
#pragma once

// The calls of the file layer, for a fault that strikes only calls of one
// kind. Any counts every call but those asking about a descriptor the
// program holds (fstat, fcntl), which no device fault reaches.
enum class file_call {
  any,
  open,
  read,
  write,
  lseek,
  close,
  stat,
  lstat,
  access,
  readlink,
  rename,
  rename_noreplace,
  link,
  unlink,
  opendir,
  readdir,
  closedir,
  statvfs,
  getcwd,
  fallocate,
  ftruncate,
  fsync,
  fchown,
  fchmod,
  flock,
};

// Puts the model under the file layer: the next count calls of kind only,
// after the next skip of them, fail with err without reaching the system (a
// close still releases its descriptor). A count of 0 gives the file layer
// the system's calls back.
void file_inject_errors(int err, int count, int skip = 0, file_call only = file_call::any);
