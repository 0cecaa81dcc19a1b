// The radio's memory map: where its records and its information block lie
// in the EEPROM, and how the block holds the settings.
//
// The radio keeps its identity, capacity and settings in a 16-byte
// information block at 0x300 and its channels as 8-byte records, 20 to a
// 256-byte block from 0x330 on (channel 1 at 0x330, 21 at 0x430, ... 100 at
// 0x7C8). Nothing else of the EEPROM is read or written.
#pragma once

#include <cstdint>

#include "radio/settings.h"

constexpr int RADIO_EEPROM_SIZE = 2048;
constexpr std::uint16_t INFO_BLOCK_ADDRESS = 0x300;
constexpr int INFO_BLOCK_SIZE = 16;
constexpr std::uint8_t INFO_CHECK_BYTE = 0xA5;  // a radio that answers correctly
constexpr std::uint8_t INFO_WRITE_PROTECT_ON = 0x5A;
constexpr int MAP_CHANNELS = 100;  // records the map has room for

// The information block as held in memory. On the radio the two 16-bit
// fields are stored high byte first; info_block_from_bytes and
// info_block_to_bytes turn them round.
struct _info_block {
  std::uint8_t check_byte;     // INFO_CHECK_BYTE
  std::uint8_t write_protect;  // INFO_WRITE_PROTECT_ON = Yes, else No
  std::uint8_t dummy1[2];
  std::uint16_t memo_size;  // channel capacity, 4-digit BCD
  std::uint8_t dummy2[2];
  std::uint8_t flag;         // bit 0 BCLO off, bit 1 squelch key, bit 2 monitor key
  std::uint8_t ch_step_eep;  // step index x 2
  std::uint8_t penalty_eep;  // penalty index, 2-digit BCD
  std::uint8_t dummy3;
  std::uint16_t tot_eep;  // time-out timer in seconds, 4-digit BCD
  std::uint8_t dummy4[2];
};

_info_block info_block_from_bytes(const std::uint8_t bytes[INFO_BLOCK_SIZE]);
void info_block_to_bytes(const _info_block &block, std::uint8_t bytes[INFO_BLOCK_SIZE]);
// The channels the radio of this block has room for.
int info_block_capacity(const _info_block &block);

// Address of the record of the 0-based channel index number (0..99); any
// other index gives 0, which no record uses.
std::uint16_t calc_addr(int number);

// BCD as the radio writes it; none of them checks its input (a nibble
// above 9 simply counts its value).
int bcd_to_bin(std::uint16_t bcd);
std::uint8_t bcd_to_bin_1byte(std::uint8_t bcd);
std::uint16_t bin_to_bcd(int bin);                // the four lowest decimal digits
std::uint8_t bin_to_bcd_1byte(std::uint8_t bin);  // the two lowest decimal digits

// The seven settings into block, every other bit of it kept as read.
void store_settings_eep(_info_block &block, const radio_settings &settings);
// The seven settings from block. A TOT, step or penalty the option tables
// have no entry for leaves that setting as it is.
void take_settings_eep(const _info_block &block, radio_settings &settings);
