// What the radio holds against what a Write of a table would give it.
#include "radio/compare.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "radio/channel.h"
#include "radio/channel_file.h"

namespace {

// setting_lines cuts this many lines from the file text and list_setting_differences indexes as
// many, so it must change together with the header that channel_file_text writes.
constexpr int SETTING_LINES = 7;  // the channel file's header lines that hold the settings

// fmt must take exactly one int; text past 79 characters is cut off.
std::string format(const char *fmt, int value) {
  char text[80];
  std::snprintf(text, sizeof text, fmt, value);
  return text;
}

std::string trimmed(const std::string &s) {
  std::size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

std::string joined(const std::vector<std::string> &columns) {
  std::string shown;
  for (const std::string &c : columns) shown += (shown.empty() ? "" : " ") + c;
  return shown;
}

// The used check comes before decoding, so an unused record is never reported as invalid. Leftover
// bytes in an unused record get their own wording, otherwise a radio record that differs from a
// cleared one would read "blank" on both sides.
std::string record_text(const std::uint8_t *record, int number) {
  char line[CHANNEL_LINE_SIZE];
  if (!is_used_channel_eep(record)) {
    for (int i = 0; i < CHANNEL_EEP_SIZE; ++i)
      if (record[i] != 0) return "blank (record not cleared)";
    return "blank";
  }
  if (!decode_channel_eep(record, number, line)) return "invalid record";
  return joined(channel_columns(line));
}

// The settings a block holds, as the channel file writes them; one off
// its table is shown as in base.
std::vector<std::string> block_settings(const std::uint8_t *block, const radio_settings &base) {
  radio_settings settings = base;
  take_settings_eep(info_block_from_bytes(block), settings);
  return setting_lines(settings);
}

radio_difference setting_difference(const std::string &name, const std::string &radio, const std::string &file) {
  return {0, name, radio, file, name + ": radio " + radio + ", file " + file};
}

radio_difference channel_difference(int channel, const std::string &radio, const std::string &file) {
  return {channel, "", radio, file, format("Channel %03d: radio ", channel) + radio + ", file " + file};
}

void list_setting_differences(const std::uint8_t *radio, const std::uint8_t *file, const radio_settings &base,
                              std::vector<radio_difference> &found) {
  if (std::memcmp(radio, file, INFO_BLOCK_SIZE) == 0) return;
  std::vector<std::string> wanted = block_settings(file, base);
  std::vector<std::string> held = block_settings(radio, base);
  std::size_t before = found.size();
  for (int n = 0; n < SETTING_LINES; ++n) {
    if (wanted[n] == held[n]) continue;
    // The colon's position in the wanted line cuts both lines, which works because line n starts
    // with the same name on each side. In "TOT Setting: 120" the colon is at 11, so the name is
    // the first 11 characters and the value starts at 13.
    std::size_t colon = wanted[n].find(": ");
    found.push_back(setting_difference(wanted[n].substr(0, colon), trimmed(held[n].substr(colon + 2)),
                                       trimmed(wanted[n].substr(colon + 2))));
  }
  // The bytes differ but no line did, so one entry without a setting name keeps the difference
  // from going unreported.
  if (found.size() == before)
    found.push_back({0, "", "other bytes than a write sends", "",
                     "Settings: the radio keeps them in other bytes than a write sends"});
}

}  // namespace

radio_result wanted_image(std::uint8_t wanted[RADIO_EEPROM_SIZE], _info_block block, int end,
                          const channel_table &channels, const radio_settings &settings) {
  // Channels count from 1 and records from 0, hence c - 1. A failure returns at once, with the
  // channels before c already written to wanted. Bytes outside these records and the information
  // block are not touched, so the caller must have filled them.
  for (int c = 1; c < end; ++c) {
    std::string why;
    if (!encode_channel_eep(channels.line(c).c_str(), c, wanted + calc_addr(c - 1), &why))
      return radio_result::failed(why);
  }
  // block is a copy, so the caller's own block keeps its settings.
  store_settings_eep(block, settings);
  info_block_to_bytes(block, wanted + INFO_BLOCK_ADDRESS);
  return radio_result::done();
}

std::vector<radio_difference> radio_differences(const std::uint8_t *image, const std::uint8_t *wanted, int end,
                                                const channel_table &channels, const radio_settings &settings) {
  std::vector<radio_difference> found;
  list_setting_differences(image + INFO_BLOCK_ADDRESS, wanted + INFO_BLOCK_ADDRESS, settings, found);
  for (int c = 1; c < end; ++c) {
    std::uint16_t a = calc_addr(c - 1);
    // The raw bytes decide whether a channel differs; the decoded text is only for showing it.
    if (std::memcmp(image + a, wanted + a, CHANNEL_EEP_SIZE) != 0)
      found.push_back(channel_difference(c, record_text(image + a, c), record_text(wanted + a, c)));
  }
  // With end 129, channels 1 to 128 were compared above and the used ones from 129 on are listed
  // here. The max keeps the count from starting below channel 1.
  for (int c = std::max(end, 1); c <= CHANNEL_COUNT; ++c) {
    if (channels.is_blank(c)) continue;
    std::string beyond = format("beyond the radio's %d channels", end - 1);
    std::string file = joined(channel_columns(channels.line(c).c_str()));
    found.push_back({c, "", beyond, file, format("Channel %03d: ", c) + beyond + ", file " + file});
  }
  return found;
}

std::vector<std::string> setting_lines(const radio_settings &settings) {
  std::vector<std::string> lines;
  // An empty table is enough, since only the header lines are read.
  std::string text = channel_file_text(channel_table{}, settings);
  std::size_t at = 0;
  for (int n = 0; n < SETTING_LINES; ++n) {
    std::size_t end = text.find("\r\n", at);
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

std::vector<std::string> channel_columns(const char *line) {
  std::vector<std::string> columns;
  std::string text = line;
  // What stands before the first separator is skipped, so a line without one gives no columns. An
  // empty column stays in the list as an empty string, which keeps later ones in position.
  std::size_t at = text.find(char(CHANNEL_SEPARATOR));
  while (at != std::string::npos) {
    std::size_t next = text.find(char(CHANNEL_SEPARATOR), at + 1);
    columns.push_back(trimmed(text.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1)));
    at = next;
  }
  return columns;
}
