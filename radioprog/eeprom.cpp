// The radio's memory map, its information block and the Read, Write and
// Information commands.
#include <algorithm>
#include <cstring>

#include "platform/lpt.h"
#include "radioprog/channel.h"
#include "radioprog/eeprom.h"
#include "radioprog/file.h"
#include "radioprog/main.h"
#include "radioprog/menu.h"
#include "stdpanel/stdpanel.h"
#include "tuix/tuix.h"

static_assert(sizeof(_info_block) == INFO_BLOCK_SIZE);

_info_block info_block = {};
std::uint16_t max_channel = 0;

void name_failed_port();
int write_twice(const std::uint8_t *buf, std::uint16_t addr, int len);
int transfer_end();

namespace {

const char EEPROM_MODULE[] = "EEPROM";
constexpr int CHECK_CHANNEL_LINE = 509;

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

const char NOT_RESPONDING[] = "The Unit is Not Responding";
const char READ_FAILED[] = "Read Operation Failed; Channel %d";
const char INVALID_DATA[] = "Invalid Data; Channel %d";
const char WRITE_FAILED[] = "Write Operation Failed; Channel %d";
const char INFO_WRITE_FAILED[] = "Information Block Write Failed";

// ----- progress window --------------------------------------------------------

constexpr int PROGRESS_Y = 8;
constexpr int PROGRESS_X = 20;
constexpr int PROGRESS_HEIGHT = 6;
constexpr int PROGRESS_WIDTH = 38;
constexpr int BAR_Y = 12;
constexpr int BAR_X = 22;
constexpr int BAR_WIDTH = 34;
constexpr unsigned char BAR_CHAR = 0xB0;

// ----- capacity window --------------------------------------------------------

struct placed_text {
  int y, x;
  const char *text;
};

// Who sells memory expansions; a plain setting of this program.
const char *const DEALER_CONTACT[4] = {
    "Tesmar Products Co. Ltd.",
    "Radio Division, Service Department",
    "Tel: (please see your warranty card)",
    "Fax: (please see your warranty card)",
};

const placed_text CAPACITY_TEXTS[] = {
    {4, 12, "You are attempting to program a channel that exceeds the"},
    {5, 12, "maximum channel capacity of your radio."},
    {7, 12, "Please contact the nearest Tesmar dealer for a memory"},
    {8, 12, "channel expansion, or only program channels upto the"},
    {9, 12, "channel capacity listing in the RADIO INFORMATION box."},
    {11, 12, "For the dealer nearest you, please contact Tesmar"},
    {12, 12, "Electronics at:"},
    {14, 27, DEALER_CONTACT[0]},
    {15, 27, DEALER_CONTACT[1]},
    {16, 27, DEALER_CONTACT[2]},
    {17, 27, DEALER_CONTACT[3]},
    {19, 26, "<Press ANY key to continue>"},
};

// ----- helpers ----------------------------------------------------------------

std::uint16_t high_first(const std::uint8_t *bytes) { return std::uint16_t(bytes[0] << 8 | bytes[1]); }

void put_high_first(std::uint8_t *bytes, std::uint16_t value) {
  bytes[0] = std::uint8_t(value >> 8);
  bytes[1] = std::uint8_t(value & 0xFF);
}

void transfer_failed(const char *message) {
  name_failed_port();
  error_panel(message);
}

void channel_failed(const char *format, int number) {
  name_failed_port();
  diagnostic_error(format, number);
}

// A long printer cable may flip a bit on the way in, and a flipped byte can
// look as valid as the real one: a block is believed only when two reads in
// a row agree, and both carry the check byte.
constexpr int INFO_BLOCK_READS = 4;

bool checked_block(const std::uint8_t *bytes) { return bytes[0] == INFO_CHECK_BYTE; }

// One read of the block into bytes; 1 when the bus gave all of it.
int read_info_block(std::uint8_t *bytes) { return block_read(bytes, INFO_BLOCK_ADDRESS, INFO_BLOCK_SIZE); }

// How one read attempt of a record ended.
enum class record_read { ok, bus_failed, invalid };

// Two copies of the record, which must agree: a flip that leaves a valid
// record would otherwise reach the table unseen.
record_read read_record_copies(int number, std::uint8_t *record) {
  std::uint8_t copy[CHANNEL_EEP_SIZE];
  std::uint16_t addr = calc_addr(number - 1);
  if (!block_read(record, addr, CHANNEL_EEP_SIZE) || !block_read(copy, addr, CHANNEL_EEP_SIZE))
    return record_read::bus_failed;
  return std::memcmp(record, copy, CHANNEL_EEP_SIZE) == 0 ? record_read::ok : record_read::invalid;
}

bool key_stops_transfer() {
  if (my_poll_keyboard() == 0) return false;
  GETKEY();
  return true;
}

dialog_handle *open_progress(const char *title) {
  dialog_handle *d = create_dialog(PROGRESS_Y, PROGRESS_X, PROGRESS_HEIGHT, PROGRESS_WIDTH, title, nullptr, 0);
  put_dialog(d, 3, 3, "Channels Complete");
  put_dialog(d, 3, 31, "  0%");
  put_area(BAR_Y, BAR_X, 1, BAR_WIDTH, WRITE_CELL, ' ', color_data.menu_highlight_color);
  my_setcursor(CURSOR_HIDDEN);
  put_dialog(d, 1, 3, "Read Information ...");
  return d;
}

// ----- the progress window as the view of a transfer ----------------------------

const dialog_handle *progress_window = nullptr;

struct activity_text {
  transfer_step step;
  const char *format;  // with the channel, where it has a conversion
};
const activity_text ACTIVITY_TEXTS[] = {
    {transfer_step::reading, "     Reading Channel %3.3d ...     "},
    {transfer_step::image, "      Backing Up Radio ...       "},
    {transfer_step::writing, "     Writing Channel %3.3d ...     "},
    {transfer_step::checking, "       Verifying Radio ...       "},
    {transfer_step::resetting, "       Resetting Radio ...       "},
};

void show_fraction(const dialog_handle *d, double fraction) {
  int cells = int(BAR_WIDTH * fraction);
  if (cells > 0) put_area(BAR_Y, BAR_X, 1, cells, WRITE_CHAR, BAR_CHAR, 0);
  printf_dialog(d, 3, 31, "%3d%%", int(fraction * 100.0));
}

void capacity_window() {
  unsigned char attr = color_data.error_color;
  window_handle *win = create_window({.y = 3,
                                      .x = 10,
                                      .height = 18,
                                      .width = 60,
                                      .border_attr = attr,
                                      .title_attr = attr,
                                      .fill_attr = attr,
                                      .title = "ERROR",
                                      .is_shadow = 1});
  for (const placed_text &t : CAPACITY_TEXTS) put_text(t.y, t.x, t.text, attr, attr);
  my_getch();
  remove_window(win);
}

void window_show(transfer_step step, int number) {
  for (const activity_text &t : ACTIVITY_TEXTS)
    if (t.step == step) printf_dialog(progress_window, 1, 3, t.format, number);
}
void window_progress(double fraction) { show_fraction(progress_window, fraction); }
bool window_stop() { return key_stops_transfer(); }
void window_beyond(int, int) { capacity_window(); }

const transfer_view WINDOW_VIEW = {window_show, window_progress, window_stop, window_beyond};

// The port is taken for the whole command. A port that is not there, or
// cannot be taken, is named first: without it the user would go looking
// for a fault in the radio. For a Write, a radio that cannot keep what is
// written is refused with its message before a byte is sent: 0.
int take_port(bool writing) {
  set_port();
  char message[LPT_MESSAGE_SIZE] = "";
  if (port == 0)
    lpt_absent_message(printer_port, message, sizeof message);
  else
    lpt_begin(port, message, sizeof message);  // when refused, the reads that follow fail
  if (message[0] != '\0') error_panel(message);
  if (writing && lpt_read_only(message, sizeof message)) {
    error_panel(message);
    return 0;
  }
  return 1;
}

}  // namespace

