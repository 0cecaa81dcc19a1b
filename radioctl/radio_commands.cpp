// The subcommands that talk to the radio: info, read, write, verify,
// backup and restore.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/lpt.h"
#include "radio/bus.h"
#include "radio/channel.h"
#include "radio/channel_file.h"
#include "radio/port_config.h"
#include "radioctl/radioctl.h"

namespace {

const char READ_FAILED_AT[] = "Read Operation Failed; Address 0x%03X";
constexpr int SETTING_LINES = 7;    // the channel file's header lines that hold the settings
constexpr int CAPACITY_OFFSET = 4;  // memo_size in the information block

// The port is given back before anything else is said or written.
struct port_taken {
  ~port_taken() { lpt_end(); }
};

std::string format(const char *fmt, int a, int b = 0, int c = 0) {
  char text[160];
  std::snprintf(text, sizeof text, fmt, a, b, c);
  return text;
}

// The channel file's setting lines for the settings in use, without their
// line ends.
std::vector<std::string> setting_lines(const radio_settings &settings) {
  std::vector<std::string> lines;
  std::string text = channel_file_text(settings);
  std::size_t at = 0;
  for (int n = 0; n < SETTING_LINES; ++n) {
    std::size_t end = text.find("\r\n", at);
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

void use_write_options(const invocation &inv) {
  backup_before_write = !inv.no_backup;
  full_write = inv.full_write;
}

void note_backup(const invocation &inv, const transfer_result &r) {
  if (!r.backup.empty()) note(inv, "backup kept in " + r.backup);
}

int stopped(const std::string &what) {
  say(("Stopped; " + what).c_str());
  return EXIT_INTERRUPTED;
}

// What a stopped Write leaves in the radio.
std::string write_left(const transfer_result &r, int end) {
  int last = end - 1;
  if (!r.info_block) return "nothing written to the radio";
  if (r.channels >= last) return "everything written, not yet compared";
  if (r.channels == 0) return format("information block written, channels 1 to %d not written", last);
  return format("information block and channels 1 to %d written, channels %d to %d not written", r.channels,
                r.channels + 1, last);
}

std::string restore_left(const transfer_result &r) {
  if (r.bytes == 0) return "nothing written to the radio";
  if (r.bytes >= RADIO_EEPROM_SIZE) return "everything written, not yet compared";
  return format("0x000 to 0x%03X written, 0x%03X to 0x7FF not written", r.bytes - 1, r.bytes);
}

int outcome_status(const transfer_result &r, int failed_status) {
  return r.outcome == transfer_outcome::done ? EXIT_DONE : failed_status;
}

// ---- verify ----------------------------------------------------------------

std::string trimmed(const std::string &s) {
  std::size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// A channel line's four columns, "146.5200 146.5200 67.0 NONE".
std::string columns_of(const char *line) {
  std::string text = line, shown;
  std::size_t at = text.find(char(CHANNEL_SEPARATOR));
  while (at != std::string::npos) {
    std::size_t next = text.find(char(CHANNEL_SEPARATOR), at + 1);
    std::string column = trimmed(text.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1));
    shown += (shown.empty() ? "" : " ") + column;
    at = next;
  }
  return shown;
}

std::string record_text(const std::uint8_t *record, int number) {
  char line[CHANNEL_LINE_SIZE];
  if (!is_used_channel_eep(record)) {
    for (int i = 0; i < CHANNEL_EEP_SIZE; ++i)
      if (record[i] != 0) return "blank (record not cleared)";
    return "blank";
  }
  if (!decode_channel_eep(record, number, line)) return "invalid record";
  return columns_of(line);
}

// The settings a block holds, as the channel file writes them.
std::vector<std::string> block_settings(const std::uint8_t *block) {
  info_block_from_bytes(block);
  radio_settings settings = table_settings;
  take_settings_eep(settings);
  return setting_lines(settings);
}

int list_setting_differences(const std::uint8_t *radio, const std::uint8_t *file) {
  if (std::memcmp(radio, file, INFO_BLOCK_SIZE) == 0) return 0;
  std::vector<std::string> wanted = block_settings(file);
  std::vector<std::string> held = block_settings(radio);
  int listed = 0;
  for (int n = 0; n < SETTING_LINES; ++n) {
    if (wanted[n] == held[n]) continue;
    std::size_t colon = wanted[n].find(": ");
    std::printf("%s: radio %s, file %s\n", wanted[n].substr(0, colon).c_str(),
                trimmed(held[n].substr(colon + 2)).c_str(), trimmed(wanted[n].substr(colon + 2)).c_str());
    ++listed;
  }
  if (listed == 0) std::printf("Settings: the radio keeps them in other bytes than a write sends\n");
  return 1;
}

}  // namespace

int choose_port(const invocation &inv) {
  byte_write = inv.byte_write;
  const char *p = inv.port;
  bool by_name = p != nullptr && std::strlen(p) == 4 && std::tolower(p[0]) == 'l' && std::tolower(p[1]) == 'p' &&
                 std::tolower(p[2]) == 't' && p[3] >= '1' && p[3] <= '3';
  // LPTn is the device the user's ports file gives it, as in the editor.
  if (p == nullptr || by_name) {
    const bool named[3] = {};
    std::string problem;
    if (!read_port_devices(named, problem)) {
      say(problem.c_str());
      return 0;
    }
  }
  if (p == nullptr) {
    read_printer_port_config();
    return 1;
  }
  if (by_name) {
    printer_port = p[3] - '0';
    return 1;
  }
  char message[LPT_MESSAGE_SIZE] = "";
  if (std::strcmp(p, "none") == 0 || !lpt_configure(1, p, message, sizeof message)) {
    say((std::string("--port: unknown port '") + p +
         "' (use lpt1, lpt2, lpt3, /dev/parportN, i2c:/dev/i2c-N, ch341a[:BUS-ADDRESS] or emulator:PATH)")
            .c_str());
    return 0;
  }
  printer_port = 1;
  return 1;
}

int run_info(const invocation &inv) {
  if (!choose_port(inv)) return EXIT_USAGE;
  int ok = begin_transfer(LINE_VIEW, false);
  lpt_end();
  if (!ok) return EXIT_FAILED;
  take_settings_eep(table_settings);
  // Through put_output, so that output that cannot be written fails.
  std::string text = format("This radio has %d channels.\n", max_channel - 1);
  for (const std::string &line : setting_lines(table_settings)) text += line + "\n";
  return put_output(inv, text) ? EXIT_DONE : EXIT_FAILED;
}

int run_read(const invocation &inv) {
  if (!choose_port(inv)) return EXIT_USAGE;
  catch_interrupt();
  transfer_result r{};
  {
    port_taken taken;
    if (!begin_transfer(LINE_VIEW, false)) return EXIT_FAILED;
    r = read_radio(LINE_VIEW, table_settings);
  }
  end_progress_line();
  if (r.outcome == transfer_outcome::stopped || was_interrupted())
    return stopped(format("channels 1 to %d read; nothing written", r.channels));
  if (r.outcome == transfer_outcome::failed) return EXIT_FAILED;
  return put_output(inv, channel_file_text(table_settings)) ? EXIT_DONE : EXIT_FAILED;
}

int run_write(const invocation &inv) {
  if (!choose_port(inv)) return EXIT_USAGE;
  bool with_settings = true;
  if (!load_table(inv.args[0], with_settings)) return EXIT_FAILED;
  use_write_options(inv);
  catch_interrupt();
  transfer_result r{};
  int end = 0;
  {
    port_taken taken;
    if (!begin_transfer(LINE_VIEW, true)) return EXIT_FAILED;
    // A CSV file says nothing of the settings: the radio keeps its own.
    if (!with_settings) take_settings_eep(table_settings);
    end = transfer_end();
    r = write_radio(LINE_VIEW, table_settings);
  }
  end_progress_line();
  note_backup(inv, r);
  if (r.outcome == transfer_outcome::stopped) return stopped(write_left(r, end));
  return outcome_status(r, EXIT_FAILED);
}

int run_verify(const invocation &inv) {
  if (!choose_port(inv)) return EXIT_USAGE;
  bool with_settings = true;
  if (!load_table(inv.args[0], with_settings)) return EXIT_NO_COMPARE;
  catch_interrupt();
  std::uint8_t image[RADIO_EEPROM_SIZE];
  transfer_result r{};
  int end = 0;
  {
    port_taken taken;
    if (!begin_transfer(LINE_VIEW, false)) return EXIT_NO_COMPARE;
    if (!with_settings) take_settings_eep(table_settings);
    end = transfer_end();
    r = read_radio_image(LINE_VIEW, image, READ_FAILED_AT);
  }
  end_progress_line();
  if (r.outcome == transfer_outcome::stopped) return stopped("nothing compared");
  if (r.outcome == transfer_outcome::failed) return EXIT_NO_COMPARE;

  // What a full Write of the file would leave in the radio.
  std::uint8_t wanted[RADIO_EEPROM_SIZE] = {};
  for (int c = 1; c < end; ++c) {
    std::string why;
    if (!encode_channel_eep(channel_list[c - 1], c, wanted + calc_addr(c - 1), &why)) {
      say(why.c_str());
      return EXIT_NO_COMPARE;
    }
  }
  store_settings_eep(table_settings);
  info_block_to_bytes(wanted + INFO_BLOCK_ADDRESS);

  int differences = list_setting_differences(image + INFO_BLOCK_ADDRESS, wanted + INFO_BLOCK_ADDRESS);
  for (int c = 1; c < end; ++c) {
    std::uint16_t a = calc_addr(c - 1);
    if (std::memcmp(image + a, wanted + a, CHANNEL_EEP_SIZE) == 0) continue;
    std::printf("Channel %03d: radio %s, file %s\n", c, record_text(image + a, c).c_str(),
                record_text(wanted + a, c).c_str());
    ++differences;
  }
  for (int c = std::max(end, 1); c <= CHANNEL_COUNT; ++c) {
    if (is_blank_channel(channel_list[c - 1])) continue;
    std::printf("Channel %03d: beyond the radio's %d channels, file %s\n", c, end - 1,
                columns_of(channel_list[c - 1]).c_str());
    ++differences;
  }
  return differences == 0 ? EXIT_DONE : EXIT_FAILED;
}

int run_backup(const invocation &inv) {
  if (!choose_port(inv)) return EXIT_USAGE;
  catch_interrupt();
  std::uint8_t image[RADIO_EEPROM_SIZE];
  transfer_result r{};
  {
    port_taken taken;
    if (!begin_transfer(LINE_VIEW, false)) return EXIT_FAILED;
    r = read_radio_image(LINE_VIEW, image, READ_FAILED_AT);
  }
  end_progress_line();
  if (r.outcome == transfer_outcome::stopped) return stopped("no image written");
  if (r.outcome == transfer_outcome::failed) return EXIT_FAILED;
  return put_output(inv, std::string(reinterpret_cast<const char *>(image), RADIO_EEPROM_SIZE)) ? EXIT_DONE
                                                                                                : EXIT_FAILED;
}

int run_restore(const invocation &inv) {
  if (!choose_port(inv)) return EXIT_USAGE;
  const char *file = inv.args[0];
  std::uint8_t image[RADIO_EEPROM_SIZE];
  std::string why;
  if (!read_image_file(file, image, why)) {
    tell(std::string(file) + ": " + why);
    return EXIT_FAILED;
  }
  use_write_options(inv);
  catch_interrupt();
  transfer_result r{};
  {
    port_taken taken;
    int answered = begin_transfer(LINE_VIEW, true);
    // Forced, a radio whose own block is damaged gets its image back; the
    // backup's reads still show whether anything is there.
    if (!answered && !(inv.force && lpt_ready(port))) return EXIT_FAILED;
    if (!answered) note(inv, "restoring all the same (--force)");
    const std::uint8_t *block = image + INFO_BLOCK_ADDRESS;
    if (!inv.force && block[0] != INFO_CHECK_BYTE) {
      tell(std::string(file) + ": " +
           format("not an image of a radio (check byte 0x%02X); --force restores it anyway", block[0]));
      return EXIT_FAILED;
    }
    int capacity = bcd_to_bin(std::uint16_t(block[CAPACITY_OFFSET] << 8 | block[CAPACITY_OFFSET + 1]));
    if (!inv.force && capacity != max_channel - 1) {
      tell(std::string(file) + ": " +
           format("an image of a %d-channel radio, this one has %d; --force restores it anyway", capacity,
                  max_channel - 1));
      return EXIT_FAILED;
    }
    r = restore_radio(LINE_VIEW, image);
  }
  end_progress_line();
  note_backup(inv, r);
  if (r.outcome == transfer_outcome::stopped) return stopped(restore_left(r));
  return outcome_status(r, EXIT_FAILED);
}
