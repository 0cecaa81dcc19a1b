// The port table and the registers of the port a command has taken.
#include "platform/lpt.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/ch341.h"
#include "platform/emulator.h"
#include "platform/file.h"
#include "platform/i2cdev.h"
#include "platform/message.h"
#include "platform/port_list.h"

namespace {

// The base addresses a PC's BIOS usually lists, so that the bus code keeps
// its data register at port and its status register at port + 1.
constexpr std::uint16_t BASES[LPT_COUNT] = {0x378, 0x278, 0x3BC};
constexpr char EMULATOR_PREFIX[] = "emulator:";
constexpr char I2C_PREFIX[] = "i2c:";
constexpr std::size_t DEVICE_SIZE = 256;

struct lpt_entry {
  bool configured = false;  // set from the command line; else the default applies
  lpt_kind kind = lpt_kind::absent;
  char device[DEVICE_SIZE] = "";
};

lpt_entry table[LPT_COUNT];
emulator_state emulators[LPT_COUNT];

// The port the current command has taken.
struct taken_port {
  int lpt = 0;  // 1..3, 0 = none
  int ppdev_fd = -1;
  int i2c_fd = -1;
  ch341_device *ch341 = nullptr;
  char name[DEVICE_SIZE] = "";  // the device as the user knows it, for messages
  int lost_errno = 0;           // why a register access failed; 0 while none has
  bool shadowed = false;        // the data register is read from data_shadow
  std::uint8_t data_shadow = 0;
};
taken_port taken;
bool shadow_wanted = true;
// Counts the ports taken, so that a claim gives back only its own.
unsigned takings = 0;
unsigned taking_held = 0;

// How the program's command line gives a port its device, for the message
// on an absent port: radioprog's --lptN=DEV unless the program says otherwise.
const char *port_program = "radioprog";
const char *port_option = nullptr;

bool valid_lpt(int lpt) { return lpt >= 1 && lpt <= LPT_COUNT; }

void put_message(char *message, std::size_t size, const char *text) {
  if (message != nullptr && size > 0) std::snprintf(message, size, "%s", text);
}

// A relative image path is taken from the directory the program started
// in, so that changing directories in the file panels cannot move it.
bool absolute_path(const char *path, char *out, std::size_t size) {
  if (path[0] == '/') return std::snprintf(out, size, "%s", path) < int(size);
  char cwd[DEVICE_SIZE];
  if (getcwd(cwd, sizeof cwd) == nullptr) return false;
  return std::snprintf(out, size, "%s/%s", cwd, path) < int(size);
}

int lpt_of_base(std::uint16_t base) {
  for (int i = 0; i < LPT_COUNT; i++)
    if (base != 0 && BASES[i] == base) return i + 1;
  return 0;
}

bool failed() { return taken.lost_errno != 0; }

// "ch341a" or "ch341a:BUS-ADDRESS".
bool ch341_device_name(const char *dev, ch341_found *where) {
  std::size_t n = std::strlen(CH341_NAME);
  if (std::strncmp(dev, CH341_NAME, n) != 0) return false;
  if (dev[n] == '\0') return ch341_parse("", where) != 0;
  return dev[n] == ':' && dev[n + 1] != '\0' && ch341_parse(dev + n + 1, where) != 0;
}

// The kind a device name gives; false for a form the table does not know.
bool device_kind(const char *dev, lpt_kind *kind) {
  std::size_t emulator = std::strlen(EMULATOR_PREFIX);
  std::size_t i2c = std::strlen(I2C_PREFIX);
  ch341_found where{};
  if (std::strcmp(dev, "none") == 0)
    *kind = lpt_kind::absent;
  else if (std::strncmp(dev, EMULATOR_PREFIX, emulator) == 0 && dev[emulator] != '\0' && dev[emulator] != ',')
    *kind = lpt_kind::emulator;
  else if (std::strncmp(dev, I2C_PREFIX, i2c) == 0 && dev[i2c] == '/')
    *kind = lpt_kind::i2c;
  else if (ch341_device_name(dev, &where))
    *kind = lpt_kind::ch341;
  else if (dev[0] == '/')
    *kind = lpt_kind::ppdev;
  else
    return false;
  return true;
}

// Each kind taken for the command as its device wants: a printer port
// opened and claimed, an I2C adapter opened, a CH341A claimed, an
// emulated radio plugged in. false with the message.
bool take(lpt_kind kind, int lpt, const char *device, char *text, std::size_t size) {
  std::snprintf(taken.name, sizeof taken.name, "%s", device);
  switch (kind) {
    case lpt_kind::ppdev: taken.ppdev_fd = ppdev_open(device, text, size); return taken.ppdev_fd >= 0;
    case lpt_kind::i2c: taken.i2c_fd = i2cdev_open(device, text, size); return taken.i2c_fd >= 0;
    case lpt_kind::ch341: {
      ch341_found where{};
      ch341_device_name(device, &where);
      taken.ch341 = ch341_open(where, text, size, taken.name, sizeof taken.name);
      return taken.ch341 != nullptr;
    }
    case lpt_kind::emulator: return emulator_attach(&emulators[lpt - 1], device, text, size) != 0;
    case lpt_kind::absent: return false;
  }
  return false;
}

// Gives back whatever of the kind was taken, also after a failed take.
void lpt_end_kind(lpt_kind kind, int lpt) {
  if (taken.ppdev_fd >= 0) ppdev_close(taken.ppdev_fd);
  if (taken.i2c_fd >= 0) i2cdev_close(taken.i2c_fd);
  if (taken.ch341 != nullptr) ch341_close(taken.ch341);
  if (kind == lpt_kind::emulator && lpt != 0) emulator_detach(&emulators[lpt - 1]);
  taken = {};
}

void failure_message(char *message, std::size_t size) {
  lpt_kind kind = table[taken.lpt - 1].kind;
  if (kind == lpt_kind::i2c)
    i2cdev_message(message, size, taken.name, i2cdev_step::transfer, taken.lost_errno);
  else if (kind == lpt_kind::ch341)
    ch341_open_message(message, size, taken.name, taken.lost_errno);
  else
    ppdev_message(message, size, taken.name, ppdev_step::transfer, taken.lost_errno);
}

// A refused register access in the middle of a transfer: the cable was
// pulled or the driver went away. The port stays failed for the command,
// and the bus, finding it not ready, stops at the byte.
void lose_port() { taken.lost_errno = errno != 0 ? errno : EIO; }

bool is_status(std::uint16_t address) { return address == BASES[taken.lpt - 1] + 1; }
bool is_register(std::uint16_t address) { return address == BASES[taken.lpt - 1] || is_status(address); }

emulator_state *taken_emulator() { return &emulators[taken.lpt - 1]; }

// The emulated writer refuses like a driver does once its port is lost.
bool emulator_refuses() {
  if (!emulator_port_failed(taken_emulator())) return false;
  errno = EIO;
  return true;
}

bool read_register(std::uint16_t address, std::uint8_t *value) {
  if (taken.shadowed && !is_status(address)) {
    *value = taken.data_shadow;
    return true;
  }
  if (taken.ppdev_fd >= 0)
    return is_status(address) ? ppdev_read_status(taken.ppdev_fd, value) : ppdev_read_data(taken.ppdev_fd, value);
  if (emulator_refuses()) return false;
  const emulator_state *e = taken_emulator();
  *value = is_status(address) ? emulator_read_status(e) : emulator_read_data(e);
  return true;
}

bool write_register(std::uint8_t value) {
  taken.data_shadow = value;
  if (taken.ppdev_fd >= 0) return ppdev_write_data(taken.ppdev_fd, value);
  if (emulator_refuses()) return false;
  emulator_write_data(taken_emulator(), value);
  return true;
}

}  // namespace

