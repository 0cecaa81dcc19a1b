// The radio link: a command's port, the information block, and one channel
// at a time.
#include "radio/link.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/emulator.h"
#include "platform/lpt.h"
#include "radio/bus.h"
#include "radio/channel.h"
#include "radio/memory_map.h"
#include "radio/transfer.h"

namespace {

const char NOT_RESPONDING[] = "The Unit is Not Responding";
const char READ_FAILED[] = "Read Operation Failed; Channel %d";
const char INVALID_DATA[] = "Invalid Data; Channel %d";
const char WRITE_FAILED[] = "Write Operation Failed; Channel %d";
const char INFO_WRITE_FAILED[] = "Information Block Write Failed";
const char SLOWED_DOWN[] = "Bus Unsteady At %d kHz; Went On At 100 kHz";

void transfer_failed(radio_connection &link, const transfer_view &view, const char *message) {
  name_failed_port(link, view);
  view.message(message);
  name_fault_cause(link, view);
}

void channel_failed(radio_connection &link, const transfer_view &view, const char *format, int number) {
  name_failed_port(link, view);
  view_message(view, format, number);
  name_fault_cause(link, view);
}

// What a fault most likely means and what to do about it; %s is how the
// user turns the byte-write protocol on.
struct fault_cause {
  bus_fault fault;
  const char *text;
};
const fault_cause FAULT_CAUSES[] = {
    {bus_fault::no_acknowledge, "the radio does not answer: check the clip and the radio's power"},
    {bus_fault::stays_busy, "the part stays busy: try %s"},
};

// A long printer cable may flip a bit on the way in, and a flipped byte can
// look as valid as the real one: a block is believed only when two reads in
// a row agree, and both carry the check byte.
constexpr int INFO_BLOCK_READS = 4;

bool checked_block(const std::uint8_t *bytes) { return bytes[0] == INFO_CHECK_BYTE; }

// One read of the block into bytes; 1 when the bus gave all of it. Reads
// in a row start at other places, so that a fault tied to a position in
// the transfer cannot make two of them agree.
int read_info_block(radio_connection &link, std::uint8_t *bytes, int n) {
  return link.read_rotated(&radio_connection::block_read, bytes, INFO_BLOCK_ADDRESS, INFO_BLOCK_SIZE,
                           n % 2 * INFO_BLOCK_SIZE / 2);
}

// A part driven past the rate it takes reads back garbled, or not at
// all: at a raised rate two reads of the block must agree, with the check
// byte, before the command goes on at it. The rate it failed at; 0 when
// the bus stays as it was.
int settle_speed(radio_connection &link) {
  int asked = link.bus_khz();
  if (asked <= STANDARD_KHZ) return 0;
  std::uint8_t first[INFO_BLOCK_SIZE] = {};
  std::uint8_t second[INFO_BLOCK_SIZE] = {};
  if (read_info_block(link, first, 0) && read_info_block(link, second, 1) && checked_block(first) &&
      std::memcmp(first, second, INFO_BLOCK_SIZE) == 0)
    return 0;
  link.slow_down();
  return asked;
}

// How one read attempt of a record ended.
enum class record_read { ok, bus_failed, invalid };

// Two copies of the record, which must agree: a flip that leaves a valid
// record would otherwise reach the table unseen.
record_read read_record_copies(radio_connection &link, int number, std::uint8_t *record) {
  std::uint8_t copy[CHANNEL_EEP_SIZE];
  std::uint16_t addr = calc_addr(number - 1);
  if (!link.block_read(record, addr, CHANNEL_EEP_SIZE) ||
      !link.read_rotated(&radio_connection::block_read, copy, addr, CHANNEL_EEP_SIZE, CHANNEL_EEP_SIZE / 2))
    return record_read::bus_failed;
  return std::memcmp(record, copy, CHANNEL_EEP_SIZE) == 0 ? record_read::ok : record_read::invalid;
}

// The port is taken for the whole command. A port that is not there, or
// cannot be taken, is named first: without it the user would go looking
// for a fault in the radio. For a Write, a radio that cannot keep what is
// written is refused with its message before a byte is sent: false.
bool radio_may_take(const radio_connection &link, const std::string &refusal, const transfer_view &view, bool writing) {
  char message[LPT_MESSAGE_SIZE] = "";
  if (lpt_bios_port(link.lpt()) == 0)
    lpt_absent_message(link.lpt(), message, sizeof message);
  else
    std::snprintf(message, sizeof message, "%s", refusal.c_str());  // when refused, the reads that follow fail
  if (message[0] != '\0') view.message(message);
  if (writing && lpt_read_only(message, sizeof message)) {
    view.message(message);
    return false;
  }
  return true;
}

}  // namespace

void tell_detail(const detail_sink &detail, const char *format, int value) {
  if (!detail) return;
  char text[80];
  std::snprintf(text, sizeof text, format, value);
  detail(text);
}

void view_message(const transfer_view &view, const char *format, int value) {
  char message[80];
  std::snprintf(message, sizeof message, format, value);
  view.message(message);
}

