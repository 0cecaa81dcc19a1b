// A command's connection to the radio: the port it takes, the adapter
// of the port's kind, and the protocol the block operations speak over it.
#include "platform/emulator.h"
#include "platform/i2c_bits.h"
#include "platform/lpt.h"
#include "radio/bus.h"
#include "radio/factory_image.h"
#include "radio/link.h"

// Both kinds of adapter are at hand; the kind taken picks one for the
// driver.
struct radio_connection::buses {
  mzt4_lines lines;
  i2c_bit_adapter bits{lines};
  lpt_transactions transactions;
  i2c_adapter *chosen;
  eeprom_driver driver;

  buses(std::uint16_t base, const bus_options &options, bool own_bus)
      : lines(base, options.delay_time),
        transactions(base),
        chosen(own_bus ? static_cast<i2c_adapter *>(&transactions) : &bits),
        driver(*chosen) {
    bits.two_half_periods = !options.byte_write;
  }
};

namespace {

bool makes_its_own_bus(lpt_kind kind) { return kind == lpt_kind::i2c || kind == lpt_kind::ch341; }

}  // namespace

radio_connection::radio_connection(int lpt, const bus_options &options, std::string *refusal)
    : lpt_number(lpt),
      bytes_only(options.byte_write),
      byte_write_way(options.byte_write_option),
      page(FIRST_PAGE_SIZE) {
  std::uint16_t base = lpt_bios_port(lpt);
  // The shadow is set up as the port is taken.
  lpt_use_register_shadow(!options.byte_write);
  // An emulated radio whose image is missing is made as a fresh one.
  if (emulator_state *e = lpt_emulator(lpt)) e->fresh_image = factory_image();
  char message[LPT_MESSAGE_SIZE] = "";
  if (base != 0) claim = lpt_claim(base, message, sizeof message, *options.system);
  if (refusal != nullptr) *refusal = message;
  bus = std::make_unique<buses>(base, options, makes_its_own_bus(lpt_taken_kind()));
  // A port whose kind takes a rate opens at standard mode.
  if (claim.taken() && lpt_kind_sets_speed(lpt_taken_kind()))
    rate = options.speed_khz == STANDARD_KHZ || lpt_set_speed(options.speed_khz) ? options.speed_khz : STANDARD_KHZ;
}

void radio_connection::slow_down() {
  if (rate <= STANDARD_KHZ) return;
  lpt_set_speed(STANDARD_KHZ);
  rate = STANDARD_KHZ;
}

radio_connection::radio_connection(radio_connection &&) noexcept = default;
radio_connection &radio_connection::operator=(radio_connection &&) noexcept = default;
radio_connection::~radio_connection() = default;

void radio_connection::close() { claim.release(); }

eeprom_driver &radio_connection::port() { return bus->driver; }
i2c_adapter &radio_connection::adapter() { return *bus->chosen; }
bool radio_connection::ready() { return port().ready(); }
bool radio_connection::failure(char *message, std::size_t size) { return port().failure(message, size); }

bus_fault radio_connection::fault() { return port().fault(); }

namespace {

// What the part did last is what a failure's cause is: an operation that
// succeeds forgets the faults before it.
int forgets_faults(eeprom_driver &port, int result) {
  if (result) port.clear_fault();
  return result;
}

}  // namespace

// The fast protocol unless the command line asked for the byte-write one.
int radio_connection::block_read(std::uint8_t *buf, std::uint16_t addr, int len) {
  if (bytes_only) return forgets_faults(port(), port().random_read(buf, addr, len));
  if (!port().ready()) return 0;
  return forgets_faults(port(), read_in_blocks(port(), buf, addr, len));
}

int radio_connection::block_write(const std::uint8_t *buf, std::uint16_t addr, int len) {
  if (bytes_only) return forgets_faults(port(), port().byte_write(buf, addr, len));
  if (!port().ready()) return 0;
  return forgets_faults(port(), page_write(port(), page, detail, buf, addr, len));
}

int radio_connection::sequential_read(std::uint8_t *buf, std::uint16_t addr, int len) {
  return forgets_faults(port(), port().sequential_read(buf, addr, len));
}

// The byte-write protocol reads as it always did, straight.
int radio_connection::read_rotated(reader read, std::uint8_t *buf, std::uint16_t addr, int len, int split) {
  if (bytes_only || split <= 0 || split >= len) return (this->*read)(buf, addr, len);
  return (this->*read)(buf + split, std::uint16_t(addr + split), len - split) && (this->*read)(buf, addr, split);
}
