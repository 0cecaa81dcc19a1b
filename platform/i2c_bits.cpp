// Two-wire transactions bit by bit, on whatever lines a port's wiring
// gives: START, STOP, a byte and its acknowledge. Nothing here knows the
// writer's wiring, how long a half period takes, or the part.
#include "platform/i2c_bits.h"

void i2c_bit_adapter::start() {
  lines.set_data(true);
  lines.half_period();
  lines.set_clock(true);
  lines.half_period();
  lines.set_data(false);
  lines.half_period();
  lines.set_clock(false);
  lines.half_period();
}

void i2c_bit_adapter::stop() {
  lines.set_clock(false);
  lines.set_data(false);
  lines.half_period();
  lines.set_clock(true);
  lines.half_period();
  lines.set_data(true);
  lines.half_period();
  lines.set_clock(false);
}

void i2c_bit_adapter::clock() {
  lines.set_clock(false);
  lines.half_period();
  lines.set_clock(true);
  lines.half_period();
  lines.set_clock(false);
  lines.half_period();
}

// A bit of two half periods: the data line, set while the clock is low,
// settles for one, the clock is high for the other; sampled there when
// sample is given.
void i2c_bit_adapter::pulse(bool *sample) {
  lines.half_period();
  lines.set_clock(true);
  lines.half_period();
  if (sample != nullptr) *sample = lines.data();
  lines.set_clock(false);
}

// The data line is released for the acknowledge clock: held low by the
// master after a 0 bit it would read as an acknowledge from a radio that
// is not there.
int i2c_bit_adapter::isack() {
  lines.set_data(true);
  if (two_half_periods) {
    bool high = true;
    pulse(&high);
    return high ? 0 : 1;
  }
  lines.set_clock(false);
  lines.half_period();
  lines.set_clock(true);
  lines.half_period();
  bool high = lines.data();
  lines.set_clock(false);
  lines.half_period();
  return high ? 0 : 1;
}

void i2c_bit_adapter::send_byte(std::uint8_t byte) {
  for (int i = 7; i >= 0; i--) {
    lines.set_data((byte >> i) & 1);
    if (two_half_periods)
      pulse(nullptr);
    else
      clock();
  }
}

// Each bit is sampled while the clock is low, before its pulse; the data
// line is free because the byte before (the read form of the address, and
// its acknowledge clock) left it released.
std::uint8_t i2c_bit_adapter::get_byte() {
  std::uint8_t byte = 0;
  for (int i = 7; i >= 0; i--) {
    bool high = false;
    if (two_half_periods) {
      pulse(&high);
    } else {
      high = lines.data();
      clock();
    }
    if (high) byte = std::uint8_t(byte | 1 << i);
  }
  return byte;
}

// Held low for the ninth clock, the EEPROM goes on to the next byte; left
// high, it stops sending. The line is released again for that next byte.
void i2c_bit_adapter::acknowledge(bool more) {
  lines.set_data(!more);
  if (two_half_periods)
    pulse(nullptr);
  else
    clock();
  lines.set_data(true);
}

int i2c_bit_adapter::sent(std::uint8_t byte) {
  send_byte(byte);
  return isack();
}

// The address byte first, then the bytes of the message; a byte not
// acknowledged ends it there.
i2c_result i2c_bit_adapter::message(const i2c_message &m) {
  start();
  if (!sent(std::uint8_t(m.address << 1 | (m.read ? 1 : 0)))) {
    if (m.len == 0 && !m.read) stop();
    return i2c_result::no_ack;
  }
  for (int i = 0; !m.read && i < m.len; i++)
    if (!sent(m.buf[i])) return i2c_result::no_ack;
  for (int i = 0; m.read && i < m.len; i++) {
    m.buf[i] = get_byte();
    bool more = i + 1 < m.len;
    if (more || !m.no_read_ack) acknowledge(more);
  }
  return i2c_result::done;
}

// A missing acknowledge leaves the transaction without its STOP: the next
// START abandons it, where a STOP would have the part keep a page half
// sent. A port that failed under a byte floats the bus high, and a byte of
// 0xFF read from it would pass for data: the transaction counts only if
// the port held.
i2c_result i2c_bit_adapter::transfer(const i2c_message *messages, int count) {
  if (!lines.ready()) return i2c_result::failed;
  for (int i = 0; i < count; i++) {
    i2c_result r = message(messages[i]);
    if (r != i2c_result::done) return lines.ready() ? r : i2c_result::failed;
  }
  stop();
  return lines.ready() ? i2c_result::done : i2c_result::failed;
}
