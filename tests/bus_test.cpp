// The byte-write protocol (--byte-write) against the emulated radio's bus
// monitor: every START, STOP, byte and acknowledge the block operations put
// on the wire, on a part whose reads go on across its blocks.
//
// Trace notation: S START, P STOP, "A6+" a byte from the master that the
// EEPROM acknowledged, "A6-" one it did not, "<12+" a byte from the EEPROM.
// A byte read ends with '+' because STOP pulls the data line low before
// raising the clock, which the EEPROM sees as the master's acknowledge.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/emulator.h"
#include "platform/i2c_bits.h"
#include "platform/lpt.h"
#include "radio/bus.h"
#include "radio/calibration.h"
#include "radio/link.h"
#include "support/messages.h"
#include "support/radio.h"

namespace {

class Bus : public ::testing::Test {
 protected:
  std::string path;
  emulator_state *radio = nullptr;
  radio_image image = radio_factory_image();
  std::optional<radio_connection> link;

  void SetUp() override {
    radio_poke(image, 0x0FF, {0x12, 0x34});
    radio_poke(image, 0x7FF, {0x56});
    path = radio_create(image);
    radio = radio_attach(path);
    ASSERT_NE(radio, nullptr);
    radio->chip_rollover = true;
    link.emplace(1, bus_options{true, 20});
    ASSERT_TRUE(link->taken());
    emulator_trace(radio, true);
  }
  void TearDown() override {
    link.reset();
    EXPECT_EQ(emulator_timing_violations(radio), 0);
    EXPECT_TRUE(messages.empty()) << messages.front();
  }
  std::string trace() const { return emulator_trace_text(radio); }
  void faults(const emulator_faults &f) { emulator_set_faults(radio, f); }
  int block_read(std::uint8_t *buf, std::uint16_t addr, int len) { return link->block_read(buf, addr, len); }
  int block_write(const std::uint8_t *buf, std::uint16_t addr, int len) { return link->block_write(buf, addr, len); }
  int sequential_read(std::uint8_t *buf, std::uint16_t addr, int len) { return link->sequential_read(buf, addr, len); }
  i2c_bit_adapter &bits() { return static_cast<i2c_bit_adapter &>(link->adapter()); }
};

struct read_case {
  std::uint16_t addr;
  std::uint8_t value;
  const char *trace;
};

TEST_F(Bus, ReadsOneByteWithItsOwnRandomRead) {
  const read_case cases[] = {
      {0x300, 0xA5, "S A6+ P S A6+ 00+ S A7+ <A5+ P"}, {0x0FF, 0x12, "S A0+ P S A0+ FF+ S A1+ <12+ P"},
      {0x100, 0x34, "S A2+ P S A2+ 00+ S A3+ <34+ P"}, {0x7FF, 0x56, "S AE+ P S AE+ FF+ S AF+ <56+ P"},
      {0x8FF, 0x12, "S A0+ P S A0+ FF+ S A1+ <12+ P"},  // bits above 10 play no part
  };
  for (const read_case &c : cases) {
    emulator_trace(radio, true);
    std::uint8_t byte = 0;
    EXPECT_EQ(block_read(&byte, c.addr, 1), 1) << std::hex << c.addr;
    EXPECT_EQ(byte, c.value) << std::hex << c.addr;
    EXPECT_EQ(trace(), c.trace) << std::hex << c.addr;
  }
}

TEST_F(Bus, ReadCrossesTheBlockBoundary) {
  std::uint8_t buf[2] = {};
  EXPECT_EQ(block_read(buf, 0x0FF, 2), 1);
  EXPECT_EQ(buf[0], 0x12);
  EXPECT_EQ(buf[1], 0x34);
  EXPECT_EQ(trace(), "S A0+ P S A0+ FF+ S A1+ <12+ P S A2+ 00+ S A3+ <34+ P");
}

TEST_F(Bus, ReadOfNothingStillSendsThePreamble) {
  std::uint8_t byte = 0x77;
  EXPECT_EQ(block_read(&byte, 0x300, 0), 1);
  EXPECT_EQ(byte, 0x77);
  EXPECT_EQ(trace(), "S A6+ P");
}

// One address, then byte after byte: the EEPROM's counter crosses the
// blocks (0x7FF rolls over to 0x000), we acknowledge every byte but the last.
TEST_F(Bus, SequentialReadTakesByteAfterByteFromOneAddress) {
  std::uint8_t buf[3] = {};
  EXPECT_EQ(sequential_read(buf, 0x0FF, 2), 1);
  EXPECT_EQ(buf[0], 0x12);
  EXPECT_EQ(buf[1], 0x34);
  EXPECT_EQ(trace(), "S A0+ FF+ S A1+ <12+ <34- P");
  emulator_trace(radio, true);
  EXPECT_EQ(sequential_read(buf, 0x7FF, 2), 1);
  EXPECT_EQ(buf[0], 0x56);
  EXPECT_EQ(buf[1], image[0x000]);
  EXPECT_EQ(trace(), "S AE+ FF+ S AF+ <56+ <FF- P");
}

TEST_F(Bus, SequentialReadWithoutADeviceFailsAtItsAddress) {
  emulator_faults f;
  f.no_device = true;
  faults(f);
  std::uint8_t buf[4] = {};
  EXPECT_EQ(sequential_read(buf, 0x300, 4), 0);
  EXPECT_EQ(trace(), "S A6-");
}

TEST_F(Bus, WriteOfNothingTouchesNoLine) {
  long writes = radio->register_writes;
  std::uint8_t byte = 0x77;
  EXPECT_EQ(block_write(&byte, 0x300, 0), 1);
  EXPECT_EQ(trace(), "");
  EXPECT_EQ(radio->register_writes, writes);
}

TEST_F(Bus, WriteIsAByteWriteThenAReadBack) {
  const std::uint8_t byte = 0x5A;
  EXPECT_EQ(block_write(&byte, 0x301, 1), 1);
  EXPECT_EQ(trace(), "S A6+ 01+ 5A+ P S A6+ 01+ S A7+ <5A+ P");
  // Written through to the image file before the command ends.
  EXPECT_EQ(radio_read(path)[0x301], 0x5A);
}

TEST_F(Bus, WriteCrossesTheBlockBoundary) {
  const std::uint8_t bytes[2] = {0xC3, 0x3C};
  EXPECT_EQ(block_write(bytes, 0x0FF, 2), 1);
  EXPECT_EQ(trace(),
            "S A0+ FF+ C3+ P S A0+ FF+ S A1+ <C3+ P "
            "S A2+ 00+ 3C+ P S A2+ 00+ S A3+ <3C+ P");
  radio_image now = radio_read(path);
  EXPECT_EQ(now[0x0FF], 0xC3);
  EXPECT_EQ(now[0x100], 0x3C);
}

TEST_F(Bus, MissingAcknowledgeOnTheSecondByteLeavesTheFirstWrittenAndNoStop) {
  // Per byte the EEPROM takes six: three for the write, three for the read-back.
  emulator_faults f;
  f.nack_byte = 9;
  faults(f);
  const std::uint8_t bytes[2] = {0x11, 0x22};
  EXPECT_EQ(block_write(bytes, 0x300, 2), 0);
  EXPECT_EQ(trace(), "S A6+ 00+ 11+ P S A6+ 00+ S A7+ <11+ P S A6+ 01+ 22-");
  radio_image now = radio_read(path);
  EXPECT_EQ(now[0x300], 0x11);
  EXPECT_EQ(now[0x301], image[0x301]);
}

TEST_F(Bus, DifferingReadBackFailsThoughEveryAcknowledgeCame) {
  emulator_faults f;
  f.flip_read = 1;
  f.flip_mask = 0x01;
  faults(f);
  const std::uint8_t byte = 0x5A;
  EXPECT_EQ(block_write(&byte, 0x301, 1), 0);
  EXPECT_EQ(trace(), "S A6+ 01+ 5A+ P S A6+ 01+ S A7+ <5B+ P");
}

TEST_F(Bus, FailedReadSendsNoStopAndTheNextStartsCleanly) {
  emulator_faults f;
  f.nack_byte = 3;  // preamble address, address, word address
  faults(f);
  std::uint8_t byte = 0;
  EXPECT_EQ(block_read(&byte, 0x300, 1), 0);
  EXPECT_EQ(trace(), "S A6+ P S A6+ 00-");
  emulator_trace(radio, true);
  EXPECT_EQ(block_read(&byte, 0x300, 1), 1);
  EXPECT_EQ(byte, 0xA5);
  EXPECT_EQ(trace(), "S A6+ P S A6+ 00+ S A7+ <A5+ P");
}

// The master releases the data line for every acknowledge clock, so a
// missing radio shows at the first address byte even though 0xA6 ends in a
// 0 bit.
TEST_F(Bus, MissingRadioIsSeenAtTheFirstAddressByte) {
  emulator_faults f;
  f.no_device = true;
  faults(f);
  std::uint8_t byte = 0;
  EXPECT_EQ(block_read(&byte, 0x300, 1), 0);
  EXPECT_EQ(trace(), "S A6- P S A6-");
  emulator_trace(radio, true);
  EXPECT_EQ(block_write(&byte, 0x300, 1), 0);
  EXPECT_EQ(trace(), "S A6-");
}

TEST_F(Bus, AcknowledgeClockReadsTheLineAsTheEepromLeftIt) {
  struct ack_case {
    std::uint8_t byte;
    bool device;
    int ack;
  };
  const ack_case cases[] = {{0xA6, false, 0}, {0xA7, false, 0}, {0xA6, true, 1}, {0x50, true, 0}};
  for (const ack_case &c : cases) {
    emulator_faults f;
    f.no_device = !c.device;
    faults(f);
    bits().start();
    bits().send_byte(c.byte);
    EXPECT_EQ(bits().isack(), c.ack) << std::hex << int(c.byte) << " device " << c.device;
    bits().stop();
  }
}

TEST_F(Bus, VanishedRadioFailsTheTransferAndStaysAway) {
  emulator_faults f;
  f.vanish_byte = 5;  // preamble, then the second byte's address byte
  faults(f);
  std::uint8_t buf[2] = {};
  EXPECT_EQ(block_read(buf, 0x300, 2), 0);
  EXPECT_EQ(trace(), "S A6+ P S A6+ 00+ S A7+ <A5+ P S A6-");
  emulator_trace(radio, true);
  EXPECT_EQ(block_read(buf, 0x300, 1), 0);
  EXPECT_EQ(trace(), "S A6- P S A6-");
}

// A port that fails under a byte (the cable pulled) floats the bus high:
// what comes off it is no data, and the block stops at that byte.
TEST_F(Bus, PortFailingUnderAByteStopsTheBlockThere) {
  emulator_faults f;
  f.port_error_byte = 4;  // the read form of the first byte's address
  faults(f);
  std::uint8_t buf[2] = {};
  EXPECT_EQ(block_read(buf, 0x300, 2), 0);
  EXPECT_FALSE(lpt_ready(lpt_bios_port(1)));
  // Its acknowledge clock never reached the wire; nothing came after.
  EXPECT_EQ(trace(), "S A6+ P S A6+ 00+ S");
  long writes = radio->register_writes;
  const std::uint8_t byte = 0x5A;
  EXPECT_EQ(block_write(&byte, 0x301, 1), 0);
  EXPECT_EQ(radio->register_writes, writes);
  char message[LPT_MESSAGE_SIZE];
  EXPECT_TRUE(lpt_failure(message, sizeof message));
}

TEST_F(Bus, WriteProtectedRadioFailsAtTheReadBack) {
  emulator_faults f;
  f.write_protect = true;
  faults(f);
  const std::uint8_t byte = 0x5A;
  EXPECT_EQ(block_write(&byte, 0x301, 1), 0);
  EXPECT_EQ(trace(), "S A6+ 01+ 5A+ P S A6+ 01+ S A7+ <00+ P");
  EXPECT_EQ(radio_read(path), image);
}

TEST_F(Bus, AbsentOrUntakenPortIsNeverDriven) {
  ASSERT_EQ(lpt_configure(2, "none"), 1);
  link.reset();
  long writes = radio->register_writes;
  std::string refusal = "?";
  radio_connection absent(2, {true, 20}, &refusal);
  EXPECT_FALSE(absent.taken());
  EXPECT_EQ(refusal, "");  // silently: the caller reports the unit
  std::uint8_t byte = 0;
  EXPECT_EQ(absent.block_read(&byte, 0x300, 1), 0);
  EXPECT_EQ(absent.block_write(&byte, 0x300, 1), 0);
  // LPT1 exists but the command has not taken it.
  mzt4_lines lines(lpt_bios_port(1), 20);
  i2c_bit_adapter bits(lines);
  eeprom_driver untaken(bits);
  EXPECT_EQ(untaken.random_read(&byte, 0x300, 1), 0);
  EXPECT_EQ(radio->register_writes, writes);
  EXPECT_EQ(trace(), "");
}

TEST_F(Bus, DataLinesTwoToSevenKeepTheirLevel) {
  std::uint16_t base = lpt_bios_port(1);
  lpt_outp(base, 0xA8);  // both bus lines high, some other lines set
  std::uint8_t byte = 0;
  EXPECT_EQ(block_read(&byte, 0x300, 1), 1);
  EXPECT_EQ(lpt_inp(base) & 0xFC, 0xA8);
  EXPECT_EQ(block_write(&byte, 0x300, 1), 1);
  EXPECT_EQ(lpt_inp(base) & 0xFC, 0xA8);
}

// The writer's wiring with another pace, to see that the emulated radio's
// timing rules still hold the bus to its minimum on the virtual clock.
struct paced_lines final : i2c_lines {
  mzt4_lines wires{lpt_bios_port(1), 20};
  std::int64_t half_ns = 0;
  void set_clock(bool high) override { wires.set_clock(high); }
  void set_data(bool high) override { wires.set_data(high); }
  bool data() override { return wires.data(); }
  void half_period() override { clock_spin_ns(half_ns); }
  bool ready() override { return wires.ready(); }
  bool failure(char *message, std::size_t size) override { return wires.failure(message, size); }
};

TEST(BusPace, TooFastABusIsCountedThoughEveryByteComes) {
  const struct {
    std::int64_t half_ns;
    bool too_fast;
  } cases[] = {{0, true}, {4000, true}, {5000, false}};
  std::string path = radio_create(radio_factory_image());
  for (const auto &c : cases) {
    emulator_state *radio = radio_attach(path);
    ASSERT_NE(radio, nullptr);
    lpt_claim claim(lpt_bios_port(1), nullptr, 0);
    ASSERT_TRUE(claim.taken());
    paced_lines lines;
    lines.half_ns = c.half_ns;
    i2c_bit_adapter adapter(lines);
    eeprom_driver paced(adapter);
    std::uint8_t byte = 0x5A;
    EXPECT_EQ(paced.byte_write(&byte, 0x301, 1), 1) << c.half_ns;
    EXPECT_EQ(paced.random_read(&byte, 0x300, 1), 1) << c.half_ns;
    EXPECT_EQ(byte, 0xA5) << c.half_ns;
    EXPECT_EQ(emulator_timing_violations(radio) > 0, c.too_fast) << c.half_ns;
  }
}

// Lower bounds only: a busy machine may stretch a delay, never shorten it.
TEST(BusDelay, EveryCountEndsAndNoneIsShorterThanAHalfPeriod) {
  const std::uint32_t calibrations[] = {0, 1, 20, 40000, 0xFFFFFFFFu};
  for (std::uint32_t calibration : calibrations) {
    const std::uint32_t counts[] = {0, calibration, 0xFFFFFFFFu};
    for (std::uint32_t count : counts) {
      std::int64_t begin = monotonic_ns();
      delay1(count, calibration);
      EXPECT_GE(monotonic_ns() - begin, 5000) << calibration << " " << count;
    }
  }
  std::int64_t begin = monotonic_ns();
  delay1(3 * 20, 20);
  EXPECT_GE(monotonic_ns() - begin, 15000);
}

}  // namespace
