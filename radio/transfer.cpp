// The transfers of the whole radio that the editor's Radio menu and
// radioctl share: Read into a channel table; Write after a backup, record
// by record, sending only what the radio does not hold yet; the whole
// EEPROM read into an image and an image written back. The caller's view
// shows them and their messages.
#include "radio/transfer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "radio/bus.h"
#include "radio/channel.h"

namespace {

constexpr int IMAGE_BLOCK = 256;
constexpr int IMAGE_BLOCKS = RADIO_EEPROM_SIZE / IMAGE_BLOCK;
// Outside the records and the information block an image goes back a
// 16-byte page at a time.
constexpr int RESTORE_ROW = 16;

const char MSG_BACKUP_READ_FAILED[] = "Backup Read Failed; Nothing Written";
const char MSG_AREA_WRITE_FAILED[] = "Write Operation Failed; Address 0x%03X";

// A piece of the EEPROM that is written whole or not at all.
struct unit {
  std::uint16_t addr;
  int len;
  int channel;  // 1..100 its record, INFO_UNIT the information block, AREA_UNIT anything else
};
constexpr int INFO_UNIT = 0;
constexpr int AREA_UNIT = -1;

using image_bytes = std::uint8_t[RADIO_EEPROM_SIZE];

// Progress counts units of work: blocks read, records sent, blocks checked.
struct progress_count {
  int done;
  int total;
};

void advance(const transfer_view &view, progress_count &count, bool shown = true) {
  ++count.done;
  if (shown && count.total > 0) view.progress(std::min(1.0, double(count.done) / double(count.total)));
}

void unit_failed(radio_connection &link, const transfer_view &view, const unit &u) {
  if (u.channel == AREA_UNIT) {
    name_failed_port(link, view);
    view_message(view, MSG_AREA_WRITE_FAILED, u.addr);
    name_fault_cause(link, view);
  } else {
    report_write_failure(link, view, u.channel);
  }
}

bool same_bytes(const std::uint8_t *a, const std::uint8_t *b, const unit &u) {
  return std::memcmp(a + u.addr, b + u.addr, std::size_t(u.len)) == 0;
}

// The image is needed for a backup, and to know what need not be sent.
bool image_wanted(const write_options &options) { return options.backup || !options.full; }

// The whole EEPROM into image, a 256-byte block at a time, each block
// believed when two reads agree. failed_format names the first address of
// a block that could not be read.
transfer_outcome read_blocks(radio_connection &link, const transfer_view &view, std::uint8_t *image,
                             progress_count &count, const char *failed_format) {
  view.show(transfer_step::image, 0);
  for (int b = 0; b < IMAGE_BLOCKS; ++b) {
    std::uint16_t addr = std::uint16_t(b * IMAGE_BLOCK);
    if (!agreed_read(link, image + addr, addr, IMAGE_BLOCK)) {
      name_failed_port(link, view);
      view_message(view, failed_format, addr);
      name_fault_cause(link, view);
      return transfer_outcome::failed;
    }
    advance(view, count);
    if (view.stop()) return transfer_outcome::stopped;
  }
  return transfer_outcome::done;
}

// The records the radio holds (before) that target leaves blank.
int blanked_records(const std::vector<unit> &units, const std::uint8_t *target, const std::uint8_t *before) {
  int n = 0;
  for (const unit &u : units)
    if (u.channel > 0 && is_used_channel_eep(before + u.addr) && !is_used_channel_eep(target + u.addr)) ++n;
  return n;
}

// A Write that empties channels the radio holds goes on only when agreed:
// an empty file would otherwise wipe a programmed radio without a word.
bool blanks_agreed(const transfer_view &view, const std::vector<unit> &units, const std::uint8_t *target,
                   const std::uint8_t *before) {
  int held = blanked_records(units, target, before);
  return held == 0 || !view.blanks || view.blanks(held);
}

void note_done(const unit &u, transfer_result &result, bool sent) {
  if (u.channel > 0 && sent) ++result.records_sent;
  if (u.channel == INFO_UNIT) result.info_block = true;
  if (u.channel > 0) result.channels = u.channel;
  result.bytes = u.addr + u.len;
}

// The information block goes in halves of the family's smallest page: on
// a part of 8-byte pages a 16-byte write wraps onto the check byte, and a
// cable pulled (or the program killed) before the page is put right would
// leave a radio that no longer answers, its restore refused with it.
int write_unit_bytes(radio_connection &link, const std::uint8_t *target, const unit &u, int len) {
  if (u.channel != INFO_UNIT) return write_twice(link, target + u.addr, u.addr, len);
  const int piece = EEPROM_24C16.smaller_page;
  for (int at = 0; at < len; at += piece) {
    const std::uint16_t addr = std::uint16_t(u.addr + at);
    if (!write_twice(link, target + addr, addr, std::min(piece, len - at))) return 0;
  }
  return 1;
}

// The 16-byte pages of the part: two records share each.
constexpr int SHARED_PAGE = 16;

// The unit after units[i] when it is a record in the same page and is to
// be sent too: the fast protocol writes both in one page. Null otherwise.
const unit *page_partner(const radio_connection &link, const std::vector<unit> &units, std::size_t i,
                         const std::uint8_t *target, const std::uint8_t *current) {
  if (link.byte_write() || i + 1 >= units.size()) return nullptr;
  const unit &u = units[i], &v = units[i + 1];
  bool records = u.channel > 0 && v.channel > 0 && v.addr == u.addr + u.len;
  if (!records || u.addr / SHARED_PAGE != (v.addr + v.len - 1) / SHARED_PAGE) return nullptr;
  return current != nullptr && same_bytes(target, current, v) ? nullptr : &v;
}

// Each unit whose bytes the radio does not hold already is sent whole,
// tried twice. The information block is sent without a progress step of
// its own, as it always was.
transfer_outcome send_units(radio_connection &link, const transfer_view &view, const write_options &options,
                            const std::vector<unit> &units, const std::uint8_t *target, const std::uint8_t *current,
                            progress_count &count, transfer_result &result) {
  bool differential = current != nullptr && !options.full;
  const std::uint8_t *held_bytes = differential ? current : nullptr;
  for (std::size_t i = 0; i < units.size(); ++i) {
    const unit &u = units[i];
    if (u.channel > 0) view.show(transfer_step::writing, u.channel);
    if (u.channel == AREA_UNIT) view.show(transfer_step::restoring, u.addr);
    bool held = held_bytes != nullptr && same_bytes(target, held_bytes, u);
    const unit *partner = held ? nullptr : page_partner(link, units, i, target, held_bytes);
    int len = u.len + (partner != nullptr ? partner->len : 0);
    if (!held) result.sent = true;
    if (!held && !write_unit_bytes(link, target, u, len)) {
      unit_failed(link, view, u);
      return transfer_outcome::failed;
    }
    note_done(u, result, !held);
    advance(view, count, u.channel != INFO_UNIT);
    if (partner != nullptr) {
      view.show(transfer_step::writing, partner->channel);
      note_done(*partner, result, true);
      advance(view, count);
      ++i;
    }
    if (u.channel != INFO_UNIT && view.stop()) return transfer_outcome::stopped;
  }
  return transfer_outcome::done;
}

std::vector<int> blocks_of(const std::vector<unit> &units) {
  std::vector<int> blocks;
  for (const unit &u : units)
    if (blocks.empty() || blocks.back() != u.addr / IMAGE_BLOCK) blocks.push_back(u.addr / IMAGE_BLOCK);
  return blocks;
}

// A unit that does not read back as sent is sent once more and must then
// read back right.
bool rewritten(radio_connection &link, const unit &u, const std::uint8_t *target) {
  std::uint8_t back[IMAGE_BLOCK];
  return write_unit_bytes(link, target, u, u.len) && agreed_read(link, back, u.addr, u.len) &&
         std::memcmp(back, target + u.addr, std::size_t(u.len)) == 0;
}

// Every byte the units hold is read back, a block at a time, and compared.
transfer_outcome check_units(radio_connection &link, const transfer_view &view, const std::vector<unit> &units,
                             const std::uint8_t *target, progress_count &count, bool &sent) {
  view.show(transfer_step::checking, 0);
  for (int block : blocks_of(units)) {
    std::vector<unit> here;
    for (const unit &u : units)
      if (u.addr / IMAGE_BLOCK == block) here.push_back(u);
    std::uint16_t first = here.front().addr;
    int len = here.back().addr + here.back().len - first;
    image_bytes back = {};
    bool read = agreed_read(link, back + first, first, len) == 1;
    for (const unit &u : here) {
      if (read && same_bytes(back, target, u)) continue;
      sent = true;
      if (!rewritten(link, u, target)) {
        unit_failed(link, view, u);
        return transfer_outcome::failed;
      }
    }
    advance(view, count);
    if (view.stop()) return transfer_outcome::stopped;
  }
  return transfer_outcome::done;
}

// Image (when wanted), the units, and their check after a differential
// write: the steps Write and restore have in common. The backup is kept
// only once the Write is going ahead.
transfer_result write_units(radio_connection &link, const transfer_view &view, const write_options &options,
                            const std::vector<unit> &units, const std::uint8_t *target, bool asks_blanks) {
  transfer_result result{};
  image_bytes current = {};
  bool checked = !options.full;
  bool imaged = image_wanted(options);
  progress_count count{0,
                       int(units.size()) + (imaged ? IMAGE_BLOCKS : 0) + (checked ? int(blocks_of(units).size()) : 0)};
  if (imaged) result.outcome = read_blocks(link, view, current, count, MSG_BACKUP_READ_FAILED);
  if (result.outcome == transfer_outcome::done && imaged && asks_blanks && !blanks_agreed(view, units, target, current))
    result.outcome = transfer_outcome::declined;
  if (result.outcome == transfer_outcome::done && options.backup && !save_backup(view, current, result.backup))
    result.outcome = transfer_outcome::failed;
  if (result.outcome != transfer_outcome::done) return result;
  result.outcome = send_units(link, view, options, units, target, imaged ? current : nullptr, count, result);
  if (result.outcome == transfer_outcome::done && checked)
    result.outcome = check_units(link, view, units, target, count, result.sent);
  if (result.outcome == transfer_outcome::done) view.show(transfer_step::resetting, 0);
  return result;
}

// The information block and the records a Write of the table sends.
std::vector<unit> write_plan(int end) {
  std::vector<unit> units = {{INFO_BLOCK_ADDRESS, INFO_BLOCK_SIZE, INFO_UNIT}};
  for (int c = 1; c < end; ++c) units.push_back({calc_addr(c - 1), CHANNEL_EEP_SIZE, c});
  return units;
}

// The whole EEPROM in address order: the information block and the
// records as they are, everything else in pages.
std::vector<unit> restore_plan() {
  std::vector<unit> known = write_plan(MAP_CHANNELS + 1);
  std::vector<unit> units;
  int a = 0;
  auto at = [&known](int addr) {
    return std::find_if(known.begin(), known.end(), [addr](const unit &u) { return u.addr == addr; });
  };
  while (a < RADIO_EEPROM_SIZE) {
    auto k = at(a);
    if (k != known.end()) {
      units.push_back(*k);
      a += k->len;
      continue;
    }
    int end = (a / RESTORE_ROW + 1) * RESTORE_ROW;
    for (const unit &u : known)
      if (u.addr > a && u.addr < end) end = u.addr;
    units.push_back({std::uint16_t(a), end - a, AREA_UNIT});
    a = end;
  }
  return units;
}

}  // namespace

