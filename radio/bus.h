// The two-wire bus of the radio's EEPROM: the ports a command talks
// through, the bit-banging algorithm over a port's line operations, and the
// fast protocol over any of them.
//
// Two levels, as the kernel's bit-banging I2C algorithm has them: an
// eeprom_port moves bytes (reads, writes with their wait); bit_bus is the
// eeprom_port that makes those bytes out of START, STOP and clocked bits
// on a bus_lines adapter, which alone knows the writer's wiring and its
// timing. A port that speaks in transactions itself fills eeprom_port
// directly.
#pragma once

#include <cstddef>
#include <cstdint>

#include "radio/eeprom_part.h"
#include "radio/transfer_view.h"

// A radio command talks to the EEPROM through its radio_connection
// (link.h), which takes the port, picks the port kind's eeprom_port below
// and the protocol, and gives the port back when it goes. The block
// operations fail at once, before any bus step, when the port is absent or
// was not taken, and at the byte under which the port failed (its failure
// tells why). They show no message and do not retry.

// One bus delay is delay1(delay_time, delay_time): a busy wait of
// time1 / delay_time standard-mode half periods (5 us), never shorter than
// one half period and never longer than a thousand.
void delay1(std::uint32_t time1, std::uint32_t delay_time);

// ===== Ports ================================================================

// What a radio command needs of a port, whatever kind it is. Results as
// the free functions above have them.
struct eeprom_port {
  // One random read per byte, after a preamble that wakes the bus logic.
  virtual int block_read(std::uint8_t *buf, std::uint16_t addr, int len) = 0;
  virtual int sequential_read(std::uint8_t *buf, std::uint16_t addr, int len) = 0;
  // The bytes written, each given its write cycle, and verified.
  virtual int block_write(const std::uint8_t *buf, std::uint16_t addr, int len) = 0;
  // The fast protocol's two steps (page_write.cpp makes the rest of them):
  // one write of len bytes from addr (its word address, the bytes, STOP),
  // with no wait; and one try of acknowledge polling, a START and the
  // device address of addr. 1 when the part acknowledged every byte.
  virtual int write_page(const std::uint8_t *buf, std::uint16_t addr, int len) = 0;
  virtual int poll(std::uint16_t addr) = 0;
  // The port is taken and has not failed.
  virtual bool ready() = 0;
  // Whether the port failed under the command: true, with a one-line
  // message naming the device and the cause.
  virtual bool failure(char *message, std::size_t size) = 0;

 protected:
  ~eeprom_port() = default;
};

// The line operations of a bit-banged bus, as the port's adapter fills
// them. Both lines are open-drain: high releases the line, low pulls it.
struct bus_lines {
  virtual void set_clock(bool high) = 0;
  virtual void set_data(bool high) = 0;
  virtual bool data() = 0;  // the data line as it is on the wire (true = high)
  virtual void half_period() = 0;
  virtual bool ready() = 0;
  virtual bool failure(char *message, std::size_t size) = 0;

 protected:
  ~bus_lines() = default;
};

// The EEPROM's protocol bit by bit over lines (bus_bits.cpp). Its one
// setting is the bit's length: three half periods, as the byte-write
// protocol always clocked, or two (fast: data set while the clock is low,
// then the clock high).
struct bit_bus final : eeprom_port {
  explicit bit_bus(bus_lines &lines) : lines(lines) {}

  int block_read(std::uint8_t *buf, std::uint16_t addr, int len) override;
  int sequential_read(std::uint8_t *buf, std::uint16_t addr, int len) override;
  int block_write(const std::uint8_t *buf, std::uint16_t addr, int len) override;
  int write_page(const std::uint8_t *buf, std::uint16_t addr, int len) override;
  int poll(std::uint16_t addr) override;
  bool ready() override { return lines.ready(); }
  bool failure(char *message, std::size_t size) override { return lines.failure(message, size); }

  void start();
  void stop();
  void clock();
  int isack();
  void send_byte(std::uint8_t byte);
  std::uint8_t get_byte();
  void acknowledge(bool more);

  bool two_half_periods = false;

 private:
  bus_lines &lines;
  void pulse(bool *sample);
  int sent(std::uint8_t byte);
  int address(std::uint16_t addr);
  int read_at(std::uint16_t addr, std::uint8_t *byte);
  int port_held(int done);
};

// The MZT-4 writer on the printer port at base (lpt_lines.cpp): clock on
// data bit 0, data on data bit 1 (both inverted: 1 pulls the line low), the
// data line read back on status bit 7 (1 = high); each half period is
// delay1(delay_time, delay_time), delay_time the calibrated count.
struct lpt_lines final : bus_lines {
  lpt_lines(std::uint16_t base, std::uint32_t delay_time) : base(base), delay_time(delay_time) {}

  void set_clock(bool high) override;
  void set_data(bool high) override;
  bool data() override;
  void half_period() override;
  bool ready() override;
  bool failure(char *message, std::size_t size) override;

  std::uint16_t base;
  std::uint32_t delay_time;
};

// A port that makes the bus itself, an I2C adapter or a CH341A
// (i2c_port.cpp): each operation one transaction of the taken port, the
// EEPROM's blocks at addresses 0x50 to 0x57.
struct i2c_bus final : eeprom_port {
  explicit i2c_bus(std::uint16_t base) : base(base) {}

  int block_read(std::uint8_t *buf, std::uint16_t addr, int len) override;
  int sequential_read(std::uint8_t *buf, std::uint16_t addr, int len) override;
  int block_write(const std::uint8_t *buf, std::uint16_t addr, int len) override;
  int write_page(const std::uint8_t *buf, std::uint16_t addr, int len) override;
  int poll(std::uint16_t addr) override;
  bool ready() override;
  bool failure(char *message, std::size_t size) override;

  std::uint16_t base;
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
int page_write(eeprom_port &port, int &page_size, const detail_sink &detail, const std::uint8_t *buf,
               std::uint16_t addr, int len);
// len bytes from addr, one sequential read per 256-byte block reached.
int read_in_blocks(eeprom_port &port, std::uint8_t *buf, std::uint16_t addr, int len);