// ===== Shared by the commands ================================================

// A port that failed under the transfer is named before what the command
// could not do: the fault is then in the cable or the driver, not the radio.
void name_failed_port() {
  char message[LPT_MESSAGE_SIZE];
  if (lpt_failure(message, sizeof message)) error_panel(message);
}

int write_twice(const std::uint8_t *buf, std::uint16_t addr, int len) {
  return block_write(buf, addr, len) || block_write(buf, addr, len);
}

// The exclusive end of the channel numbers a transfer reaches: the radio's
// capacity, but never past the last record of the map.
int transfer_end() { return std::min<int>(max_channel, MAP_CHANNELS + 1); }

int begin_transfer(bool writing) { return take_port(writing) && parse_info_block() ? 1 : 0; }

void report_write_failure(int channel) {
  if (channel == 0)
    transfer_failed(INFO_WRITE_FAILED);
  else
    channel_failed(WRITE_FAILED, channel);
}

int first_channel_beyond() {
  for (int c = std::max(transfer_end(), 1); c <= CHANNEL_COUNT; ++c)
    if (!is_blank_channel(channel_list[c - 1])) return c;
  return 0;
}

// ===== The information block ====================================================

void info_block_from_bytes(const std::uint8_t bytes[INFO_BLOCK_SIZE]) {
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
}