read_result read_radio(radio_connection &link, const transfer_view &view, const radio_settings &current) {
  read_result read{{}, {}, current};
  transfer_result &result = read.result;
  int end = transfer_end(link.max_channel);
  for (int c = 1; c < end && result.outcome == transfer_outcome::done; ++c) {
    view.show(transfer_step::reading, c);
    if (!read_channel(link, view, read.channels, c)) {
      result.outcome = transfer_outcome::failed;
      break;
    }
    result.channels = c;
    view.progress(std::min(1.0, double(c + 1) / double(end)));
    // Stopped by the user: what was read stays, the settings are not taken.
    if (view.stop()) result.outcome = transfer_outcome::stopped;
  }
  if (result.outcome == transfer_outcome::done) take_settings_eep(link.info, read.settings);
  return read;
}

transfer_result write_radio(radio_connection &link, const transfer_view &view, const channel_table &table,
                            const radio_settings &settings, const write_options &options) {
  int end = transfer_end(link.max_channel);
  transfer_result refused{};
  refused.outcome = transfer_outcome::failed;
  if (channels_beyond over = beyond_capacity(table, end - 1); over.count > 0) {
    view.beyond(over);
    return refused;
  }
  // Every line the Write is going to send must fit its record: the radio is
  // not touched when one cannot, rather than left half written.
  image_bytes target = {};
  std::string why;
  for (int c = 1; c < end; ++c) {
    if (!encode_channel_eep(table.line(c).c_str(), c, target + calc_addr(c - 1), &why)) {
      view.message(why.c_str());
      return refused;
    }
  }
  store_settings_eep(link.info, settings);
  info_block_to_bytes(link.info, target + INFO_BLOCK_ADDRESS);
  return write_units(link, view, options, write_plan(end), target, true);
}

