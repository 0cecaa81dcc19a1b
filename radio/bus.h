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

// Bytes at EEPROM addresses 0x000..0x7FF (higher bits are ignored); a call
// may cross the 256-byte blocks. The fast protocol (below) reads them as
// sequential reads within each block and writes them a page at a time;
// with byte_write it is one random read or one byte write per byte. 1 when
// every byte was read (written and verified); 0 at the first missing
// acknowledge or differing read-back, leaving the bus as it was.
int block_read(std::uint8_t *buf, std::uint16_t addr, int len);
int block_write(const std::uint8_t *buf, std::uint16_t addr, int len);
// The EEPROM's sequential read: one address, then byte after byte as its
// counter moves on (a part with chip rollover goes on into the next block
// and from 0x7FF round to 0x000, others round their own block), each byte
// acknowledged by us but the last. A fraction of the cost of random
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

// A port that makes the bus itself, an I2C adapter or a CH341A
// (i2c_port.cpp): each operation one transaction of the taken port, the
// EEPROM's blocks at addresses 0x50 to 0x57.
struct i2c_bus final : eeprom_port {
  int block_read(std::uint8_t *buf, std::uint16_t addr, int len) override;
  int sequential_read(std::uint8_t *buf, std::uint16_t addr, int len) override;
  int block_write(const std::uint8_t *buf, std::uint16_t addr, int len) override;
  int write_page(const std::uint8_t *buf, std::uint16_t addr, int len) override;
  int poll(std::uint16_t addr) override;
  bool ready() override;
  bool failure(char *message, std::size_t size) override;
};

// The byte-write protocol's fixed wait after every byte written.
constexpr unsigned BYTE_WRITE_CYCLE_MS = 10;

// The port the free functions talk through: the kind the command has
// taken, the MZT-4's lines unless it is one that makes the bus itself.
eeprom_port &command_port();

// ===== The fast protocol (page_write.cpp) ====================================
//
// Page writes with acknowledge polling, each page read back at once; the
// page size learned from the part (16 bytes until a read-back shows a
// smaller page's wrap, then 8 for the rest of the command); reads as
// sequential reads that never cross a 256-byte block.

constexpr int FIRST_PAGE_SIZE = 16;
constexpr int EEPROM_PAGE_LIMIT = 32;  // the largest page a part of the family has
constexpr int POLL_LIMIT_MS = 50;      // a write cycle longer than this is a missing acknowledge

// The command line's --byte-write: every command talks the byte-write
// protocol (byte writes, a fixed 10 ms each, random reads, the data register
// read back before every line change), for a writer or part that needs it.
extern bool byte_write;
// A command starts its bus afresh: the protocol byte_write chooses, the
// page size of an unknown part. Called before the port is taken.
void begin_bus_command();
// The page size the command used last (FIRST_PAGE_SIZE until it learned
// otherwise).
int bus_page_size();

// The fast protocol over any port: len bytes from addr, each page written,
// polled and read back; page_size is the command's, which a read-back can
// lower. 1 when every byte holds what was written; 0 at a missing
// acknowledge or a page that still differs after its byte-by-byte rewrite.
int page_write(eeprom_port &eeprom, int &page_size, const std::uint8_t *buf, std::uint16_t addr, int len);
// len bytes from addr, one sequential read per 256-byte block reached.
int read_in_blocks(eeprom_port &eeprom, std::uint8_t *buf, std::uint16_t addr, int len);
// The same bytes read from another start: those from split on first, then
// the ones before it, so that a fault tied to a position in the transfer
// lands on other bytes than in a straight read (split 0). The byte-write
// protocol always reads straight.
using bus_reader = int (*)(std::uint8_t *buf, std::uint16_t addr, int len);
int read_rotated(bus_reader read, std::uint8_t *buf, std::uint16_t addr, int len, int split);
