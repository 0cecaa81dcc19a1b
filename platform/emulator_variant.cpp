// The part's variant as a device name's options give it: page size, write
// cycle and how a read rolls over.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/emulator.h"

namespace {

// One option of the variant; false when its value is not one it takes.
struct variant_option {
  const char *name;
  bool (*take)(emulator_variant *v, const char *value);
  const char *values;  // for the message
};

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
  if (end == value || *end != '\0' || !(ms >= 0.0 && ms <= 100.0)) return false;
  v->write_cycle_ns = std::int64_t(ms * 1e6);
  return true;
}

bool take_rollover(emulator_variant *v, const char *value) {
  if (std::strcmp(value, "block") != 0 && std::strcmp(value, "chip") != 0) return false;
  v->chip_rollover = std::strcmp(value, "chip") == 0;
  return true;
}

const variant_option VARIANT_OPTIONS[] = {
    {"page", take_page, "8, 16 or 32"},
    {"cycle", take_cycle, "milliseconds, 0 to 100"},
    {"rollover", take_rollover, "block or chip"},
};

}  // namespace

int emulator_parse_variant(const char *options, emulator_variant *variant, char *message, std::size_t size) {
  *variant = emulator_variant{};
  std::string rest = options != nullptr ? options : "";
  while (!rest.empty()) {
    std::size_t comma = rest.find(',');
    std::string option = rest.substr(0, comma);
    rest = comma == std::string::npos ? "" : rest.substr(comma + 1);
    std::size_t equals = option.find('=');
    std::string name = option.substr(0, equals);
    std::string value = equals == std::string::npos ? "" : option.substr(equals + 1);
    const variant_option *known = nullptr;
    for (const variant_option &o : VARIANT_OPTIONS)
      if (name == o.name) known = &o;
    if (known == nullptr) {
      if (message != nullptr && size > 0)
        std::snprintf(message, size, "unknown emulator option \"%.40s\" (use page=, cycle= or rollover=)",
                      name.c_str());
      return 0;
    }
    if (!known->take(variant, value.c_str())) {
      if (message != nullptr && size > 0)
        std::snprintf(message, size, "emulator option %s=%.20s: use %s", known->name, value.c_str(), known->values);
      return 0;
    }
  }
  return 1;
}

void emulator_use_variant(emulator_state *e, const emulator_variant &variant) {
  e->page_size = variant.page_size;
  e->write_cycle_ns = variant.write_cycle_ns;
  e->chip_rollover = variant.chip_rollover;
}
