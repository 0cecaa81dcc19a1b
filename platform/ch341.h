// The CH341A USB programmer (1a86:5512) as an I2C master, through
// libusb-1.0: its I2C stream commands at 100 kHz unless told otherwise,
// every acknowledge checked.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/i2c.h"

constexpr char CH341_NAME[] = "ch341a";

struct ch341_device;
struct ch341_usb_calls;  // ch341_usb.h: the libusb calls, libusb's own or a test's model

// A CH341A on USB, by its bus number and device address.
struct ch341_found {
  int bus;
  int address;
};
// "ch341a:BBB-DDD", as the user names it.
void ch341_name(const ch341_found &where, char *name, std::size_t size);
// "" or "BUS-ADDRESS" (decimal, leading zeros allowed) into where; "" is
// any one CH341A (bus 0). 1, or 0 for another form.
int ch341_parse(const char *text, ch341_found *where);

// Takes the programmer for a command: found (bus 0: the only one there
// is), opened, its interface claimed (a kernel driver holding it detached
// until ch341_close), the bus set to 100 kHz. The device, or null with a
// one-line message naming it and the mend. name gets the name of the
// programmer found.
// Through usb, the libusb calls; the device keeps them till ch341_close.
ch341_device *ch341_open(const ch341_usb_calls &usb, const ch341_found &wanted, char *message, std::size_t size,
                         char *name = nullptr, std::size_t name_size = 0);
// The bus rates the chip makes, in kHz: 20, 100, 400 and 750.
bool ch341_rate_known(int khz);
// Sets the bus to khz, one of those rates: 0, or an errno-like reason.
int ch341_set_speed(ch341_device *device, int khz);
// Gives the interface back (and to the kernel driver it was taken from).
void ch341_close(ch341_device *device);
// One transaction; *err gets an errno-like reason when it failed.
i2c_result ch341_transfer(ch341_device *device, const i2c_message *messages, int count, int *err);

// What is plugged in, each with 0 when this user may open it, else an
// errno-like reason (EACCES: no permission).
struct ch341_listed {
  ch341_found where;
  int err;
};
std::vector<ch341_listed> ch341_list(const ch341_usb_calls &usb);
// The reason a programmer could not be opened, as ch341_open tells it.
void ch341_open_message(char *message, std::size_t size, const char *name, int err);
