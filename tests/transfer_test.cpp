// The Radio menu's Read, Write and Information commands on emulated radios:
// what reaches the channel table and the settings, what reaches the radio's
// EEPROM, the progress window and every failure message.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/lpt.h"
#include "radio/channel.h"
#include "radioprog/document.h"
#include "radioprog/eeprom.h"
#include "radioprog/main.h"
#include "radioprog/menu.h"
#include "stdpanel/stdpanel.h"
#include "support/messages.h"
#include "support/radio.h"
#include "support/screen.h"
#include "support/support.h"
#include "support/tmpfs.h"
#include "support/waiting.h"
#include "tuix/tuix.h"

namespace {

using record_bytes = std::array<std::uint8_t, CHANNEL_EEP_SIZE>;

const char NOT_RESPONDING[] = "The Unit is Not Responding";

// Messages, and the screen as it was when each was shown (the progress
// window is still up then).
std::vector<std::vector<screen_element>> screens;
void keep_message_and_screen(const char *message) {
  keep_message(message);
  screens.emplace_back(video_memory, video_memory + SCREEN_ROWS * SCREEN_COLS);
}
std::string text_in(const std::vector<screen_element> &cells, int y, int x, int width) {
  std::string text;
  for (int c = x; c < x + width; ++c) text += char(cells[y * SCREEN_COLS + c].ch);
  return text;
}

// ----- radios and channels ------------------------------------------------------

// Received bytes of the bus operations, for faults at a chosen place: the
// wake-up address of a read, then three address bytes for every byte read;
// three bytes for every byte written and three for its read-back. The block
// is read twice, and so is every record in each attempt.
constexpr long INFO_READ_BYTES = 2 * (1 + 3 * INFO_BLOCK_SIZE);
constexpr long CHANNEL_READ_BYTES = 2 * (1 + 3 * CHANNEL_EEP_SIZE);
constexpr long WRITTEN_BYTE_BYTES = 6;
// Bytes the radio sends for the two reads of the block and of a record.
constexpr long INFO_SENT = 2 * INFO_BLOCK_SIZE;
constexpr long RECORD_SENT = 2 * CHANNEL_EEP_SIZE;

// A factory radio of this capacity. Write tests fill the record areas with
// 0xFF (used, and invalid), so that a record written as zeros shows.
radio_image radio_of(int capacity, std::uint8_t records) {
  radio_image image = radio_factory_image();
  std::uint16_t bcd = bin_to_bcd(capacity);
  radio_poke(image, INFO_BLOCK_ADDRESS + 4, {std::uint8_t(bcd >> 8), std::uint8_t(bcd & 0xFF)});
  for (int n = 0; n < MAP_CHANNELS; ++n) radio_poke(image, calc_addr(n), std::vector<std::uint8_t>(8, records));
  return image;
}

std::string filled(int number, const char *rev, const char *send, int dec, int enc) {
  char line[CHANNEL_LINE_SIZE];
  merge_channel(line, number, rev, pair_select(rev + 6), send, pair_select(send + 6), dec, enc);
  return line;
}

// A different valid channel for every number.
std::string sample_line(int number) {
  char rev[FRQ_TEXT_SIZE];
  unsigned mhz = 140u + unsigned(number) % 10u;
  unsigned fraction = unsigned(number) % 8u * 1250u;
  std::snprintf(rev, sizeof rev, "%3.3u.%4.4u", mhz, fraction);
  return filled(number, rev, rev, 1 + number % 51, 1 + (number * 7) % 51);
}

std::vector<std::uint8_t> record_of(const std::string &line, int number) {
  std::uint8_t r[CHANNEL_EEP_SIZE];
  EXPECT_EQ(encode_channel_eep(line.c_str(), number, r), 1) << line;
  return {r, r + CHANNEL_EEP_SIZE};
}

void program(radio_image &image, int number) {
  radio_poke(image, calc_addr(number - 1), record_of(sample_line(number), number));
}

std::string blank_line(int number) {
  char line[CHANNEL_LINE_SIZE];
  make_blank_channel(line, number);
  return line;
}

void expect_table(const std::vector<int> &programmed) {
  for (int n = 1; n <= CHANNEL_COUNT; ++n) {
    bool filled_here = std::find(programmed.begin(), programmed.end(), n) != programmed.end();
    EXPECT_EQ(std::string(channel_list[n - 1]), filled_here ? sample_line(n) : blank_line(n)) << "channel " << n;
  }
}

void expect_same_image(const radio_image &got, const radio_image &want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t a = 0; a < want.size(); ++a)
    if (got[a] != want[a]) {
      ADD_FAILURE() << "first difference at 0x" << std::hex << a << ": " << int(got[a]) << " instead of "
                    << int(want[a]);
      return;
    }
}

// ----- settings -----------------------------------------------------------------

