// The emulated radio on its own: the EEPROM's protocol, the write cycle and
// the timing rules on a clock the test owns, and the image file through the
// port table.
#include "platform/emulator.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "models/file_model.h"
#include "platform/file.h"
#include "platform/lpt.h"
#include "radio/bus.h"
#include "radio/calibration.h"
#include "radio/channel.h"
#include "radio/transfer.h"
#include "support/messages.h"
#include "support/radio.h"
#include "support/support.h"

namespace {

constexpr std::int64_t US = 1000;

// A master on the test's own clock: each line change comes `step` after the
// one before (a well-timed bus uses 5 us).
struct wire {
  emulator_state *e;
  std::int64_t t = 0;
  bool scl = true;
  bool sda = true;

  void put(bool clock, bool data, std::int64_t after = 5 * US) {
    scl = clock;
    sda = data;
    t += after;
    emulator_write_data_at(e, std::uint8_t((clock ? 0 : 1) | (data ? 0 : 2)), t);
  }
  void data(bool high, std::int64_t after = 5 * US) { put(scl, high, after); }
  void clock(bool high, std::int64_t after = 5 * US) { put(high, sda, after); }
  bool line() const { return (emulator_read_status(e) & 0x80) != 0; }

  void start() {
    data(true);
    clock(true);
    data(false);
    clock(false);
  }
  void stop() {
    data(false);
    clock(true);
    data(true);
  }
  // Sends a byte, releases the line and gives the acknowledge clock.
  bool send(std::uint8_t byte) {
    for (int i = 7; i >= 0; i--) {
      data((byte >> i) & 1);
      clock(true);
      clock(false);
    }
    data(true);
    clock(true);
    bool ack = !line();
    clock(false);
    return ack;
  }
  // Reads a byte, then acknowledges it (ack) or not.
  std::uint8_t read(bool ack) {
    std::uint8_t byte = 0;
    for (int i = 7; i >= 0; i--) {
      clock(true);
      if (line()) byte = std::uint8_t(byte | 1 << i);
      clock(false);
    }
    data(!ack);
    clock(true);
    clock(false);
    data(true);
    return byte;
  }
};

// The model without a file: the image lives in memory only.
class Eeprom : public ::testing::Test {
 protected:
  std::unique_ptr<emulator_state> model = std::make_unique<emulator_state>();
  emulator_state *e = model.get();
  wire w{e};

  void SetUp() override {
    radio_image fresh = radio_factory_image();
    std::copy(fresh.begin(), fresh.end(), e->image);
    emulator_trace(e, true);
  }
  std::string trace() const { return emulator_trace_text(e); }
};

TEST_F(Eeprom, ByteWriteAndRandomReadFollowTheProtocol) {
  w.start();
  EXPECT_TRUE(w.send(0xA2));
  EXPECT_TRUE(w.send(0x34));
  EXPECT_TRUE(w.send(0x9C));
  w.stop();
  EXPECT_EQ(e->image[0x134], 0x9C);
  w.t += 10000 * US;  // past the write cycle
  w.start();
  EXPECT_TRUE(w.send(0xA2));
  EXPECT_TRUE(w.send(0x34));
  w.start();
  EXPECT_TRUE(w.send(0xA3));
  EXPECT_EQ(w.read(false), 0x9C);
  w.stop();
  EXPECT_EQ(trace(), "S A2+ 34+ 9C+ P S A2+ 34+ S A3+ <9C- P");
  EXPECT_EQ(emulator_timing_violations(e), 0);
}

TEST_F(Eeprom, SequentialReadFollowsTheMastersAcknowledge) {
  e->chip_rollover = true;
  e->image[0x7FE] = 0x01;
  e->image[0x7FF] = 0x02;
  e->image[0x000] = 0x03;
  w.start();
  w.send(0xAE);
  w.send(0xFE);
  w.start();
  w.send(0xAF);
  EXPECT_EQ(w.read(true), 0x01);
  EXPECT_EQ(w.read(true), 0x02);
  // The counter wraps from the end of the memory to address 0.
  EXPECT_EQ(w.read(false), 0x03);
  w.stop();
  EXPECT_EQ(trace(), "S AE+ FE+ S AF+ <01+ <02+ <03- P");
}

// A part without chip rollover (the default) goes round its own block.
TEST_F(Eeprom, ReadRollsOverAsThePartDoes) {
  const struct {
    bool chip;
    std::uint8_t device, word;
    const char *trace;
  } cases[] = {
      {false, 0xA2, 0xFF, "S A2+ FF+ S A3+ <01+ <04- P"},  // 0x1FF, then 0x100
      {true, 0xA2, 0xFF, "S A2+ FF+ S A3+ <01+ <02- P"},   // 0x1FF, then 0x200
      {false, 0xAE, 0xFF, "S AE+ FF+ S AF+ <05+ <06- P"},  // 0x7FF, then 0x700
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.trace);
    e->chip_rollover = c.chip;
    e->image[0x1FF] = 0x01;
    e->image[0x200] = 0x02;
    e->image[0x100] = 0x04;
    e->image[0x7FF] = 0x05;
    e->image[0x700] = 0x06;
    emulator_trace(e, true);
    w.start();
    w.send(c.device);
    w.send(c.word);
    w.start();
    w.send(std::uint8_t(c.device | 1));
    w.read(true);
    w.read(false);
    w.stop();
    EXPECT_EQ(trace(), c.trace);
  }
}

