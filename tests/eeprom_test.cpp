// The radio's memory map, its information block, the BCD codings and the
// settings as the radio keeps them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/lpt.h"
#include "radio/bus.h"
#include "radio/link.h"
#include "radio/memory_map.h"
#include "radio/port_config.h"
#include "support/messages.h"
#include "support/radio.h"

namespace {

struct Eeprom : ::testing::Test {
  void SetUp() override { messages.clear(); }
};

// ----- the map ------------------------------------------------------------------

TEST(EepromMap, RecordAddresses) {
  const struct {
    int index;
    std::uint16_t address;
  } cases[] = {{0, 0x330},  {1, 0x338},  {19, 0x3C8}, {20, 0x430}, {39, 0x4C8}, {40, 0x530},
               {60, 0x630}, {80, 0x730}, {99, 0x7C8}, {-1, 0},     {100, 0},    {199, 0}};
  for (const auto &c : cases) EXPECT_EQ(calc_addr(c.index), c.address) << c.index;
}

// Every record lies in bytes 0x30..0xCF of a block from 0x300 to 0x700,
// none overlaps another, and none reaches the information block.
TEST(EepromMap, RecordsStayInsideTheirAreas) {
  std::vector<int> owner(EEPROM_SIZE, -1);
  for (int n = 0; n < MAP_CHANNELS; ++n) {
    std::uint16_t a = calc_addr(n);
    for (int i = 0; i < 8; ++i) {
      int byte = a + i;
      ASSERT_GE(byte >> 8, 3) << n;
      ASSERT_LE(byte >> 8, 7) << n;
      ASSERT_GE(byte & 0xFF, 0x30) << n;
      ASSERT_LE(byte & 0xFF, 0xCF) << n;
      ASSERT_EQ(owner[byte], -1) << n << " overlaps " << owner[byte];
      owner[byte] = n;
    }
  }
}

// ----- BCD ----------------------------------------------------------------------

TEST(EepromBcd, FourDigitsBothWays) {
  const struct {
    std::uint16_t bcd;
    int bin;
  } exact[] = {{0x0000, 0}, {0x0050, 50}, {0x0100, 100}, {0x0450, 450}, {0x1234, 1234}, {0x9999, 9999}};
  for (const auto &c : exact) {
    EXPECT_EQ(bcd_to_bin(c.bcd), c.bin) << std::hex << c.bcd;
    EXPECT_EQ(bin_to_bcd(c.bin), c.bcd) << c.bin;
  }
  // Nothing is checked: a nibble above 9 counts its value.
  EXPECT_EQ(bcd_to_bin(0x001A), 20);
  EXPECT_EQ(bcd_to_bin(0x00F0), 150);
  EXPECT_EQ(bcd_to_bin(0xFFFF), 15 * 1111);
  // Only the four lowest digits are kept.
  EXPECT_EQ(bin_to_bcd(12345), 0x2345);
}

TEST(EepromBcd, TwoDigitsBothWays) {
  for (int v = 0; v < 100; ++v) {
    std::uint8_t bcd = bin_to_bcd_1byte(std::uint8_t(v));
    EXPECT_EQ(bcd, (v / 10) << 4 | v % 10) << v;
    EXPECT_EQ(bcd_to_bin_1byte(bcd), v) << v;
  }
  EXPECT_EQ(bin_to_bcd_1byte(123), 0x23);  // the hundreds digit is dropped
  EXPECT_EQ(bcd_to_bin_1byte(0x1F), 25);
  EXPECT_EQ(bcd_to_bin_1byte(0xFF), 165);
}

// ----- the block in memory ------------------------------------------------------

const std::uint8_t SAMPLE_BLOCK[INFO_BLOCK_SIZE] = {0xA5, 0x5A, 0x11, 0x22, 0x01, 0x00, 0x33, 0x44,
                                                    0xF9, 0x04, 0x12, 0x55, 0x04, 0x50, 0x66, 0x77};

TEST(EepromInfoBlock, SixteenBitFieldsAreHighByteFirstOnTheRadio) {
  _info_block info_block = info_block_from_bytes(SAMPLE_BLOCK);
  EXPECT_EQ(info_block.check_byte, 0xA5);
  EXPECT_EQ(info_block.write_protect, 0x5A);
  EXPECT_EQ(info_block.memo_size, 0x0100);
  EXPECT_EQ(info_block.flag, 0xF9);
  EXPECT_EQ(info_block.ch_step_eep, 0x04);
  EXPECT_EQ(info_block.penalty_eep, 0x12);
  EXPECT_EQ(info_block.dummy3, 0x55);
  EXPECT_EQ(info_block.tot_eep, 0x0450);
  std::uint8_t back[INFO_BLOCK_SIZE] = {};
  info_block_to_bytes(info_block, back);
  EXPECT_EQ(std::vector<std::uint8_t>(back, back + 16), std::vector<std::uint8_t>(SAMPLE_BLOCK, SAMPLE_BLOCK + 16));
}

// ----- settings -----------------------------------------------------------------

std::vector<std::uint8_t> block_bytes(const _info_block &info_block) {
  std::uint8_t b[INFO_BLOCK_SIZE];
  info_block_to_bytes(info_block, b);
  return {b, b + INFO_BLOCK_SIZE};
}

TEST(EepromSettings, StoredIntoTheBlockAndTakenBack) {
  const struct {
    radio_settings s;
    std::uint8_t protect, flag_low, step, penalty, tot_high, tot_low;
  } cases[] = {
      {{15, false, 12, 2, false, true, true}, 0x00, 0x07, 0x04, 0x12, 0x04, 0x50},
      {{0, true, 0, 0, true, false, false}, 0x5A, 0x00, 0x00, 0x00, 0x00, 0x00},
      {{4, false, 9, 5, true, true, false}, 0x00, 0x04, 0x0A, 0x09, 0x01, 0x20},
      {{1, true, 15, 1, false, false, true}, 0x5A, 0x03, 0x02, 0x15, 0x00, 0x30},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.s.tot);
    _info_block info_block = info_block_from_bytes(SAMPLE_BLOCK);
    store_settings_eep(info_block, c.s);
    std::vector<std::uint8_t> want(SAMPLE_BLOCK, SAMPLE_BLOCK + 16);
    want[1] = c.protect;
    want[8] = std::uint8_t((SAMPLE_BLOCK[8] & 0xF8) | c.flag_low);  // bits 3..7 as read
    want[9] = c.step;
    want[10] = c.penalty;
    want[12] = c.tot_high;
    want[13] = c.tot_low;
    EXPECT_EQ(block_bytes(info_block), want);
    radio_settings taken = {7, true, 7, 3, false, false, false};
    take_settings_eep(info_block, taken);
    EXPECT_EQ(taken, c.s);
  }
}