// Settings in a radio's block (0x308..0x30D) and what they read as.
const std::vector<std::uint8_t> RADIO_SETTING_BYTES = {0x05, 0x0A, 0x07, 0x00, 0x01, 0x20};
const radio_settings RADIO_SETTINGS = {4, true, 7, 5, false, true, false};
const radio_settings OWN_SETTINGS = {10, false, 3, 2, true, false, true};

radio_image radio_with_settings(int capacity, std::uint8_t records = 0x00) {
  radio_image image = radio_of(capacity, records);
  radio_poke(image, INFO_BLOCK_ADDRESS + 1, {0x5A});
  radio_poke(image, INFO_BLOCK_ADDRESS + 8, RADIO_SETTING_BYTES);
  return image;
}

// ----- the fixture --------------------------------------------------------------

struct Transfer : ScreenTest {
  std::string path;
  emulator_state *radio = nullptr;

  void SetUp() override {
    ScreenTest::SetUp();
    messages.clear();
    screens.clear();
    set_error_panel_hook(keep_message_and_screen);
    new_channel_list();
    use_settings(OWN_SETTINGS);
    // The Write as --no-backup --full-write gives it, byte for byte as it
    // always was; the backup and the differential Write have tests of their own.
    backup_before_write = false;
    full_write = true;
  }
  void TearDown() override {
    set_error_panel_hook(nullptr);
    // Every command gives the port back, however it ended.
    EXPECT_FALSE(lpt_ready(lpt_bios_port(1)));
    if (radio != nullptr) {
      EXPECT_EQ(emulator_timing_violations(radio), 0);
      EXPECT_EQ(radio->file_errors, 0);
      EXPECT_LT(radio->fd, 0);
    }
    ScreenTest::TearDown();
  }
  void plug(const radio_image &image, const emulator_faults &faults = {}) {
    // The radio before, if any, goes: its timing is checked first.
    if (radio != nullptr) {
      EXPECT_EQ(emulator_timing_violations(radio), 0);
    }
    path = radio_create(image);
    radio = radio_attach(path);
    ASSERT_NE(radio, nullptr);
    emulator_set_faults(radio, faults);
  }
  void put_channels(const std::vector<int> &numbers) {
    for (int n : numbers) store_channel_line(n, sample_line(n).c_str(), "TEST", 1);
  }
};

emulator_faults vanish_at(long byte) {
  emulator_faults f;
  f.vanish_byte = byte;
  return f;
}

// ----- Read ---------------------------------------------------------------------

