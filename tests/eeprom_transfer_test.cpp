// The whole-radio transfers on emulated radios: the backup before a Write,
// the Write that sends only what the radio does not hold, its comparison
// afterwards, the whole EEPROM read into an image and written back; and the
// editor's Write window showing backup and write as one progress.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "platform/lpt.h"
#include "platform/message.h"
#include "radio/calibration.h"
#include "radio/channel.h"
#include "radioprog/document.h"
#include "radioprog/eeprom.h"
#include "radioprog/main.h"
#include "radioprog/menu.h"
#include "stdpanel/stdpanel.h"
#include "support/radio.h"
#include "support/screen.h"
#include "support/support.h"
#include "support/waiting.h"

namespace {

// ----- the view a test watches the transfer through ---------------------------

std::vector<std::string> messages;
std::vector<std::string> activity_at_message;  // the editor's activity line when each message came
void keep(const char *message) {
  messages.emplace_back(message);
  activity_at_message.push_back(screen_text(9, 23, 33) + "|" + screen_text(11, 51, 4));
}

std::vector<transfer_step> steps;
std::vector<double> fractions;
std::function<void(transfer_step)> on_step;
std::function<bool()> stop_now;

void test_show(transfer_step step, int) {
  if (steps.empty() || steps.back() != step) steps.push_back(step);
  if (on_step) on_step(step);
}
void test_progress(double fraction) { fractions.push_back(fraction); }
bool test_stop() { return stop_now && stop_now(); }
channels_beyond beyond_seen{};
void test_beyond(const channels_beyond &over) { beyond_seen = over; }
const transfer_view TEST_VIEW = {test_show, test_progress, test_stop, test_beyond, keep, {}, {}};

// ----- radios and tables --------------------------------------------------------

std::string filled(int number, const char *rev, int dec, int enc) {
  char line[CHANNEL_LINE_SIZE];
  merge_channel(line, number, rev, pair_select(rev + 6), rev, pair_select(rev + 6), dec, enc);
  return line;
}

// A different valid channel for every number; variant gives another one.
std::string sample_line(int number, int variant = 0) {
  char rev[FRQ_TEXT_SIZE];
  std::snprintf(rev, sizeof rev, "%3.3u.%4.4u", 140u + unsigned(number + variant) % 10u, unsigned(number) % 8u * 1250u);
  return filled(number, rev, 1 + (number + variant) % 51, 1 + (number * 7) % 51);
}

std::vector<std::uint8_t> record_of(const std::string &line, int number) {
  std::uint8_t r[CHANNEL_EEP_SIZE];
  EXPECT_EQ(encode_channel_eep(line.c_str(), number, r), 1) << line;
  return {r, r + CHANNEL_EEP_SIZE};
}

// A 100-channel radio with every channel programmed.
radio_image programmed_radio() {
  radio_image image = radio_factory_image();
  for (int n = 1; n <= MAP_CHANNELS; ++n) radio_poke(image, calc_addr(n - 1), record_of(sample_line(n), n));
  return image;
}

void table_of_radio() {
  new_channel_list();
  for (int n = 1; n <= MAP_CHANNELS; ++n) store_channel_line(n, sample_line(n).c_str(), "TEST", 1);
}

const std::vector<int> CHANGED = {5, 42, 99};

void change_three() {
  for (int n : CHANGED) store_channel_line(n, sample_line(n, 3).c_str(), "TEST", 1);
}

// The addresses of the byte writes in the trace: START, the write form of
// the device address, word address, data, STOP (a read-back has a second
// START instead of data).
// Every address a write put data at: START, the write form of the device
// address, the word address, one or more data bytes and STOP.
std::set<int> written_addresses(const emulator_state *e) {
  std::set<int> out;
  auto master_byte = [e](int i) {
    return i < e->trace_count && e->trace[i].kind == emulator_event_kind::byte && !e->trace[i].from_device;
  };
  for (int i = 0; i + 4 < e->trace_count; ++i) {
    const emulator_event *t = e->trace + i;
    if (t[0].kind != emulator_event_kind::start || !master_byte(i + 1) || (t[1].value & 1) || !master_byte(i + 2))
      continue;
    int end = i + 3;
    while (master_byte(end)) ++end;
    if (end == i + 3 || end >= e->trace_count || e->trace[end].kind != emulator_event_kind::stop) continue;
    for (int k = 0; k < end - (i + 3); ++k) out.insert((((t[1].value >> 1) & 7) << 8 | t[2].value) + k);
  }
  return out;
}

std::set<int> record_addresses(const std::vector<int> &channels) {
  std::set<int> out;
  for (int c : channels)
    for (int i = 0; i < CHANNEL_EEP_SIZE; ++i) out.insert(calc_addr(c - 1) + i);
  return out;
}

std::vector<std::string> files_in(const std::string &dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto &entry : std::filesystem::directory_iterator(dir, ec)) names.push_back(entry.path().string());
  return names;
}

