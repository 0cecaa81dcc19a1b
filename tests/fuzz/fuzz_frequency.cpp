// The frequency parsers: a text they take gives a frequency whose own text
// ("MMM.FFFF") they take again with the same value, both parsers agree, and
// a pair that passes every rule is made of frequencies on the grid.
#include <cstdio>
#include <string>

#include "fuzz.h"
#include "radioprog/channel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  fuzz_quiet_screen();
  // The input is one text, or two split at the first newline.
  std::string text(reinterpret_cast<const char *>(data), size);
  std::string second;
  if (std::size_t nl = text.find('\n'); nl != std::string::npos) {
    second = text.substr(nl + 1);
    text.resize(nl);
  }
  int rev_ok = convert_rev_frq(text.c_str());
  unsigned mhz = rev_fmhz, fraction = rev_fkhz;
  FUZZ_REQUIRE(convert_send_frq(text.c_str()) == rev_ok);
  if (rev_ok) {
    FUZZ_REQUIRE(send_fmhz == mhz && send_fkhz == fraction);
    FUZZ_REQUIRE(fraction <= 9999);
    char again[32];
    std::snprintf(again, sizeof again, "%3.3u.%4.4u", mhz, fraction);
    FUZZ_REQUIRE(convert_rev_frq(again) == 1);
    FUZZ_REQUIRE(rev_fmhz == mhz && rev_fkhz == fraction);
  }
  frq_rule rule = check_frq_pair(text.c_str(), second.c_str());
  if (rule == frq_rule::ok) {
    FUZZ_REQUIRE(convert_rev_frq(text.c_str()) == 1 && is_valid_frequency(rev_fmhz, rev_fkhz));
    FUZZ_REQUIRE(convert_send_frq(second.c_str()) == 1 && is_valid_frequency(send_fmhz, send_fkhz));
    // Its formatted form passes too, and the line made of it holds it.
    char rev[16], send[16];
    FUZZ_REQUIRE(validate_rev_frq(text.c_str(), second.c_str(), rev) == 1);
    FUZZ_REQUIRE(validate_send_frq(text.c_str(), second.c_str(), send) == 1);
    FUZZ_REQUIRE(check_frq_pair(rev, send) == frq_rule::ok);
    FUZZ_REQUIRE(is_frequency_text(rev) == 1 && is_frequency_text(send) == 1);
  }
  if (size >= 2) {
    int select = pair_select(reinterpret_cast<const char *>(data));
    FUZZ_REQUIRE(select >= 0 && select <= 4);
  }
  return 0;
}