TEST_F(Transfer, ReadTakesTheChannelsAndTheSettings) {
  radio_image image = radio_with_settings(100);
  const std::vector<int> programmed = {1, 20, 21, 57, 100};
  for (int n : programmed) program(image, n);
  // Unused records leave their channel blank, whatever else they hold.
  radio_poke(image, calc_addr(1), {0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
  plug(image);
  put_channels({150});
  is_saved = 1;

  read_all();

  EXPECT_TRUE(messages.empty()) << messages[0];
  expect_table(programmed);
  EXPECT_EQ(settings_in_use(), RADIO_SETTINGS);
  EXPECT_EQ(is_saved, 0);
  EXPECT_EQ(max_channel, 101);
  // The block and every record twice; nothing written.
  EXPECT_EQ(radio->sent, INFO_SENT + 100 * RECORD_SENT);
  expect_same_image(radio_read(path), image);
  // The STATUS box shows the radio's settings; the window is gone again.
  EXPECT_EQ(screen_text(6, 61, 3), "120");
  EXPECT_EQ(screen_text(7, 65, 3), "Yes");
  EXPECT_EQ(screen_text(8, 65, 2), " 7");
  EXPECT_EQ(screen_text(9, 70, 4), "25.0");
  EXPECT_EQ(screen_text(10, 62, 3), "No ");
  EXPECT_EQ(screen_text(11, 65, 3), "Yes");
  EXPECT_EQ(screen_text(12, 61, 3), "No ");
  EXPECT_EQ(screen_text(8, 20, 38), std::string(38, ' '));
}

TEST_F(Transfer, RecordFailingItsChecksOnceIsReadAgain) {
  radio_image image = radio_with_settings(100);
  program(image, 1);
  program(image, 2);
  // The second byte of channel 2's first copy arrives with its digits ruined.
  emulator_faults f;
  f.flip_read = INFO_SENT + RECORD_SENT + 2;
  f.flip_mask = 0xFF;
  plug(image, f);

  read_all();

  EXPECT_TRUE(messages.empty()) << messages[0];
  expect_table({1, 2});
  EXPECT_EQ(radio->sent, INFO_SENT + 101 * RECORD_SENT);
  EXPECT_EQ(settings_in_use(), RADIO_SETTINGS);
}

// A flip that leaves a valid record (a digit, a tone) would pass every
// check: no single flipped bit of either copy may reach the table.
TEST_F(Transfer, NoSingleFlippedBitOfARecordReachesTheTable) {
  radio_image image = radio_with_settings(3);
  for (int n = 1; n <= 3; ++n) program(image, n);
  plug(image);
  for (int copy = 0; copy < 2; ++copy)
    for (int bit = 0; bit < 8 * CHANNEL_EEP_SIZE; ++bit) {
      SCOPED_TRACE(testing::Message() << "copy " << copy + 1 << ", bit " << bit);
      emulator_faults f;
      f.flip_read = INFO_SENT + RECORD_SENT + copy * CHANNEL_EEP_SIZE + bit / 8 + 1;  // channel 2
      f.flip_mask = std::uint8_t(1 << bit % 8);
      emulator_set_faults(radio, f);
      new_channel_list();

      read_all();

      ASSERT_TRUE(messages.empty()) << messages[0];
      expect_table({1, 2, 3});
      EXPECT_EQ(radio->sent, INFO_SENT + 4 * RECORD_SENT);  // channel 2 read again
    }
}

// A record whose check fails twice, and a record the radio does not give
// twice: the message names the channel, and the table, its settings and
// whether it is saved are as before the Read (a pulled cable must not leave
// an empty table under the file's name for the next Save or Write).
TEST_F(Transfer, ChannelFailuresLeaveTheTableAndSettingsAsTheyWere) {
  byte_write = true;  // the fault strikes at a byte count of the byte-write protocol
  struct failure {
    const char *message;
    int channel;
    bool invalid_record;
    const char *percent;  // the progress window after the channels before it
    int cells;
  };
  for (const failure &c : {failure{"Invalid Data; Channel 3", 3, true, "  2%", 1},
                           failure{"Read Operation Failed; Channel 7", 7, false, "  6%", 2}}) {
    SCOPED_TRACE(c.message);
    messages.clear();
    screens.clear();
    radio_image image = radio_with_settings(100);
    for (int n = 1; n < c.channel; ++n) program(image, n);
    program(image, c.channel + 1);
    emulator_faults f;
    if (c.invalid_record)
      radio_poke(image, calc_addr(c.channel - 1), {0x81, 0x4F, 0x52, 0x0C, 0x60, 0x00, 0x01, 0x08});
    else
      f = vanish_at(INFO_READ_BYTES + (c.channel - 1) * CHANNEL_READ_BYTES + 1);
    plug(image, f);
    new_channel_list();
    const std::vector<int> own = {c.channel, 150};
    for (int n : own) store_channel_line(n, sample_line(n).c_str(), "TEST", 1);
    use_settings(OWN_SETTINGS);
    is_saved = 1;

    read_all();

    // A record that cannot be read is the radio going silent; an invalid one is not.
    std::vector<std::string> told = {c.message};
    if (!c.invalid_record) told.push_back(NO_ANSWER);
    ASSERT_EQ(one_panel(), told);
    expect_table(own);
    EXPECT_EQ(settings_in_use(), OWN_SETTINGS);
    EXPECT_EQ(is_saved, 1);
    // Nothing after the failing channel was asked for.
    long records = c.invalid_record ? c.channel + 1 : c.channel - 1;
    EXPECT_EQ(radio->sent, INFO_SENT + records * RECORD_SENT);

    // The progress window as the failure found it.
    const std::vector<screen_element> &s = screens[0];
    std::string activity = "     Reading Channel 00" + std::to_string(c.channel) + " ...     ";
    EXPECT_EQ(text_in(s, 9, 23, 33), activity);
    EXPECT_EQ(text_in(s, 8, 37, 4), "READ");
    EXPECT_EQ(text_in(s, 11, 23, 17), "Channels Complete");
    EXPECT_EQ(text_in(s, 11, 51, 4), c.percent);
    EXPECT_EQ(text_in(s, 12, 22, 34), std::string(c.cells, '\xB0') + std::string(34 - c.cells, ' '));
    for (int x = 22; x < 56; ++x) EXPECT_EQ(s[12 * SCREEN_COLS + x].attr, color_data.menu_highlight_color) << x;
    EXPECT_EQ(forget_waiting_checks(), 0);
  }
}

TEST_F(Transfer, ReadStoppedByAKeyKeepsWhatWasRead) {
  radio_image image = radio_with_settings(100);
  program(image, 1);
  program(image, 2);
  plug(image);
  queue_keys({KEY_SPACE});

  read_all();

  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(headless_pending_keys(), 0u);
  expect_table({1});
  EXPECT_EQ(settings_in_use(), OWN_SETTINGS);
  EXPECT_EQ(is_saved, 1);
  EXPECT_EQ(radio->sent, INFO_SENT + RECORD_SENT);
}

TEST_F(Transfer, ReadAsksBeforeAnUnsavedTableIsReplaced) {
  plug(radio_with_settings(100));
  put_channels({5});
  is_saved = 0;
  when_waiting([] {
    EXPECT_NE(screen_dump().find("Are You Sure?"), std::string::npos) << screen_dump();
    queue_keys({KEY_ESC});
  });

  read_all();

  EXPECT_EQ(forget_waiting_checks(), 0);
  expect_table({5});
  EXPECT_EQ(settings_in_use(), OWN_SETTINGS);
  EXPECT_EQ(radio->register_writes, 0);
}

// The map has room for 100 records: a radio that claims more is read up to
// channel 100, and Information still tells its own figure.
TEST_F(Transfer, RadioClaimingMoreChannelsIsReadUpToTheMapsEnd) {
  radio_image image = radio_with_settings(150);
  program(image, 100);
  plug(image);

  read_all();

  EXPECT_TRUE(messages.empty());
  expect_table({100});
  EXPECT_EQ(max_channel, 151);
  EXPECT_EQ(radio->sent, INFO_SENT + 100 * RECORD_SENT);
}

// ----- Write --------------------------------------------------------------------

TEST_F(Transfer, WriteSendsTheSettingsAndEveryChannelUpToTheCapacity) {
  radio_image image = radio_with_settings(3, 0xFF);
  radio_poke(image, INFO_BLOCK_ADDRESS + 2, {0x12, 0x34});  // kept as they are
  radio_poke(image, INFO_BLOCK_ADDRESS + 8, {0xF8});
  plug(image);
  put_channels({1, 3});
  is_saved = 0;

  write_all();

  EXPECT_TRUE(messages.empty()) << messages[0];
  radio_image want = image;
  // OWN_SETTINGS: TOT 300 s, protection off, penalty 3, 12.5 kHz, BCLO on,
  // monitor off, squelch on.
  radio_poke(want, INFO_BLOCK_ADDRESS + 1, {0x00});
  radio_poke(want, INFO_BLOCK_ADDRESS + 8, {0xFA, 0x04, 0x03, 0x00, 0x03, 0x00});
  radio_poke(want, calc_addr(0), record_of(sample_line(1), 1));
  radio_poke(want, calc_addr(1), std::vector<std::uint8_t>(8, 0x00));
  radio_poke(want, calc_addr(2), record_of(sample_line(3), 3));
  expect_same_image(radio_read(path), want);
  // The table and its state are the user's, untouched.
  expect_table({1, 3});
  EXPECT_EQ(is_saved, 0);
  EXPECT_EQ(settings_in_use(), OWN_SETTINGS);
  EXPECT_EQ(screen_text(8, 20, 38), std::string(38, ' '));
}

// One bit of the capacity flipped while the block is read would turn a
// 3-channel radio into a 103-channel one for good, with blank records
// written past its end.
TEST_F(Transfer, WriteNeverTakesAFlippedCapacityIntoTheRadio) {
  for (long read : {0L, 1L}) {
    SCOPED_TRACE(read + 1);
    radio_image image = radio_with_settings(3, 0xFF);
    emulator_faults f;
    f.flip_read = read * INFO_BLOCK_SIZE + 5;  // the capacity's high byte
    f.flip_mask = 0x01;
    plug(image, f);
    use_settings(RADIO_SETTINGS);
    new_channel_list();
    put_channels({1});

    write_all();

    EXPECT_TRUE(messages.empty()) << messages[0];
    EXPECT_EQ(max_channel, 4);
    radio_image want = image;
    radio_poke(want, calc_addr(0), record_of(sample_line(1), 1));
    radio_poke(want, calc_addr(1), std::vector<std::uint8_t>(16, 0x00));
    expect_same_image(radio_read(path), want);
  }
}

TEST_F(Transfer, WriteOfABlankTableEmptiesAllHundredRecords) {
  radio_image image = radio_with_settings(100, 0xFF);
  plug(image);
  use_settings(RADIO_SETTINGS);

  write_all();

  EXPECT_TRUE(messages.empty());
  radio_image got = radio_read(path);
  for (int n = 0; n < MAP_CHANNELS; ++n) radio_poke(image, calc_addr(n), std::vector<std::uint8_t>(8, 0x00));
  expect_same_image(got, image);
}

// The map ends at channel 100: a radio claiming 150 gets 100 records and
// not a byte past the last of them.
TEST_F(Transfer, WriteToARadioClaimingMoreChannelsStopsAtTheMapsEnd) {
  radio_image image = radio_with_settings(150, 0xFF);
  plug(image);
  use_settings(RADIO_SETTINGS);
  put_channels({100});

  write_all();

  EXPECT_TRUE(messages.empty()) << messages[0];
  radio_image want = image;
  for (int n = 0; n < MAP_CHANNELS; ++n) radio_poke(want, calc_addr(n), std::vector<std::uint8_t>(8, 0x00));
  radio_poke(want, calc_addr(99), record_of(sample_line(100), 100));
  expect_same_image(radio_read(path), want);
  // Sent: the block's two reads, then one read-back per byte written.
  EXPECT_EQ(radio->sent, INFO_SENT + INFO_BLOCK_SIZE + 100 * CHANNEL_EEP_SIZE);
}

TEST_F(Transfer, ChannelBeyondTheCapacityIsRefusedWithNothingWritten) {
  struct beyond {
    int capacity;
    std::vector<int> channels;
    const char *unfit;  // how much of the table is left out
  };
  const beyond cases[] = {
      {100, {1, 101}, "1 channel does not fit: channel 101."},
      {150, {1, 101}, "1 channel does not fit: channel 101."},
      {3, {1, 200}, "1 channel does not fit: channel 200."},
      {3, {1, 4, 5, 150}, "3 channels do not fit: channels 4 to 150."},
  };
  for (const beyond &c : cases) {
    SCOPED_TRACE(c.unfit);
    radio_image image = radio_with_settings(c.capacity, 0xFF);
    plug(image);
    new_channel_list();
    put_channels(c.channels);
    when_waiting([&c] {
      EXPECT_EQ(screen_text(18, 12, int(std::strlen(c.unfit)) + 1), c.unfit + std::string(" "));
      EXPECT_EQ(screen_text(3, 37, 5), "ERROR");
      EXPECT_EQ(screen_text(4, 12, 56), "You are attempting to program a channel that exceeds the");
      EXPECT_EQ(screen_text(5, 12, 39), "maximum channel capacity of your radio.");
      EXPECT_EQ(screen_text(9, 12, 54), "channel capacity listing in the RADIO INFORMATION box.");
      EXPECT_EQ(screen_text(12, 12, 15), "Electronics at:");
      for (int y = 14; y <= 17; ++y) EXPECT_NE(screen_text(y, 27, 4), "    ") << y;
      EXPECT_EQ(screen_text(19, 26, 27), "<Press ANY key to continue>");
      EXPECT_EQ(screen_attr(4, 12), color_data.error_color);
      EXPECT_EQ(screen_attr(3, 10), color_data.error_color);
      queue_keys({KEY_SPACE});
    });

    write_all();

    EXPECT_EQ(forget_waiting_checks(), 0);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(radio->sent, INFO_SENT);  // the block was read, nothing more
    expect_same_image(radio_read(path), image);
    EXPECT_EQ(screen_text(4, 12, 10), std::string(10, ' '));
  }
}

// A key during a Write asks "Stop Writing The Radio?": Yes stops after the
// write under way (channels 1 and 2, which share a page) and says how far
// the Write got, No goes on.
TEST_F(Transfer, AKeyDuringAWriteAsksBeforeItStops) {
  struct stop_case {
    const char *what;
    unsigned answer;
    std::vector<std::string> told;
    std::uint8_t channel_3;  // the first byte of channel 3's record afterwards
  };
  const stop_case cases[] = {
      {"Yes", KEY_ENTER, {"Write Stopped After Channel 2", "Radio Partly Written; No Backup Kept"}, 0xFF},
      {"No", KEY_ESC, {}, record_of(sample_line(3), 3)[0]},
  };
  for (const stop_case &c : cases) {
    SCOPED_TRACE(c.what);
    messages.clear();
    radio_image image = radio_with_settings(5, 0xFF);
    plug(image);
    put_channels({1, 3});
    bool asked = false;
    when_waiting([&asked, &c] {
      asked = screen_text(9, 28, 23) == "Stop Writing The Radio?";
      queue_keys({c.answer});
    });
    queue_keys({KEY_SPACE});

    write_all();

    EXPECT_TRUE(asked) << screen_dump();
    EXPECT_EQ(messages.empty() ? messages : one_panel(), c.told);
    EXPECT_EQ(headless_pending_keys(), 0u);
    radio_image got = radio_read(path);
    EXPECT_EQ(std::vector<std::uint8_t>(got.begin() + calc_addr(0), got.begin() + calc_addr(0) + 8),
              record_of(sample_line(1), 1));
    EXPECT_EQ(got[calc_addr(2)], c.channel_3);
    forget_waiting_checks();
  }
}

TEST_F(Transfer, InformationBlockThatCannotBeWrittenStopsTheWrite) {
  emulator_faults f;
  f.write_protect = true;
  radio_image image = radio_with_settings(5, 0xFF);
  plug(image, f);
  put_channels({1});
  current_settings.write_protect = true;  // differs from the radio's, so the read-back shows the loss

  write_all();

  // The block was sent, though the radio kept none of it: only the radio
  // knows what it holds now.
  EXPECT_EQ(messages, std::vector<std::string>{"Information Block Write Failed\nRadio Partly Written; No Backup Kept"});
  expect_same_image(radio_read(path), image);
}

// A part that stays in its write cycle past the poll limit is told with
// the way out the editor has. The byte-write protocol polls nothing: a part
// still silent after its wait is one that does not answer.
TEST_F(Transfer, APartThatStaysBusyIsToldWithTheWayOut) {
  const struct {
    bool byte_write;
    const char *cause;
  } cases[] = {
      {false, "the part stays busy: try --byte-write on radioprog's command line"},
      {true, NO_ANSWER},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.byte_write);
    messages.clear();
    byte_write = c.byte_write;
    plug(radio_with_settings(5, 0xFF));
    radio->write_cycle_ns = 60'000'000;
    put_channels({1, 2});
    use_settings(RADIO_SETTINGS);

    write_all();

    std::vector<std::string> told = one_panel();
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told[0], "Information Block Write Failed");
    EXPECT_NE(std::find(told.begin(), told.end(), c.cause), told.end()) << testing::PrintToString(told);
  }
}

