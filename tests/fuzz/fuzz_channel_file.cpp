// The channel file reader: a file it takes is saved as a text that it takes
// again, giving the same table and settings, and saved once more it gives
// the very same bytes.
#include <string>
#include <vector>

#include "fuzz.h"
#include "platform/file.h"
#include "radio/channel.h"
#include "radio/channel_file.h"

namespace {

std::vector<std::string> table() {
  std::vector<std::string> lines;
  for (int n = 0; n < CHANNEL_COUNT; ++n) lines.emplace_back(channel_list[n]);
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  fuzz_quiet_screen();
  std::string path = fuzz_file("fuzzed.chn", data, size);
  channel_file_contents first = read_channel_file(path.c_str());
  FUZZ_REQUIRE(first.channels.size() == std::size_t(CHANNEL_COUNT));
  if (!first.failures.empty()) return 0;
  new_channel_list();
  take_channel_lines(first.channels, "FUZZ", 1);
  std::vector<std::string> lines = table();
  std::string text = channel_file_text(first.settings);

  std::string again = fuzz_file("saved.chn", reinterpret_cast<const std::uint8_t *>(text.data()), text.size());
  channel_file_contents second = read_channel_file(again.c_str());
  FUZZ_REQUIRE(second.failures.empty());
  FUZZ_REQUIRE(second.channels == lines);
  FUZZ_REQUIRE(second.settings == first.settings);
  new_channel_list();
  take_channel_lines(second.channels, "FUZZ", 1);
  FUZZ_REQUIRE(channel_file_text(second.settings) == text);
  return 0;
}