// Each size of page wraps within itself; the write cycle is the part's own.
TEST(EmulatorVariant, OptionsSetThePartOrNameWhatIsWrong) {
  const struct {
    const char *options;
    int ok;
    int page;
    std::int64_t cycle_ns;
    bool chip;
    const char *message;
  } cases[] = {
      {"", 1, 16, 5000000, false, ""},
      {"page=8,cycle=10", 1, 8, 10000000, false, ""},
      {"page=32,cycle=2.5,rollover=chip", 1, 32, 2500000, true, ""},
      {"page=12", 0, 16, 0, false, "emulator option page=12: use 8, 16 or 32"},
      {"cycle=-1", 0, 16, 0, false, "emulator option cycle=-1: use milliseconds, 0 to 100"},
      {"rollover=", 0, 16, 0, false, "emulator option rollover=: use block or chip"},
      {"speed=fast", 0, 16, 0, false,
       "unknown emulator option \"speed\" (use page, cycle, rollover, absent, blocks, noise, flip, nack, vanish, "
       "power-cut, stuck, protect or seed)"},
      {"blocks=9", 0, 16, 0, false, "emulator option blocks=9: use 1 to 8"},
      {"noise=1.5", 0, 16, 0, false, "emulator option noise=1.5: use a chance from 0 to 1"},
      {"flip=0x800", 0, 16, 0, false, "emulator option flip=0x800: use an address from 0 to 0x7FF"},
      {"nack=0", 0, 16, 0, false, "emulator option nack=0: use a byte count from 1"},
      {"vanish=-3", 0, 16, 0, false, "emulator option vanish=-3: use a byte count from 1"},
      {"power-cut=x", 0, 16, 0, false, "emulator option power-cut=x: use a write count from 1"},
      {"stuck=sdb", 0, 16, 0, false, "emulator option stuck=sdb: use sda or scl"},
      {"seed=", 0, 16, 0, false, "emulator option seed=: use a whole number from 0"},
      {"absent=1", 0, 16, 0, false, "emulator option absent takes no value"},
      {"page=8,protect=", 0, 16, 0, false, "emulator option protect takes no value"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.options);
    emulator_variant model;
    char message[160] = "";
    EXPECT_EQ(emulator_parse_variant(c.options, &model, message, sizeof message), c.ok);
    EXPECT_STREQ(message, c.message);
    if (!c.ok) continue;
    EXPECT_EQ(model.page_size, c.page);
    EXPECT_EQ(model.write_cycle_ns, c.cycle_ns);
    EXPECT_EQ(model.chip_rollover, c.chip);
    EXPECT_FALSE(model.has_faults);
  }
}