TEST_F(Transfer, ChannelThatCannotBeWrittenStopsTheWrite) {
  byte_write = true;  // the fault strikes at a byte count of the byte-write protocol
  radio_image image = radio_with_settings(5, 0xFF);
  // The radio is gone just as channel 3 is to be written.
  plug(image, vanish_at(INFO_READ_BYTES + (INFO_BLOCK_SIZE + 2 * CHANNEL_EEP_SIZE) * WRITTEN_BYTE_BYTES + 1));
  put_channels({1, 2, 3, 4});
  use_settings(RADIO_SETTINGS);

  write_all();

  EXPECT_EQ(one_panel(), (std::vector<std::string>{"Write Operation Failed; Channel 3", NO_ANSWER,
                                                   "Radio Partly Written; No Backup Kept"}));
  radio_image want = image;
  radio_poke(want, calc_addr(0), record_of(sample_line(1), 1));
  radio_poke(want, calc_addr(1), record_of(sample_line(2), 2));
  expect_same_image(radio_read(path), want);
  // The progress window was up, counting the two channels written; it is
  // gone when the Write tells how far it got.
  ASSERT_EQ(screens.size(), 1u);
  EXPECT_EQ(text_in(screens[0], 9, 23, 33), "     Writing Channel 003 ...     ");
  EXPECT_EQ(text_in(screens[0], 8, 36, 5), "WRITE");
  EXPECT_EQ(text_in(screens[0], 11, 51, 4), " 50%");
}

