// The part's variant as a device name's options give it: page size, write
// cycle and how a read rolls over, and the faults it has.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/emulator.h"

namespace {

// One option of the variant; false when its value is not one it takes. A
// flag (values null) takes no value.
struct variant_option {
  // Compared whole and case-sensitively with the text before the first "=".
  const char *name;
  // Gets "" rather than null when the option was written without a value, so a taker may read
  // value[0] at once.
  bool (*take)(emulator_variant *v, const char *value);
  // Doubles as the mark of a flag: refusal() looks at null here to decide whether a value is
  // allowed at all.
  const char *values;  // for the message
};

// Compares text, not numbers, so only the exact spellings pass: "16" is taken, while "016" and "16
// " are refused.
bool take_page(emulator_variant *v, const char *value) {
  for (int size : {8, 16, 32}) {
    if (std::strcmp(value, std::to_string(size).c_str()) != 0) continue;
    v->page_size = size;
    return true;
  }
  return false;
}

bool take_cycle(emulator_variant *v, const char *value) {
  char *end = nullptr;
  double ms = std::strtod(value, &end);
  // The range test is written as a negated "inside" so that NaN, which compares false with
  // everything, is refused too. The test of *end refuses trailing text such as "5ms".
  if (end == value || *end != '\0' || !(ms >= 0.0 && ms <= 100.0)) return false;
  // Milliseconds to nanoseconds, fractions kept: "2.5" gives 2500000.
  v->write_cycle_ns = std::int64_t(ms * 1e6);
  return true;
}

// Both words are checked before the field is written, so a refused value leaves the rollover as it
// was.
bool take_rollover(emulator_variant *v, const char *value) {
  if (std::strcmp(value, "block") != 0 && std::strcmp(value, "chip") != 0) return false;
  v->chip_rollover = std::strcmp(value, "chip") == 0;
  return true;
}

// A whole number from low to high; decimal, or hex with 0x.
bool whole(const char *value, long low, long high, long *out) {
  // An empty string would pass the test of *end below and count as 0, so it is turned away here,
  // as is a leading sign.
  if (value[0] == '-' || value[0] == '+' || value[0] == '\0') return false;
  char *end = nullptr;
  // strtol reports overflow through errno but does not clear it on success. Where high is LONG_MAX
  // the range test cannot notice an overflow, since the clamped result is LONG_MAX itself; only
  // errno tells.
  errno = 0;
  long n = std::strtol(value, &end, 0);
  if (*end != '\0' || errno != 0 || n < low || n > high) return false;
  *out = n;
  return true;
}

// The faults below are the user's: they strike every command anew.
emulator_faults &faults(emulator_variant *v) {
  // Every fault option goes through here, so naming one is enough to set has_faults, even if the
  // fault's value equals its default.
  v->has_faults = true;
  return v->faults;
}

bool take_absent(emulator_variant *v, const char *) {
  faults(v).no_device = true;
  return true;
}

bool take_protect(emulator_variant *v, const char *) {
  faults(v).write_protect = true;
  return true;
}

bool take_blocks(emulator_variant *v, const char *value) {
  long n = 0;
  if (!whole(value, 1, 8, &n)) return false;
  faults(v).blocks = int(n);
  return true;
}

bool take_noise(emulator_variant *v, const char *value) {
  char *end = nullptr;
  double p = std::strtod(value, &end);
  if (end == value || *end != '\0' || !(p >= 0.0 && p <= 1.0)) return false;
  faults(v).noise = p;
  return true;
}

bool take_flip(emulator_variant *v, const char *value) {
  long address = 0;
  if (!whole(value, 0, EEPROM_SIZE - 1, &address)) return false;
  emulator_faults &f = faults(v);
  f.flip_at = {int(address), 1, 1};
  f.flip_mask = 0x01;
  return true;
}

// whole() writes the field only after all its checks, so a refused value leaves the count
// untouched.
bool take_nack(emulator_variant *v, const char *value) { return whole(value, 1, LONG_MAX, &faults(v).nack_byte); }

bool take_vanish(emulator_variant *v, const char *value) { return whole(value, 1, LONG_MAX, &faults(v).vanish_after); }

bool take_power_cut(emulator_variant *v, const char *value) { return whole(value, 1, LONG_MAX, &faults(v).power_cut); }

bool take_stuck(emulator_variant *v, const char *value) {
  if (std::strcmp(value, "sda") != 0 && std::strcmp(value, "scl") != 0) return false;
  faults(v).stuck = std::strcmp(value, "sda") == 0 ? emulator_line::sda : emulator_line::scl;
  return true;
}

bool take_seed(emulator_variant *v, const char *value) {
  // strtoull accepts a minus and negates in unsigned arithmetic, so "-1" would otherwise pass as
  // the largest seed.
  if (value[0] == '-' || value[0] == '+' || value[0] == '\0') return false;
  char *end = nullptr;
  errno = 0;
  unsigned long long seed = std::strtoull(value, &end, 0);
  if (*end != '\0' || errno != 0) return false;
  faults(v).seed = seed;
  return true;
}

// The table drives both parsing and messages: a new option needs a row here and a taker that
// refuses "" if it requires a value. The order of the rows is the order in which option_names()
// lists them.
const variant_option VARIANT_OPTIONS[] = {
    {"page", take_page, "8, 16 or 32"},
    {"cycle", take_cycle, "milliseconds, 0 to 100"},
    {"rollover", take_rollover, "block or chip"},
    {"absent", take_absent, nullptr},
    {"blocks", take_blocks, "1 to 8"},
    {"noise", take_noise, "a chance from 0 to 1"},
    {"flip", take_flip, "an address from 0 to 0x7FF"},
    {"nack", take_nack, "a byte count from 1"},
    {"vanish", take_vanish, "a byte count from 1"},
    {"power-cut", take_power_cut, "a write count from 1"},
    {"stuck", take_stuck, "sda or scl"},
    {"protect", take_protect, nullptr},
    {"seed", take_seed, "a whole number from 0"},
};

// "page, cycle, ... or seed", for the message on an unknown option.
std::string option_names() {
  std::string names;
  std::size_t count = sizeof VARIANT_OPTIONS / sizeof VARIANT_OPTIONS[0];
  for (std::size_t i = 0; i < count; i++)
    names += std::string(i == 0 ? "" : i + 1 == count ? " or " : ", ") + VARIANT_OPTIONS[i].name;
  return names;
}

// Why one option is refused; "" when it is taken.
std::string refusal(const std::string &name, const std::string &value, bool has_value, emulator_variant *variant) {
  const variant_option *known = nullptr;
  for (const variant_option &o : VARIANT_OPTIONS)
    if (name == o.name) known = &o;
  // Room for the longest message: the unknown-option text takes 25 characters, 16 of the name, 7
  // more, 99 of option names and a bracket, 148 in all. Longer option names or more rows eat into
  // the remainder, and snprintf then cuts the end off.
  char text[160];
  if (known == nullptr) {
    std::snprintf(text, sizeof text, "unknown emulator option \"%.16s\" (use %s)", name.c_str(),
                  option_names().c_str());
    return text;
  }
  if (known->values == nullptr) {
    // has_value tells "absent" from "absent=": both have an empty value, but only the first is
    // taken.
    if (!has_value && known->take(variant, "")) return "";
    std::snprintf(text, sizeof text, "emulator option %s takes no value", known->name);
    return text;
  }
  // An option that needs a value but has none arrives as "", which each such taker refuses: "page"
  // alone gives "emulator option page=: use 8, 16 or 32".
  if (known->take(variant, value.c_str())) return "";
  std::snprintf(text, sizeof text, "emulator option %s=%.20s: use %s", known->name, value.c_str(), known->values);
  return text;
}

}  // namespace

