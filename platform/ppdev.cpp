// A real printer port through Linux ppdev: the MZT-4 writer hangs on the
// data and status lines, which only ppdev lets a program drive one by one.
#include <fcntl.h>
#include <linux/major.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/device_calls.h"
#include "platform/lpt.h"
#include "platform/message.h"

namespace {

// What the user sees after the device's name: the usual cause and mend.
enum class detail { none, group, reason };
struct failure_text {
  ppdev_step step;
  int err;  // 0: any error of the step
  const char *format;
  detail second;
};

constexpr char NO_NODE[] = "No such device (load ppdev: modprobe ppdev)";
constexpr char NO_RIGHTS[] = "No permission (join group %s and log in again)";
constexpr char NO_PORT[] = "No port behind it (load parport_pc and ppdev)";
constexpr char BUSY[] = "Busy: held by another program or by lp (rmmod lp)";
constexpr char NOT_PPDEV[] = "Not a ppdev port, cannot drive single lines";
constexpr char LOST[] = "Stopped answering (%s)";
constexpr char OTHER[] = "%s";

// With PPEXCL the claim fails with ENXIO while another driver (lp) has the
// port registered, so ENXIO at the claim reads as busy.
constexpr failure_text TEXTS[] = {
    {ppdev_step::open, ENOENT, NO_NODE, detail::none},    {ppdev_step::open, EACCES, NO_RIGHTS, detail::group},
    {ppdev_step::open, EPERM, NO_RIGHTS, detail::group},  {ppdev_step::open, ENXIO, NO_PORT, detail::none},
    {ppdev_step::open, ENODEV, NO_PORT, detail::none},    {ppdev_step::open, EBUSY, BUSY, detail::none},
    {ppdev_step::not_ppdev, 0, NOT_PPDEV, detail::none},  {ppdev_step::claim, ENXIO, BUSY, detail::none},
    {ppdev_step::claim, EBUSY, BUSY, detail::none},       {ppdev_step::claim, ENOTTY, NOT_PPDEV, detail::none},
    {ppdev_step::claim, EINVAL, NOT_PPDEV, detail::none}, {ppdev_step::claim, EACCES, NO_RIGHTS, detail::group},
    {ppdev_step::transfer, 0, LOST, detail::reason},
};

const failure_text *text_for(ppdev_step step, int err) {
  for (const failure_text &t : TEXTS)
    if (t.step == step && (t.err == 0 || t.err == err)) return &t;
  return nullptr;
}

void fail(char *message, std::size_t size, const char *path, ppdev_step step, int err, const char *group = "lp") {
  if (message != nullptr && size > 0) ppdev_message(message, size, path, step, err, group);
}

}  // namespace

void ppdev_message(char *message, std::size_t size, const char *path, ppdev_step step, int err, const char *group) {
  const failure_text *t = text_for(step, err);
  const char *format = t != nullptr ? t->format : OTHER;
  const char *detail_text = std::strerror(err);
  if (t != nullptr && t->second == detail::group) detail_text = group;
  char reason[LPT_MESSAGE_SIZE];
  std::snprintf(reason, sizeof reason, format, detail_text);
  path_message(message, size, reason, path);
}

int ppdev_open(const device_calls &calls, const char *path, char *message, std::size_t size) {
  struct stat st;
  if (calls.stat(path, &st) != 0) {
    fail(message, size, path, ppdev_step::open, errno);
    return -1;
  }
  // Refused before opening: a USB printer adapter or the lp driver's node
  // would take the bytes as print data and never move a single line.
  if (!S_ISCHR(st.st_mode) || major(st.st_rdev) != PP_MAJOR) {
    fail(message, size, path, ppdev_step::not_ppdev, 0);
    return -1;
  }
  char group[64];
  device_group(calls, st, "lp", group, sizeof group);
  int fd = calls.open(path, O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    fail(message, size, path, ppdev_step::open, errno, group);
    return -1;
  }
  // Exclusive: no other driver may touch the lines while a transfer runs.
  if (calls.ioctl(fd, PPEXCL, nullptr) != 0 || calls.ioctl(fd, PPCLAIM, nullptr) != 0) {
    int err = errno;
    calls.close(fd);
    fail(message, size, path, ppdev_step::claim, err, group);
    return -1;
  }
  return fd;
}

void ppdev_close(const device_calls &calls, int fd) {
  if (fd < 0) return;
  calls.ioctl(fd, PPRELEASE, nullptr);
  calls.close(fd);
}

bool ppdev_read_data(const device_calls &calls, int fd, std::uint8_t *value) {
  unsigned char v = 0xFF;
  bool ok = calls.ioctl(fd, PPRDATA, &v) == 0;
  *value = v;
  return ok;
}

bool ppdev_write_data(const device_calls &calls, int fd, std::uint8_t value) {
  unsigned char v = value;
  return calls.ioctl(fd, PPWDATA, &v) == 0;
}

bool ppdev_read_status(const device_calls &calls, int fd, std::uint8_t *value) {
  unsigned char v = 0xFF;
  bool ok = calls.ioctl(fd, PPRSTATUS, &v) == 0;
  *value = v;
  return ok;
}
