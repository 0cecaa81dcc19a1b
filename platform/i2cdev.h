// Any I2C adapter Linux drives, through i2c-dev (/dev/i2c-N): the EEPROM
// is reached with combined I2C_RDWR transfers, no bit-banging.
#pragma once

#include <cstddef>

#include "platform/device_calls.h"
#include "platform/i2c.h"

// Opens the adapter's node and makes sure it makes plain I2C transfers.
// The descriptor, or -1 with a one-line message, the reason first.
// Each through calls, the system's or a test's model of the driver.
int i2cdev_open(const device_calls &calls, const char *path, char *message, std::size_t size);
void i2cdev_close(const device_calls &calls, int fd);
// One transaction; *err gets the driver's errno when it failed.
i2c_result i2cdev_transfer(const device_calls &calls, int fd, const i2c_message *messages, int count, int *err);

// Why an adapter could not be taken or stopped answering, as told to the
// user: the reason first, then the device.
enum class i2cdev_step { open, not_i2cdev, no_plain_i2c, transfer };
void i2cdev_message(char *message, std::size_t size, const char *path, i2cdev_step step, int err,
                    const char *group = "i2c");
