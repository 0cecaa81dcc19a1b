// Printer ports LPT1..LPT3: the port table that stands in for the BIOS
// table of printer port base addresses, and the registers behind it.
//
// Each port is a Linux parallel port through ppdev, the emulated writer
// with a radio (emulator.h), an I2C adapter through i2c-dev (i2cdev.h), a
// CH341A USB programmer (ch341.h), or absent. The last two reach the
// EEPROM in whole transactions (lpt_transfer), not through the registers. A command that talks to the radio
// takes the port with lpt_begin and gives it back with lpt_end; in between
// lpt_inp and lpt_outp reach its data register (base) and status register
// (base + 1), as the PC's I/O ports did.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/clock.h"
#include "platform/device_calls.h"
#include "platform/i2c.h"

struct emulator_state;
struct stat;

constexpr int LPT_COUNT = 3;

enum class lpt_kind { absent, ppdev, emulator, i2c, ch341 };

// Sets LPTn (1..3) from a command-line device: "/dev/parportN" (any
// absolute device path), "i2c:/dev/i2c-N", "ch341a" (the only one
// plugged in), "ch341a:BUS-ADDRESS", "emulator:PATH" or "none". 1 on success; 0 for an
// unknown form, with a one-line message in message when one is given.
int lpt_configure(int lpt, const char *dev, char *message = nullptr, std::size_t size = 0);
// A device in one of the forms lpt_configure takes (its variant unchecked).
bool lpt_known_device(const char *dev);
// What LPTn is now: the configured device, else /dev/parport(n-1) when that
// exists, else absent. device gets the device or image path ("" if absent;
// the i2c-dev node without its prefix; "ch341a" or "ch341a:BBB-DDD").
lpt_kind lpt_device(int lpt, char *device = nullptr, std::size_t size = 0);

// The table's word for LPTn: the port's base address, 0 when absent (as the
// BIOS keeps 0 for a missing port). 0 for any n outside 1..3.
std::uint16_t lpt_bios_port(int lpt);

// Room for any message of this module: a device path and its mend.
constexpr std::size_t LPT_MESSAGE_SIZE = 160;

// Takes the port with this base address for one command: a ppdev port is
// opened and claimed exclusively, an I2C adapter opened, a CH341A's
// interface claimed, an emulated radio is plugged in (its image loaded or
// created). 1 on success. 0 with message "" for base 0 or
// a port the table has as absent; 0 for a port that cannot be taken, with
// a one-line message naming the device and the usual mend. Saying it is
// the caller's business.
// The devices are reached through system, the machine's own or a test's
// models.
int lpt_begin(std::uint16_t base, char *message = nullptr, std::size_t size = 0,
              const port_system &system = SYSTEM_PORTS);
// Releases and closes what lpt_begin took; harmless when nothing is taken.
void lpt_end();

// The port taken for one command, given back when this goes: at the end of
// the command's scope, after a thrown error or a command stopped by a
// signal alike. Taking another port gives this one back first, as
// lpt_begin does; a claim that was superseded so releases nothing.
class lpt_claim {
 public:
  lpt_claim() = default;
  // lpt_begin(base, message, size), held when it took the port.
  lpt_claim(std::uint16_t base, char *message, std::size_t size, const port_system &system = SYSTEM_PORTS);
  ~lpt_claim() { release(); }
  lpt_claim(lpt_claim &&other) noexcept : id(other.id) { other.id = 0; }
  lpt_claim &operator=(lpt_claim &&other) noexcept;
  lpt_claim(const lpt_claim &) = delete;
  lpt_claim &operator=(const lpt_claim &) = delete;

  bool taken() const { return id != 0; }
  void release();

 private:
  unsigned id = 0;  // which taking of the port this is; 0 holds none
};
// A ppdev port's data register is read once when taken and then kept as a
// shadow of what was written (on by default); off, every read of it asks
// the driver, as the byte-write protocol always did.
void lpt_use_register_shadow(bool on);
// What a command on LPTn says when the table has no port there (base 0),
// before the radio is reported silent: which port, and how to give it one.
void lpt_absent_message(int lpt, char *message, std::size_t size);
// The program and its option that give a port a device, as that message
// names them (by default radioprog and its --lptN=DEV).
void lpt_set_port_option(const char *program, const char *option);
// The port with this base address is taken and has not failed.
bool lpt_ready(std::uint16_t base);
// The taken port cannot keep what is written to the radio (an emulated
// radio whose image is read-only): true, with a one-line message.
bool lpt_read_only(char *message, std::size_t size);
// Whether the taken port failed under the command: true, with a one-line
// message naming the device and the cause, once a register access was
// refused (the cable pulled, the driver gone). Cleared by lpt_end.
bool lpt_failure(char *message, std::size_t size);

// The kind of the port the command has taken; absent when none is.
lpt_kind lpt_taken_kind();
// Sets the bus rate of the taken port to khz, where its kind lets the
// program choose it (the CH341A). 1 when set; 0 for a kind whose rate is
// its own (a printer port's standard mode, an I2C adapter's from the
// system), and for a refusal, which fails the port as a transfer would.
int lpt_set_speed(int khz);
// Whether a port of this kind takes a bus rate from the program.
bool lpt_kind_sets_speed(lpt_kind kind);
// One transaction on a taken port of a transaction kind (i2c, ch341). A
// failure of the adapter fails the port for the rest of the command, as a
// refused register access does.
i2c_result lpt_transfer(const i2c_message *messages, int count);
// The taken port of a transaction kind as an adapter; base names it as
// lpt_ready has it.
class lpt_transactions final : public i2c_adapter {
 public:
  explicit lpt_transactions(std::uint16_t base) : base(base) {}
  i2c_result transfer(const i2c_message *messages, int count) override { return lpt_transfer(messages, count); }
  bool probes() const override { return false; }
  bool ready() override { return lpt_ready(base); }
  bool failure(char *message, std::size_t size) override { return lpt_failure(message, size); }

 private:
  std::uint16_t base;
};

// The registers of the taken port. Reads of anything else give 0xFF (an
// empty bus floats high); writes to anything else go nowhere. A register
// access the driver refuses fails the port for the rest of the command:
// reads then give 0xFF, writes go nowhere, lpt_ready says false.
std::uint8_t lpt_inp(std::uint16_t address);
void lpt_outp(std::uint16_t address, std::uint8_t value);

// The emulated radio of LPTn, or null when LPTn is not an emulator. Tests
// set its faults and read its trace and counts through it.
emulator_state *lpt_emulator(int lpt);

// ---- Linux ppdev (ppdev.cpp) ---------------------------------------------
// Each through calls, the system's or a test's model of the driver.
// Opens the device and claims the port exclusively. The descriptor, or -1
// with a one-line message naming the device and the usual mend.
int ppdev_open(const device_calls &calls, const char *path, char *message, std::size_t size);
// Releases the port and closes the descriptor.
void ppdev_close(const device_calls &calls, int fd);
// The registers; false (errno kept) when the driver refuses.
bool ppdev_read_data(const device_calls &calls, int fd, std::uint8_t *value);
bool ppdev_write_data(const device_calls &calls, int fd, std::uint8_t value);
bool ppdev_read_status(const device_calls &calls, int fd, std::uint8_t *value);

// Why a device could not be taken, as told to the user: the reason first,
// then the device.
enum class ppdev_step { open, not_ppdev, claim, transfer };
void ppdev_message(char *message, std::size_t size, const char *path, ppdev_step step, int err,
                   const char *group = "lp");

// The port table as at start-up (no port configured, none taken, the
// emulated radios fresh), between tests.
void lpt_reset();
