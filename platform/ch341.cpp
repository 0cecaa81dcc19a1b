// The CH341A USB programmer as an I2C master, through libusb's synchronous
// API: transactions become the chip's I2C stream commands, cut into its
// 32-byte packets, and the status the chip reports for every byte sent is
// checked.
#include "platform/ch341.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/ch341_usb.h"
#include "platform/lpt.h"
#include "platform/message.h"

const ch341_usb_calls LIBUSB_CALLS = {
    libusb_init,
    libusb_exit,
    libusb_get_device_list,
    libusb_free_device_list,
    libusb_get_device_descriptor,
    libusb_get_bus_number,
    libusb_get_device_address,
    libusb_open,
    libusb_close,
    libusb_kernel_driver_active,
    libusb_detach_kernel_driver,
    libusb_attach_kernel_driver,
    libusb_claim_interface,
    libusb_release_interface,
    libusb_bulk_transfer,
};

struct ch341_device {
  const ch341_usb_calls *usb = nullptr;  // the libusb calls it was opened through
  libusb_context *context = nullptr;
  libusb_device_handle *handle = nullptr;
  bool driver_detached = false;  // given back to the kernel at the close
  bool claimed = false;
};

namespace {

constexpr std::uint16_t VENDOR = 0x1a86;
constexpr std::uint16_t PRODUCT = 0x5512;
constexpr int INTERFACE = 0;
constexpr unsigned TIMEOUT_MS = 1000;  // a packet takes a few milliseconds; far longer is a hung chip

// libusb's errors as the errno values the rest of the program words.
struct usb_error {
  int usb;
  int err;
};
constexpr usb_error USB_ERRORS[] = {
    {LIBUSB_ERROR_IO, EIO},
    {LIBUSB_ERROR_INVALID_PARAM, EINVAL},
    {LIBUSB_ERROR_ACCESS, EACCES},
    {LIBUSB_ERROR_NO_DEVICE, ENODEV},
    {LIBUSB_ERROR_NOT_FOUND, ENOENT},
    {LIBUSB_ERROR_BUSY, EBUSY},
    {LIBUSB_ERROR_TIMEOUT, ETIMEDOUT},
    {LIBUSB_ERROR_OVERFLOW, EOVERFLOW},
    {LIBUSB_ERROR_PIPE, EPIPE},
    {LIBUSB_ERROR_INTERRUPTED, EINTR},
    {LIBUSB_ERROR_NO_MEM, ENOMEM},
    {LIBUSB_ERROR_NOT_SUPPORTED, ENOTSUP},
};

int errno_of(int usb_code) {
  for (const usb_error &e : USB_ERRORS)
    if (e.usb == usb_code) return e.err;
  return EIO;
}

struct open_text {
  int err;
  const char *reason;
};
constexpr open_text OPEN_TEXTS[] = {
    {EACCES, "No permission (install the udev rule, replug)"},
    {EPERM, "No permission (install the udev rule, replug)"},
    {EBUSY, "Busy: held by another program"},
    {ENODEV, "Unplugged"},
    {ENOENT, "Unplugged"},
};

void put(char *message, std::size_t size, const char *text) {
  if (message != nullptr && size > 0) std::snprintf(message, size, "%s", text);
}

bool is_ch341(const ch341_usb_calls &usb, libusb_device *device) {
  libusb_device_descriptor d;
  return usb.get_device_descriptor(device, &d) == 0 && d.idVendor == VENDOR && d.idProduct == PRODUCT;
}

ch341_found where_of(const ch341_usb_calls &usb, libusb_device *device) {
  return {usb.get_bus_number(device), usb.get_device_address(device)};
}

// The programmers plugged in, in the order USB lists them.
struct usb_scan {
  const ch341_usb_calls &usb;
  libusb_device **list = nullptr;
  std::vector<libusb_device *> found;

