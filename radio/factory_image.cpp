// A factory-fresh radio, built by the memory map's and the records' own
// rules so that it is the radio every reader expects.
#include "radio/factory_image.h"

#include "radio/channel.h"
#include "radio/memory_map.h"
#include "radio/settings.h"

std::vector<std::uint8_t> factory_image() {
  std::vector<std::uint8_t> image(RADIO_EEPROM_SIZE, 0xFF);
  _info_block block{};
  block.check_byte = INFO_CHECK_BYTE;
  block.memo_size = bin_to_bcd(MAP_CHANNELS);
  store_settings_eep(block, radio_settings{});
  info_block_to_bytes(block, image.data() + INFO_BLOCK_ADDRESS);
  char blank[CHANNEL_LINE_SIZE];
  for (int number = 1; number <= MAP_CHANNELS; ++number) {
    make_blank_channel(blank, number);
    encode_channel_eep(blank, number, image.data() + calc_addr(number - 1));
  }
  return image;
}