int lpt_configure(int lpt, const char *dev, char *message, std::size_t size) {
  char text[LPT_MESSAGE_SIZE];
  if (!valid_lpt(lpt)) {
    std::snprintf(text, sizeof text, "LPT%d: there are only LPT1 to LPT3", lpt);
    put_message(message, size, text);
    return 0;
  }
  if (dev == nullptr) dev = "";
  if (taken.lpt == lpt) lpt_end();
  lpt_entry entry;
  entry.configured = true;
  std::string variant;
  bool fits = true;
  if (!device_kind(dev, &entry.kind)) {
    std::snprintf(text, sizeof text,
                  "LPT%d: unknown device \"%.24s\" (use /dev/parportN, i2c:/dev/i2c-N, ch341a[:BUS-ADDRESS], "
                  "emulator:PATH or none)",
                  lpt, dev);
    put_message(message, size, text);
    return 0;
  }
  if (entry.kind == lpt_kind::emulator) {
    // The part's variant follows the image path after a comma.
    std::string path = dev + std::strlen(EMULATOR_PREFIX);
    std::size_t comma = path.find(',');
    if (comma != std::string::npos) {
      variant = path.substr(comma + 1);
      path.resize(comma);
    }
    fits = absolute_path(path.c_str(), entry.device, sizeof entry.device);
  } else if (entry.kind == lpt_kind::ch341) {
    ch341_found where{};
    ch341_device_name(dev, &where);
    ch341_name(where, entry.device, sizeof entry.device);
  } else if (entry.kind != lpt_kind::absent) {
    const char *path = entry.kind == lpt_kind::i2c ? dev + std::strlen(I2C_PREFIX) : dev;
    fits = std::snprintf(entry.device, sizeof entry.device, "%s", path) < int(sizeof entry.device);
  }
  if (!fits) {
    std::snprintf(text, sizeof text, "LPT%d: device path too long", lpt);
    put_message(message, size, text);
    return 0;
  }
  if (entry.kind == lpt_kind::emulator) {
    emulator_variant part;
    char why[LPT_MESSAGE_SIZE - 16] = "";
    if (!emulator_parse_variant(variant.c_str(), &part, why, sizeof why)) {
      std::snprintf(text, sizeof text, "LPT%d: %s", lpt, why);
      put_message(message, size, text);
      return 0;
    }
    emulator_reset(&emulators[lpt - 1]);
    emulator_use_variant(&emulators[lpt - 1], part);
  }
  table[lpt - 1] = entry;
  return 1;
}

