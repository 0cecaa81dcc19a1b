// The system calls that reach a device node, gathered so that a test can
// put a model of the kernel's driver behind them.
#pragma once

#include <cstddef>

struct stat;
struct ch341_usb_calls;  // ch341_usb.h

// Each as the system has it (-1 with errno on failure). group_name gives
// the name of group gid: 1, or 0 when there is none.
struct device_calls {
  int (*stat)(const char *path, struct stat *st);
  int (*group_name)(unsigned gid, char *name, std::size_t size);
  int (*open)(const char *path, int flags);
  int (*ioctl)(int fd, unsigned long request, void *arg);
  int (*close)(int fd);
};
extern const device_calls SYSTEM_DEVICE_CALLS;

// The group that owns a device node, the one the user has to join; fallback
// when the node is root's or its group has no name.
void device_group(const device_calls &calls, const struct stat &st, const char *fallback, char *name, std::size_t size);

// The system calls behind every kind of port, and where device nodes and
// sysfs are looked for: handed to the code that takes or lists ports, so
// that a test hands in models of the drivers instead.
struct port_system {
  const device_calls *ppdev;
  const device_calls *i2cdev;
  const ch341_usb_calls *usb;
  const char *dev_root;
  const char *sys_root;
};
// The machine's own: its system calls, libusb, /dev and /sys.
extern const port_system SYSTEM_PORTS;