// ----- the fixture --------------------------------------------------------------

struct WholeRadio : ScreenTest {
  std::string home;
  std::string path;
  emulator_state *radio = nullptr;

  void SetUp() override {
    ScreenTest::SetUp();
    // Backups go into a temporary home, never the real one.
    home = make_temp_dir();
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_STATE_HOME", (home + "/state").c_str(), 1);
    messages.clear();
    activity_at_message.clear();
    steps.clear();
    fractions.clear();
    on_step = nullptr;
    stop_now = nullptr;
    beyond_seen = {};
    set_error_panel_hook(keep);
    delay_time = 1;
  }
  void TearDown() override {
    lpt_end();
    set_error_panel_hook(nullptr);
    if (radio != nullptr) {
      EXPECT_EQ(emulator_timing_violations(radio), 0);
    }
    ScreenTest::TearDown();
  }
  std::string backups() const { return home + "/state/radioprog/backups"; }

  void plug(const radio_image &image, int lpt = 1) {
    path = radio_create(image);
    radio = radio_attach(path, lpt);
    ASSERT_NE(radio, nullptr);
  }
  // begin_transfer, then the transfer with the trace on.
  transfer_result write_traced() {
    radio_begun b1 = radio_begin(TEST_VIEW, true);
    EXPECT_TRUE(b1.answered);
    emulator_trace(radio, true);
    transfer_result r = write_radio(b1.link, TEST_VIEW, document_table(), current_settings, editor_write_options());
    EXPECT_EQ(radio->trace_dropped, 0);
    b1.link.close();
    return r;
  }
  // What a full Write of the table leaves in a radio that held image.
  radio_image full_write_of(const radio_image &image) {
    bool backup = backup_before_write, full = full_write;
    backup_before_write = false;
    full_write = true;
    std::string other = radio_create(image);
    emulator_state *e = radio_attach(other, 2);
    EXPECT_NE(e, nullptr);
    radio_begun b2 = radio_begin(TEST_VIEW, true);
    EXPECT_TRUE(b2.answered);
    EXPECT_EQ(write_radio(b2.link, TEST_VIEW, document_table(), current_settings, editor_write_options()).outcome,
              transfer_outcome::done);
    b2.link.close();
    printer_port = 1;
    backup_before_write = backup;
    full_write = full;
    return radio_read(other);
  }
};

// ----- the differential Write ------------------------------------------------------

TEST_F(WholeRadio, WriteOfThreeChangedChannelsSendsOnlyTheirRecords) {
  radio_image image = programmed_radio();
  plug(image);
  table_of_radio();
  change_three();

  transfer_result r = write_traced();

  EXPECT_TRUE(messages.empty()) << messages[0];
  EXPECT_EQ(r.outcome, transfer_outcome::done);
  EXPECT_EQ(r.channels, MAP_CHANNELS);
  // The information block held the settings already: it was not sent either.
  EXPECT_EQ(written_addresses(radio), record_addresses(CHANGED));
  EXPECT_EQ(steps, (std::vector<transfer_step>{transfer_step::image, transfer_step::writing, transfer_step::checking,
                                               transfer_step::resetting}));
  ASSERT_FALSE(fractions.empty());
  EXPECT_DOUBLE_EQ(fractions.back(), 1.0);
  for (std::size_t i = 1; i < fractions.size(); ++i) EXPECT_LE(fractions[i - 1], fractions[i]);
  // The backup holds the radio as it was before.
  ASSERT_FALSE(r.backup.empty());
  EXPECT_EQ(radio_read(r.backup), image);
  EXPECT_EQ(files_in(backups()), std::vector<std::string>{r.backup});
  radio_image got = radio_read(path);
  EXPECT_EQ(got, full_write_of(image));
  EXPECT_NE(got, image);
}