namespace {

// "no records", "1 record", "3 records".
std::string counted(int n, const char *one, const char *many) {
  return (n == 0 ? std::string("no") : std::to_string(n)) + " " + (n == 1 ? one : many);
}

}  // namespace

std::string write_complete_note(const transfer_result &r, int held, bool verified) {
  return "Write complete: " + counted(r.records_sent, "record", "records") + " sent" +
         (verified ? " and verified" : "") + "; the radio holds " + counted(held, "channel", "channels");
}

transfer_result read_radio_image(radio_connection &link, const transfer_view &view,
                                 std::uint8_t image[RADIO_EEPROM_SIZE], const char *failed_format) {
  transfer_result result{};
  progress_count count{0, IMAGE_BLOCKS};
  result.outcome = read_blocks(link, view, image, count, failed_format);
  if (result.outcome == transfer_outcome::done) result.bytes = RADIO_EEPROM_SIZE;
  return result;
}

radio_result restore_check(const radio_connection &link, const std::uint8_t image[RADIO_EEPROM_SIZE]) {
  char why[96];
  _info_block block = info_block_from_bytes(image + INFO_BLOCK_ADDRESS);
  int capacity = info_block_capacity(block);
  if (block.check_byte != INFO_CHECK_BYTE)
    std::snprintf(why, sizeof why, "not an image of a radio (check byte 0x%02X)", block.check_byte);
  else if (capacity != link.max_channel - 1)
    std::snprintf(why, sizeof why, "an image of a %d-channel radio, this one has %d", capacity, link.max_channel - 1);
  else
    return radio_result::done();
  return radio_result::failed(why);
}

transfer_result restore_radio(radio_connection &link, const transfer_view &view,
                              const std::uint8_t image[RADIO_EEPROM_SIZE], const write_options &options, bool forced) {
  if (!forced) {
    radio_result check = restore_check(link, image);
    if (!check.ok()) {
      transfer_result refused{};
      refused.outcome = transfer_outcome::failed;
      refused.refused = check.message;
      return refused;
    }
  }
  image_bytes target;
  std::memcpy(target, image, RADIO_EEPROM_SIZE);
  return write_units(link, view, options, restore_plan(), target, false);
}
