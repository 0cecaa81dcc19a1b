// The clock around the two timed pieces of work.
//
// There is no interval timer to program here: each timer mode names a Linux
// clock, read at its full resolution.
#include <ctime>

#include "tachyra.h"

int timer_mode = 0;
std::uint64_t tick_count = 0;

namespace {
struct mode_clock {
  int mode;
  clockid_t clock;
};

// -P the hardware's own count, not slewed by time adjustment; -I the usual
// monotonic clock; -F the timing service of the system, the process's CPU
// time, which does not count while another process has the processor.
const mode_clock mode_clocks[] = {
    {1, CLOCK_MONOTONIC_RAW},
    {2, CLOCK_MONOTONIC},
    {3, CLOCK_PROCESS_CPUTIME_ID},
};

timespec started;
bool started_ok = false;

clockid_t chosen_clock() {
  for (const mode_clock &entry : mode_clocks)
    if (entry.mode == timer_mode) return entry.clock;
  return CLOCK_MONOTONIC;
}

// Nothing to tell apart on Linux: the plain monotonic clock serves.
void detect_machine() { timer_mode = 2; }

std::uint64_t nanoseconds_between(const timespec &from, const timespec &to) {
  long long ns = (static_cast<long long>(to.tv_sec) - from.tv_sec) * 1000000000LL + (to.tv_nsec - from.tv_nsec);
  return ns > 0 ? static_cast<std::uint64_t>(ns) : 0;
}
}  // namespace

void timer_start() {
  if (timer_mode == 0) detect_machine();
  tick_count = 0;
  started_ok = clock_gettime(chosen_clock(), &started) == 0;
}

// A clock that cannot be read counts nothing; the report copes with 0.
void timer_stop() {
  timespec now;
  if (!started_ok || clock_gettime(chosen_clock(), &now) != 0) {
    tick_count = 0;
    return;
  }
  tick_count = nanoseconds_between(started, now);
}
