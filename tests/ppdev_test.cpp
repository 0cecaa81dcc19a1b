// The real port's code, end to end: Read, Write and Information through the
// ppdev module, with a model of the kernel's ppdev driver behind its system
// calls, and on the model's lines the emulated MZT-4 with a radio.
#include <linux/major.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/emulator.h"
#include "platform/lpt.h"
#include "radio/calibration.h"
#include "radio/channel.h"
#include "radioprog/document.h"
#include "radioprog/eeprom.h"
#include "radioprog/main.h"
#include "radioprog/menu.h"
#include "stdpanel/stdpanel.h"
#include "support/messages.h"
#include "support/radio.h"
#include "support/screen.h"
#include "support/small_radio.h"
#include "support/waiting.h"
#include "tuix/tuix.h"

namespace {

const char DEVICE[] = "/dev/parport0";
const char NOT_RESPONDING[] = "The Unit is Not Responding";
constexpr unsigned LP_GID = 7;

// ----- the driver -----------------------------------------------------------------
//
// What ppdev does with the calls this program makes: a descriptor per open,
// PPEXCL only before the claim, PPCLAIM refused while another program holds
// the port, the registers only while claimed, PPRELEASE only after a claim.
// The registers are the writer's: data bit 0 pulls the clock low, bit 1 the
// data line, status bit 7 reads the data line.

struct ppdev_driver {
  // How the machine is set up.
  bool node_present = true;
  unsigned node_major = PP_MAJOR;
  int open_errno = 0;           // the open fails with this; 0 = it opens
  bool held_elsewhere = false;  // another program claimed the port exclusively
  int claim_errno = 0;          // the claim fails with this (ENXIO: lp has the port)
  long lost_at_byte = -1;       // register accesses fail with EIO from the moment the radio
                                // has received this many bytes (the cable pulled); -1 = never
  emulator_state radio;         // the writer with its radio

  // What happened.
  int fd = -1;  // the open descriptor, -1 when closed
  bool exclusive = false;
  bool claimed = false;
  int opens = 0, closes = 0, claims = 0, releases = 0;
  long accesses = 0;          // register accesses that reached the lines
  long unclaimed_access = 0;  // register accesses refused for want of a claim
  int release_unclaimed = 0;  // PPRELEASE without a claim
  int closed_claimed = 0;     // closed while still claimed (the kernel releases then)
};

ppdev_driver *driver = nullptr;
constexpr int DRIVER_FD = 901;

int fail_with(int err) {
  errno = err;
  return -1;
}

int driver_stat(const char *path, struct stat *st) {
  if (std::strcmp(path, DEVICE) != 0 || !driver->node_present) return fail_with(ENOENT);
  *st = {};
  st->st_mode = S_IFCHR | 0660;
  st->st_rdev = makedev(driver->node_major, 0);
  st->st_gid = LP_GID;
  return 0;
}

int driver_group_name(unsigned gid, char *name, std::size_t size) {
  if (gid != LP_GID) return 0;
  std::snprintf(name, size, "lp");
  return 1;
}

int driver_open(const char *path, int) {
  if (std::strcmp(path, DEVICE) != 0 || !driver->node_present) return fail_with(ENOENT);
  if (driver->open_errno != 0) return fail_with(driver->open_errno);
  if (driver->fd >= 0) return fail_with(EMFILE);  // the program never needs two
  driver->opens++;
  driver->fd = DRIVER_FD;
  driver->exclusive = false;
  return driver->fd;
}

int register_access(unsigned long request, unsigned char *value) {
  if (!driver->claimed) {
    driver->unclaimed_access++;
    return fail_with(EINVAL);
  }
  driver->accesses++;
  if (driver->lost_at_byte >= 0 && driver->radio.received >= driver->lost_at_byte) return fail_with(EIO);
  if (request == PPWDATA)
    emulator_write_data(&driver->radio, *value);
  else if (request == PPRDATA)
    *value = emulator_read_data(&driver->radio);
  else
    *value = emulator_read_status(&driver->radio);
  return 0;
}

int driver_ioctl(int fd, unsigned long request, void *arg) {
  if (fd != driver->fd || fd < 0) return fail_with(EBADF);
  switch (request) {
    case PPEXCL:
      if (driver->claimed) return fail_with(EINVAL);  // too late once registered
      driver->exclusive = true;
      return 0;
    case PPCLAIM:
      if (driver->claimed) return fail_with(EINVAL);
      if (driver->claim_errno != 0) return fail_with(driver->claim_errno);
      if (driver->held_elsewhere) return fail_with(EBUSY);
      driver->claimed = true;
      driver->claims++;
      return 0;
    case PPRELEASE:
      if (!driver->claimed) {
        driver->release_unclaimed++;
        return fail_with(EINVAL);
      }
      driver->claimed = false;
      driver->releases++;
      return 0;
    case PPWDATA:
    case PPRDATA:
    case PPRSTATUS: return register_access(request, static_cast<unsigned char *>(arg));
    default: return fail_with(ENOTTY);
  }
}

int driver_close(int fd) {
  if (fd != driver->fd || fd < 0) return fail_with(EBADF);
  if (driver->claimed) driver->closed_claimed++;
  driver->claimed = false;
  driver->fd = -1;
  driver->closes++;
  return 0;
}

constexpr device_calls DRIVER_CALLS = {driver_stat, driver_group_name, driver_open, driver_ioctl, driver_close};
// The machine with the model of the driver behind its printer ports.
const port_system DRIVER_SYSTEM = {&DRIVER_CALLS, SYSTEM_PORTS.i2cdev, SYSTEM_PORTS.usb, "/dev", "/sys"};

// ----- the fixture ------------------------------------------------------------------

struct RealPort : ScreenTest {
  ppdev_driver model;
  std::string path;