  usb_scan(const ch341_usb_calls &usb, libusb_context *context) : usb(usb) {
    ssize_t n = usb.get_device_list(context, &list);
    for (ssize_t i = 0; i < n; i++)
      if (is_ch341(usb, list[i])) found.push_back(list[i]);
  }
  ~usb_scan() {
    if (list != nullptr) usb.free_device_list(list, 1);
  }
  usb_scan(const usb_scan &) = delete;
  usb_scan &operator=(const usb_scan &) = delete;
};

std::string names_of(const ch341_usb_calls &usb, const std::vector<libusb_device *> &devices) {
  std::string names;
  for (libusb_device *d : devices) {
    char name[32];
    ch341_name(where_of(usb, d), name, sizeof name);
    // Appended: GCC 12 takes "" + name for overlapping copies (-Wrestrict).
    if (!names.empty()) names += ' ';
    names += name;
  }
  return names;
}

// The one the user means: the one at his bus and address, or the only one.
libusb_device *chosen(const usb_scan &scan, const ch341_found &wanted, char *message, std::size_t size) {
  char name[32];
  ch341_name(wanted, name, sizeof name);
  char text[LPT_MESSAGE_SIZE];
  if (wanted.bus != 0) {
    for (libusb_device *d : scan.found) {
      ch341_found w = where_of(scan.usb, d);
      if (w.bus == wanted.bus && w.address == wanted.address) return d;
    }
    path_message(text, sizeof text, "No CH341A there (radioctl ports lists them)", name);
  } else if (scan.found.size() == 1) {
    return scan.found.front();
  } else if (scan.found.empty()) {
    path_message(text, sizeof text, "No CH341A found (plugged in? lsusb lists it as 1a86:5512)", CH341_NAME);
  } else {
    std::snprintf(text, sizeof text, "More than one CH341A, name one: %s", names_of(scan.usb, scan.found).c_str());
  }
  put(message, size, text);
  return nullptr;
}

// A kernel driver that took the interface lends it for the command.
int take_interface(ch341_device *d) {
  int active = d->usb->kernel_driver_active(d->handle, INTERFACE);
  if (active == 1) {
    int r = d->usb->detach_kernel_driver(d->handle, INTERFACE);
    if (r != 0) return r == LIBUSB_ERROR_NOT_FOUND ? 0 : LIBUSB_ERROR_BUSY;
    d->driver_detached = true;
  }
  int r = d->usb->claim_interface(d->handle, INTERFACE);
  d->claimed = r == 0;
  return r;
}

int send_packet(ch341_device *d, unsigned char *bytes, int len) {
  int sent = 0;
  int r = d->usb->bulk_transfer(d->handle, CH341_ENDPOINT_OUT, bytes, len, &sent, TIMEOUT_MS);
  if (r != 0) return errno_of(r);
  return sent == len ? 0 : EIO;
}

struct rate_code {
  int khz;
  unsigned char code;
};
constexpr rate_code RATES[] = {
    {20, CH341_20_KHZ},
    {100, CH341_100_KHZ},
    {400, CH341_400_KHZ},
    {750, CH341_750_KHZ},
};

const rate_code *rate_of(int khz) {
  for (const rate_code &r : RATES)
    if (r.khz == khz) return &r;
  return nullptr;
}

int set_speed(ch341_device *d, unsigned char code) {
  unsigned char packet[] = {CH341_STREAM, std::uint8_t(CH341_SET | code), CH341_END};
  return send_packet(d, packet, sizeof packet);
}

void release(ch341_device *d) {
  if (d->handle != nullptr) {
    if (d->claimed) d->usb->release_interface(d->handle, INTERFACE);
    if (d->driver_detached) d->usb->attach_kernel_driver(d->handle, INTERFACE);
    d->usb->close(d->handle);
  }
  if (d->context != nullptr) d->usb->exit(d->context);
  delete d;
}

// The stream of one transaction, a packet at a time: commands are added
// while they fit the packet and their answers the chip's one packet back;
// then the packet goes out and its answers are taken.
struct stream {
  ch341_device *device;
  unsigned char out[CH341_PACKET] = {CH341_STREAM};
  int used = 1;
  std::uint8_t *answer_to[CH341_PACKET] = {};  // null: the status of a byte sent
  int answers = 0;
  bool no_ack = false;
  int err = 0;

  bool stopped() const { return no_ack || err != 0; }

  bool fits(int len, int more_answers) const {
    return used + len < CH341_PACKET && answers + more_answers <= CH341_PACKET;
  }

  void flush() {
    if (used == 1 || err != 0) return;
    out[used++] = CH341_END;
    err = send_packet(device, out, used);
    if (err == 0 && answers > 0) take_answers();
    used = 1;
    answers = 0;
  }

  void take_answers() {
    unsigned char in[CH341_PACKET];
    int got = 0;
    int r = device->usb->bulk_transfer(device->handle, CH341_ENDPOINT_IN, in, sizeof in, &got, TIMEOUT_MS);
    if (r != 0 || got != answers) {
      err = r != 0 ? errno_of(r) : EPROTO;
      return;
    }
    for (int i = 0; i < answers; i++) {
      if (answer_to[i] != nullptr)
        *answer_to[i] = in[i];
      else if (in[i] & CH341_NO_ACK)
        no_ack = true;
    }
  }

  void command(unsigned char code, int len = 0, const unsigned char *bytes = nullptr) {
    if (!fits(1 + len, 0)) flush();
    out[used++] = code;
    for (int i = 0; i < len; i++) out[used++] = bytes[i];
  }

  void send(std::uint8_t byte) {
    if (!fits(2, 1)) flush();
    out[used++] = CH341_OUT;
    out[used++] = byte;
    answer_to[answers++] = nullptr;
  }

