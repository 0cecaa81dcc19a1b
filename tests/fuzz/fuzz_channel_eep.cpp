// The radio's records and its information block: a record that decodes is
// encoded back to a record that decodes to the same line, and the block's
// bytes come back as they were through the record in memory; settings taken
// from any block are values the option tables have.
#include <cstring>

#include "fuzz.h"
#include "radio/channel.h"
#include "radio/memory_map.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  fuzz_quiet_screen();
  if (size >= CHANNEL_EEP_SIZE + 1) {
    int number = 1 + data[0] % 100;
    unsigned char record[CHANNEL_EEP_SIZE];
    std::memcpy(record, data + 1, CHANNEL_EEP_SIZE);
    char line[CHANNEL_LINE_SIZE] = {};
    if (is_used_channel_eep(record) && decode_channel_eep(record, number, line)) {
      FUZZ_REQUIRE(std::strlen(line) < CHANNEL_LINE_SIZE);
      unsigned char again[CHANNEL_EEP_SIZE] = {};
      FUZZ_REQUIRE(encode_channel_eep(line, number, again) == 1);
      FUZZ_REQUIRE(is_used_channel_eep(again));
      char line_again[CHANNEL_LINE_SIZE] = {};
      FUZZ_REQUIRE(decode_channel_eep(again, number, line_again) == 1);
      FUZZ_REQUIRE(std::strcmp(line, line_again) == 0);
    }
  }
  if (size >= INFO_BLOCK_SIZE) {
    std::uint8_t back[INFO_BLOCK_SIZE] = {};
    _info_block info_block = info_block_from_bytes(data);
    info_block_to_bytes(info_block, back);
    FUZZ_REQUIRE(std::memcmp(back, data, INFO_BLOCK_SIZE) == 0);
    radio_settings taken;
    take_settings_eep(info_block, taken);
    FUZZ_REQUIRE(taken.tot >= 0 && taken.tot <= 15);
    FUZZ_REQUIRE(taken.ch_step >= 0 && taken.ch_step <= 5);
    FUZZ_REQUIRE(taken.penalty >= 0 && taken.penalty <= 15);
    // Stored again, the settings read back as themselves.
    store_settings_eep(info_block, taken);
    radio_settings again;
    take_settings_eep(info_block, again);
    FUZZ_REQUIRE(again == taken);
    FUZZ_REQUIRE(bcd_to_bin(bin_to_bcd(bcd_to_bin(info_block.memo_size) % 10000)) ==
                 bcd_to_bin(info_block.memo_size) % 10000);
  }
  return 0;
}
