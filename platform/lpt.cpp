// The port table and the registers of the port a command has taken.
#include "platform/lpt.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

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
  int lpt = 0;                          // 1..3, 0 = none
  const port_system *system = nullptr;  // the calls it is reached through
  int fd = -1;                          // a printer port's or an I2C adapter's descriptor
  ch341_device *ch341 = nullptr;        // a CH341A's handle
  char name[DEVICE_SIZE] = "";          // the device as the user knows it, for messages
  int lost_errno = 0;                   // why a register access failed; 0 while none has
  bool shadowed = false;                // the data register is read from data_shadow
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

bool starts_with(const char *text, const char *prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

bool keep_text(const char *text, char *device, std::size_t size) {
  return std::snprintf(device, size, "%s", text) < int(size);
}

constexpr char TOO_LONG[] = "device path too long";

// ---- the printer port through ppdev ----------------------------------------

bool ppdev_names(const char *dev) { return dev[0] == '/'; }
std::string ppdev_keeps(int, const char *dev, char *device, std::size_t size) {
  return keep_text(dev, device, size) ? "" : TOO_LONG;
}
bool ppdev_takes(int, const char *device, char *text, std::size_t size) {
  taken.fd = ppdev_open(*taken.system->ppdev, device, text, size);
  return taken.fd >= 0;
}
void ppdev_gives_back(int) {
  if (taken.fd >= 0) ppdev_close(*taken.system->ppdev, taken.fd);
}
void ppdev_lost(char *message, std::size_t size, const char *name, int err) {
  ppdev_message(message, size, name, ppdev_step::transfer, err);
}
bool ppdev_reads(bool status, std::uint8_t *value) {
  const device_calls &calls = *taken.system->ppdev;
  return status ? ppdev_read_status(calls, taken.fd, value) : ppdev_read_data(calls, taken.fd, value);
}
bool ppdev_writes(std::uint8_t value) { return ppdev_write_data(*taken.system->ppdev, taken.fd, value); }

// ---- an I2C adapter through i2c-dev -------------------------------------------

bool i2c_names(const char *dev) { return starts_with(dev, I2C_PREFIX) && dev[std::strlen(I2C_PREFIX)] == '/'; }
std::string i2c_keeps(int, const char *dev, char *device, std::size_t size) {
  return keep_text(dev + std::strlen(I2C_PREFIX), device, size) ? "" : TOO_LONG;
}
// One command at a time on an I2C adapter, as on an emulated radio's
// image; a CH341A's claimed interface refuses a second program itself.
bool i2c_takes(int, const char *device, char *text, std::size_t size) {
  taken.fd = i2cdev_open(*taken.system->i2cdev, device, text, size);
  if (taken.fd < 0) return false;
  if (file_lock_fd(taken.fd) == 0 || errno != EWOULDBLOCK) return true;
  path_message(text, size, MSG_IN_USE, device);
  return false;
}
void i2c_gives_back(int) {
  if (taken.fd >= 0) i2cdev_close(*taken.system->i2cdev, taken.fd);
}
void i2c_lost(char *message, std::size_t size, const char *name, int err) {
  i2cdev_message(message, size, name, i2cdev_step::transfer, err);
}
i2c_result i2c_transfers(const i2c_message *messages, int count, int *err) {
  return i2cdev_transfer(*taken.system->i2cdev, taken.fd, messages, count, err);
}

// ---- the CH341A over USB -----------------------------------------------------------

// "ch341a" or "ch341a:BUS-ADDRESS".
bool ch341_device_name(const char *dev, ch341_found *where) {
  std::size_t n = std::strlen(CH341_NAME);
  if (std::strncmp(dev, CH341_NAME, n) != 0) return false;
  if (dev[n] == '\0') return ch341_parse("", where) != 0;
  return dev[n] == ':' && dev[n + 1] != '\0' && ch341_parse(dev + n + 1, where) != 0;
}
bool ch341_names(const char *dev) {
  ch341_found where{};
  return ch341_device_name(dev, &where);
}
std::string ch341_keeps(int, const char *dev, char *device, std::size_t size) {
  ch341_found where{};
  ch341_device_name(dev, &where);
  ch341_name(where, device, size);
  return "";
}
bool ch341_takes(int, const char *device, char *text, std::size_t size) {
  ch341_found where{};
  ch341_device_name(device, &where);
  taken.ch341 = ch341_open(*taken.system->usb, where, text, size, taken.name, sizeof taken.name);
  return taken.ch341 != nullptr;
}
void ch341_gives_back(int) {
  if (taken.ch341 != nullptr) ch341_close(taken.ch341);
}
void ch341_lost(char *message, std::size_t size, const char *name, int err) {
  ch341_open_message(message, size, name, err);
}
i2c_result ch341_transfers(const i2c_message *messages, int count, int *err) {
  return ch341_transfer(taken.ch341, messages, count, err);
}
int ch341_sets_speed(int khz) { return ch341_set_speed(taken.ch341, khz); }

// ---- the emulated writer and its radio --------------------------------------------

bool emulator_names(const char *dev) {
  std::size_t n = std::strlen(EMULATOR_PREFIX);
  return starts_with(dev, EMULATOR_PREFIX) && dev[n] != '\0' && dev[n] != ',';
}
// The part's variant follows the image path after a comma.
std::string emulator_keeps(int lpt, const char *dev, char *device, std::size_t size) {
  std::string path = dev + std::strlen(EMULATOR_PREFIX);
  std::string variant;
  std::size_t comma = path.find(',');
  if (comma != std::string::npos) {
    variant = path.substr(comma + 1);
    path.resize(comma);
  }
  if (!absolute_path(path.c_str(), device, size)) return TOO_LONG;
  emulator_variant part;
  char why[LPT_MESSAGE_SIZE] = "";
  if (!emulator_parse_variant(variant.c_str(), &part, why, sizeof why)) return why;
  emulator_reset(&emulators[lpt - 1]);
  emulator_use_variant(&emulators[lpt - 1], part);
  return "";
}
bool emulator_takes(int lpt, const char *device, char *text, std::size_t size) {
  return emulator_attach(&emulators[lpt - 1], device, text, size) != 0;
}
void emulator_gives_back(int lpt) {
  if (lpt != 0) emulator_detach(&emulators[lpt - 1]);
}
emulator_state *taken_emulator() { return &emulators[taken.lpt - 1]; }
// The emulated writer refuses like a driver does once its port is lost.
bool emulator_refuses() {
  if (!emulator_port_failed(taken_emulator())) return false;
  errno = EIO;
  return true;
}
bool emulator_reads(bool status, std::uint8_t *value) {
  if (emulator_refuses()) return false;
  const emulator_state *e = taken_emulator();
  *value = status ? emulator_read_status(e) : emulator_read_data(e);
  return true;
}
bool emulator_writes(std::uint8_t value) {
  if (emulator_refuses()) return false;
  emulator_write_data(taken_emulator(), value);
  return true;
}
bool emulator_keeps_nothing(char *message, std::size_t size) {
  return emulator_read_only(taken_emulator(), message, size);
}

// ---- no port ----------------------------------------------------------------------

bool absent_names(const char *dev) { return std::strcmp(dev, "none") == 0; }
std::string absent_keeps(int, const char *, char *device, std::size_t size) {
  keep_text("", device, size);
  return "";
}

// Each kind of port as one row: how its device is named and kept, how it
// is taken for a command and given back, how it tells a failure, how its
// bytes move (registers, or whole transactions), and how radioctl ports
// lists what there is of it. A new kind is a new row and its adapter.
struct port_kind {
  lpt_kind kind;
  const char *form;  // as the message on an unknown device lists it
  bool (*names)(const char *dev);
  // What the table keeps of a device of this form in device: "", or why not.
  std::string (*keeps)(int lpt, const char *dev, char *device, std::size_t size);
  bool (*takes)(int lpt, const char *device, char *text, std::size_t size);
  void (*gives_back)(int lpt);  // also after a failed take
  void (*lost)(char *message, std::size_t size, const char *name, int err);
  bool shadowed;  // the data register holds only what we wrote
  bool (*reads)(bool status, std::uint8_t *value);
  bool (*writes)(std::uint8_t value);
  i2c_result (*transfers)(const i2c_message *messages, int count, int *err);
  bool (*keeps_nothing)(char *message, std::size_t size);  // what is written is not kept
  void (*lists)(const port_system &system, std::vector<port_found> &ports);
  int (*sets_speed)(int khz);  // 0, or why the rate was refused; null: the kind's rate is its own
};

const port_kind KINDS[] = {
    {lpt_kind::ppdev, "/dev/parportN", ppdev_names, ppdev_keeps, ppdev_takes, ppdev_gives_back, ppdev_lost, true,
     ppdev_reads, ppdev_writes, nullptr, nullptr, list_printer_ports, nullptr},
    {lpt_kind::i2c, "i2c:/dev/i2c-N", i2c_names, i2c_keeps, i2c_takes, i2c_gives_back, i2c_lost, false, nullptr,
     nullptr, i2c_transfers, nullptr, list_i2c_adapters, nullptr},
    {lpt_kind::ch341, "ch341a[:BUS-ADDRESS]", ch341_names, ch341_keeps, ch341_takes, ch341_gives_back, ch341_lost,
     false, nullptr, nullptr, ch341_transfers, nullptr, list_programmers, ch341_sets_speed},
    {lpt_kind::emulator, "emulator:PATH", emulator_names, emulator_keeps, emulator_takes, emulator_gives_back,
     ppdev_lost, false, emulator_reads, emulator_writes, nullptr, emulator_keeps_nothing, nullptr, nullptr},
    {lpt_kind::absent, "none", absent_names, absent_keeps, nullptr, nullptr, nullptr, false, nullptr, nullptr, nullptr,
     nullptr, nullptr, nullptr},
};

const port_kind *row_named(const char *dev) {
  for (const port_kind &k : KINDS)
    if (k.names(dev)) return &k;
  return nullptr;
}

const port_kind &row_of(lpt_kind kind) {
  for (const port_kind &k : KINDS)
    if (k.kind == kind) return k;
  return KINDS[std::size(KINDS) - 1];
}

// Found once as the port is taken: the registers ask it at every line change.
const port_kind *taken_kind = nullptr;
const port_kind &taken_row() { return *taken_kind; }

// "/dev/parportN, i2c:/dev/i2c-N, ... or none".
std::string known_forms() {
  std::string forms;
  for (std::size_t i = 0; i < std::size(KINDS); i++)
    forms += std::string(i == 0 ? "" : i + 1 == std::size(KINDS) ? " or " : ", ") + KINDS[i].form;
  return forms;
}

// Gives back whatever of the kind was taken, also after a failed take.
void lpt_end_kind(lpt_kind kind, int lpt) {
  const port_kind &row = row_of(kind);
  if (row.gives_back != nullptr) row.gives_back(lpt);
  taken = {};
}

// A refused register access in the middle of a transfer: the cable was
// pulled or the driver went away. The port stays failed for the command,
// and the bus, finding it not ready, stops at the byte.
void lose_port() { taken.lost_errno = errno != 0 ? errno : EIO; }

bool is_status(std::uint16_t address) { return address == BASES[taken.lpt - 1] + 1; }
bool is_register(std::uint16_t address) { return address == BASES[taken.lpt - 1] || is_status(address); }

// A kind without registers reads as an empty bus and takes no writes.
bool read_register(std::uint16_t address, std::uint8_t *value) {
  if (taken.shadowed && !is_status(address)) {
    *value = taken.data_shadow;
    return true;
  }
  const port_kind &row = taken_row();
  return row.reads == nullptr || row.reads(is_status(address), value);
}

bool write_register(std::uint8_t value) {
  taken.data_shadow = value;
  const port_kind &row = taken_row();
  return row.writes == nullptr || row.writes(value);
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
  const port_kind *row = row_named(dev);
  if (row == nullptr) {
    std::snprintf(text, sizeof text, "LPT%d: unknown device \"%.24s\" (use %s)", lpt, dev, known_forms().c_str());
    put_message(message, size, text);
    return 0;
  }
  lpt_entry entry;
  entry.configured = true;
  entry.kind = row->kind;
  std::string why = row->keeps(lpt, dev, entry.device, sizeof entry.device);
  if (!why.empty()) {
    std::snprintf(text, sizeof text, "LPT%d: %s", lpt, why.c_str());
    put_message(message, size, text);
    return 0;
  }
  table[lpt - 1] = entry;
  return 1;
}

bool lpt_known_device(const char *dev) { return dev != nullptr && row_named(dev) != nullptr; }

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

int lpt_begin(std::uint16_t base, char *message, std::size_t size, const port_system &system) {
  lpt_end();
  put_message(message, size, "");
  int lpt = lpt_of_base(base);
  if (lpt == 0) return 0;
  char device[DEVICE_SIZE];
  char text[LPT_MESSAGE_SIZE];
  lpt_kind kind = lpt_device(lpt, device, sizeof device);
  const port_kind &row = row_of(kind);
  if (row.takes == nullptr) return 0;
  taken = {};
  taken.system = &system;
  std::snprintf(taken.name, sizeof taken.name, "%s", device);
  if (!row.takes(lpt, device, text, sizeof text)) {
    lpt_end_kind(kind, lpt);
    put_message(message, size, text);
    return 0;
  }
  // The device the command works with is the one it opened, even if the
  // default device appears or vanishes meanwhile.
  std::snprintf(table[lpt - 1].device, sizeof table[lpt - 1].device, "%s", device);
  if (!table[lpt - 1].configured) table[lpt - 1].kind = kind;
  taken.lpt = lpt;
  taken_kind = &row;
  // The data register holds only what we wrote, so it is read once: every
  // line change then costs one call into the driver, not two.
  if (row.shadowed && shadow_wanted) {
    if (!row.reads(false, &taken.data_shadow)) lose_port();
    taken.shadowed = true;
  }
  return 1;
}

void lpt_end() {
  taking_held = 0;
  if (taken.lpt == 0) return;
  lpt_end_kind(table[taken.lpt - 1].kind, taken.lpt);
}

lpt_claim::lpt_claim(std::uint16_t base, char *message, std::size_t size, const port_system &system) {
  if (lpt_begin(base, message, size, system) != 1) return;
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
  if (taken.lpt == 0 || taken_row().keeps_nothing == nullptr) return false;
  return taken_row().keeps_nothing(message, size);
}

bool lpt_failure(char *message, std::size_t size) {
  if (taken.lpt == 0 || !failed()) return false;
  if (message != nullptr && size > 0) taken_row().lost(message, size, taken.name, taken.lost_errno);
  return true;
}

lpt_kind lpt_taken_kind() { return taken.lpt == 0 ? lpt_kind::absent : table[taken.lpt - 1].kind; }

i2c_result lpt_transfer(const i2c_message *messages, int count) {
  if (taken.lpt == 0 || failed() || taken_row().transfers == nullptr) return i2c_result::failed;
  int err = 0;
  i2c_result r = taken_row().transfers(messages, count, &err);
  if (r == i2c_result::failed) taken.lost_errno = err != 0 ? err : EIO;
  return r;
}

int lpt_set_speed(int khz) {
  if (taken.lpt == 0 || failed() || taken_row().sets_speed == nullptr) return 0;
  int err = taken_row().sets_speed(khz);
  if (err == 0) return 1;
  taken.lost_errno = err;
  return 0;
}

bool lpt_kind_sets_speed(lpt_kind kind) { return row_of(kind).sets_speed != nullptr; }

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

void lpt_list_ports(const port_system &system, std::vector<port_found> &ports) {
  for (const port_kind &k : KINDS)
    if (k.lists != nullptr) k.lists(system, ports);
}

void lpt_reset() {
  lpt_end();
  shadow_wanted = true;
  for (lpt_entry &entry : table) entry = lpt_entry{};
  for (emulator_state &e : emulators) emulator_reset(&e);
}
