// The fast bus against the parts of the 24C16 family: page writes with
// acknowledge polling, the page size learned from the read-back, reads
// within a block, and every command ending with the bytes a full Write of
// the byte-write protocol gives.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/emulator.h"
#include "platform/lpt.h"
#include "radio/bus.h"
#include "radio/calibration.h"
#include "radio/channel.h"
#include "radio/port_config.h"
#include "radio/transfer.h"
#include "support/messages.h"
#include "support/radio.h"

namespace {

std::string sample_line(int number) {
  char rev[FRQ_TEXT_SIZE];
  std::snprintf(rev, sizeof rev, "%3.3u.%4.4u", 140u + unsigned(number) % 10u, unsigned(number) % 8u * 1250u);
  char line[CHANNEL_LINE_SIZE];
  merge_channel(line, number, rev, pair_select(rev + 6), rev, pair_select(rev + 6), 1 + number % 51,
                1 + (number * 7) % 51);
  return line;
}

channel_table sample_table() {
  channel_table table;
  for (int n = 1; n <= MAP_CHANNELS; n += 1 + n % 3) table.set_line(n, sample_line(n).c_str());
  return table;
}
const channel_table TABLE = sample_table();
const radio_settings SETTINGS = {.tot = 3, .write_protect = true, .penalty = 5, .ch_step = 1};

emulator_faults flipped(long byte, std::uint8_t mask) {
  emulator_faults f;
  f.flip_read = byte;
  f.flip_mask = mask;
  return f;
}

struct FastBus : ::testing::Test {
  // The fast protocol on LPT1, paced as a calibrated editor would be.
  static constexpr bus_options FAST = {false, 20};
  void SetUp() override { messages.clear(); }

  // A radio on LPT1 as "emulator:PATH,options" names it; the model.
  emulator_state *plug(const std::string &path, const std::string &options) {
    std::string dev = "emulator:" + path + (options.empty() ? "" : "," + options);
    char message[160] = "";
    EXPECT_EQ(lpt_configure(1, dev.c_str(), message, sizeof message), 1) << message;
    return lpt_emulator(1);
  }
  // What the table's full Write of the byte-write protocol leaves in a
  // factory-fresh radio.
  radio_image reference() {
    std::string path = radio_create(radio_factory_image());
    plug(path, "");
    radio_begun b1 = radio_begin_on(1, MESSAGE_VIEW, true, {true, 20});
    EXPECT_TRUE(b1.answered);
    EXPECT_EQ(write_radio(b1.link, MESSAGE_VIEW, TABLE, SETTINGS, write_options{false, true}).outcome,
              transfer_outcome::done);
    b1.link.close();
    return radio_read(path);
  }
};

// Every part, whatever its page, write cycle or rollover, ends up with the
// bytes a full Write means, and reads, backs up and restores them right.
TEST_F(FastBus, EveryPartEndsWithTheFullWritesBytes) {
  const struct {
    const char *options;
    int page_used;
  } cases[] = {
      {"", 16},          {"page=8", 8},
      {"cycle=10", 16},  {"page=8,cycle=10", 8},
      {"cycle=0.5", 16}, {"page=32,rollover=chip", 16},
  };
  radio_image want = reference();
  for (const auto &c : cases) {
    SCOPED_TRACE(c.options);
    std::string path = radio_create(radio_factory_image());
    emulator_state *radio = plug(path, c.options);

    radio_begun b2 = radio_begin_on(1, MESSAGE_VIEW, true, FAST);
    ASSERT_TRUE(b2.answered);
    transfer_result w = write_radio(b2.link, MESSAGE_VIEW, TABLE, SETTINGS, write_options{});
    int page_used = b2.link.page_size();
    b2.link.close();
    EXPECT_EQ(w.outcome, transfer_outcome::done);
    EXPECT_EQ(page_used, c.page_used);
    EXPECT_EQ(radio_read(path), want);

    radio_begun b3 = radio_begin_on(1, MESSAGE_VIEW, false, FAST);
    ASSERT_TRUE(b3.answered);
    read_result read = read_radio(b3.link, MESSAGE_VIEW);
    EXPECT_EQ(read.result.outcome, transfer_outcome::done);
    std::uint8_t image[RADIO_EEPROM_SIZE];
    EXPECT_EQ(read_radio_image(b3.link, MESSAGE_VIEW, image, "Read Operation Failed; Address 0x%03X").outcome,
              transfer_outcome::done);
    b3.link.close();
    EXPECT_EQ(read.channels, TABLE);
    EXPECT_EQ(read.settings, SETTINGS);
    EXPECT_EQ(radio_image(image, image + RADIO_EEPROM_SIZE), want);

    radio_image other = want;
    radio_poke(other, 0x005, {0x12, 0x34});
    radio_poke(other, calc_addr(40) + 3, {0x07});
    radio_begun b4 = radio_begin_on(1, MESSAGE_VIEW, true, FAST);
    ASSERT_TRUE(b4.answered);
    EXPECT_EQ(restore_radio(b4.link, MESSAGE_VIEW, other.data(), write_options{}).outcome, transfer_outcome::done);
    b4.link.close();
    EXPECT_EQ(radio_read(path), other);
    EXPECT_EQ(emulator_timing_violations(radio), 0);
    EXPECT_TRUE(messages.empty()) << messages.front();
  }
}

// 16 bytes on a part of 8-byte pages: the read-back shows the wrap, the
// page is written again in halves, and the command goes on with 8.
TEST_F(FastBus, ASmallerPageIsLearnedFromItsWrap) {
  const struct {
    const char *options;
    int page_used;
    const char *writes;  // the writes' word addresses and lengths, in order
  } cases[] = {
      {"page=16", 16, "30:16 40:16"},
      {"page=8", 8, "30:16 30:8 38:8 40:8 48:8"},
      {"page=32", 16, "30:16 40:16"},
  };
  std::vector<std::uint8_t> bytes(32);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = std::uint8_t(0x40 + i);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.options);
    std::string path = radio_create(radio_factory_image());
    emulator_state *radio = plug(path, c.options);
    radio_connection c5 = radio_connect_on(1, FAST);
    ASSERT_TRUE(c5.taken());
    emulator_trace(radio, true);
    EXPECT_EQ(c5.block_write(bytes.data(), 0x330, 32), 1);
    EXPECT_EQ(c5.page_size(), c.page_used);
    std::string writes;
    for (int i = 0; i + 2 < radio->trace_count; ++i) {
      const emulator_event *t = radio->trace + i;
      if (t[0].kind != emulator_event_kind::start || t[1].value != 0xA6 || !t[1].ack) continue;
      int n = 0;
      while (i + 3 + n < radio->trace_count && radio->trace[i + 3 + n].kind == emulator_event_kind::byte &&
             !radio->trace[i + 3 + n].from_device)
        ++n;
      if (n == 0 || radio->trace[i + 3 + n].kind != emulator_event_kind::stop) continue;
      char one[16];
      std::snprintf(one, sizeof one, "%s%02X:%d", writes.empty() ? "" : " ", t[2].value, n);
      writes += one;
    }
    EXPECT_EQ(writes, c.writes);
    c5.close();
    radio_image got = radio_read(path);
    EXPECT_EQ(std::vector<std::uint8_t>(got.begin() + 0x330, got.begin() + 0x350), bytes);
    EXPECT_EQ(emulator_timing_violations(radio), 0);
  }
}

