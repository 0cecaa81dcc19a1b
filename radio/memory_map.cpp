// The radio's memory map, its information block and the settings in it.
#include "radio/memory_map.h"

#include <cstring>

#include "radio/channel.h"

static_assert(sizeof(_info_block) == INFO_BLOCK_SIZE);

namespace {

constexpr std::uint16_t FIRST_RECORD = 0x330;
constexpr int RECORDS_PER_BLOCK = 20;
constexpr std::uint16_t BLOCK_SIZE = 0x100;

// The option tables' last entries, as the radio codes them.
constexpr int TOT_SECONDS_STEP = 30;
constexpr int TOT_MAX = 15;  // 450 s; up to 479 s still rounds down to it
constexpr int CH_STEP_EEP_MAX = 11;
constexpr int PENALTY_MAX = 15;

constexpr std::uint8_t FLAG_BCLO = 0x01;
constexpr std::uint8_t FLAG_SQL = 0x02;
constexpr std::uint8_t FLAG_MONITOR = 0x04;

std::uint16_t high_first(const std::uint8_t *bytes) { return std::uint16_t(bytes[0] << 8 | bytes[1]); }

void put_high_first(std::uint8_t *bytes, std::uint16_t value) {
  bytes[0] = std::uint8_t(value >> 8);
  bytes[1] = std::uint8_t(value & 0xFF);
}

std::uint8_t with_bit(std::uint8_t flag, std::uint8_t bit, bool set) {
  return set ? std::uint8_t(flag | bit) : std::uint8_t(flag & ~bit);
}

}  // namespace

_info_block info_block_from_bytes(const std::uint8_t bytes[INFO_BLOCK_SIZE]) {
  _info_block info_block{};
  info_block.check_byte = bytes[0];
  info_block.write_protect = bytes[1];
  std::memcpy(info_block.dummy1, bytes + 2, 2);
  info_block.memo_size = high_first(bytes + 4);
  std::memcpy(info_block.dummy2, bytes + 6, 2);
  info_block.flag = bytes[8];
  info_block.ch_step_eep = bytes[9];
  info_block.penalty_eep = bytes[10];
  info_block.dummy3 = bytes[11];
  info_block.tot_eep = high_first(bytes + 12);
  std::memcpy(info_block.dummy4, bytes + 14, 2);
  return info_block;
}

void info_block_to_bytes(const _info_block &info_block, std::uint8_t bytes[INFO_BLOCK_SIZE]) {
  bytes[0] = info_block.check_byte;
  bytes[1] = info_block.write_protect;
  std::memcpy(bytes + 2, info_block.dummy1, 2);
  put_high_first(bytes + 4, info_block.memo_size);
  std::memcpy(bytes + 6, info_block.dummy2, 2);
  bytes[8] = info_block.flag;
  bytes[9] = info_block.ch_step_eep;
  bytes[10] = info_block.penalty_eep;
  bytes[11] = info_block.dummy3;
  put_high_first(bytes + 12, info_block.tot_eep);
  std::memcpy(bytes + 14, info_block.dummy4, 2);
}

int info_block_capacity(const _info_block &block) { return bcd_to_bin(block.memo_size); }

std::uint16_t calc_addr(int number) {
  if (number < 0 || number >= MAP_CHANNELS) return 0;
  return std::uint16_t(FIRST_RECORD + BLOCK_SIZE * (number / RECORDS_PER_BLOCK) +
                       CHANNEL_EEP_SIZE * (number % RECORDS_PER_BLOCK));
}

// ===== BCD ======================================================================

int bcd_to_bin(std::uint16_t bcd) {
  int value = 0;
  for (int weight = 1; weight <= 1000; weight *= 10, bcd = std::uint16_t(bcd >> 4)) value += (bcd & 0x0F) * weight;
  return value;
}

std::uint8_t bcd_to_bin_1byte(std::uint8_t bcd) { return std::uint8_t((bcd & 0x0F) + 10 * (bcd >> 4)); }

std::uint16_t bin_to_bcd(int bin) {
  unsigned rest = bin < 0 ? unsigned(-(long long)bin % 10000) : unsigned(bin % 10000);
  std::uint16_t bcd = 0;
  for (int shift = 0; shift < 16; shift += 4, rest /= 10) bcd = std::uint16_t(bcd | (rest % 10) << shift);
  return bcd;
}

std::uint8_t bin_to_bcd_1byte(std::uint8_t bin) { return std::uint8_t((bin / 10 % 10) << 4 | bin % 10); }

// ===== Settings =================================================================

// The flag's BCLO bit is set when the lock-out is off.
void store_settings_eep(_info_block &info_block, const radio_settings &s) {
  info_block.tot_eep = bin_to_bcd(s.tot * TOT_SECONDS_STEP);
  info_block.write_protect = s.write_protect ? INFO_WRITE_PROTECT_ON : 0x00;
  info_block.ch_step_eep = std::uint8_t(s.ch_step * 2);
  info_block.penalty_eep = bin_to_bcd_1byte(std::uint8_t(s.penalty));
  std::uint8_t flag = info_block.flag;
  flag = with_bit(flag, FLAG_BCLO, !s.bclo);
  flag = with_bit(flag, FLAG_SQL, s.sql);
  flag = with_bit(flag, FLAG_MONITOR, s.monitor);
  info_block.flag = flag;
}

void take_settings_eep(const _info_block &info_block, radio_settings &s) {
  int tot_index = bcd_to_bin(info_block.tot_eep) / TOT_SECONDS_STEP;
  if (tot_index <= TOT_MAX) s.tot = tot_index;
  s.write_protect = info_block.write_protect == INFO_WRITE_PROTECT_ON;
  if (info_block.ch_step_eep <= CH_STEP_EEP_MAX) s.ch_step = info_block.ch_step_eep / 2;
  int penalty_index = bcd_to_bin_1byte(info_block.penalty_eep);
  if (penalty_index <= PENALTY_MAX) s.penalty = penalty_index;
  s.bclo = (info_block.flag & FLAG_BCLO) == 0;
  s.sql = (info_block.flag & FLAG_SQL) != 0;
  s.monitor = (info_block.flag & FLAG_MONITOR) != 0;
}
