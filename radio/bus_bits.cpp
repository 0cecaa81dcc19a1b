// The EEPROM's two-wire protocol bit by bit, on whatever lines a port's
// adapter gives: START, STOP, a byte and its acknowledge, and the block
// operations made of them. Nothing here knows the writer's wiring or how
// long a half period takes.
#include "platform/clock.h"
#include "radio/bus.h"
#include "radio/eeprom_part.h"

namespace {

constexpr std::uint8_t READ = 0x01;  // read form of the device address byte

// On the wire the 7-bit address goes first, the read bit after it.
std::uint8_t device_byte(std::uint16_t addr) { return std::uint8_t(eeprom_device(addr) << 1); }
std::uint8_t word_byte(std::uint16_t addr) { return eeprom_word(addr); }

}  // namespace

void bit_bus::start() {
  lines.set_data(true);
  lines.half_period();
  lines.set_clock(true);
  lines.half_period();
  lines.set_data(false);
  lines.half_period();
  lines.set_clock(false);
  lines.half_period();
}

void bit_bus::stop() {
  lines.set_clock(false);
  lines.set_data(false);
  lines.half_period();
  lines.set_clock(true);
  lines.half_period();
  lines.set_data(true);
  lines.half_period();
  lines.set_clock(false);
}

void bit_bus::clock() {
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
void bit_bus::pulse(bool *sample) {
  lines.half_period();
  lines.set_clock(true);
  lines.half_period();
  if (sample != nullptr) *sample = lines.data();
  lines.set_clock(false);
}

// The data line is released for the acknowledge clock: held low by the
// master after a 0 bit it would read as an acknowledge from a radio that
// is not there.
int bit_bus::isack() {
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

void bit_bus::send_byte(std::uint8_t byte) {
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
std::uint8_t bit_bus::get_byte() {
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
void bit_bus::acknowledge(bool more) {
  lines.set_data(!more);
  if (two_half_periods)
    pulse(nullptr);
  else
    clock();
  lines.set_data(true);
}

int bit_bus::sent(std::uint8_t byte) {
  send_byte(byte);
  return isack();
}

// START, device address byte and word address byte: the EEPROM's address
// counter then points at addr.
int bit_bus::address(std::uint16_t addr) {
  start();
  return sent(device_byte(addr)) && sent(word_byte(addr));
}

// The random read of one byte after its address; 0 at a missing acknowledge.
int bit_bus::read_at(std::uint16_t addr, std::uint8_t *byte) {
  if (!address(addr)) return 0;
  start();
  if (!sent(std::uint8_t(device_byte(addr) | READ))) return 0;
  *byte = get_byte();
  stop();
  return 1;
}

// A port that failed under a byte floats the bus high, and a byte of 0xFF
// read from it would pass for data: the byte counts only if the port held.
int bit_bus::port_held(int done) { return done && lines.ready() ? 1 : 0; }

int bit_bus::block_read(std::uint8_t *buf, std::uint16_t addr, int len) {
  if (!lines.ready()) return 0;
  // The preamble wakes the EEPROM's bus logic; its acknowledge is not asked.
  start();
  send_byte(device_byte(addr));
  isack();
  stop();
  for (int i = 0; i < len; i++)
    if (!port_held(read_at(std::uint16_t(addr + i), &buf[i]))) return 0;
  return lines.ready() ? 1 : 0;
}

int bit_bus::block_write(const std::uint8_t *buf, std::uint16_t addr, int len) {
  if (!lines.ready()) return 0;
  for (int i = 0; i < len; i++) {
    std::uint16_t a = std::uint16_t(addr + i);
    if (!address(a) || !sent(buf[i])) return 0;
    stop();
    clock_delay_ms(BYTE_WRITE_CYCLE_MS);
    std::uint8_t back = 0;
    if (!port_held(read_at(a, &back)) || back != buf[i]) return 0;
  }
  return lines.ready() ? 1 : 0;
}

int bit_bus::sequential_read(std::uint8_t *buf, std::uint16_t addr, int len) {
  if (!lines.ready()) return 0;
  if (len <= 0) return 1;
  if (!address(addr)) return 0;
  start();
  if (!sent(std::uint8_t(device_byte(addr) | READ))) return 0;
  for (int i = 0; i < len; i++) {
    buf[i] = get_byte();
    acknowledge(i + 1 < len);
  }
  stop();
  return lines.ready() ? 1 : 0;
}

// A missing acknowledge leaves the write without its STOP: the next START
// abandons it, where a STOP would have the part keep a page half sent.
int bit_bus::write_page(const std::uint8_t *buf, std::uint16_t addr, int len) {
  if (!lines.ready()) return 0;
  if (!address(addr)) return 0;
  for (int i = 0; i < len; i++)
    if (!sent(buf[i])) return 0;
  stop();
  return lines.ready() ? 1 : 0;
}

// A part in its write cycle does not acknowledge its address.
int bit_bus::poll(std::uint16_t addr) {
  if (!lines.ready()) return 0;
  start();
  int answered = sent(device_byte(addr));
  stop();
  return port_held(answered);
}