TEST(EmulatorVariant, FaultOptionsSetTheFaults) {
  emulator_variant v;
  ASSERT_EQ(emulator_parse_variant("absent,blocks=2,noise=0.5,flip=0x7FF,nack=3,vanish=9,power-cut=2,stuck=scl,"
                                   "protect,seed=42,page=8",
                                   &v, nullptr, 0),
            1);
  EXPECT_TRUE(v.has_faults);
  EXPECT_EQ(v.page_size, 8);
  const emulator_faults &f = v.faults;
  EXPECT_TRUE(f.no_device);
  EXPECT_EQ(f.blocks, 2);
  EXPECT_EQ(f.noise, 0.5);
  EXPECT_EQ(f.flip_at.address, 0x7FF);
  EXPECT_EQ(f.flip_mask, 0x01);
  EXPECT_EQ(f.nack_byte, 3);
  EXPECT_EQ(f.vanish_after, 9);
  EXPECT_EQ(f.power_cut, 2);
  EXPECT_EQ(f.stuck, emulator_line::scl);
  EXPECT_TRUE(f.write_protect);
  EXPECT_EQ(f.seed, 42u);
}

TEST_F(Eeprom, PageWriteWrapsWithinItsSixteenBytes) {
  w.start();
  w.send(0xA6);
  w.send(0x0E);
  for (std::uint8_t b : {0x11, 0x22, 0x33}) w.send(b);
  w.stop();
  EXPECT_EQ(e->image[0x30E], 0x11);
  EXPECT_EQ(e->image[0x30F], 0x22);
  EXPECT_EQ(e->image[0x300], 0x33);
  EXPECT_EQ(e->image[0x310], 0xFF);
}

TEST_F(Eeprom, StartBeforeStopAbandonsTheWrite) {
  w.start();
  w.send(0xA6);
  w.send(0x01);
  w.send(0x77);
  w.start();
  EXPECT_TRUE(w.send(0xA6));  // not busy: nothing was written
  w.stop();
  EXPECT_EQ(e->image[0x301], 0x00);
}

TEST_F(Eeprom, NoAcknowledgeDuringTheWriteCycle) {
  w.start();
  w.send(0xA6);
  w.send(0x01);
  w.send(0x77);
  w.stop();
  w.t += 1000 * US;
  w.start();
  EXPECT_FALSE(w.send(0xA6));
  w.stop();
  w.t += 5000 * US;
  w.start();
  EXPECT_TRUE(w.send(0xA6));
  w.stop();
  EXPECT_EQ(trace(), "S A6+ 01+ 77+ P S A6- P S A6+ P");
}

TEST_F(Eeprom, DataLineIsAWiredAnd) {
  w.start();
  for (int i = 7; i >= 0; i--) {
    w.data((0xA6 >> i) & 1);
    w.clock(true);
    w.clock(false);
  }
  w.data(true);  // the master lets go; the EEPROM holds its acknowledge
  EXPECT_FALSE(w.line());
  w.clock(true);
  w.clock(false);
  EXPECT_TRUE(w.line());  // released after the acknowledge clock
  w.data(false);
  EXPECT_FALSE(w.line());
}

TEST_F(Eeprom, OnlyItsOwnDeviceCodeIsAnswered) {
  w.start();
  EXPECT_FALSE(w.send(0x50));
  w.stop();
  w.start();
  EXPECT_TRUE(w.send(0xA0));
  w.stop();
}

// Each case breaks one rule by shortening one step of an otherwise
// well-timed sequence to 1 us (100 ns for the data set-up).
struct timing_case {
  emulator_rule rule;
  void (*run)(wire &w);
};