// A read-back that differs otherwise is written again a byte at a time;
// a part that stays in its write cycle past the limit fails the write.
TEST_F(FastBus, OtherMismatchesAreRewrittenAndSilencePastTheLimitFails) {
  const struct {
    const char *what;
    const char *options;
    emulator_faults faults;
    int result;
    int one_byte_writes;
  } cases[] = {
      {"flipped read-back", "", flipped(3, 0x01), 1, 16},
      {"write cycle of 60 ms", "cycle=60", {}, 0, 0},
      {"write cycle of 45 ms", "cycle=45", {}, 1, 0},
  };
  std::vector<std::uint8_t> bytes(16, 0x5A);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = radio_create(radio_factory_image());
    emulator_state *radio = plug(path, c.options);
    radio_connection c6 = radio_connect_on(1, FAST);
    ASSERT_TRUE(c6.taken());
    emulator_set_faults(radio, c.faults);
    emulator_trace(radio, true);
    EXPECT_EQ(c6.block_write(bytes.data(), 0x330, 16), c.result);
    std::string trace = emulator_trace_text(radio);
    int singles = 0;
    for (std::size_t at = trace.find("S A6+ "); at != std::string::npos; at = trace.find("S A6+ ", at + 1))
      if (trace.compare(at + 10, 6, "5A+ P ") == 0) ++singles;
    EXPECT_EQ(singles, c.one_byte_writes);
    c6.close();
    EXPECT_EQ(emulator_timing_violations(radio), 0);
  }
}

