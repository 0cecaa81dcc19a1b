// Two-wire transactions for the ports that make the bus themselves (an
// I2C adapter through i2c-dev, the CH341A): the messages of one
// transaction and how it ended.
#pragma once

#include <cstdint>

// One message: the 7-bit address, then len bytes to or from buf. The
// messages of a transaction follow each other with a repeated START; a
// STOP ends the last.
struct i2c_message {
  std::uint8_t address;
  bool read;
  std::uint8_t *buf;
  std::uint16_t len;
};

// done: every byte was acknowledged. no_ack: a byte was not (the part is
// not there, or busy in its write cycle). failed: the adapter itself
// failed (unplugged, its driver gone); errno-like reasons go with it.
enum class i2c_result { done, no_ack, failed };