// --byte-write talks the old protocol for every transfer of the command,
// the backup's and the check's reads too: no sequential read, no page.
TEST_F(WholeRadio, ByteWriteWithBackupReadsAndWritesOneByteATime) {
  radio_image image = programmed_radio();
  plug(image);
  table_of_radio();
  change_three();
  byte_write = true;

  transfer_result r = write_traced();

  EXPECT_EQ(r.outcome, transfer_outcome::done);
  ASSERT_FALSE(r.backup.empty());
  EXPECT_EQ(radio_read(r.backup), image) << "the backup still holds the whole part";
  int reads = 0, writes = 0;
  // A transaction runs from a START to the next START or STOP.
  for (int i = 0; i < radio->trace_count; ++i) {
    if (radio->trace[i].kind != emulator_event_kind::start) continue;
    int master = 0, device = 0;
    bool reading = false;
    for (int k = i + 1; k < radio->trace_count && radio->trace[k].kind == emulator_event_kind::byte; ++k) {
      const emulator_event &e = radio->trace[k];
      if (k == i + 1) reading = (e.value & 1) != 0;
      e.from_device ? ++device : ++master;
    }
    if (reading) {
      ++reads;
      EXPECT_LE(device, 1) << "a read of " << device << " bytes at event " << i;
    } else if (master > 2) {
      ++writes;
      EXPECT_LE(master - 2, 1) << "a write of " << master - 2 << " data bytes at event " << i;
    } else if (master == 2) {
      ++writes;
    }
  }
  EXPECT_GE(reads, 2 * RADIO_EEPROM_SIZE) << "the backup reads every byte twice";
  EXPECT_GT(writes, 0);
  EXPECT_EQ(radio_read(path), full_write_of(image));
}

TEST_F(WholeRadio, FullWriteSendsEveryByteAndReadsNothingFirst) {
  for (bool bytes : {true, false}) {
    SCOPED_TRACE(bytes ? "byte writes" : "page writes");
    byte_write = bytes;
    full_write = true;
    backup_before_write = false;
    steps.clear();
    radio_image image = programmed_radio();
    plug(image);
    table_of_radio();
    change_three();
    radio_begun b3 = radio_begin(TEST_VIEW, true);
    ASSERT_TRUE(b3.answered);
    emulator_set_faults(radio, {});  // the counts start here
    emulator_trace(radio, true);

    transfer_result r = write_radio(b3.link, TEST_VIEW, document_table(), current_settings, editor_write_options());
    b3.link.close();

    EXPECT_EQ(r.outcome, transfer_outcome::done);
    // Each byte is written and read back once, and nothing else is read:
    // byte writes and random reads, or pages of two records and their
    // sequential read-back.
    constexpr long BYTES = INFO_BLOCK_SIZE + MAP_CHANNELS * CHANNEL_EEP_SIZE;
    EXPECT_EQ(radio->sent, BYTES);
    if (bytes) {
      EXPECT_EQ(radio->received, 6 * BYTES);
    }
    std::vector<int> all(MAP_CHANNELS);
    std::iota(all.begin(), all.end(), 1);
    std::set<int> every = record_addresses(all);
    for (int a = 0; a < INFO_BLOCK_SIZE; ++a) every.insert(INFO_BLOCK_ADDRESS + a);
    if (!bytes) {
      EXPECT_EQ(written_addresses(radio), every);
    }
    EXPECT_TRUE(r.backup.empty());
    EXPECT_EQ(emulator_timing_violations(radio), 0);
    EXPECT_EQ(steps, (std::vector<transfer_step>{transfer_step::writing, transfer_step::resetting}));
    EXPECT_TRUE(files_in(backups()).empty());
    radio_image got = radio_read(path);
    for (int n : CHANGED)
      EXPECT_EQ(radio_image(got.begin() + calc_addr(n - 1), got.begin() + calc_addr(n - 1) + CHANNEL_EEP_SIZE),
                record_of(sample_line(n, 3), n))
          << n;
  }
}