void info_block_to_bytes(std::uint8_t bytes[INFO_BLOCK_SIZE]) {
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

std::uint16_t calc_addr(int number) {
  if (number < 0 || number >= MAP_CHANNELS) return 0;
  return std::uint16_t(FIRST_RECORD + BLOCK_SIZE * (number / RECORDS_PER_BLOCK) +
                       CHANNEL_EEP_SIZE * (number % RECORDS_PER_BLOCK));
}

int parse_info_block() {
  std::uint8_t bytes[INFO_BLOCK_SIZE] = {};
  std::uint8_t previous[INFO_BLOCK_SIZE] = {};
  bool have_previous = false;
  info_block_to_bytes(bytes);
  for (int n = 0; n < INFO_BLOCK_READS; ++n) {
    bool good = read_info_block(bytes) && checked_block(bytes);
    if (good && have_previous && std::memcmp(bytes, previous, INFO_BLOCK_SIZE) == 0) {
      info_block_from_bytes(bytes);
      max_channel = std::uint16_t(bcd_to_bin(info_block.memo_size) + 1);
      return 1;
    }
    have_previous = good;
    std::memcpy(previous, bytes, INFO_BLOCK_SIZE);
  }
  // What the last read delivered stays, as after any failed read.
  info_block_from_bytes(bytes);
  transfer_failed(NOT_RESPONDING);
  return 0;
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

namespace {
std::uint8_t with_bit(std::uint8_t flag, std::uint8_t bit, bool set) {
  return set ? std::uint8_t(flag | bit) : std::uint8_t(flag & ~bit);
}
}  // namespace

void store_settings_eep() {
  info_block.tot_eep = bin_to_bcd(tot * TOT_SECONDS_STEP);
  info_block.write_protect = write_protect == 2 ? 0x00 : INFO_WRITE_PROTECT_ON;
  info_block.ch_step_eep = std::uint8_t(ch_step * 2);
  info_block.penalty_eep = bin_to_bcd_1byte(std::uint8_t(penalty));
  std::uint8_t flag = info_block.flag;
  flag = with_bit(flag, FLAG_BCLO, bclo == 1);
  flag = with_bit(flag, FLAG_SQL, sql == 1);
  flag = with_bit(flag, FLAG_MONITOR, monitor == 1);
  info_block.flag = flag;
}

void take_settings_eep() {
  int tot_index = bcd_to_bin(info_block.tot_eep) / TOT_SECONDS_STEP;
  if (tot_index <= TOT_MAX) tot = tot_index;
  write_protect = info_block.write_protect == INFO_WRITE_PROTECT_ON ? 1 : 2;
  if (info_block.ch_step_eep <= CH_STEP_EEP_MAX) ch_step = info_block.ch_step_eep / 2;
  int penalty_index = bcd_to_bin_1byte(info_block.penalty_eep);
  if (penalty_index <= PENALTY_MAX) penalty = penalty_index;
  bclo = (info_block.flag & FLAG_BCLO) ? 1 : 0;
  sql = (info_block.flag & FLAG_SQL) ? 1 : 0;
  monitor = (info_block.flag & FLAG_MONITOR) ? 1 : 0;
}

// ===== One channel ==============================================================

int read_channel(int number) {
  if (number < 1 || number > MAP_CHANNELS) {
    diagnostic_error(READ_FAILED, number);
    return 0;
  }
  std::uint8_t record[CHANNEL_EEP_SIZE];
  char line[CHANNEL_LINE_SIZE];
  // Two attempts; the message tells how the last one failed.
  record_read outcome = record_read::invalid;
  for (int attempt = 0; attempt < 2; ++attempt) {
    outcome = read_record_copies(number, record);
    if (outcome != record_read::ok) continue;
    if (!is_used_channel_eep(record)) return 1;
    if (decode_channel_eep(record, number, line)) {
      store_channel_line(number, line, EEPROM_MODULE, CHECK_CHANNEL_LINE);
      return 1;
    }
    outcome = record_read::invalid;
  }
  channel_failed(outcome == record_read::bus_failed ? READ_FAILED : INVALID_DATA, number);
  return 0;
}

int write_channel(int number) {
  if (number < 1 || number > MAP_CHANNELS) {
    diagnostic_error(WRITE_FAILED, number);
    return 0;
  }
  std::uint8_t record[CHANNEL_EEP_SIZE];
  // A line the record cannot hold has been refused with its message; its
  // channel in the radio is not overwritten with an empty record.
  if (!encode_channel_eep(channel_list[number - 1], number, record)) return 0;
  if (!write_twice(record, calc_addr(number - 1), CHANNEL_EEP_SIZE)) {
    channel_failed(WRITE_FAILED, number);
    return 0;
  }
  return 1;
}

// ===== The commands =============================================================

void show_progress(const dialog_handle *d, int channel, int end) {
  show_fraction(d, end > 0 ? std::min(1.0, double(channel + 1) / double(end)) : 1.0);
}

int range_error() {
  if (first_channel_beyond() == 0) return 0;
  capacity_window();
  return 1;
}

void read_all() {
  if (!are_you_sure_dialog()) return;
  dialog_handle *d = open_progress("READ");
  progress_window = d;
  bool answered = begin_transfer() == 1;
  transfer_result r{};
  if (answered) r = read_radio(WINDOW_VIEW);
  lpt_end();
  // Stopped by the user, the partly read table counts as saved, as the
  // blanking left it.
  if (answered && r.outcome != transfer_outcome::stopped) {
    update_status();
    is_saved = 0;
  }
  remove_dialog(d);
}

void write_all() {
  dialog_handle *d = open_progress("WRITE");
  progress_window = d;
  if (begin_transfer(true)) write_radio(WINDOW_VIEW);
  lpt_end();
  remove_dialog(d);
}

void information() {
  const unsigned keys[] = {KEY_ESC};
  dialog_handle *d = create_dialog(PROGRESS_Y, PROGRESS_X, PROGRESS_HEIGHT, PROGRESS_WIDTH, "INFORMATION", keys, 1);
  my_setcursor(CURSOR_HIDDEN);
  put_dialog(d, 1, 3, "Read Information ...");
  int ok = begin_transfer();
  // The port is given back before the user is waited for.
  lpt_end();
  if (ok) {
    printf_dialog(d, 1, 3, "  This radio has %d channels.  ", max_channel - 1);
    button_handle *b = create_button(d, 3, 13, "OK|<ENTER>|");
    dialog_button(b);
    remove_button(b);
  }
  remove_dialog(d);
}

void eeprom_reset() {
  transfer_reset();
  port = 0;
  info_block = {};
  max_channel = 0;
}
