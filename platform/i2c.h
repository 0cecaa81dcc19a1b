// Two-wire transactions, whatever makes them: the messages of one
// transaction, how it ended, and the adapter interface every port kind
// that reaches the radio's EEPROM offers (the bit-banged MZT-4 lines,
// i2c-dev, the CH341A). The algorithm above knows no chip below.
#pragma once

#include <cstddef>
#include <cstdint>

// One message: the 7-bit address, then len bytes to or from buf. The
// messages of a transaction follow each other with a repeated START; a
// STOP ends the last.
struct i2c_message {
  std::uint8_t address;
  bool read;
  std::uint8_t *buf;
  std::uint16_t len;
  // A read whose last byte gets no acknowledge clock at all (the STOP
  // follows it at once), where an adapter can make one; those that make
  // whole transactions end every read with the master's refusal instead.
  bool no_read_ack = false;
};

// done: every byte was acknowledged. no_ack: a byte was not (the part is
// not there, or busy in its write cycle). failed: the adapter itself
// failed (unplugged, its driver gone); errno-like reasons go with it.
enum class i2c_result { done, no_ack, failed };

// A port kind's way onto the bus. A missing acknowledge ends the
// transaction at that byte without a STOP (the next START abandons it);
// a message of no bytes, the address alone, ends with its STOP whatever
// the answer, as a probe does.
struct i2c_adapter {
  virtual i2c_result transfer(const i2c_message *messages, int count) = 0;
  // Whether the adapter makes a message of no bytes; those that make whole
  // transactions may refuse one.
  virtual bool probes() const = 0;
  // The port is taken and has not failed.
  virtual bool ready() = 0;
  // Whether the port failed under the command: true, with a one-line
  // message naming the device and the cause.
  virtual bool failure(char *message, std::size_t size) = 0;

 protected:
  ~i2c_adapter() = default;
};
