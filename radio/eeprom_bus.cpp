// The bus of the current radio command: the port chosen from port, and the
// free functions that talk through it.
#include "radio/bus.h"

#include "platform/lpt.h"
#include "radio/port_config.h"

std::uint16_t port = 0;
bool byte_write = false;

namespace {

int page_size = FIRST_PAGE_SIZE;

// Its base follows port at every call, so a command that changed the port
// talks through the new one at once.
lpt_lines printer_lines{0};
bit_bus printer_bus{printer_lines};

bit_bus &command_bits() {
  printer_lines.base = port;
  printer_bus.two_half_periods = !byte_write;
  return printer_bus;
}

i2c_bus transaction_bus;

bool makes_its_own_bus(lpt_kind kind) { return kind == lpt_kind::i2c || kind == lpt_kind::ch341; }

}  // namespace

eeprom_port &command_port() {
  if (makes_its_own_bus(lpt_taken_kind())) return transaction_bus;
  return command_bits();
}

void set_port() {
  if (printer_port >= 1 && printer_port <= 3) port = lpt_bios_port(printer_port);
}

void begin_bus_command() {
  page_size = FIRST_PAGE_SIZE;
  lpt_use_register_shadow(!byte_write);
}

int bus_page_size() { return page_size; }

// The fast protocol unless the command line asked for the byte-write one.
int block_read(std::uint8_t *buf, std::uint16_t addr, int len) {
  if (byte_write) return command_port().block_read(buf, addr, len);
  if (!command_port().ready()) return 0;
  return read_in_blocks(command_port(), buf, addr, len);
}
int block_write(const std::uint8_t *buf, std::uint16_t addr, int len) {
  if (byte_write) return command_port().block_write(buf, addr, len);
  if (!command_port().ready()) return 0;
  return page_write(command_port(), page_size, buf, addr, len);
}
int sequential_read(std::uint8_t *buf, std::uint16_t addr, int len) {
  return command_port().sequential_read(buf, addr, len);
}

namespace bus {
void start() { command_bits().start(); }
void stop() { command_bits().stop(); }
void clock() { command_bits().clock(); }
int isack() { return command_bits().isack(); }
void send_byte(std::uint8_t byte) { command_bits().send_byte(byte); }
std::uint8_t get_byte() { return command_bits().get_byte(); }
void acknowledge(bool more) { command_bits().acknowledge(more); }
}  // namespace bus