// A port that fails in the middle of a command (the cable pulled, the
// driver gone) is named first, then what the command could not do, both
// while the command's window is still up.
TEST_F(Transfer, PortLostMidTransferIsNamedBeforeTheCommandsMessage) {
  byte_write = true;  // the fault strikes at a byte count of the byte-write protocol
  struct lost_case {
    const char *title;
    void (*run)();
    long byte;  // the received byte from which the port refuses its registers
    const char *message;
    std::vector<std::string> after;  // told once the window is gone
  };
  const lost_case cases[] = {
      {"INFORMATION", information, 2, NOT_RESPONDING, {}},
      {"READ", read_all, INFO_READ_BYTES + 2 * CHANNEL_READ_BYTES + 2, "Read Operation Failed; Channel 3", {}},
      {"WRITE",
       write_all,
       INFO_READ_BYTES + (INFO_BLOCK_SIZE + 2 * CHANNEL_EEP_SIZE) * WRITTEN_BYTE_BYTES + 2,
       "Write Operation Failed; Channel 3",
       {"Radio Partly Written; No Backup Kept"}},
  };
  for (const lost_case &c : cases) {
    SCOPED_TRACE(c.title);
    messages.clear();
    screens.clear();
    emulator_faults f;
    f.port_error_byte = c.byte;
    plug(radio_with_settings(5), f);
    new_channel_list();
    put_channels({1, 2, 3, 4});

    c.run();

    std::vector<std::string> panel = one_panel();
    ASSERT_EQ(panel.size(), 2u + c.after.size());
    EXPECT_TRUE(names_path(panel[0], "Stopped answering (Input/output error)", path));
    EXPECT_EQ(panel[1], c.message);
    EXPECT_EQ(std::vector<std::string>(panel.begin() + 2, panel.end()), c.after);
    std::string title = c.title;
    for (const std::vector<screen_element> &s : screens)
      EXPECT_NE(text_in(s, 8, 20, 38).find(title), std::string::npos) << text_in(s, 8, 20, 38);
  }
}

