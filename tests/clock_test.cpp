// The program's clock: virtual time moves by the waits and by nothing
// else; real time is not stopped by switching back and forth.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/clock.h"

namespace {

struct wait_case {
  const char *what;
  void (*wait)();
  std::int64_t ns;  // what the wait adds to virtual time
};

const wait_case WAITS[] = {
    {"no wait", [] {}, 0},
    {"a bus half period", [] { clock_spin_ns(5000); }, 5000},
    {"no spin", [] { clock_spin_ns(0); }, 0},
    {"a negative spin", [] { clock_spin_ns(-7); }, 0},
    {"the write cycle", [] { clock_delay_ms(10); }, 10000000},
    {"a beep's sleep", [] { clock_sleep_ms(250); }, 250000000},
    {"no sleep", [] { clock_sleep_ms(0); }, 0},
    {"a second, spun", [] { clock_spin_ns(1000000000); }, 1000000000},
};

TEST(VirtualClock, AdvancesExactlyByTheWaits) {
  ASSERT_TRUE(clock_is_virtual()) << "the test main runs every case on it";
  for (const wait_case &c : WAITS) {
    std::int64_t before = monotonic_ns();
    c.wait();
    EXPECT_EQ(monotonic_ns() - before, c.ns) << c.what;
  }
}

TEST(VirtualClock, GoesOnFromWhereItStoodAfterRealTime) {
  clock_spin_ns(3000);
  std::int64_t stood = monotonic_ns();
  clock_use_virtual(false);
  EXPECT_FALSE(clock_is_virtual());
  std::int64_t real = monotonic_ns();
  clock_spin_ns(20000);
  EXPECT_GE(monotonic_ns() - real, 20000) << "a real spin waits at least its time";
  clock_use_virtual(true);
  EXPECT_EQ(monotonic_ns(), stood);
}

// Lower bounds only: a busy machine may stretch a wait, never shorten it.
TEST(RealClock, NoWaitEndsEarly) {
  clock_use_virtual(false);
  for (const wait_case &c : WAITS) {
    if (c.ns > 20000000) continue;  // the long ones are the same code
    std::int64_t before = monotonic_ns();
    c.wait();
    EXPECT_GE(monotonic_ns() - before, c.ns) << c.what;
  }
}

}  // namespace