// Without a backup the image is still read, so that what the radio holds
// is not sent again.
TEST_F(WholeRadio, WriteWithoutBackupStillSendsOnlyWhatChanged) {
  backup_before_write = false;
  radio_image image = programmed_radio();
  plug(image);
  table_of_radio();
  change_three();

  transfer_result r = write_traced();

  EXPECT_EQ(r.outcome, transfer_outcome::done);
  EXPECT_EQ(written_addresses(radio), record_addresses(CHANGED));
  EXPECT_TRUE(r.backup.empty());
  EXPECT_TRUE(files_in(backups()).empty());
}

TEST_F(WholeRadio, ChangedSettingsSendTheInformationBlock) {
  radio_image image = programmed_radio();
  plug(image);
  table_of_radio();
  current_settings.tot = 4;  // 120 s instead of the radio's none

  transfer_result r = write_traced();

  EXPECT_EQ(r.outcome, transfer_outcome::done);
  std::set<int> info;
  for (int a = 0; a < INFO_BLOCK_SIZE; ++a) info.insert(INFO_BLOCK_ADDRESS + a);
  EXPECT_EQ(written_addresses(radio), info);
  EXPECT_EQ(radio_read(path), full_write_of(image));
}

// A record the radio lost after it was compared is found by the reading
// back, sent again, and then holds.
TEST_F(WholeRadio, RecordThatReadsBackWrongIsSentOnceMore) {
  radio_image image = programmed_radio();
  plug(image);
  table_of_radio();
  on_step = [this](transfer_step step) {
    if (step == transfer_step::checking) radio->image[calc_addr(1) + 2] ^= 0x10;
  };

  transfer_result r = write_traced();

  EXPECT_TRUE(messages.empty()) << messages[0];
  EXPECT_EQ(r.outcome, transfer_outcome::done);
  EXPECT_EQ(written_addresses(radio), record_addresses({2}));
  EXPECT_EQ(radio_read(path), image);
}

struct lost_case {
  const char *what;
  std::uint16_t addr;
  const char *message;
};

TEST_F(WholeRadio, WhatStillReadsBackWrongAfterASecondSendingFailsTheWrite) {
  const lost_case cases[] = {
      {"record", std::uint16_t(calc_addr(1) + 2), "Write Operation Failed; Channel 2"},
      {"information block", INFO_BLOCK_ADDRESS + 9, "Information Block Write Failed"},
  };
  for (const lost_case &c : cases) {
    SCOPED_TRACE(c.what);
    messages.clear();
    plug(programmed_radio());
    table_of_radio();
    take_settings_eep(info_block_from_bytes(programmed_radio().data() + INFO_BLOCK_ADDRESS), current_settings);
    on_step = [this, &c](transfer_step step) {
      if (step != transfer_step::checking) return;
      radio->image[c.addr] ^= 0x01;
      emulator_faults f;
      f.write_protect = true;
      emulator_set_faults(radio, f);
    };

    transfer_result r = write_traced();

    EXPECT_EQ(r.outcome, transfer_outcome::failed);
    EXPECT_EQ(messages, std::vector<std::string>{c.message});
  }
}

// Nothing reaches the radio when its backup cannot be made: the reason is
// told, and the Write stops before the first byte.
TEST_F(WholeRadio, BackupThatCannotBeSavedStopsTheWriteBeforeAnythingIsSent) {
  std::string blocker = home + "/not-a-directory";
  std::ofstream(blocker) << "x";
  setenv("XDG_STATE_HOME", blocker.c_str(), 1);
  radio_image image = programmed_radio();
  plug(image);
  table_of_radio();
  change_three();

  transfer_result r = write_traced();

  EXPECT_EQ(r.outcome, transfer_outcome::failed);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_NE(messages[0].find(blocker), std::string::npos) << messages[0];
  EXPECT_NE(messages[0].find("Not a directory"), std::string::npos) << messages[0];
  EXPECT_EQ(messages[1], "Backup Not Saved; Nothing Written");
  EXPECT_TRUE(written_addresses(radio).empty());
  EXPECT_EQ(radio_read(path), image);
}

