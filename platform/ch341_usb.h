// The libusb calls the CH341A code makes, so that a test can put a model
// of the programmer and the USB stack behind them.
#pragma once

#include <libusb.h>

#include "platform/ch341.h"

struct ch341_usb_calls {
  int (*init)(libusb_context **context);
  void (*exit)(libusb_context *context);
  ssize_t (*get_device_list)(libusb_context *context, libusb_device ***list);
  void (*free_device_list)(libusb_device **list, int unref);
  int (*get_device_descriptor)(libusb_device *device, libusb_device_descriptor *descriptor);
  uint8_t (*get_bus_number)(libusb_device *device);
  uint8_t (*get_device_address)(libusb_device *device);
  int (*open)(libusb_device *device, libusb_device_handle **handle);
  void (*close)(libusb_device_handle *handle);
  int (*kernel_driver_active)(libusb_device_handle *handle, int interface);
  int (*detach_kernel_driver)(libusb_device_handle *handle, int interface);
  int (*attach_kernel_driver)(libusb_device_handle *handle, int interface);
  int (*claim_interface)(libusb_device_handle *handle, int interface);
  int (*release_interface)(libusb_device_handle *handle, int interface);
  int (*bulk_transfer)(libusb_device_handle *handle, unsigned char endpoint, unsigned char *data, int length,
                       int *transferred, unsigned int timeout_ms);
};

// libusb's own.
extern const ch341_usb_calls LIBUSB_CALLS;

// The chip's I2C stream, as the code sends it and a model reads it: every
// packet of 32 bytes at most starts with STREAM; END closes a short one.
constexpr int CH341_PACKET = 32;
constexpr unsigned char CH341_ENDPOINT_OUT = 0x02;
constexpr unsigned char CH341_ENDPOINT_IN = 0x82;
constexpr unsigned char CH341_STREAM = 0xAA;
constexpr unsigned char CH341_START = 0x74;
constexpr unsigned char CH341_STOP = 0x75;
constexpr unsigned char CH341_OUT = 0x80;  // with length 0: one byte, its acknowledge reported
constexpr unsigned char CH341_IN = 0xC0;   // | n: n bytes, each acknowledged; 0: one byte, not
constexpr unsigned char CH341_SET = 0x60;  // | speed
constexpr unsigned char CH341_END = 0x00;
constexpr unsigned char CH341_20_KHZ = 0x00;  // the speed codes
constexpr unsigned char CH341_100_KHZ = 0x01;
constexpr unsigned char CH341_400_KHZ = 0x02;
constexpr unsigned char CH341_750_KHZ = 0x03;
constexpr unsigned char CH341_NO_ACK = 0x80;  // in the status of a byte sent
