#include "models/i2cdev_model.h"

#include <linux/i2c-dev.h>
#include <linux/i2c.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/clock.h"
#include "platform/i2cdev.h"

namespace {

i2cdev_model *model = nullptr;
constexpr int MODEL_FD = 911;

int fail_with(int err) {
  errno = err;
  return -1;
}

bool ours(const char *path) { return model != nullptr && model->path == path && model->node_present; }

int model_stat(const char *path, struct stat *st) {
  if (!ours(path)) return fail_with(ENOENT);
  *st = {};
  st->st_mode = S_IFCHR | 0660;
  st->st_rdev = makedev(model->node_major, 1);
  st->st_gid = model->node_gid;
  return 0;
}

int model_group_name(unsigned gid, char *name, std::size_t size) {
  if (gid == 0) return 0;
  std::snprintf(name, size, "i2c");
  return 1;
}

int model_open(const char *path, int) {
  if (!ours(path)) return fail_with(ENOENT);
  if (model->open_errno != 0) return fail_with(model->open_errno);
  if (model->fd >= 0) return fail_with(EMFILE);
  model->opens++;
  model->fd = MODEL_FD;
  return model->fd;
}

bool gone() { return model->gone_at_byte >= 0 && model->part.received >= model->gone_at_byte; }

// What an adapter does with one message: its address, then its bytes; a
// byte not acknowledged ends the transfer.
bool message_acknowledged(const i2c_msg &m) {
  emulator_state *e = &model->part;
  bool read = (m.flags & I2C_M_RD) != 0;
  emulator_bus_start(e);
  clock_spin_ns(I2C_BIT_NS * 10);
  if (!emulator_bus_send(e, std::uint8_t(m.addr << 1 | (read ? 1 : 0)))) return false;
  for (int i = 0; i < m.len; i++) {
    clock_spin_ns(I2C_BIT_NS * 9);
    if (read)
      m.buf[i] = emulator_bus_receive(e, i + 1 < m.len);
    else if (!emulator_bus_send(e, m.buf[i]))
      return false;
  }
  return true;
}

int rdwr(const i2c_rdwr_ioctl_data *data) {
  if (data->nmsgs < 1 || data->nmsgs > I2C_RDWR_IOCTL_MAX_MSGS) {
    model->bad_requests++;
    return fail_with(EINVAL);
  }
  if (gone()) return fail_with(ENODEV);
  model->transfers++;
  bool acknowledged = true;
  for (std::uint32_t i = 0; i < data->nmsgs && acknowledged; i++) {
    if (data->msgs[i].addr > 0x7F || (data->msgs[i].flags & ~I2C_M_RD) != 0) {
      model->bad_requests++;
      return fail_with(EINVAL);
    }
    acknowledged = message_acknowledged(data->msgs[i]);
  }
  emulator_bus_stop(&model->part);
  clock_spin_ns(I2C_BIT_NS);
  if (gone()) return fail_with(ENODEV);
  return acknowledged ? int(data->nmsgs) : fail_with(ENXIO);
}

int model_ioctl(int fd, unsigned long request, void *arg) {
  if (model == nullptr || fd != model->fd || fd < 0) return fail_with(EBADF);
  switch (request) {
    case I2C_FUNCS: *static_cast<unsigned long *>(arg) = model->funcs; return 0;
    case I2C_RDWR: return rdwr(static_cast<const i2c_rdwr_ioctl_data *>(arg));
    default: model->bad_requests++; return fail_with(ENOTTY);
  }
}

int model_close(int fd) {
  if (model == nullptr || fd != model->fd || fd < 0) return fail_with(EBADF);
  model->fd = -1;
  model->closes++;
  return 0;
}

}  // namespace

const device_calls I2CDEV_MODEL_CALLS = {model_stat, model_group_name, model_open, model_ioctl, model_close};

void i2cdev_model_use(i2cdev_model *m) { model = m; }
