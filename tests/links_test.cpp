// The port kinds that make the bus themselves, end to end through their
// real code: an I2C adapter through i2c-dev (a model of the kernel's driver
// behind its system calls) and the CH341A (a model of the chip and the USB
// stack behind the libusb calls), each with the radio's EEPROM on its bus.
// Read, Write, Information, backup and restore, and what goes wrong.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <libusb.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "models/ch341_model.h"
#include "models/i2cdev_model.h"
#include "platform/lpt.h"
#include "platform/port_list.h"
#include "radio/bus.h"
#include "radio/calibration.h"
#include "radio/channel.h"
#include "radio/channel_file.h"
#include "radio/port_config.h"
#include "radioctl/radioctl.h"
#include "radioprog/document.h"
#include "radioprog/eeprom.h"
#include "radioprog/main.h"
#include "radioprog/menu.h"
#include "stdpanel/stdpanel.h"
#include "support/messages.h"
#include "support/radio.h"
#include "support/reset.h"
#include "support/run.h"
#include "support/screen.h"
#include "support/small_radio.h"
#include "support/support.h"
#include "support/waiting.h"
#include "tuix/tuix.h"

namespace {

const char NOT_RESPONDING[] = "The Unit is Not Responding";
enum class link { i2c, ch341 };

// ----- radios and channels ----------------------------------------------------------

// The OK button of Information waits for its key; what it showed is kept.
std::string shown_capacity;
void information_acknowledged() {
  shown_capacity.clear();
  when_waiting([] {
    shown_capacity = screen_text(9, 23, 30);
    queue_keys({KEY_ENTER});
  });
  information();
  forget_waiting_checks();
}

// ----- the fixture ------------------------------------------------------------------

const char *device_of(link kind) { return kind == link::i2c ? "i2c:/dev/i2c-1" : "ch341a"; }

struct Links : ScreenTest, ::testing::WithParamInterface<link> {
  i2cdev_model adapter;
  ch341_model programmer;
  std::string path;
  int speed_left = CH341_100_KHZ;  // the speed code the programmer is left at