TEST_F(WholeRadio, BackupThatCannotBeReadStopsTheWriteBeforeAnythingIsSent) {
  radio_image image = programmed_radio();
  plug(image);
  table_of_radio();
  change_three();
  radio_begun b4 = radio_begin(TEST_VIEW, true);
  ASSERT_TRUE(b4.answered);
  emulator_faults f;
  f.vanish_byte = 3;  // gone under the first read of the backup
  emulator_set_faults(radio, f);
  emulator_trace(radio, true);

  transfer_result r = write_radio(b4.link, TEST_VIEW, document_table(), current_settings, editor_write_options());
  b4.link.close();

  EXPECT_EQ(r.outcome, transfer_outcome::failed);
  EXPECT_EQ(messages, (std::vector<std::string>{"Backup Read Failed; Nothing Written",
                                                "the radio does not answer: check the clip and the radio's power"}));
  EXPECT_TRUE(written_addresses(radio).empty());
  EXPECT_TRUE(files_in(backups()).empty());
  EXPECT_EQ(radio_read(path), image);
}

// Reads of a block believed only when two agree: a bit flipped on the way
// in once costs a third read, not a wrong backup.
TEST_F(WholeRadio, FlippedBitInABackupReadIsNotBelieved) {
  radio_image image = programmed_radio();
  plug(image);
  table_of_radio();
  radio_begun b5 = radio_begin(TEST_VIEW, true);
  ASSERT_TRUE(b5.answered);
  emulator_faults f;
  f.flip_read = 3 * 2 * 256 + 0x41;  // 0x340, in the first read of block 0x300
  f.flip_mask = 0x08;
  emulator_set_faults(radio, f);

  transfer_result r = write_radio(b5.link, TEST_VIEW, document_table(), current_settings, editor_write_options());
  b5.link.close();

  EXPECT_EQ(r.outcome, transfer_outcome::done);
  EXPECT_EQ(radio_read(r.backup), image);
  EXPECT_EQ(radio_read(path), image);
}

// The stop is asked after each write: a record of the byte protocol, a
// page of two records of the fast one.
TEST_F(WholeRadio, StoppedWriteKeepsWhatIsWrittenAndSendsNoMore) {
  const struct {
    bool bytes;
    int channels;
  } cases[] = {{true, 3}, {false, 6}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.bytes ? "byte writes" : "page writes");
    byte_write = c.bytes;
    full_write = true;
    backup_before_write = false;
    radio_image image = radio_factory_image();
    plug(image);
    table_of_radio();
    int polls = 0;
    stop_now = [&polls] { return ++polls == 3; };

    transfer_result r = write_traced();

    EXPECT_EQ(r.outcome, transfer_outcome::stopped);
    EXPECT_TRUE(r.info_block);
    EXPECT_EQ(r.channels, c.channels);
    radio_image got = radio_read(path);
    for (int n = 1; n <= c.channels + 1; ++n) {
      std::vector<std::uint8_t> held(got.begin() + calc_addr(n - 1), got.begin() + calc_addr(n - 1) + 8);
      EXPECT_EQ(held, n <= c.channels ? record_of(sample_line(n), n) : std::vector<std::uint8_t>(8, 0)) << n;
    }
  }
}

TEST_F(WholeRadio, ChannelBeyondTheRadioRefusesTheWriteWithNothingRead) {
  radio_image image = programmed_radio();
  plug(image);
  table_of_radio();
  store_channel_line(150, sample_line(150).c_str(), "TEST", 1);

  transfer_result r = write_traced();

  EXPECT_EQ(r.outcome, transfer_outcome::failed);
  EXPECT_EQ(beyond_seen.first, 150);
  EXPECT_EQ(beyond_seen.count, 1);
  EXPECT_TRUE(steps.empty());
  EXPECT_TRUE(files_in(backups()).empty());
  EXPECT_EQ(radio_read(path), image);
}

// ----- images -------------------------------------------------------------------