// A line no record can hold is refused before anything is written, so the
// radio is never left half programmed.
TEST_F(Transfer, LineTheRecordCannotHoldIsRefusedBeforeAnythingIsWritten) {
  radio_image image = radio_with_settings(5, 0xFF);
  plug(image);
  put_channels({1});
  store_channel_line(2, filled(2, "146.5200", "146.5200", 0, 1).c_str(), "TEST", 1);  // "?????" tone

  write_all();

  EXPECT_EQ(messages, std::vector<std::string>{"Channel 002: Bad DEC"});
  expect_same_image(radio_read(path), image);
}

// ----- images on file systems that fail ------------------------------------------

std::vector<std::string> names_in(const std::string &dir) {
  std::vector<std::string> names;
  for (const auto &entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// A new radio on a full disk: nothing is left that later commands would
// refuse, and the next command on a disk with room makes the radio.
TEST_F(Transfer, NewRadioOnAFullDiskLeavesNothingBehind) {
  own_tmpfs disk("size=16k");
  if (!disk.why_not.empty()) GTEST_SKIP() << disk.why_not;
  {
    std::ofstream filler(disk.dir + "/filler", std::ios::binary);
    filler << std::string(64 * 1024, 'x');  // as much as fits
  }
  std::string image = disk.dir + "/radio.eep";
  ASSERT_EQ(lpt_configure(1, ("emulator:" + image).c_str()), 1);
  printer_port = 1;
  put_channels({5});

  read_all();

  std::vector<std::string> panel = one_panel();
  ASSERT_EQ(panel.size(), 2u);
  EXPECT_TRUE(names_path(panel[0], "No space left on device, new radio image not made", image));
  EXPECT_EQ(panel[1], NOT_RESPONDING);
  EXPECT_EQ(names_in(disk.dir), std::vector<std::string>{"filler"});
  expect_table({5});

  messages.clear();
  std::filesystem::remove(disk.dir + "/filler");
  read_all();
  EXPECT_TRUE(messages.empty()) << messages[0];
  EXPECT_EQ(radio_read(image), radio_factory_image());
  EXPECT_EQ(names_in(disk.dir), std::vector<std::string>{"radio.eep"});
}

// An image the user may not write still serves Read and Information; a
// Write says why it cannot be done before a byte is sent.
TEST_F(Transfer, ReadOnlyImageIsReadButNeverWritten) {
  own_tmpfs disk("size=64k");
  if (!disk.why_not.empty()) GTEST_SKIP() << disk.why_not;
  radio_image image = radio_with_settings(3);
  program(image, 2);
  std::string image_path = disk.dir + "/radio.eep";
  {
    std::ofstream out(image_path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(image.data()), std::streamsize(image.size()));
  }
  ASSERT_TRUE(disk.read_only()) << std::strerror(errno);
  path = image_path;
  radio = radio_attach(image_path);
  ASSERT_NE(radio, nullptr);

  read_all();
  EXPECT_TRUE(messages.empty()) << messages[0];
  expect_table({2});
  EXPECT_EQ(settings_in_use(), RADIO_SETTINGS);

  when_waiting([] { queue_keys({KEY_ENTER}); });
  information();
  EXPECT_TRUE(messages.empty()) << messages[0];
  EXPECT_EQ(max_channel, 4);

  put_channels({1});
  long writes = radio->register_writes;
  write_all();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(names_path(messages[0], "Read-only file system, radio image is read-only", image_path));
  EXPECT_EQ(radio->register_writes, writes);
  expect_same_image(radio_read(image_path), image);
}

// ----- Information --------------------------------------------------------------

TEST_F(Transfer, InformationTellsTheRadiosCapacity) {
  for (int capacity : {50, 100, 150}) {
    SCOPED_TRACE(capacity);
    radio_image image = radio_with_settings(capacity);
    plug(image);
    when_waiting([capacity] {
      EXPECT_EQ(screen_text(8, 33, 11), "INFORMATION");
      char text[40];
      // Past the memory map's 100 the box says both.
      std::snprintf(text, sizeof text,
                    capacity > 100 ? "  This radio has %d channels;  " : "  This radio has %d channels.  ", capacity);
      EXPECT_EQ(screen_text(9, 23, int(std::strlen(text))), text);
      EXPECT_EQ(screen_text(10, 23, 23), capacity > 100 ? "  100 fit its memory.  " : std::string(23, ' '));
      EXPECT_EQ(screen_text(11, 33, 2), "OK");
      EXPECT_EQ(console_cursor_y(), 11);
      EXPECT_EQ(console_cursor_x(), 33);
      queue_keys({KEY_ENTER});
    });

    information();

    EXPECT_EQ(forget_waiting_checks(), 0);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(max_channel, capacity + 1);
    EXPECT_EQ(screen_text(9, 23, 30), std::string(30, ' '));
    expect_same_image(radio_read(path), image);
  }
}

// Each command says on the bottom line that it finished; the keys come back
// there with the next key of the main window.
TEST_F(Transfer, EachCommandSaysThatItFinished) {
  const struct {
    void (*run)();
    bool full;  // --full-write: nothing is compared afterwards
    const char *said;
  } cases[] = {
      {read_all, false, " Read complete: 3 channels "},
      {write_all, false, " Write complete: no records sent and verified; the radio holds no channels "},
      {write_all, true, " Write complete: 3 records sent; the radio holds no channels "},
      {information, false, " Information complete: this radio has 3 channels "},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.said);
    full_write = c.full;
    plug(radio_with_settings(3));
    is_saved = 1;
    display_status_line();
    if (c.run == information) when_waiting([] { queue_keys({KEY_ENTER}); });
    c.run();
    EXPECT_EQ(forget_waiting_checks(), 0);
    EXPECT_TRUE(messages.empty()) << messages[0];
    EXPECT_EQ(screen_text(STATUS_ROW, 0, int(std::strlen(c.said))), c.said);
  }
}

// The note counts what went: a differential Write sends only the records
// that differ, a full one every record the radio has.
TEST_F(Transfer, WriteCompleteCountsTheRecordsSent) {
  plug(radio_with_settings(5));
  put_channels({1, 2, 3});
  const struct {
    bool full;
    int changed;  // a channel changed before the Write, 0 for none
    const char *said;
  } cases[] = {
      {false, 0, " Write complete: 3 records sent and verified; the radio holds 3 channels "},
      {false, 2, " Write complete: 1 record sent and verified; the radio holds 3 channels "},
      {false, 0, " Write complete: no records sent and verified; the radio holds 3 channels "},
      {true, 0, " Write complete: 5 records sent; the radio holds 3 channels "},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.said);
    full_write = c.full;
    if (c.changed != 0) store_channel_line(c.changed, sample_line(c.changed + 10).c_str(), "TEST", 1);
    display_status_line();
    write_all();
    EXPECT_TRUE(messages.empty()) << messages[0];
    EXPECT_EQ(screen_text(STATUS_ROW, 0, int(std::strlen(c.said))), c.said);
  }
}