bool lpt_known_device(const char *dev) {
  lpt_kind kind;
  return dev != nullptr && device_kind(dev, &kind);
}

lpt_kind lpt_device(int lpt, char *device, std::size_t size) {
  char path[DEVICE_SIZE] = "";
  lpt_kind kind = lpt_kind::absent;
  if (valid_lpt(lpt)) {
    const lpt_entry &entry = table[lpt - 1];
    if (entry.configured) {
      kind = entry.kind;
      std::snprintf(path, sizeof path, "%s", entry.device);
    } else {
      // Looked up when asked, like a BIOS that found the port at boot;
      // loading ppdev later makes the port appear.
      struct stat st;
      std::snprintf(path, sizeof path, "/dev/parport%d", lpt - 1);
      if (stat(path, &st) == 0)
        kind = lpt_kind::ppdev;
      else
        path[0] = '\0';
    }
  }
  if (device != nullptr && size > 0) std::snprintf(device, size, "%s", path);
  return kind;
}

std::uint16_t lpt_bios_port(int lpt) {
  if (!valid_lpt(lpt) || lpt_device(lpt) == lpt_kind::absent) return 0;
  return BASES[lpt - 1];
}

int lpt_begin(std::uint16_t base, char *message, std::size_t size) {
  lpt_end();
  put_message(message, size, "");
  int lpt = lpt_of_base(base);
  if (lpt == 0) return 0;
  char device[DEVICE_SIZE];
  char text[LPT_MESSAGE_SIZE];
  lpt_kind kind = lpt_device(lpt, device, sizeof device);
  if (kind == lpt_kind::absent) return 0;
  taken = {};
  if (!take(kind, lpt, device, text, sizeof text)) {
    lpt_end_kind(kind, lpt);
    put_message(message, size, text);
    return 0;
  }
  // One command at a time on an I2C adapter, as on an emulated radio's
  // image; a CH341A's claimed interface refuses a second program itself.
  if (kind == lpt_kind::i2c && file_lock_fd(taken.i2c_fd) != 0 && errno == EWOULDBLOCK) {
    lpt_end_kind(kind, lpt);
    path_message(text, sizeof text, MSG_IN_USE, device);
    put_message(message, size, text);
    return 0;
  }
  // The device the command works with is the one it opened, even if the
  // default device appears or vanishes meanwhile.
  std::snprintf(table[lpt - 1].device, sizeof table[lpt - 1].device, "%s", device);
  if (!table[lpt - 1].configured) table[lpt - 1].kind = kind;
  taken.lpt = lpt;
  int fd = taken.ppdev_fd;
  // The data register holds only what we wrote, so it is read once: every
  // line change then costs one call into the driver, not two.
  if (fd >= 0 && shadow_wanted) {
    if (!ppdev_read_data(fd, &taken.data_shadow)) lose_port();
    taken.shadowed = true;
  }
  return 1;
}