TEST(EepromSettings, RadioCodingsOnTheWayIn) {
  _info_block info_block = info_block_from_bytes(SAMPLE_BLOCK);
  info_block.tot_eep = 0x0045;      // 45 s
  info_block.write_protect = 0x01;  // anything but 0x5A is No
  info_block.ch_step_eep = 0x05;    // halved, rounding down
  info_block.flag = 0x06;
  radio_settings s;
  take_settings_eep(info_block, s);
  EXPECT_EQ(s.tot, 1);
  EXPECT_FALSE(s.write_protect);
  EXPECT_EQ(s.ch_step, 2);
  EXPECT_TRUE(s.bclo);
  EXPECT_TRUE(s.sql);
  EXPECT_TRUE(s.monitor);
}

// A value the option tables have no entry for never becomes an index: that
// setting stays, the others are taken.
TEST(EepromSettings, ValuesBeyondTheTablesKeepTheSetting) {
  const struct {
    std::uint16_t tot_eep;
    std::uint8_t step, penalty;
    radio_settings want;
  } cases[] = {
      {0x0450, 0x0B, 0x15, {15, true, 15, 5, true, true, true}},  // the last entries are taken
      {0x0479, 0x04, 0x03, {15, true, 3, 2, true, true, true}},   // 479 s rounds down to 450
      {0x0480, 0x04, 0x03, {9, true, 3, 2, true, true, true}},    // 480 s
      {0x9999, 0x04, 0x03, {9, true, 3, 2, true, true, true}},
      {0x0030, 0x0C, 0x03, {1, true, 3, 4, true, true, true}},  // step byte 12
      {0x0030, 0xFF, 0x03, {1, true, 3, 4, true, true, true}},
      {0x0030, 0x04, 0x16, {1, true, 11, 2, true, true, true}},  // penalty 16
      {0x0030, 0x04, 0x0F, {1, true, 15, 2, true, true, true}},  // 0x0F counts 15, which the table has
      {0xFFFF, 0xFF, 0xFF, {9, true, 11, 4, true, true, true}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.tot_eep << " " << int(c.step) << " " << int(c.penalty));
    _info_block info_block = info_block_from_bytes(SAMPLE_BLOCK);
    info_block.tot_eep = c.tot_eep;
    info_block.ch_step_eep = c.step;
    info_block.penalty_eep = c.penalty;
    info_block.flag = 0x06;
    radio_settings taken = {9, false, 11, 4, false, false, false};
    take_settings_eep(info_block, taken);
    EXPECT_EQ(taken, c.want);
  }
}

