// CH341A programmers on USB as libusb shows them, and on the first one's
// I2C bus the radio's EEPROM: the chip's stream commands executed on the
// transaction-level model of the emulated part (emulator.h), behind the
// libusb calls of platform/ch341.cpp.
#pragma once

#include <string>
#include <vector>

#include "platform/ch341_usb.h"
#include "platform/emulator.h"

struct ch341_model {
  struct device {
    int bus = 1;
    int address = 4;
    std::uint16_t vendor = 0x1a86, product = 0x5512;
    int open_error = 0;              // libusb_open fails with this (LIBUSB_ERROR_ACCESS: no udev rule)
    bool kernel_driver = false;      // a kernel driver holds the interface
    bool claimed_elsewhere = false;  // another program claimed it
  };
  std::vector<device> devices = {device{}};
  long gone_at_byte = -1;  // unplugged once the part took this many bytes
  // The fastest speed code the part on the bus takes; past it every byte
  // it sends arrives with a bit flipped, a different one each time.
  int part_fastest = CH341_750_KHZ;
  emulator_state part;  // on the bus of the one opened

  // What happened.
  int contexts = 0;  // open libusb contexts
  int lists = 0;     // device lists not freed
  int handles = 0;   // open handles
  int opened = -1;   // the device of the handle
  bool claimed = false;
  int closed_claimed = 0;        // handles closed with the interface still claimed
  bool driver_detached = false;  // and not yet given back
  int speed = -1;                // the bus speed the stream set
  std::vector<int> speeds;       // every speed code set, in turn
  long packets = 0;
  long malformed = 0;                 // packets or commands the chip would not take
  long acknowledged_unchecked = 0;    // bytes sent with no acknowledge reported back
  std::vector<unsigned char> answer;  // what the next bulk read gets
};

// The model CH341_MODEL_CALLS put behind the libusb calls; null: none.
void ch341_model_use(ch341_model *model);
extern const ch341_usb_calls CH341_MODEL_CALLS;
