// The radio's EEPROM, a 24C16, as data: what the bus code needs to know of
// the part, in one place.
#pragma once

#include <cstdint>

struct eeprom_part {
  int size;                   // bytes
  std::uint8_t first_device;  // 7-bit address of block 0; block n answers at first_device + n
  int block_size;             // bytes one device address reaches: the word address is one byte
  int first_page;             // page size taken until a read-back shows a smaller one
  int smaller_page;           // the page of the family's smaller parts
  int largest_page;           // the largest page a part of the family has
  unsigned longest_cycle_ms;  // the longest write cycle: the byte-write protocol waits it out
  int poll_limit_ms;          // a write cycle longer than this is a missing acknowledge
};

constexpr eeprom_part EEPROM_24C16 = {2048, 0x50, 256, 16, 8, 32, 10, 50};
// The bus rate every part of the family takes (standard mode), in kHz.
constexpr int STANDARD_KHZ = 100;

// The 7-bit device address of the block that holds addr (bits above the
// part's size play no part): 0x50 to 0x57.
constexpr std::uint8_t eeprom_device(std::uint16_t addr) {
  return std::uint8_t(EEPROM_24C16.first_device | ((addr % EEPROM_24C16.size) / EEPROM_24C16.block_size));
}
// The word address of addr within its block.
constexpr std::uint8_t eeprom_word(std::uint16_t addr) { return std::uint8_t(addr % EEPROM_24C16.block_size); }