// ----- parse_info_block on emulated radios --------------------------------------

struct parse_case {
  const char *name;
  std::vector<std::uint8_t> block_start;  // bytes at 0x300
  emulator_faults faults;
  int result;
  int max_channel;  // after the call (set to 77 before)
  int messages;
  long sent;  // bytes the radio sent: 16 for each whole read
};

emulator_faults nack(long byte) {
  emulator_faults f;
  f.nack_byte = byte;
  return f;
}
emulator_faults flip(long byte, std::uint8_t mask) {
  emulator_faults f;
  f.flip_read = byte;
  f.flip_mask = mask;
  return f;
}
// This sent byte, and every every-th after it.
emulator_faults flip_every(long byte, long every, std::uint8_t mask) {
  emulator_faults f = flip(byte, mask);
  f.flip_every = every;
  return f;
}
emulator_faults no_device() {
  emulator_faults f;
  f.no_device = true;
  return f;
}

TEST_F(Eeprom, ParseInfoBlockCases) {
  // Received byte 1 is the wake-up address of the first read (not asked to
  // be acknowledged), byte 2 the first address of its first byte; a read of
  // the block is 49 received bytes and 16 sent.
  const parse_case cases[] = {
      {"factory radio", {0xA5, 0x00, 0x00, 0x00, 0x01, 0x00}, {}, 1, 101, 0, 32},
      {"capacity 50", {0xA5, 0x00, 0x00, 0x00, 0x00, 0x50}, {}, 1, 51, 0, 32},
      {"nibble A counts ten", {0xA5, 0x00, 0x00, 0x00, 0x00, 0x1A}, {}, 1, 21, 0, 32},
      {"first read fails, two more agree", {0xA5, 0x00, 0x00, 0x00, 0x01, 0x00}, nack(2), 1, 101, 0, 32},
      {"check byte wrong once", {0xA5, 0x00, 0x00, 0x00, 0x01, 0x00}, flip(1, 0xFF), 1, 101, 0, 48},
      // A flipped capacity bit in the first read: the next two agree on the truth.
      {"capacity flipped in the first read", {0xA5, 0x00, 0x00, 0x00, 0x00, 0x03}, flip(5, 0x01), 1, 4, 0, 48},
      // In the second: the first and second differ, so do the second and third.
      {"capacity flipped in the second read", {0xA5, 0x00, 0x00, 0x00, 0x00, 0x03}, flip(16 + 5, 0x01), 1, 4, 0, 64},
      {"setting flipped in the first read", {0xA5, 0x00, 0x00, 0x00, 0x00, 0x03}, flip(9, 0x04), 1, 4, 0, 48},
      {"no two reads agree", {0xA5, 0x00, 0x00, 0x00, 0x00, 0x03}, flip_every(5, 32, 0x01), 0, 77, 1, 64},
      {"check byte wrong in every read", {0x00, 0x00, 0x00, 0x00, 0x01, 0x00}, {}, 0, 77, 1, 64},
      {"failed read, then a wrong check byte", {0x5A, 0x00, 0x00, 0x00, 0x01, 0x00}, nack(2), 0, 77, 1, 48},
      {"no radio", {0xA5, 0x00, 0x00, 0x00, 0x01, 0x00}, no_device(), 0, 77, 2, 0},
  };
  for (const parse_case &c : cases) {
    SCOPED_TRACE(c.name);
    messages.clear();
    radio_image image = radio_factory_image();
    radio_poke(image, INFO_BLOCK_ADDRESS, c.block_start);
    emulator_state *radio = radio_attach(radio_create(image));
    ASSERT_NE(radio, nullptr);
    emulator_set_faults(radio, c.faults);
    radio_connection c1 = radio_connect_on(1);
    c1.max_channel = 77;
    ASSERT_TRUE(c1.taken());
    EXPECT_EQ(parse_info_block(c1, MESSAGE_VIEW), c.result);
    c1.close();
    EXPECT_EQ(c1.max_channel, c.max_channel);
    ASSERT_EQ(int(messages.size()), c.messages);
    if (c.messages > 0) {
      EXPECT_EQ(messages[0], "The Unit is Not Responding");
    }
    // Only a part that did not acknowledge has its cause told.
    if (c.messages > 1) {
      EXPECT_EQ(messages[1], NO_ANSWER);
    }
    EXPECT_EQ(radio->sent, c.sent);
    if (c.result == 1) {
      EXPECT_EQ(block_bytes(c1.info),
                radio_image(image.begin() + INFO_BLOCK_ADDRESS, image.begin() + INFO_BLOCK_ADDRESS + 16));
    }
    EXPECT_EQ(emulator_timing_violations(radio), 0);
  }
}

