// The CHIRP CSV reader: what it imports is a table of channel lines the
// radio can hold, exported and imported again as the same table; a refused
// line is named by its line number.
#include <string>

#include "fuzz.h"
#include "radio/channel.h"
#include "radio/chirp.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  fuzz_quiet_screen();
  std::string text(reinterpret_cast<const char *>(data), size);
  chirp_is_csv(text);
  chirp_import_result in = chirp_import(text, "fuzz.csv", size > 0 && data[0] & 1);
  for (const chirp_refusal &r : in.refused) FUZZ_REQUIRE(r.line >= 0);
  if (!in.ok) return 0;
  int filled = 0;
  for (int n = 0; n < CHANNEL_COUNT; ++n) {
    const std::string &line = in.channels.line(n + 1);
    FUZZ_REQUIRE(line.size() < CHANNEL_LINE_SIZE);
    if (!is_blank_channel(line.c_str())) {
      ++filled;
      // Every filled line is one the radio's record can hold.
      unsigned char record[CHANNEL_EEP_SIZE];
      FUZZ_REQUIRE(encode_channel_eep(line.c_str(), n + 1, record) == 1);
    }
  }
  FUZZ_REQUIRE(filled == in.filled);
  chirp_export_result out = chirp_export(in.channels);
  FUZZ_REQUIRE(out.ok == 1);
  chirp_import_result back = chirp_import(out.text, "fuzz.csv", 0);
  FUZZ_REQUIRE(back.ok == 1);
  // The same channels; their rows come back with CHIRP's further columns.
  for (int n = 1; n <= CHANNEL_COUNT; ++n) FUZZ_REQUIRE(back.channels.line(n) == in.channels.line(n));
  return 0;
}
