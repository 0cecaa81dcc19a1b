#include "models/ch341_model.h"

#include <algorithm>

#include "models/i2cdev_model.h"
#include "platform/clock.h"

namespace {

ch341_model *model = nullptr;
int context_token, handle_token;

libusb_device *device_of(int i) { return reinterpret_cast<libusb_device *>(&model->devices[std::size_t(i)]); }
ch341_model::device &unwrap(libusb_device *d) { return *reinterpret_cast<ch341_model::device *>(d); }
libusb_device_handle *the_handle() { return reinterpret_cast<libusb_device_handle *>(&handle_token); }
bool gone() { return model->gone_at_byte >= 0 && model->part.received >= model->gone_at_byte; }

int model_init(libusb_context **context) {
  model->contexts++;
  *context = reinterpret_cast<libusb_context *>(&context_token);
  return 0;
}
void model_exit(libusb_context *) { model->contexts--; }

ssize_t model_get_device_list(libusb_context *, libusb_device ***list) {
  static libusb_device *entries[16];
  int n = 0;
  for (; n < int(model->devices.size()) && n < 15; n++) entries[n] = device_of(n);
  entries[n] = nullptr;
  *list = entries;
  model->lists++;
  return n;
}
void model_free_device_list(libusb_device **, int) { model->lists--; }

int model_get_device_descriptor(libusb_device *d, libusb_device_descriptor *descriptor) {
  *descriptor = {};
  descriptor->idVendor = unwrap(d).vendor;
  descriptor->idProduct = unwrap(d).product;
  return 0;
}
uint8_t model_get_bus_number(libusb_device *d) { return uint8_t(unwrap(d).bus); }
uint8_t model_get_device_address(libusb_device *d) { return uint8_t(unwrap(d).address); }

int model_open(libusb_device *d, libusb_device_handle **handle) {
  if (unwrap(d).open_error != 0) return unwrap(d).open_error;
  if (model->handles > 0) return LIBUSB_ERROR_BUSY;  // the program never needs two
  model->handles++;
  model->answer.clear();  // a chip plugged in again has nothing to say yet
  model->opened = int(&unwrap(d) - model->devices.data());
  *handle = the_handle();
  return 0;
}

ch341_model::device &opened() { return model->devices[std::size_t(model->opened)]; }

void model_close(libusb_device_handle *) {
  model->handles--;
  if (model->claimed) model->closed_claimed++;
  model->claimed = false;
}

int model_kernel_driver_active(libusb_device_handle *, int) { return opened().kernel_driver ? 1 : 0; }
int model_detach_kernel_driver(libusb_device_handle *, int) {
  if (!opened().kernel_driver) return LIBUSB_ERROR_NOT_FOUND;
  opened().kernel_driver = false;
  model->driver_detached = true;
  return 0;
}
int model_attach_kernel_driver(libusb_device_handle *, int) {
  if (!model->driver_detached || model->claimed) return LIBUSB_ERROR_BUSY;
  opened().kernel_driver = true;
  model->driver_detached = false;
  return 0;
}
int model_claim_interface(libusb_device_handle *, int) {
  if (opened().kernel_driver || opened().claimed_elsewhere) return LIBUSB_ERROR_BUSY;
  model->claimed = true;
  return 0;
}
int model_release_interface(libusb_device_handle *, int) {
  if (!model->claimed) return LIBUSB_ERROR_NOT_FOUND;
  model->claimed = false;
  return 0;
}

// ---- the chip ---------------------------------------------------------------

void bits(long n) { clock_spin_ns(I2C_BIT_NS * n); }

// A part clocked past what it takes: a bit flipped in every byte read.
std::uint8_t garbled(std::uint8_t byte) {
  if (model->speed <= model->part_fastest) return byte;
  static unsigned next = 0;
  next = next * 1103515245u + 12345u;
  return std::uint8_t(byte ^ (1u << (next >> 16 & 7)));
}

// One command at packet[i]; the index after it, or -1 when the chip would
// not take it.
int execute(const unsigned char *packet, int len, int i) {
  emulator_state *e = &model->part;
  unsigned char code = packet[i];
  if (code == CH341_START) {
    emulator_bus_start(e);
    bits(1);
    return i + 1;
  }
  if (code == CH341_STOP) {
    emulator_bus_stop(e);
    bits(1);
    return i + 1;
  }
  if ((code & 0xE0) == CH341_SET) {
    if ((code & 0x1C) != 0) return -1;  // only the two low bits are a speed
    model->speed = code & 0x03;
    model->speeds.push_back(model->speed);
    return i + 1;
  }
  if ((code & 0xC0) == CH341_OUT) {
    int n = code & 0x3F;
    if (i + 1 + (n == 0 ? 1 : n) > len) return -1;  // the bytes must be in the same packet
    if (n == 0) {
      bits(9);
      model->answer.push_back(emulator_bus_send(e, packet[i + 1]) ? 0x00 : CH341_NO_ACK);
      return i + 2;
    }
    for (int j = 0; j < n; j++) {
      bits(9);
      emulator_bus_send(e, packet[i + 1 + j]);
      model->acknowledged_unchecked++;
    }
    return i + 1 + n;
  }
  if ((code & 0xC0) == CH341_IN) {
    int n = code & 0x3F;
    for (int j = 0; j < (n == 0 ? 1 : n); j++) {
      bits(9);
      model->answer.push_back(garbled(emulator_bus_receive(e, n != 0)));
    }
    return i + 1;
  }
  return -1;
}

int stream_packet(unsigned char *data, int length) {
  model->packets++;
  if (length > CH341_PACKET || length < 1 || data[0] != CH341_STREAM) {
    model->malformed++;
    return LIBUSB_ERROR_IO;
  }
  for (int i = 1; i < length && data[i] != CH341_END;) {
    if (model->speed < 0 && (data[i] & 0xE0) != CH341_SET) model->malformed++;  // never set to a speed
    i = execute(data, length, i);
    if (i < 0) {
      model->malformed++;
      return 0;
    }
  }
  if (model->answer.size() > std::size_t(CH341_PACKET)) model->malformed++;
  return 0;
}

int model_bulk_transfer(libusb_device_handle *, unsigned char endpoint, unsigned char *data, int length,
                        int *transferred, unsigned int) {
  *transferred = 0;
  if (!model->claimed) return LIBUSB_ERROR_IO;
  if (gone()) return LIBUSB_ERROR_NO_DEVICE;
  if (endpoint == CH341_ENDPOINT_OUT) {
    int r = stream_packet(data, length);
    if (r == 0) *transferred = length;
    return r;
  }
  if (endpoint != CH341_ENDPOINT_IN || model->answer.empty()) return LIBUSB_ERROR_TIMEOUT;
  int n = std::min(length, int(model->answer.size()));
  for (int i = 0; i < n; i++) data[i] = model->answer[std::size_t(i)];
  model->answer.erase(model->answer.begin(), model->answer.begin() + n);
  *transferred = n;
  return 0;
}

}  // namespace

const ch341_usb_calls CH341_MODEL_CALLS = {
    model_init,
    model_exit,
    model_get_device_list,
    model_free_device_list,
    model_get_device_descriptor,
    model_get_bus_number,
    model_get_device_address,
    model_open,
    model_close,
    model_kernel_driver_active,
    model_detach_kernel_driver,
    model_attach_kernel_driver,
    model_claim_interface,
    model_release_interface,
    model_bulk_transfer,
};

void ch341_model_use(ch341_model *m) { model = m; }