// Any one bit flipped on the way in, in the first read or the second, is
// outvoted: the block that is taken is the radio's own.
TEST_F(Eeprom, NoSingleFlippedBitOfTheBlockIsBelieved) {
  radio_image image = radio_factory_image();
  radio_poke(image, INFO_BLOCK_ADDRESS,
             {0xA5, 0x5A, 0x12, 0x34, 0x00, 0x03, 0x56, 0x78, 0x07, 0x04, 0x12, 0x9A, 0x04, 0x50, 0xBC, 0xDE});
  const radio_image want(image.begin() + INFO_BLOCK_ADDRESS, image.begin() + INFO_BLOCK_ADDRESS + 16);
  emulator_state *radio = radio_attach(radio_create(image));
  ASSERT_NE(radio, nullptr);
  for (int read = 0; read < 2; ++read)
    for (int bit = 0; bit < 8 * INFO_BLOCK_SIZE; ++bit) {
      SCOPED_TRACE(testing::Message() << "read " << read + 1 << ", bit " << bit);
      emulator_set_faults(radio, flip(read * INFO_BLOCK_SIZE + bit / 8 + 1, std::uint8_t(1 << bit % 8)));
      radio_connection c2 = radio_connect_on(1);
      c2.max_channel = 77;
      ASSERT_TRUE(c2.taken());
      EXPECT_EQ(parse_info_block(c2, MESSAGE_VIEW), 1);
      c2.close();
      EXPECT_EQ(block_bytes(c2.info), want);
      EXPECT_EQ(c2.max_channel, 4);
    }
  EXPECT_TRUE(messages.empty()) << messages.front();
  EXPECT_EQ(emulator_timing_violations(radio), 0);
}

TEST_F(Eeprom, ProtectionIsReadFromTheBlock) {
  radio_image image = radio_factory_image();
  radio_poke(image, INFO_BLOCK_ADDRESS, {0xA5, 0x00, 0x00, 0x00, 0x01, 0x00});
  radio_attach(radio_create(image));
  radio_settings s;
  s.write_protect = true;
  radio_connection c3 = radio_connect_on(1);
  ASSERT_TRUE(c3.taken());
  ASSERT_EQ(parse_info_block(c3, MESSAGE_VIEW), 1);
  c3.close();
  take_settings_eep(c3.info, s);
  EXPECT_FALSE(s.write_protect);
}

// A port with nothing behind it is never driven: the radio does not answer.
TEST_F(Eeprom, AbsentPortIsNotResponding) {
  ASSERT_EQ(lpt_configure(2, "none"), 1);
  EXPECT_EQ(lpt_bios_port(2), 0);
  radio_connection link = radio_connect_on(2);
  link.max_channel = 77;
  EXPECT_FALSE(link.taken());
  EXPECT_EQ(parse_info_block(link, MESSAGE_VIEW), 0);
  link.close();
  EXPECT_EQ(link.max_channel, 77);
  EXPECT_EQ(messages, std::vector<std::string>{"The Unit is Not Responding"});
}

}  // namespace
