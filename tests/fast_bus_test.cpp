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

// The settings written with the table.
radio_settings table_settings;

void put_table() {
  new_channel_list();
  for (int n = 1; n <= MAP_CHANNELS; n += 1 + n % 3) store_channel_line(n, sample_line(n).c_str(), "TEST", 1);
  table_settings = {.tot = 3, .write_protect = true, .penalty = 5, .ch_step = 1};
}

std::vector<std::string> table() { return {channel_list, channel_list + CHANNEL_COUNT}; }

emulator_faults flipped(long byte, std::uint8_t mask) {
  emulator_faults f;
  f.flip_read = byte;
  f.flip_mask = mask;
  return f;
}

struct FastBus : ::testing::Test {
  void SetUp() override {
    messages.clear();
    delay_time = 20;
  }

  // A radio on LPT1 as "emulator:PATH,options" names it; the model.
  emulator_state *plug(const std::string &path, const std::string &options) {
    std::string dev = "emulator:" + path + (options.empty() ? "" : "," + options);
    char message[160] = "";
    EXPECT_EQ(lpt_configure(1, dev.c_str(), message, sizeof message), 1) << message;
    printer_port = 1;
    return lpt_emulator(1);
  }
  // What the table's full Write of the byte-write protocol leaves in a
  // factory-fresh radio.
  radio_image reference() {
    byte_write = true;
    full_write = true;
    backup_before_write = false;
    std::string path = radio_create(radio_factory_image());
    plug(path, "");
    EXPECT_EQ(begin_transfer(MESSAGE_VIEW, true), 1);
    EXPECT_EQ(write_radio(MESSAGE_VIEW, table_settings).outcome, transfer_outcome::done);
    lpt_end();
    byte_write = false;
    full_write = false;
    backup_before_write = true;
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
  put_table();
  radio_image want = reference();
  for (const auto &c : cases) {
    SCOPED_TRACE(c.options);
    put_table();
    std::string path = radio_create(radio_factory_image());
    emulator_state *radio = plug(path, c.options);

    ASSERT_EQ(begin_transfer(MESSAGE_VIEW, true), 1);
    transfer_result w = write_radio(MESSAGE_VIEW, table_settings);
    int page_used = bus_page_size();
    lpt_end();
    EXPECT_EQ(w.outcome, transfer_outcome::done);
    EXPECT_EQ(page_used, c.page_used);
    EXPECT_EQ(radio_read(path), want);

    std::vector<std::string> written = table();
    radio_settings read_settings;
    ASSERT_EQ(begin_transfer(MESSAGE_VIEW), 1);
    EXPECT_EQ(read_radio(MESSAGE_VIEW, read_settings).outcome, transfer_outcome::done);
    std::uint8_t image[RADIO_EEPROM_SIZE];
    EXPECT_EQ(read_radio_image(MESSAGE_VIEW, image, "Read Operation Failed; Address 0x%03X").outcome,
              transfer_outcome::done);
    lpt_end();
    EXPECT_EQ(table(), written);
    EXPECT_EQ(read_settings, table_settings);
    EXPECT_EQ(radio_image(image, image + RADIO_EEPROM_SIZE), want);

    radio_image other = want;
    radio_poke(other, 0x005, {0x12, 0x34});
    radio_poke(other, calc_addr(40) + 3, {0x07});
    ASSERT_EQ(begin_transfer(MESSAGE_VIEW, true), 1);
    EXPECT_EQ(restore_radio(MESSAGE_VIEW, other.data()).outcome, transfer_outcome::done);
    lpt_end();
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
    set_port();
    begin_bus_command();
    ASSERT_EQ(lpt_begin(port), 1);
    emulator_trace(radio, true);
    EXPECT_EQ(block_write(bytes.data(), 0x330, 32), 1);
    EXPECT_EQ(bus_page_size(), c.page_used);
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
    lpt_end();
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
    set_port();
    begin_bus_command();
    ASSERT_EQ(lpt_begin(port), 1);
    emulator_set_faults(radio, c.faults);
    emulator_trace(radio, true);
    EXPECT_EQ(block_write(bytes.data(), 0x330, 16), c.result);
    std::string trace = emulator_trace_text(radio);
    int singles = 0;
    for (std::size_t at = trace.find("S A6+ "); at != std::string::npos; at = trace.find("S A6+ ", at + 1))
      if (trace.compare(at + 10, 6, "5A+ P ") == 0) ++singles;
    EXPECT_EQ(singles, c.one_byte_writes);
    lpt_end();
    EXPECT_EQ(emulator_timing_violations(radio), 0);
  }
}

// The part's variant is named in the port's device; a wrong one is refused
// with what is wrong.
TEST_F(FastBus, AWrongVariantIsRefusedByName) {
  char message[160] = "";
  EXPECT_EQ(lpt_configure(1, "emulator:radio.eep,page=64", message, sizeof message), 0);
  EXPECT_STREQ(message, "LPT1: emulator option page=64: use 8, 16 or 32");
  EXPECT_EQ(lpt_configure(1, "emulator:radio.eep,fast", message, sizeof message), 0);
  EXPECT_STREQ(message, "LPT1: unknown emulator option \"fast\" (use page=, cycle= or rollover=)");
}

}  // namespace
