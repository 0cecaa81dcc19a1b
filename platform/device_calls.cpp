#include "platform/device_calls.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "platform/ch341_usb.h"

namespace {

int system_stat(const char *path, struct stat *st) { return stat(path, st); }

int system_group_name(unsigned gid, char *name, std::size_t size) {
  struct group entry;
  struct group *found = nullptr;
  char buffer[1024];
  if (getgrgid_r(gid_t(gid), &entry, buffer, sizeof buffer, &found) != 0 || found == nullptr) return 0;
  std::snprintf(name, size, "%s", found->gr_name);
  return 1;
}

int system_open(const char *path, int flags) { return open(path, flags); }
int system_ioctl(int fd, unsigned long request, void *arg) { return ioctl(fd, request, arg); }
int system_close(int fd) { return close(fd); }

}  // namespace

const device_calls SYSTEM_DEVICE_CALLS = {system_stat, system_group_name, system_open, system_ioctl, system_close};
const port_system SYSTEM_PORTS = {&SYSTEM_DEVICE_CALLS, &SYSTEM_DEVICE_CALLS, &LIBUSB_CALLS, "/dev", "/sys"};

void device_group(const device_calls &calls, const struct stat &st, const char *fallback, char *name,
                  std::size_t size) {
  if (st.st_gid == 0 || !calls.group_name(unsigned(st.st_gid), name, size)) std::snprintf(name, size, "%s", fallback);
}
