// Emulated radios for tests: EEPROM images in temporary directories,
// plugged into a printer port as the command line would do it.
//
//   std::string path = radio_create(radio_factory_image());
//   emulator_state *radio = radio_attach(path);  // LPT1, printer_port = 1
//   ... run a radio command ...
//   EXPECT_EQ(radio_read(path)[0x300], 0xA5);
//   EXPECT_EQ(emulator_timing_violations(radio), 0);
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "platform/emulator.h"
#include "radio/link.h"
#include "radio/settings.h"
#include "radio/transfer.h"

using radio_image = std::vector<std::uint8_t>;  // EEPROM_SIZE bytes

// A radio as it leaves the factory (100 channels, all blank).
radio_image radio_factory_image();
// Bytes placed into an image at an EEPROM address.
void radio_poke(radio_image &image, std::uint16_t address, const std::vector<std::uint8_t> &bytes);

// The image path "radio.eep" in a fresh temporary directory; the file does
// not exist yet (the emulator then makes a factory-fresh radio).
std::string radio_path();
// A fresh temporary directory holding image as "radio.eep"; its path.
std::string radio_create(const radio_image &image);
// The image file as it is now (empty when it cannot be read).
radio_image radio_read(const std::string &path);

// Configures LPTn as "emulator:PATH" and returns the model (for faults,
// trace and counts); the editor's test programs also select it in
// printer_port (radio_attached). Fails the test when refused.
emulator_state *radio_attach(const std::string &path, int lpt = 1);
// What else a radio plugged in means to the program under test: the
// editor's test main selects the port as its printer port.
extern void (*radio_attached)(int lpt);

// A radio command's connection on LPTn, with the bus options given (by
// default the fast protocol and the shortest bus delay).
radio_begun radio_begin_on(int lpt, const transfer_view &view, bool writing = false,
                           const bus_options &options = {false, 1});
radio_connection radio_connect_on(int lpt, const bus_options &options = {false, 1});

// The same as the editor opens it (editor_radio.cpp: in the editor's test
// programs only): LPTn of printer_port, with its byte_write and
// delay_time; and its write options (backup_before_write, full_write).
radio_begun radio_begin(const transfer_view &view, bool writing = false);
radio_connection radio_connect();
write_options editor_write_options();

// The editor's settings in use, to set and compare (editor_radio.cpp:
// in the editor's test programs only).
radio_settings settings_in_use();
void use_settings(const radio_settings &s);
void PrintTo(const radio_settings &s, std::ostream *out);  // for failure messages