  void SetUp() override {
    ScreenTest::SetUp();
    set_error_panel_hook(keep_message);
    delay_time = 1;
    use_models();
    ASSERT_EQ(lpt_configure(1, device_of(GetParam())), 1);
    printer_port = 1;
    plug(small_radio());
    new_channel_list();
    // Every record sent and nothing read first, as --no-backup --full-write.
    backup_before_write = false;
    full_write = true;
  }
  void TearDown() override {
    // However the command ended, the device was given back whole.
    EXPECT_EQ(adapter.fd, -1);
    EXPECT_EQ(adapter.opens, adapter.closes);
    EXPECT_EQ(adapter.bad_requests, 0);
    EXPECT_EQ(programmer.contexts, 0);
    EXPECT_EQ(programmer.lists, 0);
    EXPECT_EQ(programmer.handles, 0);
    EXPECT_EQ(programmer.closed_claimed, 0);
    EXPECT_FALSE(programmer.claimed);
    EXPECT_FALSE(programmer.driver_detached);
    EXPECT_EQ(programmer.malformed, 0);
    EXPECT_EQ(programmer.acknowledged_unchecked, 0);
    EXPECT_TRUE(programmer.packets == 0 || programmer.speed == speed_left);
    emulator_reset(&adapter.part);
    emulator_reset(&programmer.part);
    i2cdev_model_use(nullptr);
    ch341_model_use(nullptr);
    radio_system = &SYSTEM_PORTS;
    bus_speed_khz = STANDARD_KHZ;
    set_error_panel_hook(nullptr);
    ScreenTest::TearDown();
  }
  // The machine with the models behind its I2C adapters and USB.
  port_system models = {SYSTEM_PORTS.ppdev, &I2CDEV_MODEL_CALLS, &CH341_MODEL_CALLS, "/dev", "/sys"};
  void use_models() {
    i2cdev_model_use(&adapter);
    ch341_model_use(&programmer);
    radio_system = &models;
  }
  emulator_state &part() { return GetParam() == link::i2c ? adapter.part : programmer.part; }
  void plug(const radio_image &image) {
    path = radio_create(image);
    char message[LPT_MESSAGE_SIZE] = "";
    ASSERT_EQ(emulator_attach(&part(), path.c_str(), message, sizeof message), 1) << message;
  }
  // radioctl's main in a child, with the models behind the port as here.
  run_result radioctl(std::vector<std::string> args) {
    return run_in_child(
        [&] {
          reset_modules();
          use_models();
          args.insert(args.begin(), "radioctl");
          std::vector<char *> argv;
          for (std::string &a : args) argv.push_back(a.data());
          argv.push_back(nullptr);
          return radioctl_main(int(args.size()), argv.data(), models);
        },
        make_temp_dir());
  }
  std::string port() const { return std::string("--port=") + device_of(GetParam()); }
  // The part's own view of the bus while body runs on a taken port.
  std::string traced(void (*body)(radio_connection &link)) {
    radio_connection link = radio_connect();
    EXPECT_TRUE(link.taken());
    emulator_trace(&part(), true);
    body(link);
    std::string trace = emulator_trace_text(&part());
    emulator_trace(&part(), false);
    return trace;
  }
  static std::uint16_t port_of_table() { return lpt_bios_port(1); }
};

std::string kind_name(const ::testing::TestParamInfo<link> &info) {
  return info.param == link::i2c ? "I2cDev" : "Ch341a";
}

INSTANTIATE_TEST_SUITE_P(Kinds, Links, ::testing::Values(link::i2c, link::ch341), kind_name);

// ----- the radio commands -----------------------------------------------------------

TEST_P(Links, ReadTakesTheRadiosChannels) {
  radio_image image = small_radio();
  for (int n : {1, 3}) radio_poke(image, calc_addr(n - 1), record_of(n));
  plug(image);
  is_saved = 1;

  read_all();

  EXPECT_TRUE(messages.empty()) << messages.front();
  EXPECT_TRUE(table_holds({1, 3}));
  EXPECT_EQ(max_channel, SMALL_CAPACITY + 1);
  EXPECT_EQ(radio_read(path), image);
}

TEST_P(Links, WriteProgramsTheRadioAPageAtATime) {
  for (int n : {2, 4}) store_channel_line(n, sample_line(n).c_str(), "TEST", 1);
  radio_image want = small_radio();
  use_settings({0, false, 0, 2, false, true, true});  // what the factory block holds already
  for (int n : {2, 4}) radio_poke(want, calc_addr(n - 1), record_of(n));

  write_all();

  EXPECT_TRUE(messages.empty()) << messages.front();
  EXPECT_EQ(radio_read(path), want);
  EXPECT_EQ(bus_page_size(), 16);
}

// Each protocol and each part of the family, through the same kind.
TEST_P(Links, WriteSucceedsOnEveryPartAndProtocol) {
  struct part_case {
    const char *name;
    const char *variant;
    bool bytes;
    int page_learned;
  } cases[] = {
      {"page 8", "page=8", false, 8},
      {"page 32, chip rollover", "page=32,rollover=chip", false, 16},
      {"write cycle 10 ms", "cycle=10", false, 16},
      {"byte-write protocol", "", true, 16},
  };
  for (const part_case &c : cases) {
    SCOPED_TRACE(c.name);
    messages.clear();
    plug(small_radio());
    emulator_variant v;
    char why[80];
    ASSERT_EQ(emulator_parse_variant(c.variant, &v, why, sizeof why), 1);
    emulator_use_variant(&part(), v);
    byte_write = c.bytes;
    for (int n = 1; n <= SMALL_CAPACITY; ++n) store_channel_line(n, sample_line(n).c_str(), "TEST", 1);
    radio_image want = small_radio();
    use_settings({0, false, 0, 2, false, true, true});
    for (int n = 1; n <= SMALL_CAPACITY; ++n) radio_poke(want, calc_addr(n - 1), record_of(n));

    write_all();

    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_EQ(radio_read(path), want);
    EXPECT_EQ(bus_page_size(), c.page_learned);
  }
}

TEST_P(Links, InformationTellsTheCapacity) {
  information_acknowledged();

  EXPECT_TRUE(messages.empty()) << messages.front();
  EXPECT_EQ(shown_capacity, "  This radio has 4 channels.  ");
}

// Both kinds put the same transactions on the wire: the word address
// written, a repeated START and the read; a page in one write; the poll
// refused while the part writes.
TEST_P(Links, TheBusCarriesTheEepromsOwnTransactions) {
  EXPECT_EQ(traced([](radio_connection &link) {
              std::uint8_t b[3];
              EXPECT_EQ(link.sequential_read(b, 0x300, 3), 1);
            }),
            "S A6+ 00+ S A7+ <A5+ <00+ <00- P");
  EXPECT_EQ(traced([](radio_connection &link) {
              const std::uint8_t b[2] = {0x5A, 0xA5};
              EXPECT_EQ(link.port().write_page(b, 0x7F0, 2), 1);
              EXPECT_EQ(link.port().poll(0x7F0), 0);
            }),
            // The CH341A sends a packet whole: the word address follows
            // the refused device address, and the part ignores it.
            GetParam() == link::i2c ? "S AE+ F0+ 5A+ A5+ P S AE- P" : "S AE+ F0+ 5A+ A5+ P S AE- F0- P");
}

// A backup and a restore through radioctl, whole images both ways.
TEST_P(Links, BackupAndRestoreCarryTheWholeImage) {
  radio_image image = small_radio();
  for (int n : {1, 2, 4}) radio_poke(image, calc_addr(n - 1), record_of(n));
  radio_poke(image, 0x7F8, {1, 2, 3, 4, 5, 6, 7, 8});
  plug(image);
  std::string kept = make_temp_dir() + "/radio.bin";

  run_result backup = radioctl({"backup", port(), "-o", kept});
  ASSERT_EQ(backup.status, 0) << backup.err;
  EXPECT_EQ(radio_read(kept), image);

  plug(small_radio());
  run_result restore = radioctl({"restore", "--no-backup", port(), kept});
  EXPECT_EQ(restore.status, 0) << restore.err;
  EXPECT_EQ(radio_read(path), image);
}

// ----- what goes wrong --------------------------------------------------------------

struct link_failure {
  const char *name;
  link kind;
  void (*set_up)(i2cdev_model &adapter, ch341_model &programmer);
  std::string message;  // before "The Unit is Not Responding"
};

const link_failure FAILURES[] = {
    {"no i2c-dev node", link::i2c, [](i2cdev_model &a, ch341_model &) { a.node_present = false; },
     "No such device (load i2c-dev: modprobe i2c-dev): /dev/i2c-1"},
    {"no permission on the node", link::i2c,
     [](i2cdev_model &a, ch341_model &) {
       a.open_errno = EACCES;
       a.node_gid = 121;
     },
     "No permission (join group i2c and log in again): /dev/i2c-1"},
    {"not an i2c-dev node", link::i2c, [](i2cdev_model &a, ch341_model &) { a.node_major = 99; },
     "Not an i2c-dev device: /dev/i2c-1"},
    {"an SMBus-only adapter", link::i2c, [](i2cdev_model &a, ch341_model &) { a.funcs = 0x0eff0008; },
     "Adapter makes no plain I2C transfers (SMBus only): /dev/i2c-1"},
    {"no CH341A plugged in", link::ch341, [](i2cdev_model &, ch341_model &p) { p.devices.clear(); },
     "No CH341A found (plugged in? lsusb lists it as 1a86:5512): ch341a"},
    {"another USB device only", link::ch341, [](i2cdev_model &, ch341_model &p) { p.devices[0].product = 0x7523; },
     "No CH341A found (plugged in? lsusb lists it as 1a86:5512): ch341a"},
    {"two CH341As", link::ch341,
     [](i2cdev_model &, ch341_model &p) {
       p.devices.push_back({});
       p.devices[1].bus = 3;
       p.devices[1].address = 17;
     },
     "More than one CH341A, name one: ch341a:001-004 ch341a:003-017"},
    {"no udev rule", link::ch341, [](i2cdev_model &, ch341_model &p) { p.devices[0].open_error = LIBUSB_ERROR_ACCESS; },
     "No permission (install the udev rule, replug): ch341a:001-004"},
    {"claimed by another program", link::ch341,
     [](i2cdev_model &, ch341_model &p) { p.devices[0].claimed_elsewhere = true; },
     "Busy: held by another program: ch341a:001-004"},
};

TEST_P(Links, AnAdapterThatCannotBeTakenIsNamedAndLeftAsItWas) {
  struct command {
    const char *name;
    void (*run)();
  };
  for (const command &c :
       {command{"read", read_all}, command{"write", write_all}, command{"information", information_acknowledged}}) {
    for (const link_failure &f : FAILURES) {
      if (f.kind != GetParam()) continue;
      SCOPED_TRACE(std::string(c.name) + ", " + f.name);
      messages.clear();
      adapter = i2cdev_model{};
      programmer = ch341_model{};
      plug(small_radio());
      f.set_up(adapter, programmer);
      store_channel_line(1, sample_line(1).c_str(), "TEST", 1);
      is_saved = 1;

      c.run();

      EXPECT_EQ(one_panel(), (std::vector<std::string>{f.message, NOT_RESPONDING}));
      EXPECT_TRUE(table_holds({1}));
      EXPECT_EQ(radio_read(path), small_radio());
      EXPECT_FALSE(programmer.devices.empty() ? false : programmer.devices[0].kernel_driver);
    }
  }
}

// No radio on the clip, or one whose EEPROM stops acknowledging a record.
TEST_P(Links, ASilentPartIsTheRadiosFault) {
  emulator_faults silent;
  silent.no_device = true;
  emulator_set_faults(&part(), silent);
  read_all();
  EXPECT_EQ(one_panel(), (std::vector<std::string>{NOT_RESPONDING, NO_ANSWER}));

  messages.clear();
  plug(small_radio());
  emulator_faults refused;
  refused.nack_at = {int(calc_addr(2)), 1, 1};  // the second page's address, every time
  emulator_set_faults(&part(), refused);
  for (int n = 1; n <= SMALL_CAPACITY; ++n) store_channel_line(n, sample_line(n).c_str(), "TEST", 1);
  write_all();
  EXPECT_EQ(one_panel(), (std::vector<std::string>{"Write Operation Failed; Channel 3", NO_ANSWER,
                                                   "Radio Partly Written; No Backup Kept"}));
}

// Pulled out in the middle of a Read and of a Write: the device is named,
// then what could not be done, and it is given back all the same.
TEST_P(Links, AnAdapterGoneMidTransferIsNamed) {
  std::string gone =
      GetParam() == link::i2c ? "Stopped answering (No such device): /dev/i2c-1" : "Unplugged: ch341a:001-004";
  struct lost_case {
    const char *name;
    void (*run)();
    const char *failed;
  } cases[] = {
      {"read", read_all, "Read Operation Failed; Channel "},
      {"write", write_all, "Information Block Write Failed"},  // the block goes first
  };
  for (const lost_case &c : cases) {
    SCOPED_TRACE(c.name);
    messages.clear();
    plug(small_radio());
    for (int n = 1; n <= SMALL_CAPACITY; ++n) store_channel_line(n, sample_line(n).c_str(), "TEST", 1);
    (GetParam() == link::i2c ? adapter.gone_at_byte : programmer.gone_at_byte) = part().received + 20;

    c.run();

    std::vector<std::string> panel = one_panel();
    ASSERT_GE(panel.size(), 2u);
    EXPECT_EQ(panel[0], gone);
    EXPECT_EQ(panel[1].rfind(c.failed, 0), 0u) << panel[1];
    // The block's page may have reached the radio before the adapter went.
    if (c.run == write_all) {
      EXPECT_EQ(panel.back(), "Radio Partly Written; No Backup Kept");
    }
  }
}

// radioctl's write whose radio goes from the clip once the information
// block's page is in: the radio may hold the new settings, so the message
// names the backup and the command that puts it back, which does.
TEST_P(Links, AWriteLostAfterTheInformationBlockTellsHowToRestore) {
  radio_image image = small_radio();
  for (int n : {1, 3}) radio_poke(image, calc_addr(n - 1), record_of(n));
  plug(image);
  std::string dir = make_temp_dir();
  channel_table table;
  table.set_line(2, sample_line(2).c_str());
  radio_settings settings;
  settings.tot = 5;               // another time-out than the radio's: the block is sent
  settings.write_protect = true;  // and its first half differs too
  std::ofstream(dir + "/table.chn", std::ios::binary) << channel_file_text(table, settings);
  emulator_faults pulled;
  // The block goes in two halves: the first (with the protection) is in,
  // and the radio is gone when the second is sent (its address met once
  // before, by the second of the reads of who the radio is).
  pulled.vanish_at = {INFO_BLOCK_ADDRESS + 8, 2, 0};
  emulator_set_faults(&part(), pulled);

  run_result r = radioctl({"write", port(), dir + "/table.chn"});

  EXPECT_EQ(r.status, 1);
  const std::string marker = "radioctl: to put it back: radioctl restore " + port() + " ";
  std::size_t at = r.err.find(marker);
  ASSERT_NE(at, std::string::npos) << r.err;
  std::string backup = r.err.substr(at + marker.size(), r.err.find('\n', at) - at - marker.size());
  EXPECT_NE(r.err.find("Information Block Write Failed\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("radioctl: Radio Partly Written; Backup In " + backup + "\n"), std::string::npos) << r.err;
  EXPECT_EQ(radio_read(backup), image);
  EXPECT_NE(radio_read(path), image) << "the new settings are in";

  emulator_set_faults(&part(), {});
  plug(radio_read(path));
  run_result back = radioctl({"restore", port(), backup});
  EXPECT_EQ(back.status, 0) << back.err;
  EXPECT_EQ(radio_read(path), image);
}

// ----- the CH341A alone -------------------------------------------------------------

using Ch341a = Links;
INSTANTIATE_TEST_SUITE_P(Only, Ch341a, ::testing::Values(link::ch341), kind_name);

// --speed sets the chip's bus rate after it opens at 100 kHz; a part that
// cannot keep up shows in two reads of its block that disagree, and the
// command goes on at 100 kHz and says so.
TEST_P(Ch341a, SpeedIsSetAndCheckedBeforeTheCommandGoesOn) {
  const char UNSTEADY[] = "Bus Unsteady At %d kHz; Went On At 100 kHz";
  const struct {
    int khz;
    int part_fastest;
    std::vector<int> codes;
    bool slowed;
  } cases[] = {
      {100, CH341_750_KHZ, {CH341_100_KHZ}, false},
      {400, CH341_750_KHZ, {CH341_100_KHZ, CH341_400_KHZ}, false},
      {750, CH341_750_KHZ, {CH341_100_KHZ, CH341_750_KHZ}, false},
      {400, CH341_100_KHZ, {CH341_100_KHZ, CH341_400_KHZ, CH341_100_KHZ}, true},
      {750, CH341_400_KHZ, {CH341_100_KHZ, CH341_750_KHZ, CH341_100_KHZ}, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.khz);
    SCOPED_TRACE(c.part_fastest);
    radio_image image = small_radio();
    for (int n : {1, 3}) radio_poke(image, calc_addr(n - 1), record_of(n));
    plug(image);
    new_channel_list();
    messages.clear();
    programmer.speeds.clear();
    programmer.part_fastest = c.part_fastest;
    bus_speed_khz = c.khz;

    read_all();

    EXPECT_EQ(programmer.speeds, c.codes);
    std::vector<std::string> told;
    char unsteady[80];
    std::snprintf(unsteady, sizeof unsteady, UNSTEADY, c.khz);
    if (c.slowed) told.emplace_back(unsteady);
    EXPECT_EQ(messages, told);
    EXPECT_TRUE(table_holds({1, 3}));
    speed_left = c.codes.back();
  }

  // A Write goes on at 100 kHz too, and programs the radio whole.
  new_channel_list();
  for (int n : {2, 4}) store_channel_line(n, sample_line(n).c_str(), "TEST", 1);
  use_settings({0, false, 0, 2, false, true, true});  // what the factory block holds already
  radio_image want = small_radio();
  for (int n : {2, 4}) radio_poke(want, calc_addr(n - 1), record_of(n));
  plug(small_radio());
  messages.clear();
  programmer.part_fastest = CH341_100_KHZ;
  bus_speed_khz = 400;

  write_all();

  EXPECT_EQ(messages, std::vector<std::string>{"Bus Unsteady At 400 kHz; Went On At 100 kHz"});
  EXPECT_EQ(radio_read(path), want);
  speed_left = CH341_100_KHZ;
}

// radioctl takes the rates the chip makes for the family's parts, warns
// past 400 kHz, and tells a port of another kind that it keeps its own.
TEST_P(Ch341a, RadioctlTakesTheSpeedOrSaysWhyNot) {
  const struct {
    std::vector<std::string> args;
    int status;
    std::string err;
  } cases[] = {
      {{"info", "--port=ch341a", "--speed=400"}, 0, ""},
      {{"info", "--port=ch341a", "--speed", "750"},
       0,
       "radioctl: --speed=750: faster than most 24C16 parts take; for parts rated at 1 MHz only\n"},
      {{"info", "--port=ch341a", "--speed=300"}, 2, "radioctl: --speed: use 100, 400 or 750 (kHz), not '300'\n"},
      {{"info", "--port=i2c:/dev/i2c-1", "--speed=400"},
       0,
       "radioctl: --speed is for a CH341A: LPT1 (/dev/i2c-1) keeps its own bus rate\n"},
  };
  std::string other = radio_create(small_radio());
  char message[LPT_MESSAGE_SIZE] = "";
  ASSERT_EQ(emulator_attach(&adapter.part, other.c_str(), message, sizeof message), 1) << message;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.args.back());
    run_result r = radioctl(c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.err, c.err);
  }
}

// The serial driver that took the chip's interface lends it for the
// command and has it back after.
TEST_P(Ch341a, AKernelDriverIsDetachedForTheCommandAndGivenBack) {
  programmer.devices[0].kernel_driver = true;
  information_acknowledged();
  EXPECT_TRUE(messages.empty()) << messages.front();
  EXPECT_EQ(shown_capacity, "  This radio has 4 channels.  ");
  EXPECT_TRUE(programmer.devices[0].kernel_driver);
}

// Of two, the one named by its bus and address; the other is not touched.
TEST_P(Ch341a, TheOneNamedByBusAndAddressIsUsed) {
  programmer.devices.insert(programmer.devices.begin(), ch341_model::device{});
  programmer.devices[0].bus = 2;
  programmer.devices[0].open_error = LIBUSB_ERROR_ACCESS;  // would fail if taken
  ASSERT_EQ(lpt_configure(1, "ch341a:1-004"), 1);
  information_acknowledged();
  EXPECT_TRUE(messages.empty()) << messages.front();
  EXPECT_EQ(programmer.opened, 1);

  messages.clear();
  ASSERT_EQ(lpt_configure(1, "ch341a:9-9"), 1);
  information_acknowledged();
  EXPECT_EQ(one_panel(),
            (std::vector<std::string>{"No CH341A there (radioctl ports lists them): ch341a:009-009", NOT_RESPONDING}));
}

// ----- what the machine has ---------------------------------------------------------

void put_text(const std::string &path, const std::string &text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// Each device as --port names it, with whether it can be taken and if not
// why; the adapters in the order of their numbers.
TEST_P(Ch341a, PortsListsWhatCanReachTheRadio) {
  std::string root = make_temp_dir();
  for (const char *node : {"i2c-10", "i2c-2", "i2c-x", "tty0"}) put_text(root + "/dev/" + node, "");
  adapter.path = root + "/dev/i2c-2";
  put_text(root + "/sys/class/i2c-dev/i2c-2/name", "bcm2835 (i2c@7e804000)\n");
  // The device tree's clock-frequency: 400000 Hz, big-endian.
  put_text(root + "/sys/class/i2c-dev/i2c-2/device/of_node/clock-frequency", std::string("\x00\x06\x1a\x80", 4));
  programmer.devices.push_back({});
  programmer.devices[1].bus = 3;
  programmer.devices[1].address = 17;
  programmer.devices[1].open_error = LIBUSB_ERROR_ACCESS;

  auto ports = [&](bool as_json) {
    return run_in_child(
        [&] {
          reset_modules();
          use_models();
          std::string dev = root + "/dev", sys = root + "/sys";
          port_system here = models;
          here.dev_root = dev.c_str();
          here.sys_root = sys.c_str();
          char name[] = "radioctl", command[] = "ports", json[] = "--json";
          char *argv[] = {name, command, json, nullptr};
          return radioctl_main(as_json ? 3 : 2, argv, here);
        },
        root);
  };
  run_result r = ports(false);

  EXPECT_EQ(r.status, 0) << r.err;
  std::string i2c2 = "i2c:" + root + "/dev/i2c-2";
  std::string i2c10 = "i2c:" + root + "/dev/i2c-10";
  std::size_t at2 = r.out.find(i2c2 + "  I2C adapter: bcm2835 (i2c@7e804000)\n  usable: --port=" + i2c2 +
                               "\n  bus: 400 kHz, as the device tree sets it (a Raspberry Pi's: "
                               "dtparam=i2c_arm_baudrate=400000 in config.txt)\n");
  std::size_t at10 = r.out.find(i2c10 + "  I2C adapter\n  No such device (load i2c-dev");
  EXPECT_EQ(r.out.find("bus:", at10), r.out.find("bus: 100 kHz; --speed=400", at10)) << "no rate told for i2c-10";
  EXPECT_NE(at2, std::string::npos) << r.out;
  EXPECT_NE(at10, std::string::npos) << r.out;
  EXPECT_LT(at2, at10);
  EXPECT_EQ(r.out.find("i2c-x"), std::string::npos);
  EXPECT_EQ(r.out.find("tty0"), std::string::npos);
  EXPECT_NE(r.out.find("ch341a:001-004  CH341A USB programmer\n  usable: --port=ch341a:001-004\n"), std::string::npos);
  EXPECT_NE(r.out.find("ch341a:003-017  CH341A USB programmer\n"
                       "  No permission (install the udev rule, replug): ch341a:003-017\n"),
            std::string::npos);

  // The same as one JSON document: each port, whether it may be used, why not.
  run_result j = ports(true);
  EXPECT_EQ(j.status, 0) << j.err;
  nlohmann::json doc = nlohmann::json::parse(j.out, nullptr, false);
  ASSERT_FALSE(doc.is_discarded()) << j.out;
  bool usable_seen = false, refused_seen = false;
  for (const nlohmann::json &p : doc["ports"]) {
    if (p["port"] == i2c2) {
      usable_seen = p["usable"] == true && p["problem"].is_null() &&
                    p["kind"] == "I2C adapter: bcm2835 (i2c@7e804000)" && p["bus_hz"] == 400000;
    }
    if (p["port"] == i2c10) {
      EXPECT_TRUE(p["bus_hz"].is_null());
    }
    if (p["port"] == "ch341a:003-017")
      refused_seen =
          p["usable"] == false && p["problem"] == "No permission (install the udev rule, replug): ch341a:003-017";
  }
  EXPECT_TRUE(usable_seen) << j.out;
  EXPECT_TRUE(refused_seen) << j.out;
}

// The devices set up once in the user's ports file stand behind LPTn,
// unless the command line names one.
TEST_P(Ch341a, ThePortsFileGivesEachLptItsDevice) {
  const char *before = std::getenv("XDG_CONFIG_HOME");
  std::string kept = before != nullptr ? before : "";
  std::string config = make_temp_dir();
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  std::string ports = config + "/radioprog/ports";
  put_text(ports, "# set up once\n\n  LPT2 = ch341a   # the clip\nlpt3=i2c:/dev/i2c-1\n");

  run_result r = radioctl({"info", "--port=lpt2"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("This radio has 4 channels."), std::string::npos) << r.out;

  const bool named[3] = {false, false, true};
  ASSERT_EQ(lpt_configure(3, "none"), 1);
  std::string problem;
  EXPECT_EQ(read_port_devices(named, problem), 1) << problem;
  EXPECT_EQ(lpt_device(2), lpt_kind::ch341);
  EXPECT_EQ(lpt_device(3), lpt_kind::absent);  // the command line's

  for (const char *bad : {"lpt4=ch341a\n", "lpt1 ch341a\n", "lpt1=usb\n"}) {
    SCOPED_TRACE(bad);
    put_text(ports, std::string("\n") + bad);
    const bool none[3] = {};
    problem.clear();
    EXPECT_EQ(read_port_devices(none, problem), 0);
    EXPECT_EQ(problem.rfind(ports + ":2: ", 0), 0u) << problem;
    r = radioctl({"info", "--port=lpt1"});
    EXPECT_EQ(r.status, EXIT_USAGE);
    EXPECT_NE(r.err.find(ports + ":2: "), std::string::npos) << r.err;
  }
  if (before != nullptr)
    setenv("XDG_CONFIG_HOME", kept.c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
}

// ----- naming the devices -----------------------------------------------------------

TEST(LinkNames, EveryFormIsTakenWhereADeviceIsNamed) {
  struct name_case {
    const char *dev;
    int ok;
    lpt_kind kind;
    const char *device;
  } cases[] = {
      {"i2c:/dev/i2c-1", 1, lpt_kind::i2c, "/dev/i2c-1"},
      {"i2c:dev/i2c-1", 0, lpt_kind::absent, ""},
      {"i2c:", 0, lpt_kind::absent, ""},
      {"ch341a", 1, lpt_kind::ch341, "ch341a"},
      {"ch341a:3-7", 1, lpt_kind::ch341, "ch341a:003-007"},
      {"ch341a:003-007", 1, lpt_kind::ch341, "ch341a:003-007"},
      {"ch341a:", 0, lpt_kind::absent, ""},
      {"ch341a:3", 0, lpt_kind::absent, ""},
      {"ch341a:3-", 0, lpt_kind::absent, ""},
      {"ch341a:-3-7", 0, lpt_kind::absent, ""},
      {"ch341a:0-7", 0, lpt_kind::absent, ""},
      {"ch341a:3-7x", 0, lpt_kind::absent, ""},
      {"ch341", 0, lpt_kind::absent, ""},
  };
  for (const name_case &c : cases) {
    SCOPED_TRACE(c.dev);
    lpt_reset();
    EXPECT_EQ(lpt_known_device(c.dev), c.ok == 1);
    char message[LPT_MESSAGE_SIZE] = "";
    EXPECT_EQ(lpt_configure(2, c.dev, message, sizeof message), c.ok) << message;
    if (c.ok == 0) continue;
    char device[64];
    EXPECT_EQ(lpt_device(2, device, sizeof device), c.kind);
    EXPECT_STREQ(device, c.device);
  }
}

}  // namespace
