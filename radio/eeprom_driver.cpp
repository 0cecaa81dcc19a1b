// The 24C16's operations as transactions of an adapter: the device address
// from the part's record, the word address and the bytes as messages; the
// adapter makes every START, STOP and acknowledge.
#include "platform/clock.h"
#include "radio/bus.h"
#include "radio/eeprom_part.h"

bool eeprom_driver::done(const i2c_message *messages, int count) {
  i2c_result r = bus.transfer(messages, count);
  if (r == i2c_result::no_ack) note_fault(bus_fault::no_acknowledge);
  return r == i2c_result::done;
}

// The word address written, then the byte read after a repeated START and
// the STOP right after it: the part's random read.
int eeprom_driver::read_at(std::uint8_t *byte, std::uint16_t addr) {
  std::uint8_t word = eeprom_word(addr);
  const i2c_message messages[] = {{eeprom_device(addr), false, &word, 1}, {eeprom_device(addr), true, byte, 1, true}};
  return done(messages, 2) ? 1 : 0;
}

int eeprom_driver::random_read(std::uint8_t *buf, std::uint16_t addr, int len) {
  if (!bus.ready()) return 0;
  if (bus.probes()) {
    const i2c_message preamble = {eeprom_device(addr), false, nullptr, 0};
    bus.transfer(&preamble, 1);
  }
  for (int i = 0; i < len; i++)
    if (!read_at(buf + i, std::uint16_t(addr + i))) return 0;
  return bus.ready() ? 1 : 0;
}

int eeprom_driver::sequential_read(std::uint8_t *buf, std::uint16_t addr, int len) {
  if (!bus.ready()) return 0;
  if (len <= 0) return 1;
  std::uint8_t word = eeprom_word(addr);
  const i2c_message messages[] = {{eeprom_device(addr), false, &word, 1},
                                  {eeprom_device(addr), true, buf, std::uint16_t(len)}};
  return done(messages, 2) ? 1 : 0;
}

int eeprom_driver::write_page(const std::uint8_t *buf, std::uint16_t addr, int len) {
  std::uint8_t bytes[1 + EEPROM_PAGE_LIMIT];
  if (!bus.ready() || len < 0 || len > EEPROM_PAGE_LIMIT) return 0;
  bytes[0] = eeprom_word(addr);
  for (int i = 0; i < len; i++) bytes[1 + i] = buf[i];
  const i2c_message message = {eeprom_device(addr), false, bytes, std::uint16_t(1 + len)};
  return done(&message, 1) ? 1 : 0;
}

// A part in its write cycle does not acknowledge its address. Where the
// adapter makes no message of the address alone, the word address goes
// with it: that starts no write of its own.
int eeprom_driver::poll(std::uint16_t addr) {
  if (!bus.ready()) return 0;
  std::uint8_t word = eeprom_word(addr);
  const i2c_message message = {eeprom_device(addr), false, &word, std::uint16_t(bus.probes() ? 0 : 1)};
  // Silence is its answer while the cycle lasts, no fault: whoever polls
  // tells a part that stays busy.
  return bus.transfer(&message, 1) == i2c_result::done ? 1 : 0;
}

int eeprom_driver::byte_write(const std::uint8_t *buf, std::uint16_t addr, int len) {
  if (!bus.ready()) return 0;
  for (int i = 0; i < len; i++) {
    std::uint16_t a = std::uint16_t(addr + i);
    if (!write_page(buf + i, a, 1)) return 0;
    clock_delay_ms(BYTE_WRITE_CYCLE_MS);
    std::uint8_t back = 0;
    if (!read_at(&back, a) || back != buf[i]) return 0;
  }
  return bus.ready() ? 1 : 0;
}