const timing_case TIMING_CASES[] = {
    {emulator_rule::scl_high,
     [](wire &w) {
       w.clock(false);
       w.clock(true);
       w.clock(false, 1 * US);
     }},
    {emulator_rule::scl_low,
     [](wire &w) {
       w.clock(false);
       w.clock(true, 1 * US);
     }},
    {emulator_rule::start_setup,
     [](wire &w) {
       w.clock(false);
       w.clock(true);
       w.data(false, 1 * US);
     }},
    {emulator_rule::start_hold,
     [](wire &w) {
       w.data(false);
       w.clock(false, 1 * US);
     }},
    {emulator_rule::stop_setup,
     [](wire &w) {
       w.clock(false);
       w.data(false);
       w.clock(true);
       w.data(true, 1 * US);
     }},
    {emulator_rule::bus_free,
     [](wire &w) {
       w.clock(false);
       w.data(false);
       w.clock(true);
       w.data(true);
       w.data(false, 1 * US);
     }},
    {emulator_rule::data_setup,
     [](wire &w) {
       w.clock(false);
       w.data(false);
       w.clock(true, 100);
     }},
};

TEST_F(Eeprom, EachTimingRuleIsCheckedAndCounted) {
  for (const timing_case &c : TIMING_CASES) {
    emulator_reset(e);
    w = wire{e};
    w.put(true, true, 100 * US);
    c.run(w);
    EXPECT_EQ(e->violations[int(c.rule)], 1) << emulator_rule_name(c.rule);
    EXPECT_EQ(emulator_timing_violations(e), 1) << emulator_rule_name(c.rule);
  }
}