void lpt_end() {
  taking_held = 0;
  if (taken.lpt == 0) return;
  lpt_end_kind(table[taken.lpt - 1].kind, taken.lpt);
}

lpt_claim::lpt_claim(std::uint16_t base, char *message, std::size_t size) {
  if (lpt_begin(base, message, size) != 1) return;
  id = taking_held = ++takings;
}

lpt_claim &lpt_claim::operator=(lpt_claim &&other) noexcept {
  if (this != &other) {
    release();
    id = other.id;
    other.id = 0;
  }
  return *this;
}

void lpt_claim::release() {
  if (id != 0 && id == taking_held) lpt_end();
  id = 0;
}

void lpt_use_register_shadow(bool on) { shadow_wanted = on; }

void lpt_set_port_option(const char *program, const char *option) {
  port_program = program;
  port_option = option;
}

void lpt_absent_message(int lpt, char *message, std::size_t size) {
  if (message == nullptr || size == 0) return;
  char option[48];
  if (port_option != nullptr)
    std::snprintf(option, sizeof option, "%s", port_option);
  else
    std::snprintf(option, sizeof option, "--lpt%d=DEV", lpt);
  if (!valid_lpt(lpt))
    std::snprintf(message, size, "No printer port selected (LPT1 to LPT3)");
  else if (table[lpt - 1].configured)
    std::snprintf(message, size, "LPT%d is set to none: start %s with %s", lpt, port_program, option);
  else
    std::snprintf(message, size, "LPT%d: no /dev/parport%d (load ppdev, or start with %s)", lpt, lpt - 1, option);
}

bool lpt_ready(std::uint16_t base) { return taken.lpt != 0 && !failed() && base != 0 && BASES[taken.lpt - 1] == base; }

bool lpt_read_only(char *message, std::size_t size) {
  if (taken.lpt == 0 || table[taken.lpt - 1].kind != lpt_kind::emulator) return false;
  return emulator_read_only(taken_emulator(), message, size);
}

bool lpt_failure(char *message, std::size_t size) {
  if (taken.lpt == 0 || !failed()) return false;
  if (message != nullptr && size > 0) failure_message(message, size);
  return true;
}

lpt_kind lpt_taken_kind() { return taken.lpt == 0 ? lpt_kind::absent : table[taken.lpt - 1].kind; }

i2c_result lpt_transfer(const i2c_message *messages, int count) {
  if (taken.lpt == 0 || failed() || (taken.i2c_fd < 0 && taken.ch341 == nullptr)) return i2c_result::failed;
  int err = 0;
  i2c_result r = taken.i2c_fd >= 0 ? i2cdev_transfer(taken.i2c_fd, messages, count, &err)
                                   : ch341_transfer(taken.ch341, messages, count, &err);
  if (r == i2c_result::failed) taken.lost_errno = err != 0 ? err : EIO;
  return r;
}

std::uint8_t lpt_inp(std::uint16_t address) {
  if (taken.lpt == 0 || failed() || !is_register(address)) return 0xFF;
  std::uint8_t value = 0xFF;
  if (read_register(address, &value)) return value;
  lose_port();
  return 0xFF;
}

void lpt_outp(std::uint16_t address, std::uint8_t value) {
  if (taken.lpt == 0 || failed() || address != BASES[taken.lpt - 1]) return;
  if (!write_register(value)) lose_port();
}

emulator_state *lpt_emulator(int lpt) {
  if (!valid_lpt(lpt) || !table[lpt - 1].configured || table[lpt - 1].kind != lpt_kind::emulator) return nullptr;
  return &emulators[lpt - 1];
}

void lpt_reset() {
  lpt_end();
  ppdev_use_calls(nullptr);
  i2cdev_use_calls(nullptr);
  ch341_use_calls(nullptr);
  port_list_use_roots(nullptr, nullptr);
  shadow_wanted = true;
  for (lpt_entry &entry : table) entry = lpt_entry{};
  for (emulator_state &e : emulators) emulator_reset(&e);
}