  void SetUp() override {
    ScreenTest::SetUp();
    set_error_panel_hook(keep_message);
    delay_time = 20;
    driver = &model;
    radio_system = &DRIVER_SYSTEM;
    ASSERT_EQ(lpt_configure(1, DEVICE), 1);
    printer_port = 1;
    plug(small_radio());
    new_channel_list();
    // Write as --no-backup --full-write gives it: every record sent and
    // nothing read first, so that the bytes counted above are the Write's.
    backup_before_write = false;
    full_write = true;
  }
  void TearDown() override {
    // However the command ended: every register access was claimed, the
    // port is released and closed, and the bus kept its timing.
    EXPECT_EQ(model.unclaimed_access, 0);
    EXPECT_EQ(model.release_unclaimed, 0);
    EXPECT_EQ(model.closed_claimed, 0);
    EXPECT_FALSE(model.claimed);
    EXPECT_EQ(model.fd, -1);
    EXPECT_EQ(model.opens, model.closes);
    EXPECT_EQ(model.claims, model.releases);
    EXPECT_EQ(emulator_timing_violations(&model.radio), 0);
    emulator_reset(&model.radio);
    radio_system = &SYSTEM_PORTS;
    driver = nullptr;
    set_error_panel_hook(nullptr);
    ScreenTest::TearDown();
  }
  // A machine as at boot, nothing on the lines.
  void fresh_model() {
    emulator_reset(&model.radio);
    model = ppdev_driver{};
  }
  void plug(const radio_image &image) {
    path = radio_create(image);
    char message[LPT_MESSAGE_SIZE] = "";
    ASSERT_EQ(emulator_attach(&model.radio, path.c_str(), message, sizeof message), 1) << message;
  }
};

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

TEST_F(RealPort, DriverRulesHoldInTheModel) {
  int fd = driver_open(DEVICE, 0);
  ASSERT_EQ(fd, DRIVER_FD);
  unsigned char v = 0;
  EXPECT_EQ(driver_ioctl(fd, PPRDATA, &v), -1);  // not claimed yet
  EXPECT_EQ(errno, EINVAL);
  EXPECT_EQ(driver_ioctl(fd, PPRELEASE, nullptr), -1);
  EXPECT_EQ(driver_ioctl(fd, PPEXCL, nullptr), 0);
  EXPECT_EQ(driver_ioctl(fd, PPCLAIM, nullptr), 0);
  EXPECT_EQ(driver_ioctl(fd, PPEXCL, nullptr), -1);  // too late
  EXPECT_EQ(driver_ioctl(fd, PPWDATA, &v), 0);
  EXPECT_EQ(driver_ioctl(fd, PPRELEASE, nullptr), 0);
  EXPECT_EQ(driver_close(fd), 0);
  model.held_elsewhere = true;
  fd = driver_open(DEVICE, 0);
  EXPECT_EQ(driver_ioctl(fd, PPEXCL, nullptr), 0);
  EXPECT_EQ(driver_ioctl(fd, PPCLAIM, nullptr), -1);
  EXPECT_EQ(errno, EBUSY);
  EXPECT_EQ(driver_close(fd), 0);
  // What the rules counted is this test's own doing.
  fresh_model();
}

TEST_F(RealPort, ReadTakesTheRadiosChannels) {
  radio_image image = small_radio();
  for (int n : {1, 3}) radio_poke(image, calc_addr(n - 1), record_of(n));
  plug(image);
  is_saved = 1;

  read_all();

  EXPECT_TRUE(messages.empty()) << messages.front();
  EXPECT_TRUE(table_holds({1, 3}));
  EXPECT_EQ(max_channel, SMALL_CAPACITY + 1);
  EXPECT_EQ(model.opens, 1);
  EXPECT_GT(model.accesses, 0);
  EXPECT_EQ(radio_read(path), image);
}

TEST_F(RealPort, WriteProgramsTheRadio) {
  for (int n : {2, 4}) store_channel_line(n, sample_line(n).c_str(), "TEST", 1);
  radio_image want = small_radio();
  use_settings({0, false, 0, 2, false, true, true});  // what the factory block holds already
  for (int n : {2, 4}) radio_poke(want, calc_addr(n - 1), record_of(n));

  write_all();

  EXPECT_TRUE(messages.empty()) << messages.front();
  EXPECT_EQ(radio_read(path), want);
  EXPECT_EQ(model.opens, 1);
}

TEST_F(RealPort, InformationTellsTheCapacity) {
  information_acknowledged();

  EXPECT_TRUE(messages.empty()) << messages.front();
  EXPECT_EQ(shown_capacity, "  This radio has 4 channels.  ");
  EXPECT_EQ(model.opens, 1);
}

// The port is opened and claimed for each command and given back after it.
TEST_F(RealPort, EveryCommandTakesThePortAndGivesItBack) {
  read_all();
  EXPECT_FALSE(model.claimed);
  information_acknowledged();
  EXPECT_FALSE(model.claimed);
  write_all();
  EXPECT_TRUE(messages.empty()) << messages.front();
  EXPECT_EQ(model.opens, 3);
  EXPECT_EQ(model.claims, 3);
}

// ----- failures ---------------------------------------------------------------------

struct port_failure {
  const char *name;
  void (*set_up)(ppdev_driver &model);
  std::vector<std::string> read_messages;  // Read; Write and Information say the same but the last
  bool opened;                             // the device was opened at all
};

const std::string LOST = std::string("Stopped answering (Input/output error): ") + DEVICE;

const port_failure FAILURES[] = {
    {"held by another program",
     [](ppdev_driver &m) { m.held_elsewhere = true; },
     {std::string("Busy: held by another program or by lp (rmmod lp): ") + DEVICE, NOT_RESPONDING},
     true},
    {"registered by lp",
     [](ppdev_driver &m) { m.claim_errno = ENXIO; },
     {std::string("Busy: held by another program or by lp (rmmod lp): ") + DEVICE, NOT_RESPONDING},
     true},
    {"no permission",
     [](ppdev_driver &m) { m.open_errno = EACCES; },
     {std::string("No permission (join group lp and log in again): ") + DEVICE, NOT_RESPONDING},
     false},
    {"no node",
     [](ppdev_driver &m) { m.node_present = false; },
     {std::string("No such device (load ppdev: modprobe ppdev): ") + DEVICE, NOT_RESPONDING},
     false},
    {"the lp driver's node",
     [](ppdev_driver &m) { m.node_major = 6; },
     {std::string("Not a ppdev port, cannot drive single lines: ") + DEVICE, NOT_RESPONDING},
     false},
    {"no radio on the writer",
     [](ppdev_driver &m) {
       emulator_faults f;
       f.no_device = true;
       emulator_set_faults(&m.radio, f);
     },
     {NOT_RESPONDING, NO_ANSWER},
     true},
    {"cable pulled at the start", [](ppdev_driver &m) { m.lost_at_byte = 0; }, {LOST, NOT_RESPONDING}, true},
};

TEST_F(RealPort, FailuresAreToldAndThePortIsGivenBack) {
  struct command {
    const char *name;
    void (*run)();
  };
  for (const command &c :
       {command{"read", read_all}, command{"write", write_all}, command{"information", information_acknowledged}}) {
    for (const port_failure &f : FAILURES) {
      SCOPED_TRACE(std::string(c.name) + ", " + f.name);
      messages.clear();
      fresh_model();
      plug(small_radio());
      f.set_up(model);
      store_channel_line(1, sample_line(1).c_str(), "TEST", 1);
      is_saved = 1;

      c.run();

      EXPECT_EQ(one_panel(), f.read_messages);
      EXPECT_EQ(model.opens, f.opened ? 1 : 0);
      EXPECT_FALSE(model.claimed);
      EXPECT_EQ(model.fd, -1);
      EXPECT_EQ(model.unclaimed_access, 0);
      EXPECT_EQ(model.release_unclaimed, 0);
      EXPECT_TRUE(table_holds({1}));  // the table as it was
      EXPECT_EQ(radio_read(path), small_radio());
      EXPECT_EQ(emulator_timing_violations(&model.radio), 0);
    }
  }
}

// A port lost in the middle of a command is named, then what could not be
// done; the port is given back all the same.
TEST_F(RealPort, PortLostMidTransferIsNamedAndGivenBack) {
  byte_write = true;  // the fault strikes at a byte count of the byte-write protocol
  struct lost_case {
    const char *name;
    void (*run)();
    long byte;  // the cable is pulled as the radio takes this byte
    std::vector<std::string> messages;
  };
  // The block's two reads are 98 received bytes, a record's two copies 50,
  // and each byte written with its read-back 6.
  const lost_case cases[] = {
      {"read", read_all, 98 + 50 + 1, {LOST, "Read Operation Failed; Channel 2"}},
      {"write",
       write_all,
       98 + 16 * 6 + 1,
       {LOST, "Write Operation Failed; Channel 1", "Radio Partly Written; No Backup Kept"}},
  };
  for (const lost_case &c : cases) {
    SCOPED_TRACE(c.name);
    messages.clear();
    fresh_model();
    plug(small_radio());
    model.lost_at_byte = c.byte;
    for (int n = 1; n <= SMALL_CAPACITY; ++n) store_channel_line(n, sample_line(n).c_str(), "TEST", 1);

    c.run();

    EXPECT_EQ(one_panel(), c.messages);
    EXPECT_EQ(model.opens, 1);
    EXPECT_EQ(model.releases, 1);
    EXPECT_EQ(model.closes, 1);
    EXPECT_FALSE(model.claimed);
  }
}

}  // namespace

namespace {

// The driver's register calls per byte of a 256-byte sequential read, as
// the radio is read for a backup.
double accesses_per_byte(ppdev_driver &model) {
  radio_connection c1 = radio_connect();
  EXPECT_TRUE(c1.taken());
  long before = model.accesses;
  std::uint8_t block[256];
  EXPECT_EQ(c1.sequential_read(block, 0x000, 256), 1);
  long used = model.accesses - before;
  c1.close();
  return double(used) / 256.0;
}

}  // namespace

// Kept as a shadow, the data register costs one call per line change: the
// fast bus needs about half the calls of the byte-write protocol's read-back.
TEST_F(RealPort, OneDriverCallPerLineChange) {
  byte_write = true;
  double byte_protocol = accesses_per_byte(model);
  byte_write = false;
  double fast = accesses_per_byte(model);
  EXPECT_GT(byte_protocol, 60.0);
  EXPECT_LE(fast, 40.0);
  EXPECT_TRUE(messages.empty());
}