// Nothing answers (no radio on the writer, or no port at all): the radio is
// reported silent, a missing port named first, and nothing changed.
TEST_F(Transfer, EveryCommandTellsOfARadioThatDoesNotAnswer) {
  struct command {
    const char *name;
    void (*run)();
  };
  for (const command &c :
       {command{"read", read_all}, command{"write", write_all}, command{"information", information}}) {
    for (bool port_absent : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (port_absent ? " on an absent port" : " without a radio"));
      messages.clear();
      radio_image image = radio_with_settings(100);
      emulator_faults f;
      f.no_device = true;
      plug(image, f);
      if (port_absent) {
        ASSERT_EQ(lpt_configure(1, "none"), 1);
      }
      new_channel_list();
      put_channels({5});
      is_saved = 1;
      max_channel = 77;

      c.run();

      // An absent port is the fault itself; a silent radio on a port has its likely cause told.
      std::vector<std::string> told = {NOT_RESPONDING, NO_ANSWER};
      if (port_absent) told = {"LPT1 is set to none: start radioprog with --lpt1=DEV", NOT_RESPONDING};
      EXPECT_EQ(one_panel(), told);
      expect_table({5});
      EXPECT_EQ(settings_in_use(), OWN_SETTINGS);
      EXPECT_EQ(is_saved, 1);
      EXPECT_EQ(max_channel, 77);
      expect_same_image(radio_read(path), image);
      if (port_absent) {
        EXPECT_EQ(radio->register_writes, 0);
      }
    }
  }
}

