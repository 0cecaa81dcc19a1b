// The port table: command-line devices, the default ports, and what the
// user is told when a real port cannot be taken.
#include "platform/lpt.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/i2c_bits.h"
#include "platform/message.h"
#include "radio/bus.h"
#include "support/messages.h"
#include "support/radio.h"
#include "support/support.h"

namespace {

class Lpt : public ::testing::Test {
 protected:
  void SetUp() override { messages.clear(); }
  void TearDown() override { lpt_end(); }
};

struct configure_case {
  int lpt;
  const char *dev;
  int ok;
  lpt_kind kind;
  const char *device;  // what the table keeps
};

TEST_F(Lpt, CommandLineDevicesFillTheTable) {
  const configure_case cases[] = {
      {1, "/dev/parport0", 1, lpt_kind::ppdev, "/dev/parport0"},
      {2, "emulator:/tmp/x/radio.eep", 1, lpt_kind::emulator, "/tmp/x/radio.eep"},
      {3, "none", 1, lpt_kind::absent, ""},
      {1, "/dev/usb/lp0", 1, lpt_kind::ppdev, "/dev/usb/lp0"},  // refused when taken
  };
  for (const configure_case &c : cases) {
    char message[160] = "";
    EXPECT_EQ(lpt_configure(c.lpt, c.dev, message, sizeof message), c.ok) << c.dev;
    char device[256] = "?";
    EXPECT_EQ(lpt_device(c.lpt, device, sizeof device), c.kind) << c.dev;
    EXPECT_STREQ(device, c.device);
  }
  EXPECT_EQ(lpt_bios_port(1), 0x378);
  EXPECT_EQ(lpt_bios_port(2), 0x278);
  EXPECT_EQ(lpt_bios_port(3), 0);
  EXPECT_NE(lpt_emulator(2), nullptr);
  EXPECT_EQ(lpt_emulator(1), nullptr);
}

TEST_F(Lpt, UnknownFormsAreRefusedWithAMessage) {
  struct bad_case {
    int lpt;
    const char *dev;
    const char *says;
  };
  const bad_case cases[] = {
      {1, "", "unknown device"},          {1, "parport0", "unknown device \"parport0\""},
      {2, "emulator:", "unknown device"}, {3, "lpt1", "unknown device"},
      {0, "none", "only LPT1 to LPT3"},   {4, "none", "only LPT1 to LPT3"},
  };
  ASSERT_EQ(lpt_configure(1, "none"), 1);
  for (const bad_case &c : cases) {
    char message[160] = "";
    EXPECT_EQ(lpt_configure(c.lpt, c.dev, message, sizeof message), 0) << c.dev;
    EXPECT_NE(std::string(message).find(c.says), std::string::npos) << message;
  }
  EXPECT_EQ(lpt_device(1), lpt_kind::absent);  // a refused form changes nothing
  EXPECT_EQ(lpt_configure(1, "bogus"), 0);     // no buffer: just the result
}

TEST_F(Lpt, UnconfiguredPortIsTheParportDeviceWhenItExists) {
  struct stat st;
  for (int lpt = 1; lpt <= LPT_COUNT; lpt++) {
    std::string node = "/dev/parport" + std::to_string(lpt - 1);
    bool exists = stat(node.c_str(), &st) == 0;
    char device[256];
    EXPECT_EQ(lpt_device(lpt, device, sizeof device), exists ? lpt_kind::ppdev : lpt_kind::absent);
    EXPECT_EQ(std::string(device), exists ? node : "");
    EXPECT_EQ(lpt_bios_port(lpt) != 0, exists);
  }
}

// Devices that are not ppdev ports are named and refused before anything
// is opened; the caller gets the message to show, and the transfer then
// fails without a bus step.
TEST_F(Lpt, DeviceThatIsNoPpdevPortIsRefusedByName) {
  std::string file = make_temp_dir() + "/lp0";
  std::ofstream(file) << "print data";
  struct refusal {
    std::string dev;
    const char *says;
  };
  const refusal cases[] = {
      {file, "Not a ppdev port, cannot drive single lines"},
      {"/dev/null", "Not a ppdev port, cannot drive single lines"},
      {"/dev/parport7", "No such device (load ppdev: modprobe ppdev)"},
  };
  for (const refusal &c : cases) {
    ASSERT_EQ(lpt_configure(1, c.dev.c_str()), 1);
    char message[LPT_MESSAGE_SIZE] = "?";
    EXPECT_EQ(lpt_begin(lpt_bios_port(1), message, sizeof message), 0) << c.dev;
    EXPECT_TRUE(names_path(message, c.says, c.dev));
    EXPECT_FALSE(lpt_ready(lpt_bios_port(1)));
  }
  // An absent port is refused without a word: the caller names it.
  ASSERT_EQ(lpt_configure(1, "none"), 1);
  char message[LPT_MESSAGE_SIZE] = "?";
  EXPECT_EQ(lpt_begin(0x378, message, sizeof message), 0);
  EXPECT_STREQ(message, "");
  EXPECT_TRUE(messages.empty()) << "the port layer shows nothing itself: " << messages.front();
}

// A port the table has nothing for is named before the radio is reported
// silent, with the way to give it a device.
TEST_F(Lpt, AbsentPortIsNamedWithTheWayToGiveItADevice) {
  ASSERT_EQ(lpt_configure(2, "none"), 1);
  struct absent_case {
    int lpt;
    const char *text;
  };
  const absent_case cases[] = {
      {2, "LPT2 is set to none: start radioprog with --lpt2=DEV"},
      {0, "No printer port selected (LPT1 to LPT3)"},
      {4, "No printer port selected (LPT1 to LPT3)"},
  };
  for (const absent_case &c : cases) {
    char message[160];
    lpt_absent_message(c.lpt, message, sizeof message);
    EXPECT_STREQ(message, c.text);
  }
  // An unconfigured port is absent when its parport device is missing.
  struct stat st;
  if (stat("/dev/parport2", &st) != 0) {
    char message[160];
    lpt_absent_message(3, message, sizeof message);
    EXPECT_STREQ(message, "LPT3: no /dev/parport2 (load ppdev, or start with --lpt3=DEV)");
    EXPECT_LE(std::strlen(message), 68u);  // what the error panel shows of a line
  }
  // Another program names its own way of giving the port a device.
  lpt_set_port_option("radioctl", "--port=DEV");
  char message[160];
  lpt_absent_message(2, message, sizeof message);
  EXPECT_STREQ(message, "LPT2 is set to none: start radioctl with --port=DEV");
  lpt_set_port_option("radioprog", nullptr);
  lpt_absent_message(2, message, sizeof message);
  EXPECT_STREQ(message, "LPT2 is set to none: start radioprog with --lpt2=DEV");
}

TEST(PpdevMessage, NamesTheDeviceAndTheUsualMend) {
  struct text_case {
    ppdev_step step;
    int err;
    const char *text;
  };
  const text_case cases[] = {
      {ppdev_step::open, EACCES, "No permission (join group lp and log in again): /dev/parport0"},
      {ppdev_step::open, ENOENT, "No such device (load ppdev: modprobe ppdev): /dev/parport0"},
      {ppdev_step::open, ENXIO, "No port behind it (load parport_pc and ppdev): /dev/parport0"},
      {ppdev_step::claim, ENXIO, "Busy: held by another program or by lp (rmmod lp): /dev/parport0"},
      {ppdev_step::claim, EBUSY, "Busy: held by another program or by lp (rmmod lp): /dev/parport0"},
      {ppdev_step::claim, ENOTTY, "Not a ppdev port, cannot drive single lines: /dev/parport0"},
      {ppdev_step::transfer, EIO, "Stopped answering (Input/output error): /dev/parport0"},
      {ppdev_step::open, EIO, "Input/output error: /dev/parport0"},
  };
  for (const text_case &c : cases) {
    char message[160];
    ppdev_message(message, sizeof message, "/dev/parport0", c.step, c.err);
    EXPECT_STREQ(message, c.text);
  }
  // However long the device path, the reason stays whole and the line fits
  // the error panel: the path gives up its left end.
  const std::string deep = "/dev/" + std::string(80, 'x') + "/parport0";
  for (const text_case &c : cases) {
    char message[160];
    ppdev_message(message, sizeof message, deep.c_str(), c.step, c.err);
    std::string text = message;
    std::string reason = std::string(c.text).substr(0, std::string(c.text).rfind(": /dev/parport0"));
    EXPECT_EQ(text.rfind(reason + ": ...", 0), 0u) << text;
    EXPECT_EQ(text.size(), MESSAGE_COLUMNS) << text;
    EXPECT_EQ(text.substr(text.size() - 9), "/parport0");
  }
  char message[160];
  ppdev_message(message, sizeof message, "/dev/parport1", ppdev_step::open, EACCES, "plugdev");
  EXPECT_STREQ(message, "No permission (join group plugdev and log in again): /dev/parport1");
}

TEST_F(Lpt, EmulatedPortIsTakenAndGivenBack) {
  std::string path = radio_create(radio_factory_image());
  emulator_state *radio = radio_attach(path, 2);
  ASSERT_NE(radio, nullptr);
  std::uint16_t base = lpt_bios_port(2);
  EXPECT_FALSE(lpt_ready(base));
  EXPECT_EQ(lpt_inp(base + 1), 0xFF);  // nothing taken: the bus floats
  ASSERT_EQ(lpt_begin(base), 1);
  EXPECT_TRUE(lpt_ready(base));
  EXPECT_FALSE(lpt_ready(lpt_bios_port(1)));
  EXPECT_GE(radio->fd, 0);
  lpt_outp(base, 0x03);  // both lines low
  EXPECT_EQ(lpt_inp(base), 0x03);
  EXPECT_EQ(lpt_inp(base + 1) & 0x80, 0);
  lpt_end();
  EXPECT_LT(radio->fd, 0);
  EXPECT_FALSE(lpt_ready(base));
  EXPECT_TRUE(messages.empty());
}

// A command's claim gives the port back however the command leaves its
// scope, a thrown error too; a claim that a later taking superseded leaves
// that one alone.
TEST_F(Lpt, ClaimGivesThePortBackOnEveryPath) {
  ASSERT_NE(radio_attach(radio_create(radio_factory_image()), 1), nullptr);
  std::uint16_t base = lpt_bios_port(1);
  try {
    lpt_claim claim(base, nullptr, 0);
    ASSERT_TRUE(claim.taken());
    EXPECT_TRUE(lpt_ready(base));
    throw std::runtime_error("the command failed half way");
  } catch (const std::runtime_error &) {
  }
  EXPECT_FALSE(lpt_ready(base));
  lpt_claim first(base, nullptr, 0);
  lpt_claim second(base, nullptr, 0);
  ASSERT_TRUE(second.taken());
  first.release();
  EXPECT_TRUE(lpt_ready(base));
  lpt_claim moved = std::move(second);
  EXPECT_TRUE(lpt_ready(base));
  moved.release();
  EXPECT_FALSE(lpt_ready(base));
}

// A port whose driver refuses a register in mid-command stays failed until
// the command gives it back, and says why only when asked.
TEST_F(Lpt, PortRefusingARegisterFailsForTheRestOfTheCommand) {
  std::string path = radio_create(radio_factory_image());
  emulator_state *radio = radio_attach(path, 2);
  ASSERT_NE(radio, nullptr);
  std::uint16_t base = lpt_bios_port(2);
  ASSERT_EQ(lpt_begin(base), 1);
  emulator_faults f;
  f.port_error_byte = 1;
  emulator_set_faults(radio, f);
  char message[LPT_MESSAGE_SIZE] = "?";
  mzt4_lines lines(base, 0);
  i2c_bit_adapter bus(lines);
  bus.start();
  bus.send_byte(0xA0);
  EXPECT_TRUE(lpt_ready(base));
  EXPECT_FALSE(lpt_failure(message, sizeof message));
  long writes = radio->register_writes;
  EXPECT_EQ(bus.isack(), 0);  // its first register read is refused
  EXPECT_FALSE(lpt_ready(base));
  lpt_outp(base, 0x00);
  EXPECT_EQ(lpt_inp(base), 0xFF);
  EXPECT_EQ(radio->register_writes, writes);
  ASSERT_TRUE(lpt_failure(message, sizeof message));
  EXPECT_TRUE(names_path(message, "Stopped answering (Input/output error)", path));
  EXPECT_TRUE(messages.empty()) << "the port layer shows nothing itself: " << messages.front();
  lpt_end();
  EXPECT_FALSE(lpt_failure(message, sizeof message));
}

}  // namespace
