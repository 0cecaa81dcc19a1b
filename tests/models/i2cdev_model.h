// The kernel's i2c-dev driver with one adapter, and on its bus the radio's
// EEPROM: the transaction-level model of the emulated part (emulator.h)
// behind the system calls of platform/i2cdev.cpp.
#pragma once

#include <string>

#include "platform/device_calls.h"
#include "platform/emulator.h"

struct i2cdev_model {
  // How the machine is set up.
  std::string path = "/dev/i2c-1";
  bool node_present = true;
  unsigned node_major = 89;
  unsigned node_gid = 0;             // the node's group; 0: root's
  int open_errno = 0;                // the open fails with this
  unsigned long funcs = 0x0eff0009;  // what I2C_FUNCS reports: plain I2C and SMBus
  long gone_at_byte = -1;            // unplugged (ENODEV) once the part took this many bytes
  emulator_state part;

  // What happened.
  int fd = -1;
  int opens = 0, closes = 0;
  long transfers = 0;
  long bad_requests = 0;  // ioctls the driver does not know, or a malformed I2C_RDWR
};

// The model I2CDEV_MODEL_CALLS put behind the i2c-dev calls (and, for a
// path it has, stat and group look-up); null: none.
void i2cdev_model_use(i2cdev_model *model);
extern const device_calls I2CDEV_MODEL_CALLS;

// A bit of a standard-mode bus: what every START, STOP and bit costs the
// models on the program's clock.
constexpr long I2C_BIT_NS = 10000;
