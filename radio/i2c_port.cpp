// The EEPROM's operations as transactions of a port that makes the bus
// itself: the device address and word address go out as one message, the
// adapter makes every START, STOP and acknowledge.
#include "platform/clock.h"
#include "platform/lpt.h"
#include "radio/bus.h"
#include "radio/eeprom_part.h"

namespace {

// The 24C16's eight 256-byte blocks answer at eight device addresses.
std::uint8_t chip(std::uint16_t addr) { return eeprom_device(addr); }

bool done(const i2c_message *messages, int count) { return lpt_transfer(messages, count) == i2c_result::done; }

// The word address written, then the bytes read after a repeated START:
// the EEPROM's random read, and its sequential read when len is more.
int read_at(std::uint8_t *buf, std::uint16_t addr, int len) {
  std::uint8_t word = eeprom_word(addr);
  const i2c_message messages[] = {{chip(addr), false, &word, 1}, {chip(addr), true, buf, std::uint16_t(len)}};
  return done(messages, 2) ? 1 : 0;
}

}  // namespace

bool i2c_bus::ready() { return lpt_ready(base); }
bool i2c_bus::failure(char *message, std::size_t size) { return lpt_failure(message, size); }

int i2c_bus::sequential_read(std::uint8_t *buf, std::uint16_t addr, int len) {
  if (!ready()) return 0;
  if (len <= 0) return 1;
  return read_at(buf, addr, len);
}

int i2c_bus::block_read(std::uint8_t *buf, std::uint16_t addr, int len) {
  if (!ready()) return 0;
  for (int i = 0; i < len; i++)
    if (!read_at(buf + i, std::uint16_t(addr + i), 1)) return 0;
  return 1;
}

int i2c_bus::write_page(const std::uint8_t *buf, std::uint16_t addr, int len) {
  std::uint8_t bytes[1 + EEPROM_PAGE_LIMIT];
  if (!ready() || len < 0 || len > EEPROM_PAGE_LIMIT) return 0;
  bytes[0] = eeprom_word(addr);
  for (int i = 0; i < len; i++) bytes[1 + i] = buf[i];
  const i2c_message message = {chip(addr), false, bytes, std::uint16_t(1 + len)};
  return done(&message, 1) ? 1 : 0;
}

// The word address alone: acknowledged once the write cycle is over, and
// it starts no write of its own. Every adapter makes it, also those that
// refuse a message without bytes.
int i2c_bus::poll(std::uint16_t addr) {
  if (!ready()) return 0;
  std::uint8_t word = eeprom_word(addr);
  const i2c_message message = {chip(addr), false, &word, 1};
  return done(&message, 1) ? 1 : 0;
}

int i2c_bus::block_write(const std::uint8_t *buf, std::uint16_t addr, int len) {
  for (int i = 0; i < len; i++) {
    std::uint16_t a = std::uint16_t(addr + i);
    if (!write_page(buf + i, a, 1)) return 0;
    clock_delay_ms(BYTE_WRITE_CYCLE_MS);
    std::uint8_t back = 0;
    if (!read_at(&back, a, 1) || back != buf[i]) return 0;
  }
  return ready() ? 1 : 0;
}
