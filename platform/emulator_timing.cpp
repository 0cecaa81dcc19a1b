// The minimum bus timing of a standard-mode (100 kHz) part, checked at
// every edge; a violation is counted, never refused, so that a test sees
// how often the master was too quick.
#include "platform/emulator_parts.h"

namespace {

struct rule_limit {
  emulator_rule rule;
  std::int64_t ns;
  const char *name;
};
constexpr rule_limit LIMITS[] = {
    {emulator_rule::scl_high, 4000, "clock high"},      {emulator_rule::scl_low, 4700, "clock low"},
    {emulator_rule::start_setup, 4700, "START set-up"}, {emulator_rule::start_hold, 4000, "START hold"},
    {emulator_rule::stop_setup, 4000, "STOP set-up"},   {emulator_rule::bus_free, 4700, "bus free"},
    {emulator_rule::data_setup, 250, "data set-up"},
};
static_assert(sizeof LIMITS / sizeof LIMITS[0] == std::size_t(emulator_rule::count));

void check(emulator_state *e, emulator_rule rule, std::int64_t since, std::int64_t now) {
  if (now - since < LIMITS[int(rule)].ns) e->violations[int(rule)]++;
}

}  // namespace

const char *emulator_rule_name(emulator_rule rule) { return LIMITS[int(rule)].name; }

long emulator_timing_violations(const emulator_state *e) {
  long total = 0;
  for (long v : e->violations) total += v;
  return total;
}

void timing_start(emulator_state *e, std::int64_t t) {
  check(e, emulator_rule::start_setup, e->t_scl_rise, t);
  check(e, emulator_rule::bus_free, e->t_stop, t);
  e->t_start = t;
}

void timing_stop(emulator_state *e, std::int64_t t) {
  check(e, emulator_rule::stop_setup, e->t_scl_rise, t);
  e->t_stop = t;
}

// Set-up is asked only of a data line that moved while the clock was low:
// one steady since the clock fell was set up for the whole low time.
void timing_clock_rise(emulator_state *e, std::int64_t t) {
  check(e, emulator_rule::scl_low, e->t_scl_fall, t);
  if (e->t_sda_change >= e->t_scl_fall) check(e, emulator_rule::data_setup, e->t_sda_change, t);
  e->t_scl_rise = t;
}

void timing_clock_fall(emulator_state *e, std::int64_t t) {
  check(e, emulator_rule::scl_high, e->t_scl_rise, t);
  if (e->t_start >= e->t_scl_rise) check(e, emulator_rule::start_hold, e->t_start, t);
  e->t_scl_fall = t;
}

void timing_data_change(emulator_state *e, std::int64_t t) { e->t_sda_change = t; }

void timing_power_on(emulator_state *e) {
  e->t_scl_rise = e->t_scl_fall = e->t_sda_change = EMULATOR_LONG_AGO;
  e->t_start = e->t_stop = EMULATOR_LONG_AGO;
}
