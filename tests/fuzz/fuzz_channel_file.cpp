// The channel file reader: a file it takes is saved as a text that it takes
// again, giving the same table and settings, and saved once more it gives
// the very same bytes.
#include <string>

#include "fuzz.h"
#include "platform/file.h"
#include "radio/channel.h"
#include "radio/channel_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  fuzz_quiet_screen();
  std::string path = fuzz_file("fuzzed.chn", data, size);
  channel_file_contents first = read_channel_file(path.c_str());
  if (!first.failures.empty()) return 0;
  for (const channel_row &row : first.channels.rows) FUZZ_REQUIRE(row.line.size() < CHANNEL_LINE_SIZE);
  std::string text = channel_file_text(first.channels, first.settings);

  std::string again = fuzz_file("saved.chn", reinterpret_cast<const std::uint8_t *>(text.data()), text.size());
  channel_file_contents second = read_channel_file(again.c_str());
  FUZZ_REQUIRE(second.failures.empty());
  FUZZ_REQUIRE(second.channels == first.channels);
  FUZZ_REQUIRE(second.settings == first.settings);
  FUZZ_REQUIRE(channel_file_text(second.channels, second.settings) == text);
  return 0;
}
