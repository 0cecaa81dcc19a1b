// The frequency parser: a text it takes gives a frequency whose own text
// ("MMM.FFFF") it takes again with the same value, and a pair that passes
// every rule is made of frequencies on the grid.
#include <cstdio>
#include <string>

#include "fuzz.h"
#include "radio/channel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  fuzz_quiet_screen();
  // The input is one text, or two split at the first newline.
  std::string text(reinterpret_cast<const char *>(data), size);
  std::string second;
  if (std::size_t nl = text.find('\n'); nl != std::string::npos) {
    second = text.substr(nl + 1);
    text.resize(nl);
  }
  frequency f;
  int ok = convert_frq(text.c_str(), &f);
  if (ok) {
    FUZZ_REQUIRE(f.khz <= 9999);
    char again[32];
    std::snprintf(again, sizeof again, "%3.3u.%4.4u", unsigned(f.mhz), unsigned(f.khz));
    frequency g;
    FUZZ_REQUIRE(convert_frq(again, &g) == 1);
    FUZZ_REQUIRE(g.mhz == f.mhz && g.khz == f.khz);
  }
  frq_pair pair = check_frq_pair(text.c_str(), second.c_str());
  if (pair.rule == frq_rule::ok) {
    FUZZ_REQUIRE(ok == 1 && is_valid_frequency(pair.rev.mhz, pair.rev.khz));
    FUZZ_REQUIRE(is_valid_frequency(pair.send.mhz, pair.send.khz));
    FUZZ_REQUIRE(check_rev_frq(text.c_str()) == frq_rule::ok);
    // Its formatted form passes too, and the line made of it holds it.
    char rev[16], send[16];
    format_frequency(rev, pair.rev);
    format_frequency(send, pair.send);
    FUZZ_REQUIRE(check_frq_pair(rev, send).rule == frq_rule::ok);
    FUZZ_REQUIRE(is_frequency_text(rev) == 1 && is_frequency_text(send) == 1);
  }
  if (size >= 2) {
    int select = pair_select(reinterpret_cast<const char *>(data));
    FUZZ_REQUIRE(select >= 0 && select <= 4);
  }
  return 0;
}
