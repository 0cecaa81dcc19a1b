// The channel file reader: a file it takes is saved as a text that it takes
// again, giving the same table and settings, and saved once more it gives
// the very same bytes.
#include <string>
#include <vector>

#include "fuzz.h"
#include "platform/file.h"
#include "radioprog/channel.h"
#include "radioprog/file.h"
#include "radioprog/menu.h"

namespace {

std::vector<std::string> table() {
  std::vector<std::string> lines;
  for (int n = 0; n < CHANNEL_COUNT; ++n) lines.emplace_back(channel_list[n]);
  return lines;
}

std::vector<int> settings() { return {tot, write_protect, penalty, ch_step, bclo, monitor, sql}; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  fuzz_quiet_screen();
  std::string path = fuzz_file("fuzzed.chn", data, size);
  channel_file_result first = read_channel_file(path.c_str());
  if (first.message != nullptr) {
    FUZZ_REQUIRE(is_blank_channel_list());
    return 0;
  }
  take_new_settings();
  std::vector<std::string> lines = table();
  std::vector<int> taken = settings();
  std::string text = channel_file_text();

  std::string again = fuzz_file("saved.chn", reinterpret_cast<const std::uint8_t *>(text.data()), text.size());
  channel_file_result second = read_channel_file(again.c_str());
  FUZZ_REQUIRE(second.message == nullptr);
  take_new_settings();
  FUZZ_REQUIRE(table() == lines);
  FUZZ_REQUIRE(settings() == taken);
  FUZZ_REQUIRE(channel_file_text() == text);
  return 0;
}