TEST_F(WholeRadio, ImageReadIsTheWholeEeprom) {
  radio_image image = programmed_radio();
  radio_poke(image, 0x000, {0x12, 0x34});
  radio_poke(image, 0x7FF, {0x56});
  plug(image);
  radio_begun b6 = radio_begin(TEST_VIEW);
  ASSERT_TRUE(b6.answered);
  std::uint8_t got[RADIO_EEPROM_SIZE];

  transfer_result r = read_radio_image(b6.link, TEST_VIEW, got, "Read Operation Failed; Address 0x%03X");
  b6.link.close();

  EXPECT_EQ(r.outcome, transfer_outcome::done);
  EXPECT_EQ(radio_image(got, got + RADIO_EEPROM_SIZE), image);
  EXPECT_EQ(fractions.size(), 8u);
}

TEST_F(WholeRadio, RestoreSendsOnlyThePagesThatDiffer) {
  radio_image image = programmed_radio();
  plug(image);
  radio_image wanted = image;
  radio_poke(wanted, 0x012, {0xAB});
  radio_poke(wanted, 0x7FE, {0xCD});
  radio_poke(wanted, calc_addr(9) + 3, {0x07});
  radio_begun b7 = radio_begin(TEST_VIEW, true);
  ASSERT_TRUE(b7.answered);
  emulator_trace(radio, true);

  transfer_result r = restore_radio(b7.link, TEST_VIEW, wanted.data(), editor_write_options());
  b7.link.close();

  EXPECT_TRUE(messages.empty()) << messages[0];
  EXPECT_EQ(r.outcome, transfer_outcome::done);
  EXPECT_EQ(r.bytes, RADIO_EEPROM_SIZE);
  std::set<int> want = record_addresses({10});
  for (int a = 0; a < 16; ++a) {
    want.insert(0x010 + a);
    want.insert(0x7F0 + a);
  }
  EXPECT_EQ(written_addresses(radio), want);
  EXPECT_EQ(radio_read(path), wanted);
  EXPECT_EQ(radio_read(r.backup), image);
}

// The image check is the radio layer's own, so that either front end's
// restore refuses an image of another radio before a byte is read or sent.
TEST_F(WholeRadio, RestoreRefusesAnImageOfAnotherRadioUnlessForced) {
  radio_image image = programmed_radio();
  plug(image);
  radio_image fifty = image;
  radio_poke(fifty, INFO_BLOCK_ADDRESS + 4, {0x00, 0x50});
  const radio_image blank(RADIO_EEPROM_SIZE, 0xFF);
  const struct {
    const char *what;
    const radio_image &image;
    const char *refused;
  } cases[] = {
      {"capacity", fifty, "an image of a 50-channel radio, this one has 100"},
      {"check byte", blank, "not an image of a radio (check byte 0xFF)"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    radio_begun begun = radio_begin(TEST_VIEW, true);
    ASSERT_TRUE(begun.answered);
    emulator_trace(radio, true);
    transfer_result r = restore_radio(begun.link, TEST_VIEW, c.image.data(), editor_write_options());
    EXPECT_EQ(r.outcome, transfer_outcome::failed);
    EXPECT_EQ(r.refused, c.refused);
    EXPECT_EQ(emulator_trace_text(radio), "");
    EXPECT_TRUE(r.backup.empty());
  }
  radio_begun begun = radio_begin(TEST_VIEW, true);
  ASSERT_TRUE(begun.answered);
  transfer_result r = restore_radio(begun.link, TEST_VIEW, fifty.data(), editor_write_options(), true);
  EXPECT_EQ(r.outcome, transfer_outcome::done);
  EXPECT_EQ(radio_read(path), fifty);
  EXPECT_TRUE(messages.empty()) << messages[0];
}

// ----- the editor's Write ----------------------------------------------------------

TEST_F(WholeRadio, EditorsWriteKeepsABackupAndShowsOneProgress) {
  radio_image image = radio_factory_image();
  radio_poke(image, INFO_BLOCK_ADDRESS + 4, {0x00, 0x05});  // five channels
  plug(image);
  // The information block and channels 1 and 2 are held already; channel 3
  // is the first to be sent, and the radio keeps none of it.
  radio_begun b8 = radio_begin(TEST_VIEW);
  ASSERT_TRUE(b8.answered);
  b8.link.close();
  take_settings_eep(b8.link.info, current_settings);
  new_channel_list();
  store_channel_line(3, sample_line(3).c_str(), "TEST", 1);
  emulator_faults f;
  f.write_protect = true;
  emulator_set_faults(radio, f);

  write_all();

  // The failure, then where the radio's memory is kept, the whole path
  // (the panel wraps it), and how to put it back: one panel, a line each.
  ASSERT_EQ(files_in(backups()).size(), 1u);
  std::string backup = files_in(backups())[0];
  EXPECT_EQ(messages, std::vector<std::string>{"Write Operation Failed; Channel 3\nRadio Partly Written; Backup In " +
                                               backup + "\nRadio > Restore Backup puts it back"});
  // Eight blocks of backup, the information block and two channels of the
  // fifteen steps (and the one check) are done.
  EXPECT_EQ(activity_at_message.at(0), "     Writing Channel 003 ...     | 73%");
  EXPECT_EQ(radio_read(files_in(backups())[0]), image);
  EXPECT_EQ(radio_read(path), image);
}

TEST_F(WholeRadio, EditorsWriteOfAChangedTableGivesTheFullWritesImage) {
  radio_image image = programmed_radio();
  plug(image);
  table_of_radio();
  change_three();
  use_settings({3, true, 2, 4, true, false, true});

  write_all();

  EXPECT_TRUE(messages.empty()) << messages[0];
  EXPECT_EQ(radio_read(path), full_write_of(image));
  EXPECT_EQ(files_in(backups()).size(), 1u);
}

}  // namespace

