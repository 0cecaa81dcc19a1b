// Read, Write and Information against every fault of the emulated radio, at
// the places that matter: the information block, the first and the last
// record, and a fault that strikes the retry as well. Each row says what the
// user is told, what becomes of the table and what of the radio. Then
// radioctl's write and restore stopped by each signal that ends a session.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "models/ch341_model.h"
#include "models/i2cdev_model.h"
#include "platform/lpt.h"
#include "radio/channel.h"
#include "radio/channel_file.h"
#include "radioprog/document.h"
#include "radioprog/eeprom.h"
#include "radioprog/main.h"
#include "radioprog/menu.h"
#include "stdpanel/stdpanel.h"
#include "support/messages.h"
#include "support/radio.h"
#include "support/run.h"
#include "support/screen.h"
#include "support/support.h"
#include "support/waiting.h"

namespace {

const char NOT_RESPONDING[] = "The Unit is Not Responding";
constexpr int CAPACITY = 3;

// Where the faults strike, in the radio's own byte counts (1-based).
// Received: a block read is its wake-up byte and three address bytes a
// byte; the block is read twice, a record twice in each attempt; a byte
// written is three bytes and its read-back three more. Sent: a byte for
// every byte read and read back.
constexpr long INFO_RECEIVED = 2 * (1 + 3 * 16);
constexpr long ATTEMPT_RECEIVED = 2 * (1 + 3 * 8);
// A read that fails at its first address byte has taken two bytes (the
// wake-up byte's acknowledge is not asked): a fault every second byte from
// there strikes every attempt.
constexpr long RECORD_WRITE_RECEIVED = 8 * 6;
constexpr long INFO_SENT = 2 * 16;
constexpr long ATTEMPT_SENT = 2 * 8;

constexpr long READ_RECORD_1 = INFO_RECEIVED + 2;  // its first address byte
constexpr long READ_RECORD_3 = INFO_RECEIVED + 2 * ATTEMPT_RECEIVED + 2;
constexpr long READ_SENT_RECORD_1 = INFO_SENT + 2;  // the second byte, first copy
constexpr long READ_SENT_RECORD_3 = INFO_SENT + 2 * ATTEMPT_SENT + 2;
constexpr long WRITE_INFO = INFO_RECEIVED + 1;  // the block's first written byte
constexpr long WRITE_RECORD_1 = INFO_RECEIVED + 16 * 6 + 1;
constexpr long WRITE_RECORD_3 = WRITE_RECORD_1 + 2 * RECORD_WRITE_RECEIVED;
constexpr long BACK_INFO = INFO_SENT + 1;  // read-back of the block's first byte
constexpr long BACK_RECORD_1 = INFO_SENT + 16 + 1;
constexpr long BACK_RECORD_3 = BACK_RECORD_1 + 2 * 8;

enum class command { read, write, information };
enum class table_after { full, untouched };
enum class image_after { unchanged, written, partly };  // written: all the Write sends is there

struct fault_row {
  const char *name;
  command run;
  emulator_faults faults;
  std::vector<std::string> told;
  table_after table;
  image_after image;
};

emulator_faults no_device() {
  emulator_faults f;
  f.no_device = true;
  return f;
}
emulator_faults nack(long byte, long every = 0) {
  emulator_faults f;
  f.nack_byte = byte;
  f.nack_every = every;
  return f;
}
emulator_faults vanish(long byte) {
  emulator_faults f;
  f.vanish_byte = byte;
  return f;
}
emulator_faults flip(long byte, std::uint8_t mask, long every = 0) {
  emulator_faults f;
  f.flip_read = byte;
  f.flip_mask = mask;
  f.flip_every = every;
  return f;
}
emulator_faults protect() {
  emulator_faults f;
  f.write_protect = true;
  return f;
}

// Faults at an address (emulator_place): they strike the same transfer on
// both protocols. The information block is read twice before a Write
// sends it, so its write meets 0x301 (and 0x300) the third time.
constexpr int INFO = INFO_BLOCK_ADDRESS;
constexpr int RECORD_1 = 0x330;
constexpr int RECORD_3 = 0x340;
emulator_faults nack_at(int address, long first = 1, long every = 0) {
  emulator_faults f;
  f.nack_at = {address, first, every};
  return f;
}
emulator_faults vanish_at(int address, long first = 1) {
  emulator_faults f;
  f.vanish_at = {address, first, 0};
  return f;
}
emulator_faults flip_at(int address, std::uint8_t mask, long first = 1, long every = 0) {
  emulator_faults f;
  f.flip_at = {address, first, every};
  f.flip_mask = mask;
  return f;
}

const std::vector<std::string> NONE;
// What a Write that stopped half way adds, without a backup.
const char PARTLY[] = "Radio Partly Written; No Backup Kept";
const std::vector<std::string> SILENT = {NOT_RESPONDING};
// A part that does not acknowledge: the likely cause and the next step follow.
const std::vector<std::string> UNANSWERED = {NOT_RESPONDING, NO_ANSWER};

const fault_row ROWS[] = {
    // ----- Read
    {"ReadNoDevice", command::read, no_device(), UNANSWERED, table_after::untouched, image_after::unchanged},
    {"ReadNackInfoBlock", command::read, nack(2), NONE, table_after::full, image_after::unchanged},
    {"ReadNackFirstRecord", command::read, nack(READ_RECORD_1), NONE, table_after::full, image_after::unchanged},
    {"ReadNackLastRecord", command::read, nack(READ_RECORD_3), NONE, table_after::full, image_after::unchanged},
    {"ReadNackRetry",
     command::read,
     nack(READ_RECORD_1, 2),
     {"Read Operation Failed; Channel 1", NO_ANSWER},
     table_after::untouched,
     image_after::unchanged},
    {"ReadVanishInfoBlock", command::read, vanish(2), UNANSWERED, table_after::untouched, image_after::unchanged},
    {"ReadVanishFirstRecord",
     command::read,
     vanish(READ_RECORD_1),
     {"Read Operation Failed; Channel 1", NO_ANSWER},
     table_after::untouched,
     image_after::unchanged},
    {"ReadVanishLastRecord",
     command::read,
     vanish(READ_RECORD_3),
     {"Read Operation Failed; Channel 3", NO_ANSWER},
     table_after::untouched,
     image_after::unchanged},
    {"ReadFlipInfoBlock", command::read, flip(5, 0x01), NONE, table_after::full, image_after::unchanged},
    {"ReadFlipFirstRecord", command::read, flip(READ_SENT_RECORD_1, 0x01), NONE, table_after::full,
     image_after::unchanged},
    {"ReadFlipLastRecord", command::read, flip(READ_SENT_RECORD_3, 0x10), NONE, table_after::full,
     image_after::unchanged},
    {"ReadFlipRetry",
     command::read,
     flip(READ_SENT_RECORD_1, 0x01, ATTEMPT_SENT),
     {"Invalid Data; Channel 1"},
     table_after::untouched,
     image_after::unchanged},
    {"ReadWriteProtect", command::read, protect(), NONE, table_after::full, image_after::unchanged},
    // ----- Write
    {"WriteNoDevice", command::write, no_device(), UNANSWERED, table_after::untouched, image_after::unchanged},
    {"WriteNackInfoBlockRead", command::write, nack(2), NONE, table_after::untouched, image_after::written},
    {"WriteNackInfoBlockWrite", command::write, nack(WRITE_INFO), NONE, table_after::untouched, image_after::written},
    {"WriteNackFirstRecord", command::write, nack(WRITE_RECORD_1), NONE, table_after::untouched, image_after::written},
    {"WriteNackLastRecord", command::write, nack(WRITE_RECORD_3), NONE, table_after::untouched, image_after::written},
    {"WriteNackRetry",
     command::write,
     nack(WRITE_RECORD_1, 1),
     {"Write Operation Failed; Channel 1", NO_ANSWER, PARTLY},
     table_after::untouched,
     image_after::partly},
    {"WriteVanishInfoBlock", command::write, vanish(2), UNANSWERED, table_after::untouched, image_after::unchanged},
    {"WriteVanishInfoBlockWrite",
     command::write,
     vanish(WRITE_INFO),
     {"Information Block Write Failed", NO_ANSWER, PARTLY},
     table_after::untouched,
     image_after::unchanged},
    {"WriteVanishFirstRecord",
     command::write,
     vanish(WRITE_RECORD_1),
     {"Write Operation Failed; Channel 1", NO_ANSWER, PARTLY},
     table_after::untouched,
     image_after::partly},
    {"WriteVanishLastRecord",
     command::write,
     vanish(WRITE_RECORD_3),
     {"Write Operation Failed; Channel 3", NO_ANSWER, PARTLY},
     table_after::untouched,
     image_after::partly},
    {"WriteFlipInfoBlockRead", command::write, flip(5, 0x01), NONE, table_after::untouched, image_after::written},
    {"WriteFlipReadBackInfoBlock", command::write, flip(BACK_INFO, 0x80), NONE, table_after::untouched,
     image_after::written},
    {"WriteFlipReadBackFirstRecord", command::write, flip(BACK_RECORD_1, 0x01), NONE, table_after::untouched,
     image_after::written},
    {"WriteFlipReadBackLastRecord", command::write, flip(BACK_RECORD_3, 0x04), NONE, table_after::untouched,
     image_after::written},
    {"WriteFlipReadBackRetry",
     command::write,
     flip(BACK_RECORD_1, 0x01, 1),
     {"Write Operation Failed; Channel 1", PARTLY},
     table_after::untouched,
     image_after::partly},
    {"WriteProtect",
     command::write,
     protect(),
     {"Information Block Write Failed", PARTLY},
     table_after::untouched,
     image_after::unchanged},
    // ----- Information
    {"InformationNoDevice", command::information, no_device(), UNANSWERED, table_after::untouched,
     image_after::unchanged},
    {"InformationNackInfoBlock", command::information, nack(2), NONE, table_after::untouched, image_after::unchanged},
    {"InformationNackRetry", command::information, nack(2, 1 + 3 * 16), UNANSWERED, table_after::untouched,
     image_after::unchanged},
    {"InformationVanishInfoBlock", command::information, vanish(2), UNANSWERED, table_after::untouched,
     image_after::unchanged},
    {"InformationFlipInfoBlock", command::information, flip(5, 0x01), NONE, table_after::untouched,
     image_after::unchanged},
    {"InformationFlipRetry", command::information, flip(5, 0x01, 32), SILENT, table_after::untouched,
     image_after::unchanged},
    {"InformationWriteProtect", command::information, protect(), NONE, table_after::untouched, image_after::unchanged},
};

const fault_row ADDRESS_ROWS[] = {
    // ----- Read
    {"ReadNoDevice", command::read, no_device(), UNANSWERED, table_after::untouched, image_after::unchanged},
    {"ReadNackInfoBlock", command::read, nack_at(INFO), NONE, table_after::full, image_after::unchanged},
    {"ReadNackFirstRecord", command::read, nack_at(RECORD_1), NONE, table_after::full, image_after::unchanged},
    {"ReadNackLastRecord", command::read, nack_at(RECORD_3), NONE, table_after::full, image_after::unchanged},
    {"ReadNackRetry",
     command::read,
     nack_at(RECORD_1, 1, 1),
     {"Read Operation Failed; Channel 1", NO_ANSWER},
     table_after::untouched,
     image_after::unchanged},
    {"ReadVanishInfoBlock", command::read, vanish_at(INFO), UNANSWERED, table_after::untouched, image_after::unchanged},
    {"ReadVanishFirstRecord",
     command::read,
     vanish_at(RECORD_1),
     {"Read Operation Failed; Channel 1", NO_ANSWER},
     table_after::untouched,
     image_after::unchanged},
    {"ReadVanishLastRecord",
     command::read,
     vanish_at(RECORD_3),
     {"Read Operation Failed; Channel 3", NO_ANSWER},
     table_after::untouched,
     image_after::unchanged},
    {"ReadFlipInfoBlock", command::read, flip_at(INFO + 1, 0x01), NONE, table_after::full, image_after::unchanged},
    {"ReadFlipFirstRecord", command::read, flip_at(RECORD_1 + 1, 0x01), NONE, table_after::full,
     image_after::unchanged},
    {"ReadFlipLastRecord", command::read, flip_at(RECORD_3 + 2, 0x10), NONE, table_after::full, image_after::unchanged},
    {"ReadFlipRetry",
     command::read,
     flip_at(RECORD_1 + 1, 0x01, 1, 2),
     {"Invalid Data; Channel 1"},
     table_after::untouched,
     image_after::unchanged},
    {"ReadWriteProtect", command::read, protect(), NONE, table_after::full, image_after::unchanged},
    // ----- Write
    {"WriteNoDevice", command::write, no_device(), UNANSWERED, table_after::untouched, image_after::unchanged},
    {"WriteNackInfoBlockRead", command::write, nack_at(INFO), NONE, table_after::untouched, image_after::written},
    {"WriteNackInfoBlockWrite", command::write, nack_at(INFO, 3), NONE, table_after::untouched, image_after::written},
    {"WriteNackFirstRecord", command::write, nack_at(RECORD_1), NONE, table_after::untouched, image_after::written},
    {"WriteNackLastRecord", command::write, nack_at(RECORD_3), NONE, table_after::untouched, image_after::written},
    {"WriteNackRetry",
     command::write,
     nack_at(RECORD_1, 1, 1),
     {"Write Operation Failed; Channel 1", NO_ANSWER, PARTLY},
     table_after::untouched,
     image_after::partly},
    {"WriteVanishInfoBlock", command::write, vanish_at(INFO), UNANSWERED, table_after::untouched,
     image_after::unchanged},
    {"WriteVanishInfoBlockWrite",
     command::write,
     vanish_at(INFO, 3),
     {"Information Block Write Failed", NO_ANSWER, PARTLY},
     table_after::untouched,
     image_after::unchanged},
    {"WriteVanishFirstRecord",
     command::write,
     vanish_at(RECORD_1),
     {"Write Operation Failed; Channel 1", NO_ANSWER, PARTLY},
     table_after::untouched,
     image_after::partly},
    {"WriteVanishLastRecord",
     command::write,
     vanish_at(RECORD_3),
     {"Write Operation Failed; Channel 3", NO_ANSWER, PARTLY},
     table_after::untouched,
     image_after::partly},
    {"WriteFlipInfoBlockRead", command::write, flip_at(INFO + 1, 0x01), NONE, table_after::untouched,
     image_after::written},
    {"WriteFlipReadBackInfoBlock", command::write, flip_at(INFO, 0x80, 3), NONE, table_after::untouched,
     image_after::written},
    {"WriteFlipReadBackFirstRecord", command::write, flip_at(RECORD_1, 0x01), NONE, table_after::untouched,
     image_after::written},
    {"WriteFlipReadBackLastRecord", command::write, flip_at(RECORD_3, 0x04), NONE, table_after::untouched,
     image_after::written},
    {"WriteFlipReadBackRetry",
     command::write,
     flip_at(RECORD_1, 0x01, 1, 1),
     {"Write Operation Failed; Channel 1", PARTLY},
     table_after::untouched,
     image_after::partly},
    {"WriteProtect",
     command::write,
     protect(),
     {"Information Block Write Failed", PARTLY},
     table_after::untouched,
     image_after::unchanged},
    // ----- Information
    {"InformationNoDevice", command::information, no_device(), UNANSWERED, table_after::untouched,
     image_after::unchanged},
    {"InformationNackInfoBlock", command::information, nack_at(INFO), NONE, table_after::untouched,
     image_after::unchanged},
    {"InformationNackRetry", command::information, nack_at(INFO, 1, 1), UNANSWERED, table_after::untouched,
     image_after::unchanged},
    {"InformationVanishInfoBlock", command::information, vanish_at(INFO), UNANSWERED, table_after::untouched,
     image_after::unchanged},
    {"InformationFlipInfoBlock", command::information, flip_at(INFO + 1, 0x01), NONE, table_after::untouched,
     image_after::unchanged},
    {"InformationFlipRetry", command::information, flip_at(INFO + 1, 0x01, 1, 2), SILENT, table_after::untouched,
     image_after::unchanged},
    {"InformationWriteProtect", command::information, protect(), NONE, table_after::untouched, image_after::unchanged},
};

// ----- radios and channels --------------------------------------------------------

std::string sample_line(int number) {
  char rev[FRQ_TEXT_SIZE];
  std::snprintf(rev, sizeof rev, "%3.3u.%4.4u", 150u + unsigned(number), unsigned(number) % 8u * 1250u);
  char line[CHANNEL_LINE_SIZE];
  merge_channel(line, number, rev, pair_select(rev + 6), rev, pair_select(rev + 6), 1 + number * 5 % 51,
                1 + number * 11 % 51);
  return line;
}

std::vector<std::uint8_t> record_of(int number) {
  std::uint8_t r[CHANNEL_EEP_SIZE];
  EXPECT_EQ(encode_channel_eep(sample_line(number).c_str(), number, r), 1);
  return {r, r + CHANNEL_EEP_SIZE};
}

// Settings the radio holds, and different ones in the editor, so that a
// block written shows.
const radio_settings RADIO_SETTINGS = {4, true, 7, 5, false, true, false};
const radio_settings OWN_SETTINGS = {10, false, 3, 2, true, false, true};

// A 3-channel radio with channels 1 and 3 programmed and 2 empty, the
// records past its capacity 0xFF.
radio_image radio_before() {
  radio_image image = radio_factory_image();
  radio_poke(image, INFO_BLOCK_ADDRESS, {0xA5, 0x5A, 0x00, 0x00, 0x00, std::uint8_t(CAPACITY)});
  radio_poke(image, INFO_BLOCK_ADDRESS + 8, {0x05, 0x0A, 0x07, 0x00, 0x01, 0x20});
  for (int n = 0; n < MAP_CHANNELS; ++n) radio_poke(image, calc_addr(n), std::vector<std::uint8_t>(8, 0xFF));
  for (int n : {1, 3}) radio_poke(image, calc_addr(n - 1), record_of(n));
  radio_poke(image, calc_addr(1), std::vector<std::uint8_t>(8, 0x00));
  return image;
}

// What a Write of the editor's table (channels 1 and 2) and its
// settings leaves in that radio.
radio_image radio_written() {
  radio_image image = radio_before();
  radio_poke(image, INFO_BLOCK_ADDRESS + 1, {0x00});
  radio_poke(image, INFO_BLOCK_ADDRESS + 8, {0x02, 0x04, 0x03, 0x00, 0x03, 0x00});
  radio_poke(image, calc_addr(0), record_of(1));
  radio_poke(image, calc_addr(1), record_of(2));
  radio_poke(image, calc_addr(2), std::vector<std::uint8_t>(8, 0x00));
  return image;
}

const std::vector<int> OWN_TABLE = {1, 2};

std::vector<int> programmed_channels() {
  std::vector<int> numbers;
  for (int n = 1; n <= CHANNEL_COUNT; ++n)
    if (!is_blank_channel(channel_list[n - 1])) numbers.push_back(n);
  return numbers;
}

// ----- the matrix -----------------------------------------------------------------

void PrintTo(const fault_row &row, std::ostream *out) { *out << row.name; }

// The kinds of port the radio hangs on: the MZT-4 on a printer port (the
// emulated one), an I2C adapter through i2c-dev, the CH341A on USB, the
// last two through models of their drivers.
enum class port_kind { printer, i2c, ch341 };

struct port_models {
  i2cdev_model adapter;
  ch341_model programmer;
  port_system system = {SYSTEM_PORTS.ppdev, &I2CDEV_MODEL_CALLS, &CH341_MODEL_CALLS, "/dev", "/sys"};
  ~port_models() {
    emulator_reset(&adapter.part);
    emulator_reset(&programmer.part);
    i2cdev_model_use(nullptr);
    ch341_model_use(nullptr);
    radio_system = &SYSTEM_PORTS;
  }
};

// LPT1 as the port of kind, with the radio whose EEPROM is path on it.
emulator_state *plug_port(port_kind kind, const std::string &path, port_models &models) {
  if (kind == port_kind::printer) return radio_attach(path);
  i2cdev_model_use(&models.adapter);
  ch341_model_use(&models.programmer);
  radio_system = &models.system;
  EXPECT_EQ(lpt_configure(1, kind == port_kind::i2c ? "i2c:/dev/i2c-1" : "ch341a"), 1);
  printer_port = 1;
  emulator_state *part = kind == port_kind::i2c ? &models.adapter.part : &models.programmer.part;
  char message[LPT_MESSAGE_SIZE] = "";
  EXPECT_EQ(emulator_attach(part, path.c_str(), message, sizeof message), 1) << message;
  return part;
}

// Runs the row's command against its fault on the protocol bytes chooses.
void run_row(const fault_row &row, bool bytes, port_kind kind = port_kind::printer) {
  set_error_panel_hook(keep_message);
  // The Write as --no-backup --full-write gives it, so that the byte
  // counts above are the Write's own.
  backup_before_write = false;
  full_write = true;
  byte_write = bytes;
  delay_time = 1;
  radio_image before = radio_before();
  std::string path = radio_create(before);
  port_models models;
  emulator_state *radio = plug_port(kind, path, models);
  ASSERT_NE(radio, nullptr);
  emulator_set_faults(radio, row.faults);
  new_channel_list();
  for (int n : OWN_TABLE) store_channel_line(n, sample_line(n).c_str(), "TEST", 1);
  use_settings(OWN_SETTINGS);
  is_saved = 1;
  max_channel = 77;

  switch (row.run) {
    case command::read: read_all(); break;
    case command::write: write_all(); break;
    case command::information:
      when_waiting([] { queue_keys({KEY_ENTER}); });
      information();
      forget_waiting_checks();
      break;
  }
  set_error_panel_hook(nullptr);

  // What one command says comes as one panel, a line each.
  EXPECT_EQ(messages.empty() ? messages : one_panel(), row.told);
  EXPECT_EQ(emulator_timing_violations(radio), 0);
  EXPECT_FALSE(lpt_ready(lpt_bios_port(1)));

  // The table: the radio's, or the user's (also after a failed Read).
  const std::vector<int> wanted = row.table == table_after::full ? std::vector<int>{1, 3} : OWN_TABLE;
  EXPECT_EQ(programmed_channels(), wanted);
  if (row.table == table_after::full) {
    for (int n : wanted) EXPECT_EQ(std::string(channel_list[n - 1]), sample_line(n)) << n;
    EXPECT_EQ(settings_in_use(), RADIO_SETTINGS);
  }
  if (row.table == table_after::untouched) {
    for (int n : wanted) EXPECT_EQ(std::string(channel_list[n - 1]), sample_line(n)) << n;
    EXPECT_EQ(settings_in_use(), OWN_SETTINGS);
    EXPECT_EQ(is_saved, 1);
  }
  // The capacity is the radio's own, or as it was after a failure.
  EXPECT_EQ(max_channel, row.told == SILENT || row.told == UNANSWERED ? 77 : CAPACITY + 1);

  // The radio: only the bytes the Write sends may change, each only to
  // what the Write sends.
  radio_image after = radio_read(path);
  radio_image written = radio_written();
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t a = 0; a < after.size(); ++a) {
    bool may_change = row.image != image_after::unchanged && written[a] != before[a];
    std::uint8_t want = row.image == image_after::written ? written[a] : before[a];
    if (row.image == image_after::partly && may_change) {
      EXPECT_TRUE(after[a] == before[a] || after[a] == written[a]) << std::hex << "0x" << a;
    } else {
      EXPECT_EQ(after[a], want) << std::hex << "0x" << a;
    }
  }
}