TEST(EepromImage, FactoryRadioHasOneHundredBlankChannels) {
  radio_image image = radio_factory_image();
  ASSERT_EQ(image.size(), std::size_t(EEPROM_SIZE));
  const std::vector<std::uint8_t> info = {0xA5, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,
                                          0x07, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
  EXPECT_EQ(radio_image(image.begin() + 0x300, image.begin() + 0x310), info);
  for (int address = 0; address < EEPROM_SIZE; address++) {
    int block = address >> 8, offset = address & 0xFF;
    bool record = block >= 3 && offset >= 0x30 && offset < 0xD0;
    if (address >= 0x300 && address < 0x310) continue;
    EXPECT_EQ(image[address], record ? 0x00 : 0xFF) << std::hex << address;
  }
}

// ---- the image file, through the port table -----------------------------

// The names in directory dir, sorted.
std::vector<std::string> entries_of(const std::string &dir) {
  std::vector<std::string> names;
  for (const auto &entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

class RadioFile : public ::testing::Test {
 protected:
  std::string refusal;  // why the port could not be taken
  // Plugs the radio in as a radio command does; the connection hands in
  // the fresh radio to make when the image is missing.
  std::optional<radio_connection> link;
  bool bytes = false;  // the byte-write protocol
  int begin(const std::string &path) {
    radio_attach(path);
    link.emplace(1, bus_options{bytes, 20}, &refusal);
    return link->taken() ? 1 : 0;
  }
};

TEST_F(RadioFile, MissingImageIsCreatedAsAFactoryFreshRadio) {
  std::string path = radio_path();
  ASSERT_EQ(begin(path), 1);
  // 100 channels, the settings a new table starts with (squelch and monitor
  // keys on, 12.5 kHz step), every record blank, the rest unused.
  radio_image fresh(EEPROM_SIZE, 0xFF);
  radio_poke(fresh, 0x300, {0xA5, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x07, 0x04, 0, 0, 0, 0, 0, 0});
  for (int block = 0; block < 5; ++block) radio_poke(fresh, std::uint16_t(0x330 + 0x100 * block), radio_image(160, 0));
  EXPECT_EQ(radio_read(path), fresh);
  EXPECT_EQ(radio_factory_image(), fresh);
  std::uint8_t info[16] = {};
  EXPECT_EQ(link->block_read(info, 0x300, 16), 1);
  EXPECT_EQ(info[0], 0xA5);
  EXPECT_EQ(info[4], 0x01);
  link.reset();
  EXPECT_TRUE(messages.empty());
}

TEST_F(RadioFile, ImageIsReadAgainAtEveryCommand) {
  radio_image image = radio_factory_image();
  std::string path = radio_create(image);
  ASSERT_EQ(begin(path), 1);
  link.reset();
  radio_poke(image, 0x330, {0x42});
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(image.data()), EEPROM_SIZE);
  radio_connection c1 = radio_connect_on(1);
  ASSERT_TRUE(c1.taken());
  std::uint8_t byte = 0;
  EXPECT_EQ(c1.block_read(&byte, 0x330, 1), 1);
  EXPECT_EQ(byte, 0x42);
  c1.close();
}

struct refusal_case {
  const char *what;
  std::string (*make)();  // the image path to try
  const char *reason;     // the message is the reason, ": " and the path
};

std::string image_of_size(std::size_t size) {
  std::string path = radio_path();
  std::ofstream(path, std::ios::binary) << std::string(size, '\xFF');
  return path;
}

const refusal_case REFUSALS[] = {
    {"short file", [] { return image_of_size(13); }, "Not a 2048-byte EEPROM image"},
    {"one byte too many", [] { return image_of_size(EEPROM_SIZE + 1); }, "Not a 2048-byte EEPROM image"},
    {"empty file", [] { return image_of_size(0); }, "Not a 2048-byte EEPROM image"},
    {"directory", [] { return make_temp_dir(); }, "Not a 2048-byte EEPROM image"},
    // Opened like a file it would wait for a writer for ever.
    {"FIFO",
     [] {
       std::string path = radio_path();
       EXPECT_EQ(mkfifo(path.c_str(), 0644), 0);
       return path;
     },
     "Not a 2048-byte EEPROM image"},
    {"missing folder", [] { return make_temp_dir() + "/gone/radio.eep"; },
     "No such file or directory, new radio image not made"},
};

TEST_F(RadioFile, UnusableImageIsRefusedWithOneMessageAndLeftAlone) {
  for (const refusal_case &c : REFUSALS) {
    SCOPED_TRACE(c.what);
    std::string path = c.make();
    radio_image before = radio_read(path);
    EXPECT_EQ(begin(path), 0);
    EXPECT_TRUE(names_path(refusal, c.reason, path));
    EXPECT_EQ(radio_read(path), before);
    std::uint8_t byte = 0;
    EXPECT_EQ(link->block_read(&byte, 0x300, 1), 0);
  }
  EXPECT_TRUE(messages.empty()) << "shown by the command, not the port layer";
}

// A new image is made under another name and renamed into place only when
// all of it is on the disk: wherever the disk gives up, nothing is left.
TEST_F(RadioFile, NewImageThatCannotBeMadeLeavesNothingBehind) {
  // The file calls of making one: create the new file (the open after the
  // one that found no image to lock), give it its mode, write it, sync it,
  // close it, rename it.
  const struct {
    const char *what;
    file_call call;
    int skip;
  } cases[] = {
      {"create", file_call::open, 1}, {"mode", file_call::fchmod, 0}, {"write", file_call::write, 0},
      {"sync", file_call::fsync, 0},  {"close", file_call::close, 0}, {"rename", file_call::rename_noreplace, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    std::string dir = make_temp_dir();
    std::string path = dir + "/radio.eep";
    file_inject_errors(ENOSPC, 1, c.skip, c.call);
    EXPECT_EQ(begin(path), 0);
    file_inject_errors(0, 0);
    EXPECT_TRUE(names_path(refusal, "No space left on device, new radio image not made", path));
    EXPECT_EQ(entries_of(dir), std::vector<std::string>{});
  }
  // The same directory, the disk well again: the radio is made.
  std::string path = radio_path();
  EXPECT_EQ(begin(path), 1) << refusal;
  link.reset();
  EXPECT_EQ(radio_read(path), radio_factory_image());
  EXPECT_TRUE(messages.empty());
}

// Only its opener knows what a fresh radio holds: without one handed in, or
// when the command makes no radio, a missing image is refused, not made.
TEST_F(RadioFile, MissingImageWithoutAFreshRadioIsRefused) {
  for (bool handed_in : {false, true}) {
    SCOPED_TRACE(handed_in ? "a command that makes no radio" : "no fresh radio");
    std::string path = radio_path();
    emulator_state *radio = radio_attach(path);
    if (handed_in) radio->fresh_image = radio_factory_image();
    radio->create_missing = !handed_in;
    char message[LPT_MESSAGE_SIZE] = "";
    EXPECT_EQ(lpt_begin(lpt_bios_port(1), message, sizeof message), 0);
    EXPECT_TRUE(names_path(message, "No such file or directory", path));
    EXPECT_EQ(radio_read(path), radio_image{});
  }
}

TEST_F(RadioFile, ByteTheFileRefusesIsNotWritten) {
  bytes = true;  // the fault strikes at a byte count of the byte-write protocol
  std::string path = radio_create(radio_factory_image());
  ASSERT_EQ(begin(path), 1);
  emulator_state *radio = lpt_emulator(1);
  file_inject_errors(EIO, 1);  // the disk fails under the write-through
  const std::uint8_t byte = 0x5A;
  EXPECT_EQ(link->block_write(&byte, 0x301, 1), 0);
  EXPECT_EQ(radio->file_errors, 1);
  EXPECT_EQ(radio->image[0x301], 0x00);
  EXPECT_EQ(radio_read(path)[0x301], 0x00);
  // The next byte finds the disk well again.
  EXPECT_EQ(link->block_write(&byte, 0x302, 1), 1);
  EXPECT_EQ(radio_read(path)[0x302], 0x5A);
  link.reset();
  EXPECT_EQ(emulator_timing_violations(radio), 0);
}

TEST_F(RadioFile, RelativeImagePathIsTakenFromTheStartingDirectory) {
  std::string dir = make_temp_dir();
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(dir.c_str()), 0);
  ASSERT_EQ(lpt_configure(1, "emulator:radio.eep"), 1);
  ASSERT_EQ(chdir(cwd), 0);
  char device[256];
  EXPECT_EQ(lpt_device(1, device, sizeof device), lpt_kind::emulator);
  EXPECT_EQ(std::string(device), dir + "/radio.eep");
}

// ---- the faults a device name gives the part ------------------------------

// What a Read or a Write meets on a part with each fault the port's device
// names, within a few seconds of the bus's time however the part fails. A
// Read meets it again in the next command: the counts start with each.
TEST(EmulatorFaults, EachNamedFaultMeetsTheTransferAsItWould) {
  enum class command { read, write };
  const char *const NOT_RESPONDING = "The Unit is Not Responding";
  const struct {
    const char *options;
    command run;
    std::vector<std::string> told;
  } cases[] = {
      {"absent", command::read, {NOT_RESPONDING, NO_ANSWER}},
      {"blocks=3", command::read, {NOT_RESPONDING, NO_ANSWER}},
      {"blocks=4", command::read, {"Read Operation Failed; Channel 21", NO_ANSWER}},
      {"blocks=4", command::write, {"Write Operation Failed; Channel 21", NO_ANSWER}},
      {"noise=1", command::read, {NOT_RESPONDING}},
      {"noise=0,seed=9", command::read, {}},
      {"flip=0x300", command::read, {NOT_RESPONDING}},
      {"flip=0x330", command::write, {"Write Operation Failed; Channel 1"}},
      {"nack=1", command::read, {}},
      {"vanish=40", command::read, {NOT_RESPONDING, NO_ANSWER}},
      {"vanish=600", command::read, {"Read Operation Failed; Channel 23", NO_ANSWER}},
      // A part without power is silent: while its cycle may still run, it is told as busy.
      {"power-cut=3", command::write, {"Write Operation Failed; Channel 1", "the part stays busy: try --byte-write"}},
      {"stuck=sda", command::read, {NOT_RESPONDING}},
      {"stuck=scl", command::write, {NOT_RESPONDING, NO_ANSWER}},
      {"protect", command::read, {}},
      {"protect", command::write, {"Write Operation Failed; Channel 1"}},
  };
  channel_table table;
  for (int n = 1; n <= 40; n++) {
    char line[CHANNEL_LINE_SIZE];
    merge_channel(line, n, "145.0000", 1, "145.6000", 1, 1 + n % 51, 1);
    table.set_line(n, line);
  }
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.options) + (c.run == command::read ? " read" : " write"));
    std::string path = radio_create(radio_factory_image());
    std::string dev = "emulator:" + path + "," + c.options;
    char message[LPT_MESSAGE_SIZE] = "";
    ASSERT_EQ(lpt_configure(1, dev.c_str(), message, sizeof message), 1) << message;
    for (int round = 0; round < (c.run == command::read ? 2 : 1); round++) {
      messages.clear();
      std::int64_t start = monotonic_ns();
      {
        radio_begun begun = radio_begin_on(1, MESSAGE_VIEW, c.run == command::write);
        if (begun.answered && c.run == command::read) read_radio(begun.link, MESSAGE_VIEW);
        if (begun.answered && c.run == command::write)
          write_radio(begun.link, MESSAGE_VIEW, table, {}, write_options{false, true});
      }
      EXPECT_LT(monotonic_ns() - start, std::int64_t(2e9)) << "of bus time";
      EXPECT_EQ(messages, c.told);
    }
  }
}

