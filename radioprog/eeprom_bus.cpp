// The two-wire bus of the radio's EEPROM, bit by bit through the printer
// port: clock on data bit 0, data on data bit 1 (both inverted: 1 pulls the
// line low), the data line read back on status bit 7 (1 = high).
#include "platform/lpt.h"
#include "radioprog/calibration.h"
#include "radioprog/eeprom.h"
#include "radioprog/menu.h"

std::uint16_t port = 0;

namespace {

constexpr std::uint8_t SCL_LOW = 0x01;  // data register: 1 = clock low
constexpr std::uint8_t SDA_LOW = 0x02;  // data register: 1 = data low
constexpr std::uint8_t SDA_IN = 0x80;   // status register: 1 = data high
constexpr std::uint8_t READ = 0x01;     // read form of the device address byte
constexpr unsigned WRITE_CYCLE_MS = 10;

// A bus delay is one half period of a standard-mode (100 kHz) bus; the
// ceiling keeps a wild count from freezing the program.
constexpr std::int64_t HALF_PERIOD_NS = 5000;
constexpr std::int64_t LONGEST_DELAY_NS = 1000 * HALF_PERIOD_NS;

// Every line change reads the data register and changes one bit, so the
// other six data lines keep whatever the writer needs on them.
void set_line(std::uint8_t low_bit, bool high) {
  std::uint8_t value = lpt_inp(port);
  value = high ? std::uint8_t(value & ~low_bit) : std::uint8_t(value | low_bit);
  lpt_outp(port, value);
}

void clock_line(bool high) { set_line(SCL_LOW, high); }
void data_line(bool high) { set_line(SDA_LOW, high); }
bool data_in() { return (lpt_inp(std::uint16_t(port + 1)) & SDA_IN) != 0; }
void bus_delay() { delay1(delay_time); }

std::uint8_t device_byte(std::uint16_t addr) { return std::uint8_t(0xA0 | ((addr >> 7) & 0x0E)); }
std::uint8_t word_byte(std::uint16_t addr) { return std::uint8_t(addr & 0xFF); }

int sent(std::uint8_t byte) {
  bus::send_byte(byte);
  return bus::isack();
}

// START, device address byte and word address byte: the EEPROM's address
// counter then points at addr.
int address(std::uint16_t addr) {
  bus::start();
  return sent(device_byte(addr)) && sent(word_byte(addr));
}

// The random read of one byte after its address; 0 at a missing acknowledge.
int read_at(std::uint16_t addr, std::uint8_t *byte) {
  if (!address(addr)) return 0;
  bus::start();
  if (!sent(std::uint8_t(device_byte(addr) | READ))) return 0;
  *byte = bus::get_byte();
  bus::stop();
  return 1;
}

// A port that failed under a byte floats the bus high, and a byte of 0xFF
// read from it would pass for data: the byte counts only if the port held.
int port_held(int done) { return done && lpt_ready(port) ? 1 : 0; }

}  // namespace

void set_port() {
  if (printer_port >= 1 && printer_port <= 3) port = lpt_bios_port(printer_port);
}

// Paced by the monotonic clock rather than by counting, so that the
// calibrated count gives the same wall-clock step on any processor. Still
// a pure busy wait: a bus step must not be stretched by the scheduler.
void delay1(std::uint32_t time1) {
  std::int64_t counts = delay_time == 0 ? 1 : std::int64_t(delay_time);
  std::int64_t ns = std::int64_t(time1) * HALF_PERIOD_NS / counts;
  if (ns < HALF_PERIOD_NS) ns = HALF_PERIOD_NS;
  if (ns > LONGEST_DELAY_NS) ns = LONGEST_DELAY_NS;
  std::int64_t deadline = monotonic_ns() + ns;
  while (monotonic_ns() < deadline) {
  }
}

namespace bus {

void start() {
  data_line(true);
  bus_delay();
  clock_line(true);
  bus_delay();
  data_line(false);
  bus_delay();
  clock_line(false);
  bus_delay();
}

void stop() {
  clock_line(false);
  data_line(false);
  bus_delay();
  clock_line(true);
  bus_delay();
  data_line(true);
  bus_delay();
  clock_line(false);
}

void clock() {
  clock_line(false);
  bus_delay();
  clock_line(true);
  bus_delay();
  clock_line(false);
  bus_delay();
}

// The data line is released for the acknowledge clock: held low by the
// master after a 0 bit it would read as an acknowledge from a radio that
// is not there.
int isack() {
  data_line(true);
  clock_line(false);
  bus_delay();
  clock_line(true);
  bus_delay();
  bool high = data_in();
  clock_line(false);
  bus_delay();
  return high ? 0 : 1;
}

void send_byte(std::uint8_t byte) {
  for (int i = 7; i >= 0; i--) {
    data_line((byte >> i) & 1);
    clock();
  }
}

// Each bit is sampled while the clock is low, before its pulse; the data
// line is free because the byte before (the read form of the address, and
// its acknowledge clock) left it released.
std::uint8_t get_byte() {
  std::uint8_t byte = 0;
  for (int i = 7; i >= 0; i--) {
    if (data_in()) byte = std::uint8_t(byte | 1 << i);
    clock();
  }
  return byte;
}

// Held low for the ninth clock, the EEPROM goes on to the next byte; left
// high, it stops sending. The line is released again for that next byte.
void acknowledge(bool more) {
  data_line(!more);
  clock();
  data_line(true);
}

}  // namespace bus

int block_read(std::uint8_t *buf, std::uint16_t addr, int len) {
  if (!lpt_ready(port)) return 0;
  // The preamble wakes the EEPROM's bus logic; its acknowledge is not asked.
  bus::start();
  bus::send_byte(device_byte(addr));
  bus::isack();
  bus::stop();
  for (int i = 0; i < len; i++)
    if (!port_held(read_at(std::uint16_t(addr + i), &buf[i]))) return 0;
  return lpt_ready(port) ? 1 : 0;
}

int block_write(const std::uint8_t *buf, std::uint16_t addr, int len) {
  if (!lpt_ready(port)) return 0;
  for (int i = 0; i < len; i++) {
    std::uint16_t a = std::uint16_t(addr + i);
    if (!address(a) || !sent(buf[i])) return 0;
    bus::stop();
    lpt_delay_ms(WRITE_CYCLE_MS);
    std::uint8_t back = 0;
    if (!port_held(read_at(a, &back)) || back != buf[i]) return 0;
  }
  return lpt_ready(port) ? 1 : 0;
}

int sequential_read(std::uint8_t *buf, std::uint16_t addr, int len) {
  if (!lpt_ready(port)) return 0;
  if (len <= 0) return 1;
  if (!address(addr)) return 0;
  bus::start();
  if (!sent(std::uint8_t(device_byte(addr) | READ))) return 0;
  for (int i = 0; i < len; i++) {
    buf[i] = bus::get_byte();
    bus::acknowledge(i + 1 < len);
  }
  bus::stop();
  return lpt_ready(port) ? 1 : 0;
}