// ----- a Write that blanks what the radio holds -------------------------------------

// The question comes from the backup's read, before the backup is kept or
// anything is sent, and starts on No: Enter keeps the radio as it is.
TEST_F(WholeRadio, WriteThatBlanksHeldChannelsAsksFirst) {
  struct blank_case {
    const char *name;
    std::vector<int> kept;  // the table's channels; the radio holds all 100
    unsigned answer;        // KEY_ENTER: No, being where the panel starts; KEY_ALT_Y: yes
    const char *question;
  } cases[] = {
      {"enter keeps the radio", {1, 2, 3}, KEY_ENTER, "Write Blanks 97 Channels The Radio Holds.  Write?"},
      {"esc keeps the radio", {}, KEY_ESC, "Write Blanks 100 Channels The Radio Holds.  Write?"},
      {"one channel, yes", {}, KEY_ALT_Y, "Write Blanks 1 Channel The Radio Holds.  Write?"},
      {"a blank table, yes", {}, KEY_ALT_Y, "Write Blanks 100 Channels The Radio Holds.  Write?"},
  };
  for (const blank_case &c : cases) {
    SCOPED_TRACE(c.name);
    radio_image image = programmed_radio();
    bool one = std::string(c.name) == "one channel, yes";
    plug(image);
    new_channel_list();
    for (int n = 1; n <= MAP_CHANNELS; ++n)
      if (one ? n != 50 : std::count(c.kept.begin(), c.kept.end(), n) > 0)
        store_channel_line(n, sample_line(n).c_str(), "TEST", 1);
    std::string asked;
    when_waiting([&] {
      asked = screen_text(9, 0, 80);
      queue_keys({c.answer});
    });
    std::size_t before = files_in(backups()).size();

    write_all();

    EXPECT_EQ(forget_waiting_checks(), 0);
    EXPECT_NE(asked.find(c.question), std::string::npos) << asked;
    EXPECT_TRUE(messages.empty()) << messages[0];
    if (c.answer == KEY_ALT_Y) {
      radio_image want = image;
      for (int n = 1; n <= MAP_CHANNELS; ++n)
        if (is_blank_channel(channel_list[n - 1])) radio_poke(want, calc_addr(n - 1), std::vector<std::uint8_t>(8, 0));
      EXPECT_EQ(radio_read(path), want);
      std::vector<std::string> kept = files_in(backups());
      EXPECT_TRUE(std::any_of(kept.begin(), kept.end(), [&](const std::string &b) { return radio_read(b) == image; }));
    } else {
      EXPECT_EQ(radio_read(path), image);
      EXPECT_EQ(files_in(backups()).size(), before) << "no backup of a Write not made";
    }
  }
}

