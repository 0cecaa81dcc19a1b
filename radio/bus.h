// The radio's EEPROM on the two-wire bus: its driver, written once over
// the adapter of whatever port kind a command took (platform/i2c.h), and
// the fast protocol over it.
//
// Two levels, as the kernel's at24 and its I2C adapters have them: the
// driver knows the part (its device addresses, its write cycle, its
// poll), the adapter knows only how to make a transaction, bit by bit on
// the MZT-4's lines or whole through i2c-dev or a CH341A.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/i2c.h"
#include "radio/eeprom_part.h"
#include "radio/transfer_view.h"

// A radio command talks to the EEPROM through its radio_connection
// (link.h), which takes the port, picks the port kind's adapter
// (platform/i2c.h) for the driver below and the protocol, and gives the
// port back when it goes. The block
// operations fail at once, before any bus step, when the port is absent or
// was not taken, and at the byte under which the port failed (its failure
// tells why). They show no message and do not retry.

// ===== The EEPROM driver (eeprom_driver.cpp) ================================

// The 24C16's operations, written once over any port kind's adapter: the
// random read, the sequential read, the byte write with its fixed wait and
// read-back, the page write and the acknowledge poll. Results: 1 when the
// part acknowledged every byte (and, for a byte write, read back what was
// written); 0 at the first missing acknowledge or differing read-back, or
// at once when the port is not taken or failed.
// Why the part last failed an operation, as far as the bus can tell: it
// did not acknowledge (not there, unpowered, a loose clip), or it stayed in
// its write cycle past the poll limit.
enum class bus_fault { none, no_acknowledge, stays_busy };

class eeprom_driver {
 public:
  explicit eeprom_driver(i2c_adapter &bus) : bus(bus) {}

  // One random read per byte. On an adapter that probes, a preamble first
  // wakes the part's bus logic; its acknowledge is not asked.
  int random_read(std::uint8_t *buf, std::uint16_t addr, int len);
  // One address, then byte after byte as the part's counter moves on.
  int sequential_read(std::uint8_t *buf, std::uint16_t addr, int len);
  // The bytes written one by one, each given the longest write cycle, and
  // verified.
  int byte_write(const std::uint8_t *buf, std::uint16_t addr, int len);
  // The fast protocol's two steps (page_write.cpp makes the rest of them):
  // one write of len bytes from addr (its word address, the bytes, STOP),
  // with no wait; and one try of acknowledge polling. 1 when the part
  // acknowledged.
  int write_page(const std::uint8_t *buf, std::uint16_t addr, int len);
  int poll(std::uint16_t addr);
  bool ready() { return bus.ready(); }
  bool failure(char *message, std::size_t size) { return bus.failure(message, size); }
  // The fault of the last failed transaction since clear_fault; a missing
  // acknowledge is noted by the driver itself (but for a poll's), a part
  // that stays busy by whoever polls it. A part that stayed busy and then
  // does not acknowledge is still busy: the retry met its write cycle.
  bus_fault fault() const { return last_fault; }
  void note_fault(bus_fault f) {
    if (f != bus_fault::no_acknowledge || last_fault != bus_fault::stays_busy) last_fault = f;
  }
  void clear_fault() { last_fault = bus_fault::none; }

 private:
  i2c_adapter &bus;
  bus_fault last_fault = bus_fault::none;
  int read_at(std::uint8_t *byte, std::uint16_t addr);
  bool done(const i2c_message *messages, int count);
};

// The byte-write protocol's fixed wait after every byte written.
constexpr unsigned BYTE_WRITE_CYCLE_MS = EEPROM_24C16.longest_cycle_ms;

// ===== The fast protocol (page_write.cpp) ====================================
//
// Page writes with acknowledge polling, each page read back at once; the
// page size learned from the part (16 bytes until a read-back shows a
// smaller page's wrap, then 8 for the rest of the command); reads as
// sequential reads that never cross a 256-byte block.

constexpr int FIRST_PAGE_SIZE = EEPROM_24C16.first_page;
constexpr int EEPROM_PAGE_LIMIT = EEPROM_24C16.largest_page;
constexpr int POLL_LIMIT_MS = EEPROM_24C16.poll_limit_ms;

// The fast protocol over any port: len bytes from addr, each page written,
// polled and read back; page_size is the command's, which a read-back can
// lower. 1 when every byte holds what was written; 0 at a missing
// acknowledge or a page that still differs after its byte-by-byte rewrite.
// Its details (a page size learned, a page rewritten) go to detail.
int page_write(eeprom_driver &eeprom, int &page_size, const detail_sink &detail, const std::uint8_t *buf,
               std::uint16_t addr, int len);
// len bytes from addr, one sequential read per 256-byte block reached.
int read_in_blocks(eeprom_driver &eeprom, std::uint8_t *buf, std::uint16_t addr, int len);