// A port that failed under the transfer is named before what the command
// could not do: the fault is then in the cable or the driver, not the radio.
void name_failed_port(radio_connection &link, const transfer_view &view) {
  char message[LPT_MESSAGE_SIZE];
  if (link.failure(message, sizeof message)) view.message(message);
}

void name_fault_cause(radio_connection &link, const transfer_view &view) {
  char message[LPT_MESSAGE_SIZE];
  if (link.failure(message, sizeof message)) return;  // the port's own message said why
  for (const fault_cause &c : FAULT_CAUSES) {
    if (c.fault != link.fault()) continue;
    std::snprintf(message, sizeof message, c.text, link.byte_write_option());
    view.message(message);
  }
}

int write_twice(radio_connection &link, const std::uint8_t *buf, std::uint16_t addr, int len) {
  if (link.block_write(buf, addr, len)) return 1;
  tell_detail(link.detail, "write at 0x%03X tried again", addr);
  return link.block_write(buf, addr, len);
}

int transfer_end(int max_channel) { return std::min<int>(max_channel, MAP_CHANNELS + 1); }

radio_begun begin_transfer(int lpt, const bus_options &options, const transfer_view &view, bool writing) {
  std::string refusal;
  radio_begun begun{radio_connection(lpt, options, &refusal)};
  begun.link.detail = view.detail;
  begun.answered = radio_may_take(begun.link, refusal, view, writing);
  int unsteady = begun.answered ? settle_speed(begun.link) : 0;
  begun.answered = begun.answered && parse_info_block(begun.link, view);
  // Said once the radio answered at the standard rate: a silent radio is
  // told as such, not as a bus too fast.
  if (begun.answered && unsteady != 0) view_message(view, SLOWED_DOWN, unsteady);
  return begun;
}

void report_write_failure(radio_connection &link, const transfer_view &view, int channel) {
  if (channel == 0)
    transfer_failed(link, view, INFO_WRITE_FAILED);
  else
    channel_failed(link, view, WRITE_FAILED, channel);
}

int first_channel_beyond(const channel_table &table, int end) { return first_programmed(table, end); }

int parse_info_block(radio_connection &link, const transfer_view &view) {
  std::uint8_t bytes[INFO_BLOCK_SIZE] = {};
  std::uint8_t previous[INFO_BLOCK_SIZE] = {};
  bool have_previous = false;
  info_block_to_bytes(link.info, bytes);
  for (int n = 0; n < INFO_BLOCK_READS; ++n) {
    if (n >= 2) tell_detail(link.detail, "information block read again (read %d)", n + 1);
    bool good = read_info_block(link, bytes, n) && checked_block(bytes);
    if (good && have_previous && std::memcmp(bytes, previous, INFO_BLOCK_SIZE) == 0) {
      link.info = info_block_from_bytes(bytes);
      link.max_channel = std::uint16_t(info_block_capacity(link.info) + 1);
      return 1;
    }
    have_previous = good;
    std::memcpy(previous, bytes, INFO_BLOCK_SIZE);
  }
  // What the last read delivered stays, as after any failed read.
  link.info = info_block_from_bytes(bytes);
  transfer_failed(link, view, NOT_RESPONDING);
  return 0;
}

int read_channel(radio_connection &link, const transfer_view &view, channel_table &table, int number) {
  if (number < 1 || number > MAP_CHANNELS) {
    view_message(view, READ_FAILED, number);
    return 0;
  }
  std::uint8_t record[CHANNEL_EEP_SIZE];
  char line[CHANNEL_LINE_SIZE];
  // Two attempts; the message tells how the last one failed.
  record_read outcome = record_read::invalid;
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (attempt > 0) tell_detail(link.detail, "channel %d read again", number);
    outcome = read_record_copies(link, number, record);
    if (outcome != record_read::ok) continue;
    if (!is_used_channel_eep(record)) return 1;
    if (decode_channel_eep(record, number, line)) {
      table.set_line(number, line);
      return 1;
    }
    outcome = record_read::invalid;
  }
  channel_failed(link, view, outcome == record_read::bus_failed ? READ_FAILED : INVALID_DATA, number);
  return 0;
}

int write_channel(radio_connection &link, const transfer_view &view, const channel_table &table, int number) {
  if (number < 1 || number > MAP_CHANNELS) {
    view_message(view, WRITE_FAILED, number);
    return 0;
  }
  std::uint8_t record[CHANNEL_EEP_SIZE];
  // A line the record cannot hold is refused with its message; its channel
  // in the radio is not overwritten with an empty record.
  std::string why;
  if (!encode_channel_eep(table.line(number).c_str(), number, record, &why)) {
    view.message(why.c_str());
    return 0;
  }
  if (!write_twice(link, record, calc_addr(number - 1), CHANNEL_EEP_SIZE)) {
    channel_failed(link, view, WRITE_FAILED, number);
    return 0;
  }
  return 1;
}
