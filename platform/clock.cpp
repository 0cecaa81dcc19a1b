#include "platform/clock.h"

#include <time.h>

#include <cerrno>

namespace {

// Where virtual time starts: any instant after the emulator's "long ago".
constexpr std::int64_t VIRTUAL_START_NS = 1000000000;

struct clock_state {
  bool virtual_on = false;
  std::int64_t virtual_now = VIRTUAL_START_NS;
};
clock_state state;

std::int64_t real_ns() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

void sleep_until(std::int64_t at) {
  struct timespec ts;
  ts.tv_sec = at / 1000000000;
  ts.tv_nsec = at % 1000000000;
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
  }
}

void spin_until(std::int64_t at) {
  while (real_ns() < at) {
  }
}

}  // namespace

std::int64_t monotonic_ns() { return state.virtual_on ? state.virtual_now : real_ns(); }

void clock_sleep_ms(unsigned ms) {
  std::int64_t ns = std::int64_t(ms) * 1000000;
  if (state.virtual_on)
    state.virtual_now += ns;
  else
    sleep_until(real_ns() + ns);
}

// The scheduler wakes a sleeper a good fraction of a millisecond late, which
// every written byte would pay; so the last stretch is spun.
void clock_delay_ms(unsigned ms) {
  constexpr std::int64_t SPIN_NS = 1000000;
  std::int64_t ns = std::int64_t(ms) * 1000000;
  if (state.virtual_on) {
    state.virtual_now += ns;
    return;
  }
  std::int64_t deadline = real_ns() + ns;
  if (deadline - SPIN_NS > real_ns()) sleep_until(deadline - SPIN_NS);
  spin_until(deadline);
}

void clock_spin_ns(std::int64_t ns) {
  if (ns <= 0) return;
  if (state.virtual_on)
    state.virtual_now += ns;
  else
    spin_until(real_ns() + ns);
}

void clock_use_virtual(bool on) { state.virtual_on = on; }
bool clock_is_virtual() { return state.virtual_on; }