struct TransferFault : ScreenTest, ::testing::WithParamInterface<fault_row> {};

// Byte counts are the byte-write protocol's.
TEST_P(TransferFault, IsToldAndLeavesTableAndRadioAsItShould) { run_row(GetParam(), true); }

struct FaultAtAddress : ScreenTest, ::testing::WithParamInterface<std::tuple<fault_row, bool>> {};

// Every row holds on the fast bus as on the byte-write protocol.
TEST_P(FaultAtAddress, IsToldAndLeavesTableAndRadioAsItShould) {
  run_row(std::get<0>(GetParam()), std::get<1>(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Matrix, TransferFault, ::testing::ValuesIn(ROWS),
                         [](const ::testing::TestParamInfo<fault_row> &info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Matrix, FaultAtAddress,
                         ::testing::Combine(::testing::ValuesIn(ADDRESS_ROWS), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<fault_row, bool>> &info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "ByteWrite" : "FastBus");
                         });

// The information block goes first: a fault at its write, after its page
// reached the part (the radio's TOT may have changed already) or refusing
// it every time, leaves a radio that may be partly written, on every kind
// of port.
// The cause told differs where an adapter of whole transactions polls
// with the block's word address: a part gone then is one that stays busy.
const char STAYS_BUSY[] = "the part stays busy: try --byte-write on radioprog's command line";
struct info_write_row {
  fault_row row;
  const char *cause_on_transactions;  // the cause told on i2c-dev and the CH341A
};
const info_write_row INFO_WRITE_ROWS[] = {
    {{"GoneAfterInfoBlockPage",
      command::write,
      vanish_at(INFO, 4),
      {"Information Block Write Failed", NO_ANSWER, PARTLY},
      table_after::untouched,
      image_after::partly},
     STAYS_BUSY},
    {{"NackEveryInfoBlockWrite",
      command::write,
      nack_at(INFO, 3, 1),
      {"Information Block Write Failed", NO_ANSWER, PARTLY},
      table_after::untouched,
      image_after::partly},
     NO_ANSWER},
};

struct port_row {
  const char *name;
  port_kind kind;
  bool bytes;
};
const port_row PORT_ROWS[] = {
    {"PrinterPortByteWrite", port_kind::printer, true},
    {"PrinterPortFastBus", port_kind::printer, false},
    {"I2cDev", port_kind::i2c, false},
    {"Ch341a", port_kind::ch341, false},
};

struct InfoBlockWrite : ScreenTest, ::testing::WithParamInterface<std::tuple<info_write_row, port_row>> {};

TEST_P(InfoBlockWrite, IsToldAsPartlyWrittenOnEveryPort) {
  const port_row &port = std::get<1>(GetParam());
  fault_row row = std::get<0>(GetParam()).row;
  if (port.kind != port_kind::printer) row.told[1] = std::get<0>(GetParam()).cause_on_transactions;
  run_row(row, port.bytes, port.kind);
}

INSTANTIATE_TEST_SUITE_P(Matrix, InfoBlockWrite,
                         ::testing::Combine(::testing::ValuesIn(INFO_WRITE_ROWS), ::testing::ValuesIn(PORT_ROWS)),
                         [](const ::testing::TestParamInfo<std::tuple<info_write_row, port_row>> &info) {
                           return std::string(std::get<0>(info.param).row.name) + std::get<1>(info.param).name;
                         });

// Each retry reaches whoever listens for the details (radioctl --verbose),
// and only a retry: a transfer without faults tells none.
std::vector<std::string> details;
void keep_detail(const char *text) { details.push_back(text); }

struct detail_row {
  const char *name;
  command run;
  emulator_faults faults;
  std::vector<std::string> told;
};
const detail_row DETAIL_ROWS[] = {
    {"None", command::write, {}, {}},
    {"WriteRecord", command::write, nack(WRITE_RECORD_1), {"write at 0x330 tried again"}},
    {"ReadRecord", command::read, nack(READ_RECORD_1), {"channel 1 read again"}},
};

TEST_F(ScreenTest, EachRetryIsToldAsADetail) {
  for (const detail_row &row : DETAIL_ROWS) {
    SCOPED_TRACE(row.name);
    set_error_panel_hook(keep_message);
    backup_before_write = false;
    full_write = true;
    byte_write = true;  // the faults' byte counts are the byte-write protocol's
    emulator_state *radio = radio_attach(radio_create(radio_before()));
    ASSERT_NE(radio, nullptr);
    emulator_set_faults(radio, row.faults);
    new_channel_list();
    for (int n : OWN_TABLE) store_channel_line(n, sample_line(n).c_str(), "TEST", 1);
    details.clear();
    transfer_view view = MESSAGE_VIEW;
    view.detail = keep_detail;
    {
      radio_begun begun = radio_begin(view, row.run == command::write);
      ASSERT_TRUE(begun.answered);
      if (row.run == command::read)
        read_radio(begun.link, view, current_settings);
      else
        write_radio(begun.link, view, document_table(), current_settings, editor_write_options());
    }
    set_error_panel_hook(nullptr);
    EXPECT_EQ(details, row.told);
  }
}

// ----- signals ---------------------------------------------------------------------

enum class signalled_command { write, restore };

struct signal_row {
  const char *name;
  signalled_command run;
  int sig;
};

const signal_row SIGNAL_ROWS[] = {
    {"WriteInterrupt", signalled_command::write, SIGINT},      {"WriteTerminate", signalled_command::write, SIGTERM},
    {"WriteHangUp", signalled_command::write, SIGHUP},         {"RestoreInterrupt", signalled_command::restore, SIGINT},
    {"RestoreTerminate", signalled_command::restore, SIGTERM}, {"RestoreHangUp", signalled_command::restore, SIGHUP},
};

void PrintTo(const signal_row &row, std::ostream *out) { *out << row.name; }

// A 100-channel radio and a table or image that differs from it at every
// record, so that the command is still sending when the signal comes.
struct signal_setup {
  std::string dir;
  std::string radio;
  radio_image before;
  std::vector<std::string> args;
  std::uint16_t first_sent;  // an address the command writes early on
  std::vector<std::uint8_t> first_bytes;
};

signal_setup set_up(signalled_command run) {
  signal_setup s;
  s.dir = make_temp_dir();
  s.radio = s.dir + "/radio.bin";
  s.before = radio_factory_image();
  std::ofstream(s.radio, std::ios::binary).write(reinterpret_cast<const char *>(s.before.data()), EEPROM_SIZE);
  std::string port = "--port=emulator:" + s.radio;
  if (run == signalled_command::write) {
    new_channel_list();
    for (int n = 1; n <= 100; ++n) store_channel_line(n, sample_line(n).c_str(), "TEST", 1);
    std::ofstream(s.dir + "/table.chn", std::ios::binary) << channel_file_text(document_table(), radio_settings{});
    s.args = {"write", port, s.dir + "/table.chn"};
    s.first_sent = calc_addr(1);
    s.first_bytes = record_of(2);
  } else {
    radio_image image = s.before;
    for (int a = 0; a < EEPROM_SIZE; ++a)
      if (a < INFO_BLOCK_ADDRESS || a >= INFO_BLOCK_ADDRESS + INFO_BLOCK_SIZE) image[std::size_t(a)] ^= 0x5A;
    std::ofstream(s.dir + "/image.bin", std::ios::binary)
        .write(reinterpret_cast<const char *>(image.data()), EEPROM_SIZE);
    s.args = {"restore", port, s.dir + "/image.bin"};
    s.first_sent = 0x010;
    s.first_bytes.assign(image.begin() + 0x010, image.begin() + 0x020);
  }
  return s;
}

bool holds(const std::string &radio, std::uint16_t addr, const std::vector<std::uint8_t> &bytes) {
  radio_image now = radio_read(radio);
  return now.size() == std::size_t(EEPROM_SIZE) &&
         std::equal(bytes.begin(), bytes.end(), now.begin() + std::ptrdiff_t(addr));
}

// The words of the restore command the message gives, after "radioctl".
std::vector<std::string> restore_command(const std::string &err) {
  const std::string marker = "to put it back: radioctl ";
  std::size_t at = err.find(marker);
  if (at == std::string::npos) return {};
  std::istringstream line(err.substr(at + marker.size(), err.find('\n', at) - at - marker.size()));
  std::vector<std::string> words;
  for (std::string w; line >> w;) words.push_back(w);
  return words;
}

struct SignalledTransfer : ::testing::TestWithParam<signal_row> {};

// The transfer stops at a record boundary, the port (the image's lock) is
// given back, the status is 128 + the signal, and the message names the
// backup with the command that puts it back, which then does.
TEST_P(SignalledTransfer, StopsCleanlyAndTellsHowToPutTheRadioBack) {
  const signal_row &row = GetParam();
  signal_setup s = set_up(row.run);
  background_run bg = start_program(bin_path("radioctl"), s.args, s.dir);
  ASSERT_GT(bg.pid, 0);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline && !holds(s.radio, s.first_sent, s.first_bytes))
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  kill(bg.pid, row.sig);

  EXPECT_EQ(bg.wait(60), 128 + row.sig);
  std::ostringstream all;
  all << std::ifstream(bg.err_path).rdbuf();
  std::string err = all.str();
  EXPECT_NE(err.find("\nradioctl: Stopped; "), std::string::npos) << err;
  std::vector<std::string> command = restore_command(err);
  ASSERT_EQ(command.size(), 3u) << err;
  EXPECT_NE(err.find("\nradioctl: Radio Partly Written; Backup In " + command[2] + "\n"), std::string::npos) << err;
  EXPECT_EQ(command[0], "restore");
  EXPECT_EQ(command[1], "--port=emulator:" + s.radio);
  EXPECT_EQ(radio_read(command[2]), s.before);
  EXPECT_NE(radio_read(s.radio), s.before);

  // The radio is free again, and the command given puts it back as it was.
  run_result back = run_program(bin_path("radioctl"), command, s.dir, 60);
  EXPECT_EQ(back.status, 0) << back.err;
  EXPECT_EQ(radio_read(s.radio), s.before);
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalledTransfer, ::testing::ValuesIn(SIGNAL_ROWS),
                         [](const ::testing::TestParamInfo<signal_row> &info) { return std::string(info.param.name); });

}  // namespace
