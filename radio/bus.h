// The two-wire bus of the radio's EEPROM: the port a command talks through,
// the bit-banging algorithm over a port's line operations, and the free
// functions the radio commands call.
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

// ===== The two-wire EEPROM bus (eeprom_bus.cpp) ==============================
//
// A radio command takes the port and talks to the EEPROM like this:
//
//   set_port();
//   lpt_begin(port, ...);     // platform/lpt.h; on failure it tells why
//   ... block_read / block_write, each tried twice by the caller ...
//   lpt_end();
//
// The block operations fail at once, before any bus step, when the port is
// absent or was not taken, and at the byte under which the port failed
// (lpt_failure tells why). They show no message and do not retry.

// Base address of the selected printer port: data register at port, status
// register at port + 1. 0 until set_port first runs, and for an absent port.
extern std::uint16_t port;

// Takes port from the port table for printer_port (1..3); any other value
// leaves port as it was.
void set_port();
// One bus delay is delay1(delay_time): a busy wait of time1 / delay_time
// standard-mode half periods (5 us), never shorter than one half period and
// never longer than a thousand.
void delay1(std::uint32_t time1);

// Bytes at EEPROM addresses 0x000..0x7FF (higher bits are ignored), one
// random read or one byte write per byte, so a call may cross the 256-byte
// blocks. 1 when every byte was read (written and verified); 0 at the first
// missing acknowledge or differing read-back, leaving the bus as it was.
int block_read(std::uint8_t *buf, std::uint16_t addr, int len);
int block_write(const std::uint8_t *buf, std::uint16_t addr, int len);
// The EEPROM's sequential read: one address, then byte after byte as its
// counter moves on (across the blocks, from 0x7FF round to 0x000), each
// byte acknowledged by us but the last. A fraction of the cost of random
// reads, for reading much at once. 1 when all came; 0 as block_read.
int sequential_read(std::uint8_t *buf, std::uint16_t addr, int len);

// The bus steps the block operations are made of, on the port of the
// command (kept in a namespace: clock and start would collide with the C
// library).
namespace bus {
void start();  // START: data falls while the clock is high
void stop();   // STOP: data rises while the clock is high
void clock();  // one clock pulse
int isack();   // the acknowledge clock; 1 when the EEPROM held data low
void send_byte(std::uint8_t byte);
std::uint8_t get_byte();
void acknowledge(bool more);  // our clock after a byte read: data held low when more are wanted
}  // namespace bus

// ===== Ports ================================================================

// What a radio command needs of a port, whatever kind it is. Results as
// the free functions above have them.
struct eeprom_port {
  // One random read per byte, after a preamble that wakes the bus logic.
  virtual int block_read(std::uint8_t *buf, std::uint16_t addr, int len) = 0;
  virtual int sequential_read(std::uint8_t *buf, std::uint16_t addr, int len) = 0;
  // The bytes written, each given its write cycle, and verified.
  virtual int block_write(const std::uint8_t *buf, std::uint16_t addr, int len) = 0;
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

// The EEPROM's protocol bit by bit over lines (bus_bits.cpp). It keeps no
// state of its own between the calls.
struct bit_bus final : eeprom_port {
  explicit bit_bus(bus_lines &lines) : lines(lines) {}

  int block_read(std::uint8_t *buf, std::uint16_t addr, int len) override;
  int sequential_read(std::uint8_t *buf, std::uint16_t addr, int len) override;
  int block_write(const std::uint8_t *buf, std::uint16_t addr, int len) override;
  bool ready() override { return lines.ready(); }
  bool failure(char *message, std::size_t size) override { return lines.failure(message, size); }

  void start();
  void stop();
  void clock();
  int isack();
  void send_byte(std::uint8_t byte);
  std::uint8_t get_byte();
  void acknowledge(bool more);

 private:
  bus_lines &lines;
  int sent(std::uint8_t byte);
  int address(std::uint16_t addr);
  int read_at(std::uint16_t addr, std::uint8_t *byte);
  int port_held(int done);
};

// The MZT-4 writer on the printer port at base (lpt_lines.cpp): clock on
// data bit 0, data on data bit 1 (both inverted: 1 pulls the line low), the
// data line read back on status bit 7 (1 = high); each half period is
// delay1(delay_time).
struct lpt_lines final : bus_lines {
  explicit lpt_lines(std::uint16_t base) : base(base) {}

  void set_clock(bool high) override;
  void set_data(bool high) override;
  bool data() override;
  void half_period() override;
  bool ready() override;
  bool failure(char *message, std::size_t size) override;

  std::uint16_t base;
};

// The port the free functions talk through: the kind behind port. Today
// every kind of the port table is the MZT-4 on a printer port.
eeprom_port &command_port();
