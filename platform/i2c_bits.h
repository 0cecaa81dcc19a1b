// The bit-banging I2C adapter: START, STOP and clocked bits on the lines a
// port's wiring gives, as the kernel's bit-banging algorithm has them, and
// the MZT-4 writer's wiring on a printer port.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/i2c.h"

// The line operations of a bit-banged bus. Both lines are open-drain:
// high releases the line, low pulls it.
struct i2c_lines {
  virtual void set_clock(bool high) = 0;
  virtual void set_data(bool high) = 0;
  virtual bool data() = 0;  // the data line as it is on the wire (true = high)
  virtual void half_period() = 0;
  virtual bool ready() = 0;
  virtual bool failure(char *message, std::size_t size) = 0;

 protected:
  ~i2c_lines() = default;
};

// Transactions bit by bit over lines. Its one setting is the bit's length:
// three half periods, as the byte-write protocol always clocked, or two
// (fast: data set while the clock is low, then the clock high).
class i2c_bit_adapter final : public i2c_adapter {
 public:
  explicit i2c_bit_adapter(i2c_lines &lines) : lines(lines) {}

  i2c_result transfer(const i2c_message *messages, int count) override;
  bool probes() const override { return true; }
  bool ready() override { return lines.ready(); }
  bool failure(char *message, std::size_t size) override { return lines.failure(message, size); }

  // The steps a transaction is made of.
  void start();  // START: data falls while the clock is high
  void stop();   // STOP: data rises while the clock is high
  void clock();  // one clock pulse of three half periods
  int isack();   // the acknowledge clock; 1 when the part held data low
  void send_byte(std::uint8_t byte);
  std::uint8_t get_byte();
  void acknowledge(bool more);  // our clock after a byte read: data held low when more are wanted

  bool two_half_periods = false;

 private:
  i2c_lines &lines;
  void pulse(bool *sample);
  int sent(std::uint8_t byte);
  i2c_result message(const i2c_message &m);
};

// One bus delay is delay1(delay_time, delay_time): a busy wait of
// time1 / delay_time standard-mode half periods (5 us), never shorter than
// one half period and never longer than a thousand.
void delay1(std::uint32_t time1, std::uint32_t delay_time);

// The MZT-4 writer on the printer port at base (mzt4_lines.cpp): clock on
// data bit 0, data on data bit 1 (both inverted: 1 pulls the line low), the
// data line read back on status bit 7 (1 = high); each half period is
// delay1(delay_time, delay_time), delay_time the calibrated count. The
// emulated writer hangs on the same registers.
struct mzt4_lines final : i2c_lines {
  mzt4_lines(std::uint16_t base, std::uint32_t delay_time) : base(base), delay_time(delay_time) {}

  void set_clock(bool high) override;
  void set_data(bool high) override;
  bool data() override;
  void half_period() override;
  bool ready() override;
  bool failure(char *message, std::size_t size) override;

  std::uint16_t base;
  std::uint32_t delay_time;
};