  // Every byte is acknowledged but the last, which ends the read.
  void receive(std::uint8_t *buf, int len) {
    int done = 0;
    while (done < len - 1) {
      if (!fits(1, 1)) flush();
      int n = std::min(len - 1 - done, std::min(CH341_PACKET - answers, CH341_PACKET - 1));
      out[used++] = std::uint8_t(CH341_IN | n);
      for (int i = 0; i < n; i++) answer_to[answers++] = buf + done + i;
      done += n;
    }
    if (!fits(1, 1)) flush();
    out[used++] = CH341_IN;
    answer_to[answers++] = buf + len - 1;
  }
};

}  // namespace

void ch341_name(const ch341_found &where, char *name, std::size_t size) {
  if (where.bus == 0)
    std::snprintf(name, size, "%s", CH341_NAME);
  else
    std::snprintf(name, size, "%s:%03d-%03d", CH341_NAME, where.bus, where.address);
}

int ch341_parse(const char *text, ch341_found *where) {
  *where = {0, 0};
  if (text[0] == '\0') return 1;
  char *end = nullptr;
  long bus = std::strtol(text, &end, 10);
  if (end == text || *end != '-' || text[0] == '-' || text[0] == '+') return 0;
  const char *second = end + 1;
  long address = std::strtol(second, &end, 10);
  if (end == second || *end != '\0' || second[0] == '-' || second[0] == '+') return 0;
  if (bus < 1 || bus > 255 || address < 1 || address > 127) return 0;
  *where = {int(bus), int(address)};
  return 1;
}

void ch341_open_message(char *message, std::size_t size, const char *name, int err) {
  const char *reason = nullptr;
  for (const open_text &t : OPEN_TEXTS)
    if (t.err == err) reason = t.reason;
  char text[LPT_MESSAGE_SIZE];
  if (reason == nullptr) std::snprintf(text, sizeof text, "Stopped answering (%s)", std::strerror(err));
  path_message(message, size, reason != nullptr ? reason : text, name);
}

ch341_device *ch341_open(const ch341_usb_calls &usb, const ch341_found &wanted, char *message, std::size_t size,
                         char *name, std::size_t name_size) {
  ch341_device *d = new ch341_device;
  d->usb = &usb;
  int r = usb.init(&d->context);
  if (r != 0) {
    d->context = nullptr;
    release(d);
    ch341_open_message(message, size, CH341_NAME, errno_of(r));
    return nullptr;
  }
  char found_name[32];
  {
    usb_scan scan(usb, d->context);
    libusb_device *device = chosen(scan, wanted, message, size);
    if (device == nullptr) {
      release(d);
      return nullptr;
    }
    ch341_name(where_of(usb, device), found_name, sizeof found_name);
    r = usb.open(device, &d->handle);
  }
  if (r != 0) d->handle = nullptr;
  if (r == 0) r = take_interface(d);
  // Standard mode, which every part takes, until the command asks for more.
  int err = r != 0 ? errno_of(r) : set_speed(d, CH341_100_KHZ);
  if (err != 0) {
    release(d);
    ch341_open_message(message, size, found_name, err);
    return nullptr;
  }
  if (name != nullptr && name_size > 0) std::snprintf(name, name_size, "%s", found_name);
  return d;
}

bool ch341_rate_known(int khz) { return rate_of(khz) != nullptr; }

int ch341_set_speed(ch341_device *device, int khz) {
  const rate_code *rate = rate_of(khz);
  return rate == nullptr ? EINVAL : set_speed(device, rate->code);
}

void ch341_close(ch341_device *device) {
  if (device != nullptr) release(device);
}

i2c_result ch341_transfer(ch341_device *device, const i2c_message *messages, int count, int *err) {
  stream s{device};
  // The chip carries a packet out whole; once one shows a byte not
  // acknowledged, the rest of the transaction is not sent and a STOP
  // frees the bus. A part that refused a byte is deaf until the next
  // START, so it takes nothing from the rest of that packet.
  for (int i = 0; i < count && !s.stopped(); i++) {
    const i2c_message &m = messages[i];
    s.command(CH341_START);
    s.send(std::uint8_t(m.address << 1 | (m.read ? 1 : 0)));
    if (m.read && m.len > 0) s.receive(m.buf, m.len);
    for (int j = 0; !m.read && j < m.len && !s.stopped(); j++) s.send(m.buf[j]);
  }
  s.command(CH341_STOP);
  s.flush();
  if (s.err != 0) {
    *err = s.err;
    return i2c_result::failed;
  }
  return s.no_ack ? i2c_result::no_ack : i2c_result::done;
}

std::vector<ch341_listed> ch341_list(const ch341_usb_calls &usb) {
  std::vector<ch341_listed> listed;
  libusb_context *context = nullptr;
  if (usb.init(&context) != 0) return listed;
  {
    usb_scan scan(usb, context);
    for (libusb_device *device : scan.found) {
      libusb_device_handle *handle = nullptr;
      int r = usb.open(device, &handle);
      if (r == 0) usb.close(handle);
      listed.push_back({where_of(usb, device), r == 0 ? 0 : errno_of(r)});
    }
  }
  usb.exit(context);
  return listed;
}
