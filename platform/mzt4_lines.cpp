// The MZT-4 writer's lines on the printer port, and the calibrated wait
// that paces them.
#include "platform/clock.h"
#include "platform/i2c_bits.h"
#include "platform/lpt.h"

namespace {

constexpr std::uint8_t SCL_LOW = 0x01;  // data register: 1 = clock low
constexpr std::uint8_t SDA_LOW = 0x02;  // data register: 1 = data low
constexpr std::uint8_t SDA_IN = 0x80;   // status register: 1 = data high

// A bus delay is one half period of a standard-mode (100 kHz) bus; the
// ceiling keeps a wild count from freezing the program.
constexpr std::int64_t HALF_PERIOD_NS = 5000;
constexpr std::int64_t LONGEST_DELAY_NS = 1000 * HALF_PERIOD_NS;

// Every line change reads the data register and changes one bit, so the
// other six data lines keep whatever the writer needs on them.
void set_line(std::uint16_t base, std::uint8_t low_bit, bool high) {
  std::uint8_t value = lpt_inp(base);
  value = high ? std::uint8_t(value & ~low_bit) : std::uint8_t(value | low_bit);
  lpt_outp(base, value);
}

}  // namespace

// Paced by the monotonic clock rather than by counting, so that the
// calibrated count gives the same wall-clock step on any processor. Still
// a pure busy wait: a bus step must not be stretched by the scheduler.
void delay1(std::uint32_t time1, std::uint32_t delay_time) {
  std::int64_t counts = delay_time == 0 ? 1 : std::int64_t(delay_time);
  std::int64_t ns = std::int64_t(time1) * HALF_PERIOD_NS / counts;
  if (ns < HALF_PERIOD_NS) ns = HALF_PERIOD_NS;
  if (ns > LONGEST_DELAY_NS) ns = LONGEST_DELAY_NS;
  clock_spin_ns(ns);
}

void mzt4_lines::set_clock(bool high) { set_line(base, SCL_LOW, high); }
void mzt4_lines::set_data(bool high) { set_line(base, SDA_LOW, high); }
bool mzt4_lines::data() { return (lpt_inp(std::uint16_t(base + 1)) & SDA_IN) != 0; }
void mzt4_lines::half_period() { delay1(delay_time, delay_time); }
bool mzt4_lines::ready() { return lpt_ready(base); }
bool mzt4_lines::failure(char *message, std::size_t size) { return lpt_failure(message, size); }