// The write cycle the power fails in leaves its page holding neither what
// it held nor what was sent, and the part answers nothing after it.
TEST(EmulatorFaults, PowerCutLeavesThePageHalfWritten) {
  std::string path = radio_create(radio_factory_image());
  ASSERT_EQ(lpt_configure(1, ("emulator:" + path + ",power-cut=1").c_str()), 1);
  const std::uint8_t sent[16] = {0x00, 0x12, 0x80, 0xFF, 0x7F, 0x01, 0x40, 0xC0,
                                 0x55, 0xAA, 0x33, 0x11, 0x00, 0x80, 0x7F, 0xFE};
  radio_connection link = radio_connect_on(1);
  EXPECT_EQ(link.block_write(sent, 0x000, 16), 0);
  radio_image now = radio_read(path);
  radio_image before = radio_factory_image();
  for (int i = 0; i < 16; i++) {
    EXPECT_NE(now[std::size_t(i)], before[std::size_t(i)]) << i;
    EXPECT_NE(now[std::size_t(i)], sent[i]) << i;
  }
  std::uint8_t byte = 0;
  EXPECT_EQ(link.block_read(&byte, 0x300, 1), 0);
}

// Noise flips one bit of a byte read now and then, the same bits again for
// the same seed.
TEST(EmulatorFaults, NoiseFlipsOneBitAndRepeatsWithItsSeed) {
  auto read_through = [](const char *options) {
    emulator_variant variant;
    EXPECT_EQ(emulator_parse_variant(options, &variant, nullptr, 0), 1);
    auto e = std::make_unique<emulator_state>();
    std::fill(std::begin(e->image), std::end(e->image), std::uint8_t(0x5A));
    emulator_set_faults(e.get(), variant.faults);
    emulator_bus_start(e.get());
    EXPECT_TRUE(emulator_bus_send(e.get(), 0xA0));
    EXPECT_TRUE(emulator_bus_send(e.get(), 0x00));
    emulator_bus_start(e.get());
    EXPECT_TRUE(emulator_bus_send(e.get(), 0xA1));
    std::vector<std::uint8_t> got;
    for (int i = 0; i < 256; i++) got.push_back(emulator_bus_receive(e.get(), i + 1 < 256));
    emulator_bus_stop(e.get());
    return got;
  };
  std::vector<std::uint8_t> first = read_through("noise=0.25,seed=7");
  EXPECT_EQ(read_through("noise=0.25,seed=7"), first);
  EXPECT_NE(read_through("noise=0.25,seed=8"), first);
  int flipped = 0;
  for (std::uint8_t b : first) {
    int bits = __builtin_popcount(unsigned(b ^ 0x5A));
    EXPECT_LE(bits, 1);
    flipped += bits;
  }
  EXPECT_GT(flipped, 256 / 8);
  EXPECT_LT(flipped, 256 / 2);
}

}  // namespace