// The received-byte counts (1-based, from the faults' setting) of the
// bytes of the first count data writes of a command and of the byte after
// each: what a cable pulled in the middle of one, or after it, cuts.
std::vector<long> bytes_of_first_writes(const emulator_state *radio, int count) {
  std::vector<long> bytes;
  long received = 0;
  int writes = 0;
  for (int i = 0; i < radio->trace_count && writes < count; ++i) {
    const emulator_event &e = radio->trace[i];
    if (e.kind != emulator_event_kind::start) continue;
    std::vector<long> here;
    int k = i + 1;
    for (; k < radio->trace_count && radio->trace[k].kind == emulator_event_kind::byte; ++k)
      if (!radio->trace[k].from_device) here.push_back(received + long(here.size()) + 1);
    bool data_write = here.size() >= 3 && (radio->trace[i + 1].value & 1) == 0 && !radio->trace[k - 1].from_device;
    if (data_write) {
      bytes.insert(bytes.end(), here.begin(), here.end());
      bytes.push_back(here.back() + 1);  // past its STOP: the write cycle has begun
      ++writes;
    }
    received += long(here.size());
    i = k - 1;
  }
  return bytes;
}

// A Write or a restore cut short at any byte of its first writes (the
// cable pulled, or the program killed: nothing more reaches the radio)
// leaves a radio that answers, whatever its page, and the backup it made
// puts the radio back. No write to the information block may wrap onto
// its check byte on a part of 8-byte pages.
TEST_F(FastBus, ACutInTheFirstWritesLeavesARadioThatAnswers) {
  const radio_image fresh = radio_factory_image();
  const radio_image other = reference();  // the table and settings written, for restore to put back
  auto run = [&](bool restoring, radio_begun &b) {
    return restoring ? restore_radio(b.link, MESSAGE_VIEW, other.data(), write_options{})
                     : write_radio(b.link, MESSAGE_VIEW, TABLE, SETTINGS, write_options{});
  };
  for (const char *options : {"page=8", "", "page=32"}) {
    for (bool restoring : {false, true}) {
      // The information block's two halves and the first record page.
      emulator_state *clean = plug(radio_create(fresh), options);
      emulator_set_faults(clean, {});
      emulator_trace(clean, true);
      {
        radio_begun b = radio_begin_on(1, MESSAGE_VIEW, true, FAST);
        ASSERT_EQ(run(restoring, b).outcome, transfer_outcome::done);
      }
      ASSERT_EQ(clean->trace_dropped, 0);
      const std::vector<long> cuts = bytes_of_first_writes(clean, 3);
      ASSERT_GE(cuts.size(), 3u * 3u);
      for (std::size_t n = 0; n < cuts.size(); ++n) {
        SCOPED_TRACE(testing::Message() << options << (restoring ? " restore" : " write") << ", cut at byte "
                                        << cuts[n]);
        std::string path = radio_create(fresh);
        emulator_state *radio = plug(path, options);
        emulator_faults f;
        f.port_error_byte = cuts[n];
        emulator_set_faults(radio, f);
        std::string backup;
        {
          radio_begun b = radio_begin_on(1, MESSAGE_VIEW, true, FAST);
          ASSERT_TRUE(b.answered);
          transfer_result r = run(restoring, b);
          EXPECT_EQ(r.outcome, transfer_outcome::failed);
          backup = r.backup;
        }
        emulator_set_faults(radio, {});
        EXPECT_EQ(radio_read(path)[INFO_BLOCK_ADDRESS], INFO_CHECK_BYTE) << "the check byte";
        radio_begun again = radio_begin_on(1, MESSAGE_VIEW, true, FAST);
        ASSERT_TRUE(again.answered) << "the radio answers";
        // Putting the backup back costs a Write: once for each write cut.
        if (n == 0 || cuts[n] != cuts[n - 1] + 1) {
          ASSERT_FALSE(backup.empty());
          radio_image kept = radio_read(backup);
          EXPECT_EQ(restore_radio(again.link, MESSAGE_VIEW, kept.data(), write_options{false, false}).outcome,
                    transfer_outcome::done);
          again.link.close();
          EXPECT_EQ(radio_read(path), fresh) << "the backup put it back";
        }
        messages.clear();
      }
    }
  }
}

// The part's variant is named in the port's device; a wrong one is refused
// with what is wrong.
TEST_F(FastBus, AWrongVariantIsRefusedByName) {
  char message[160] = "";
  EXPECT_EQ(lpt_configure(1, "emulator:radio.eep,page=64", message, sizeof message), 0);
  EXPECT_STREQ(message, "LPT1: emulator option page=64: use 8, 16 or 32");
  EXPECT_EQ(lpt_configure(1, "emulator:radio.eep,fast", message, sizeof message), 0);
  EXPECT_STREQ(message,
               "LPT1: unknown emulator option \"fast\" (use page, cycle, rollover, absent, blocks, noise, flip, nack, "
               "vanish, power-cut, stuck, protect or seed)");
}

}  // namespace
