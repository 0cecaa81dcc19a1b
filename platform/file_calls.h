// The system calls that reach a file system, gathered so that a test can
// put a model behind the file layer (a file system that fails where it is
// told to). What the process knows of itself (its user, its mask, its
// random numbers) is asked of the system directly.
#pragma once

#include <dirent.h>

#include <cstddef>

struct stat;
struct statvfs;

// Each as the system has it: -1 (or null) with errno on failure.
struct file_calls {
  int (*open)(const char *path, int flags, unsigned mode);
  long (*read)(int fd, void *buffer, std::size_t size);
  long (*write)(int fd, const void *buffer, std::size_t size);
  long (*lseek)(int fd, long offset, int whence);
  int (*close)(int fd);
  int (*fcntl)(int fd, int command, int arg);
  int (*fstat)(int fd, struct stat *st);
  int (*stat)(const char *path, struct stat *st);
  int (*lstat)(const char *path, struct stat *st);
  int (*access)(const char *path, int how);
  long (*readlink)(const char *path, char *buffer, std::size_t size);
  int (*rename)(const char *from, const char *to);
  int (*rename_noreplace)(const char *from, const char *to);  // renameat2's RENAME_NOREPLACE
  int (*link)(const char *from, const char *to);
  int (*unlink)(const char *path);
  DIR *(*opendir)(const char *path);
  dirent *(*readdir)(DIR *dir);
  int (*closedir)(DIR *dir);
  int (*statvfs)(const char *path, struct statvfs *vfs);
  char *(*getcwd)(char *buffer, std::size_t size);
  int (*fallocate)(int fd, int mode, long long offset, long long size);
  int (*ftruncate)(int fd, long long size);
  int (*fsync)(int fd);
  int (*fchown)(int fd, unsigned owner, unsigned group);
  int (*fchmod)(int fd, unsigned mode);
  int (*flock)(int fd, int operation);
};
extern const file_calls SYSTEM_FILE_CALLS;

// The calls every function of the file layer makes from now on; null puts
// the system's back.
void file_use_calls(const file_calls *calls);
const file_calls &file_system();
