// An I2C adapter through Linux i2c-dev.
#include "platform/i2cdev.h"

#include <fcntl.h>
#include <linux/i2c-dev.h>
#include <linux/i2c.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/lpt.h"
#include "platform/message.h"

namespace {

constexpr unsigned I2C_DEV_MAJOR = 89;  // the kernel's major number of i2c-dev nodes

struct failure_text {
  i2cdev_step step;
  int err;  // 0: any error of the step
  const char *format;
  bool names_group;
};

constexpr char NO_NODE[] = "No such device (load i2c-dev: modprobe i2c-dev)";
constexpr char NO_RIGHTS[] = "No permission (join group %s and log in again)";

constexpr failure_text TEXTS[] = {
    {i2cdev_step::open, ENOENT, NO_NODE, false},
    {i2cdev_step::open, ENODEV, NO_NODE, false},
    {i2cdev_step::open, ENXIO, NO_NODE, false},
    {i2cdev_step::open, EACCES, NO_RIGHTS, true},
    {i2cdev_step::open, EPERM, NO_RIGHTS, true},
    {i2cdev_step::not_i2cdev, 0, "Not an i2c-dev device", false},
    {i2cdev_step::no_plain_i2c, 0, "Adapter makes no plain I2C transfers (SMBus only)", false},
    {i2cdev_step::transfer, 0, "Stopped answering (%s)", false},
};

const failure_text *text_for(i2cdev_step step, int err) {
  for (const failure_text &t : TEXTS)
    if (t.step == step && (t.err == 0 || t.err == err)) return &t;
  return nullptr;
}

void fail(char *message, std::size_t size, const char *path, i2cdev_step step, int err, const char *group = "i2c") {
  if (message != nullptr && size > 0) i2cdev_message(message, size, path, step, err, group);
}

// A missing acknowledge, as adapters report it: ENXIO at the address, as
// the kernel's fault codes have it, and EREMOTEIO from the adapters (the
// Raspberry Pi's among them) that say so for any byte.
bool is_no_ack(int err) { return err == ENXIO || err == EREMOTEIO; }

}  // namespace

void i2cdev_message(char *message, std::size_t size, const char *path, i2cdev_step step, int err, const char *group) {
  const failure_text *t = text_for(step, err);
  char reason[LPT_MESSAGE_SIZE];
  if (t == nullptr)
    std::snprintf(reason, sizeof reason, "%s", std::strerror(err));
  else
    std::snprintf(reason, sizeof reason, t->format, t->names_group ? group : std::strerror(err));
  path_message(message, size, reason, path);
}

int i2cdev_open(const device_calls &calls, const char *path, char *message, std::size_t size) {
  struct stat st;
  if (calls.stat(path, &st) != 0) {
    fail(message, size, path, i2cdev_step::open, errno);
    return -1;
  }
  // A printer port or any other node would take I2C_RDWR for something else.
  if (!S_ISCHR(st.st_mode) || major(st.st_rdev) != I2C_DEV_MAJOR) {
    fail(message, size, path, i2cdev_step::not_i2cdev, 0);
    return -1;
  }
  char group[64];
  device_group(calls, st, "i2c", group, sizeof group);
  int fd = calls.open(path, O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    fail(message, size, path, i2cdev_step::open, errno, group);
    return -1;
  }
  // An SMBus-only adapter cannot make the combined read or a page write.
  unsigned long funcs = 0;
  i2cdev_step refused = i2cdev_step::open;
  if (calls.ioctl(fd, I2C_FUNCS, &funcs) != 0)
    refused = i2cdev_step::not_i2cdev;
  else if (!(funcs & I2C_FUNC_I2C))
    refused = i2cdev_step::no_plain_i2c;
  if (refused == i2cdev_step::open) return fd;
  calls.close(fd);
  fail(message, size, path, refused, 0);
  return -1;
}

void i2cdev_close(const device_calls &calls, int fd) {
  if (fd >= 0) calls.close(fd);
}

i2c_result i2cdev_transfer(const device_calls &calls, int fd, const i2c_message *messages, int count, int *err) {
  constexpr int MOST = 2;  // a transaction of the EEPROM has at most two
  i2c_msg msgs[MOST];
  if (count < 1 || count > MOST) {
    *err = EINVAL;
    return i2c_result::failed;
  }
  for (int i = 0; i < count; i++)
    msgs[i] = {messages[i].address, std::uint16_t(messages[i].read ? I2C_M_RD : 0), messages[i].len, messages[i].buf};
  i2c_rdwr_ioctl_data data = {msgs, std::uint32_t(count)};
  if (calls.ioctl(fd, I2C_RDWR, &data) >= 0) return i2c_result::done;
  *err = errno;
  return is_no_ack(*err) ? i2c_result::no_ack : i2c_result::failed;
}