// A real port that cannot be taken is named with the usual mend before the
// radio is reported silent.
TEST_F(Transfer, PortThatCannotBeOpenedIsNamedFirst) {
  ASSERT_EQ(lpt_configure(1, "/nonexistent/parport0"), 1);
  printer_port = 1;
  put_channels({5});
  is_saved = 1;

  read_all();

  std::vector<std::string> panel = one_panel();
  ASSERT_EQ(panel.size(), 2u);
  EXPECT_NE(panel[0].find("/nonexistent/parport0"), std::string::npos) << panel[0];
  EXPECT_EQ(panel[1], NOT_RESPONDING);
  expect_table({5});
}

// ----- the progress figures -----------------------------------------------------

TEST_F(Transfer, ProgressBarAndPercentage) {
  const struct {
    int channel, end;
    const char *percent;
    int cells;
  } cases[] = {
      {1, 101, "  1%", 0},    {16, 101, " 16%", 5}, {50, 101, " 50%", 17}, {99, 101, " 99%", 33},
      {100, 101, "100%", 34}, {1, 4, " 50%", 17},   {3, 4, "100%", 34},    {7, 4, "100%", 34},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.channel);
    dialog_handle *d = create_dialog(8, 20, 6, 38, "READ", nullptr, 0);
    put_area(12, 22, 1, 34, 3, ' ', color_data.menu_highlight_color);
    show_progress(d, c.channel, c.end);
    EXPECT_EQ(screen_text(11, 51, 4), c.percent);
    EXPECT_EQ(screen_text(12, 22, 34), std::string(c.cells, '\xB0') + std::string(34 - c.cells, ' '));
    EXPECT_TRUE(screen_attr_is(12, 22, 34, color_data.menu_highlight_color));
    remove_dialog(d);
  }
}

}  // namespace
