#include "support/tmpfs.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "support/support.h"

own_tmpfs::own_tmpfs(const char *options) {
  if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    why_not = std::string("no mount namespace here: ") + std::strerror(errno);
    return;
  }
  dir = make_temp_dir();
  if (mount("tmpfs", dir.c_str(), "tmpfs", 0, options) != 0)
    why_not = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
}

own_tmpfs::~own_tmpfs() {
  if (why_not.empty()) umount2(dir.c_str(), MNT_DETACH);
}

bool own_tmpfs::read_only() { return mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0; }

bool own_tmpfs::fill() {
  int fd = open((dir + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  char block[4096] = {};
  while (write(fd, block, sizeof block) > 0) {
  }
  bool full = errno == ENOSPC;
  close(fd);
  return full;
}
