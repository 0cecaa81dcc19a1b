#include "support/small_radio.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "radio/channel.h"
#include "radio/memory_map.h"

std::string sample_line(int number) {
  char rev[FRQ_TEXT_SIZE];
  std::snprintf(rev, sizeof rev, "%3.3u.%4.4u", 145u + unsigned(number) % 5u, unsigned(number) % 8u * 1250u);
  char line[CHANNEL_LINE_SIZE];
  merge_channel(line, number, rev, pair_select(rev + 6), rev, pair_select(rev + 6), 1 + number % 51,
                1 + number * 3 % 51);
  return line;
}

std::vector<std::uint8_t> record_of(int number) {
  std::uint8_t r[CHANNEL_EEP_SIZE];
  EXPECT_EQ(encode_channel_eep(sample_line(number).c_str(), number, r), 1);
  return {r, r + CHANNEL_EEP_SIZE};
}

radio_image small_radio() {
  radio_image image = radio_factory_image();
  radio_poke(image, INFO_BLOCK_ADDRESS + 4, {0x00, std::uint8_t(SMALL_CAPACITY)});
  return image;
}
