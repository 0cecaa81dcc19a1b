// The program's one clock: monotonic time, sleeps and busy waits.
//
// Real by default. In virtual mode (tests) time stands still but for the
// waits, which advance it at once by what they would have waited: the
// emulated radio stamps its edges with this clock, so its timing rules
// are checked on every edge without the waiting.
#pragma once

#include <cstdint>

// Nanoseconds of the monotonic clock.
std::int64_t monotonic_ns();
// Sleeps at least ms milliseconds; the scheduler may wake it later.
void clock_sleep_ms(unsigned ms);
// Waits at least ms milliseconds and not much more (the EEPROM's write
// cycle, which every written byte pays).
void clock_delay_ms(unsigned ms);
// A pure busy wait of ns nanoseconds: never yields, never stretched by a
// sleep (a step of the bus).
void clock_spin_ns(std::int64_t ns);

// Virtual time on or off. Virtual time goes on from where it last stood,
// so it never runs backwards.
void clock_use_virtual(bool on);
bool clock_is_virtual();