// Without a read before it (--no-backup --full-write) the Write asks
// nothing; nor does one that keeps every channel the radio holds.
TEST_F(WholeRadio, WriteAsksNothingWithoutAReadOrWhenNothingHeldIsBlanked) {
  for (bool read_first : {false, true}) {
    SCOPED_TRACE(read_first ? "kept" : "no read");
    backup_before_write = read_first;
    full_write = !read_first;
    plug(programmed_radio());
    new_channel_list();
    if (read_first) table_of_radio();

    write_all();

    EXPECT_TRUE(messages.empty()) << messages[0];
    radio_image want = read_first ? programmed_radio() : radio_factory_image();
    EXPECT_EQ(radio_read(path), want);
  }
}

// ----- the way back: Verify, Backup, Restore Backup ----------------------------------

std::string panel_text() {
  std::string text;
  for (int y = 0; y < 25; ++y) text += screen_text(y, 0, 80) + "\n";
  return text;
}

TEST_F(WholeRadio, VerifyListsWhatAWriteWouldChangeAndWritesNothing) {
  radio_image image = programmed_radio();
  plug(image);
  table_of_radio();
  take_settings_eep(info_block_from_bytes(image.data() + INFO_BLOCK_ADDRESS), current_settings);

  verify_radio();  // the same: nothing to list, no panel waits
  EXPECT_TRUE(messages.empty()) << messages[0];

  change_three();
  store_channel_line(150, sample_line(150).c_str(), "TEST", 1);
  std::string shown;
  when_waiting([&] {
    shown = panel_text();
    queue_keys({KEY_ENTER});
  });
  verify_radio();

  EXPECT_EQ(forget_waiting_checks(), 0);
  EXPECT_TRUE(messages.empty()) << messages[0];
  for (int n : CHANGED) {
    char head[32];
    std::snprintf(head, sizeof head, "Channel %03d: radio 14", n);
    EXPECT_NE(shown.find(head), std::string::npos) << head << "\n" << shown;
  }
  EXPECT_NE(shown.find("Channel 150: beyond the radio's 100 channels, file"), std::string::npos) << shown;
  EXPECT_NE(shown.find("4 Differences: A Write Changes Them"), std::string::npos) << shown;
  EXPECT_EQ(radio_read(path), image);
}

// Backup keeps the radio and lists its backups; Restore Backup offers them
// newest first, only those of this radio, and puts the one chosen back.
TEST_F(WholeRadio, BackupThenRestoreBackupPutsTheRadioBack) {
  radio_image image = programmed_radio();
  plug(image);
  std::string listed;
  when_waiting([&] {
    listed = panel_text();
    queue_keys({KEY_ENTER});
  });
  backup_radio();
  EXPECT_EQ(forget_waiting_checks(), 0);
  ASSERT_EQ(files_in(backups()).size(), 1u);
  std::string kept = files_in(backups())[0];
  EXPECT_EQ(radio_read(kept), image);
  std::string name = kept.substr(kept.rfind('/') + 1);
  std::string date = name.substr(6, 10) + " " + name.substr(17, 2) + ":" + name.substr(20, 2);
  EXPECT_NE(listed.find(date), std::string::npos) << date << "\n" << listed;
  EXPECT_NE(listed.find(name), std::string::npos) << listed;

  // An older backup of a radio of another capacity is not offered.
  radio_image other = radio_factory_image();
  radio_poke(other, INFO_BLOCK_ADDRESS + 4, {0x00, 0x50});
  std::ofstream(backups() + "/radio-2020-01-01_00-00-00.bin", std::ios::binary)
      .write(reinterpret_cast<const char *>(other.data()), EEPROM_SIZE);
  table_of_radio();
  change_three();
  write_all();
  ASSERT_NE(radio_read(path), image);

  for (unsigned key : {KEY_ESC, KEY_ENTER}) {
    SCOPED_TRACE(key == KEY_ESC ? "esc" : "enter");
    std::string offered;
    when_waiting([&] {
      offered = panel_text();
      queue_keys({key});
    });
    restore_backup();
    EXPECT_EQ(forget_waiting_checks(), 0);
    EXPECT_TRUE(messages.empty()) << messages[0];
    EXPECT_NE(offered.find(name), std::string::npos) << offered;
    EXPECT_EQ(offered.find("2020-01-01"), std::string::npos) << offered;
    EXPECT_EQ(radio_read(path) == image, key == KEY_ENTER);
  }
}