// Starts from the defaults and applies the options left to right, so a repeated option ends with
// its last value. At the first refusal it stops and returns 0, with the earlier options already
// stored in *variant; use the variant only after a 1.
int emulator_parse_variant(const char *options, emulator_variant *variant, char *message, std::size_t size) {
  *variant = emulator_variant{};
  std::string rest = options != nullptr ? options : "";
  while (!rest.empty()) {
    std::size_t comma = rest.find(',');
    std::string option = rest.substr(0, comma);
    // "page=16,absent" is cut at index 7 into "page=16" and "absent". A comma at the very end
    // leaves nothing and ends the loop, while a doubled comma yields an empty name, refused as
    // unknown.
    rest = comma == std::string::npos ? "" : rest.substr(comma + 1);
    std::size_t equals = option.find('=');
    std::string value = equals == std::string::npos ? "" : option.substr(equals + 1);
    std::string why = refusal(option.substr(0, equals), value, equals != std::string::npos, variant);
    if (!why.empty()) {
      if (message != nullptr && size > 0) std::snprintf(message, size, "%s", why.c_str());
      return 0;
    }
  }
  return 1;
}

void emulator_use_variant(emulator_state *e, const emulator_variant &variant) {
  e->page_size = variant.page_size;
  e->write_cycle_ns = variant.write_cycle_ns;
  e->chip_rollover = variant.chip_rollover;
  // Kept beside the faults themselves, so that the state can tell faults named by the user from a
  // set of defaults.
  e->named_faults = variant.has_faults;
  e->faults_named = variant.faults;
}
