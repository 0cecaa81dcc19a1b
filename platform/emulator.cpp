// The emulated radio: a 24C16-class EEPROM on a two-wire bus, fed one
// register write at a time.
//
// The model acts on edges as the chip does: it samples the data line when
// the clock rises, changes its own output only after the clock falls, and
// sees START and STOP when the data line moves while the clock is high.
#include "platform/emulator.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "platform/clock.h"
#include "platform/file.h"
#include "platform/lpt.h"
#include "platform/message.h"

namespace {

constexpr std::uint8_t SCL_LOW_BIT = 0x01;  // data register: 1 pulls the clock low
constexpr std::uint8_t SDA_LOW_BIT = 0x02;  // data register: 1 pulls the data line low
constexpr std::uint8_t SDA_IN_BIT = 0x80;   // status register: 1 = data line high
constexpr std::uint8_t STATUS_IDLE = 0x78;  // the other status lines of an idle writer
constexpr std::uint8_t DEVICE_CODE = 0xA0;  // 1010 in the top nibble of the address byte
constexpr std::uint16_t ADDRESS_MASK = EEPROM_SIZE - 1;

struct rule_limit {
  emulator_rule rule;
  std::int64_t ns;
  const char *name;
};
constexpr rule_limit LIMITS[] = {
    {emulator_rule::scl_high, 4000, "clock high"},      {emulator_rule::scl_low, 4700, "clock low"},
    {emulator_rule::start_setup, 4700, "START set-up"}, {emulator_rule::start_hold, 4000, "START hold"},
    {emulator_rule::stop_setup, 4000, "STOP set-up"},   {emulator_rule::bus_free, 4700, "bus free"},
    {emulator_rule::data_setup, 250, "data set-up"},
};
static_assert(sizeof LIMITS / sizeof LIMITS[0] == std::size_t(emulator_rule::count));

// The factory's information block: check byte, protection off, capacity
// 0100 (BCD), and the settings the editor starts with (squelch and monitor
// keys on, no busy lock-out, 12.5 kHz step, no penalty, no time-out).
constexpr std::uint16_t INFO_ADDRESS = 0x300;
constexpr std::uint8_t FACTORY_INFO[16] = {0xA5, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,
                                           0x07, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
// Channel records: 20 of 8 bytes from offset 0x30 of the blocks 0x300 to 0x700.
constexpr std::uint16_t FIRST_RECORD_BLOCK = 0x300;
constexpr int RECORD_BLOCKS = 5;
constexpr std::uint16_t RECORD_OFFSET = 0x30;
constexpr int RECORDS_PER_BLOCK = 20;
constexpr int RECORD_SIZE = 8;

void check(emulator_state *e, emulator_rule rule, std::int64_t since, std::int64_t now) {
  if (now - since < LIMITS[int(rule)].ns) e->violations[int(rule)]++;
}

// Byte count n is the first one a fault names, or a repeat of it.
bool strikes(long n, long first, long every) {
  if (first == 0 || n < first) return false;
  return n == first || (every > 0 && (n - first) % every == 0);
}

bool strikes_at(const emulator_place &place, std::uint16_t address, long met) {
  return place.address == int(address) && strikes(met, place.first, place.every);
}

bool line_sda(const emulator_state *e) { return e->master_sda && e->device_sda; }
bool present(const emulator_state *e) { return !e->faults.no_device && !e->vanished; }

void record(emulator_state *e, emulator_event_kind kind, std::uint8_t value = 0, bool from_device = false,
            bool ack = false) {
  if (!e->tracing) return;
  if (e->trace_count == EMULATOR_TRACE_SIZE) {
    e->trace_dropped++;
    return;
  }
  e->trace[e->trace_count++] = emulator_event{kind, value, from_device, ack};
}

// ---- the bus monitor ----------------------------------------------------

void monitor_rise(emulator_state *e, bool sda) {
  if (e->monitor_bits < 0) return;
  if (e->monitor_bits == 0) e->monitor_from_device = e->phase == emulator_phase::read_data;
  if (e->monitor_bits < 8) {
    e->monitor_shift = std::uint8_t(e->monitor_shift << 1 | (sda ? 1 : 0));
    e->monitor_bits++;
    return;
  }
  record(e, emulator_event_kind::byte, e->monitor_shift, e->monitor_from_device, !sda);
  e->monitor_bits = 0;
}

// ---- the EEPROM ---------------------------------------------------------

bool busy(const emulator_state *e, std::int64_t t) { return t < e->busy_until; }

bool receiving(const emulator_state *e) {
  return e->phase == emulator_phase::device_address || e->phase == emulator_phase::word_address ||
         e->phase == emulator_phase::write_data;
}

void go_idle(emulator_state *e) {
  e->phase = emulator_phase::idle;
  e->device_sda = true;
  e->start_reading = false;
}

bool store_byte(emulator_state *e, std::uint16_t address, std::uint8_t value) {
  if (e->attached && (e->fd < 0 || file_seek(e->fd, address) != address || file_write(e->fd, &value, 1) != 1)) {
    e->file_errors++;
    return false;
  }
  e->image[address] = value;
  return true;
}

// The STOP after data bytes starts the internal write cycle. A byte the
// image file refuses stays unwritten, so the read-back shows the failure.
void commit(emulator_state *e, std::int64_t t) {
  if (e->page_mask == 0 || e->faults.write_protect) return;
  for (int offset = 0; offset < e->page_size; offset++)
    if (e->page_mask & (1u << offset)) store_byte(e, std::uint16_t(e->page_base + offset), e->page[offset]);
  e->page_mask = 0;
  e->busy_until = t + e->write_cycle_ns;
}

void send_next(emulator_state *e) {
  std::uint8_t value = e->image[e->counter];
  e->sent++;
  long met = ++e->sent_from[e->counter];
  if (strikes(e->sent, e->faults.flip_read, e->faults.flip_every) || strikes_at(e->faults.flip_at, e->counter, met))
    value ^= e->faults.flip_mask;
  // A part without chip rollover goes round its own 256-byte block.
  std::uint16_t next = std::uint16_t(e->counter + 1);
  if (!e->chip_rollover) next = std::uint16_t((e->counter & ~0xFF) | (next & 0xFF));
  e->counter = next & ADDRESS_MASK;
  e->shift = value;
  e->bit = 0;
  e->master_ack = false;
  e->device_sda = (value & 0x80) != 0;
}

// A whole byte has come in; true when the device acknowledges it.
bool take_byte(emulator_state *e) {
  e->received++;
  if (e->faults.vanish_byte != 0 && e->received >= e->faults.vanish_byte) e->vanished = true;
  if (e->vanished || strikes(e->received, e->faults.nack_byte, e->faults.nack_every)) return false;
  std::uint8_t byte = e->shift;
  switch (e->phase) {
    case emulator_phase::device_address:
      if ((byte & 0xF0) != DEVICE_CODE) return false;
      if (byte & 0x01) {
        // The block bits of the read form pick the block; the counter
        // gives the byte within it.
        e->counter = std::uint16_t(((byte >> 1) & 0x07) << 8 | (e->counter & 0xFF));
        e->start_reading = true;
      } else {
        e->block = (byte >> 1) & 0x07;
        e->phase = emulator_phase::word_address;
      }
      return true;
    case emulator_phase::word_address: {
      std::uint16_t named = std::uint16_t(e->block << 8 | byte);
      long met = ++e->named[named];
      if (strikes_at(e->faults.vanish_at, named, met)) e->vanished = true;
      if (e->vanished || strikes_at(e->faults.nack_at, named, met)) return false;
      e->counter = named;
      e->page_base = e->counter & ~std::uint16_t(e->page_size - 1);
      e->page_mask = 0;
      e->phase = emulator_phase::write_data;
      return true;
    }
    case emulator_phase::write_data: {
      // Bytes beyond the page wrap around within it, as the chip does.
      int mask = e->page_size - 1;
      int offset = e->counter & mask;
      e->page[offset] = byte;
      e->page_mask |= 1u << offset;
      e->counter = std::uint16_t(e->page_base | ((offset + 1) & mask));
      return true;
    }
    default: return false;
  }
}

void device_start(emulator_state *e, std::int64_t t) {
  e->page_mask = 0;  // a START before the STOP abandons a write
  go_idle(e);
  // During its write cycle the chip ignores the bus altogether.
  if (!present(e) || busy(e, t)) return;
  e->phase = emulator_phase::device_address;
  e->bit = 0;
  e->shift = 0;
}

void device_stop(emulator_state *e, std::int64_t t) {
  if (e->phase == emulator_phase::write_data) commit(e, t);
  go_idle(e);
}

void device_rise(emulator_state *e, bool sda) {
  if (e->phase == emulator_phase::idle) return;
  if (e->bit < 8) {
    if (receiving(e)) e->shift = std::uint8_t(e->shift << 1 | (sda ? 1 : 0));
    e->bit++;
  } else if (e->bit == 8) {
    if (e->phase == emulator_phase::read_data) e->master_ack = !sda;
    e->bit = 9;
  }
}

void device_fall(emulator_state *e) {
  if (e->phase == emulator_phase::idle) return;
  if (receiving(e)) {
    if (e->bit == 8) {
      if (take_byte(e))
        e->device_sda = false;
      else
        go_idle(e);
    } else if (e->bit == 9) {
      e->device_sda = true;
      e->bit = 0;
      e->shift = 0;
      if (e->start_reading) {
        e->start_reading = false;
        e->phase = emulator_phase::read_data;
        send_next(e);
      }
    }
    return;
  }
  // Sending: the next bit goes out after each falling clock; after the
  // eighth the line is left to the master's acknowledge.
  if (e->bit >= 1 && e->bit <= 7)
    e->device_sda = (e->shift >> (7 - e->bit)) & 1;
  else if (e->bit == 8)
    e->device_sda = true;
  else if (e->bit == 9) {
    if (e->master_ack)
      send_next(e);
    else
      go_idle(e);
  }
}

// ---- edges --------------------------------------------------------------

void data_edge(emulator_state *e, bool sda, std::int64_t t) {
  if (!e->scl) return;  // data moving while the clock is low is ordinary data
  if (!sda) {
    check(e, emulator_rule::start_setup, e->t_scl_rise, t);
    check(e, emulator_rule::bus_free, e->t_stop, t);
    e->t_start = t;
    record(e, emulator_event_kind::start);
    e->monitor_bits = 0;
    device_start(e, t);
  } else {
    check(e, emulator_rule::stop_setup, e->t_scl_rise, t);
    e->t_stop = t;
    record(e, emulator_event_kind::stop);
    e->monitor_bits = -1;
    device_stop(e, t);
  }
}

void clock_rise(emulator_state *e, std::int64_t t) {
  check(e, emulator_rule::scl_low, e->t_scl_fall, t);
  if (e->t_sda_change >= e->t_scl_fall) check(e, emulator_rule::data_setup, e->t_sda_change, t);
  e->t_scl_rise = t;
  bool sda = line_sda(e);
  monitor_rise(e, sda);
  device_rise(e, sda);
}

void clock_fall(emulator_state *e, std::int64_t t) {
  check(e, emulator_rule::scl_high, e->t_scl_rise, t);
  if (e->t_start >= e->t_scl_rise) check(e, emulator_rule::start_hold, e->t_start, t);
  e->t_scl_fall = t;
  device_fall(e);
}

// The lines as the master left them, the chip just powered.
void power_on(emulator_state *e) {
  e->scl = !(e->data_register & SCL_LOW_BIT);
  e->master_sda = !(e->data_register & SDA_LOW_BIT);
  go_idle(e);
  e->bit = 0;
  e->page_mask = 0;
  e->busy_until = EMULATOR_LONG_AGO;
  e->t_scl_rise = e->t_scl_fall = e->t_sda_change = EMULATOR_LONG_AGO;
  e->t_start = e->t_stop = EMULATOR_LONG_AGO;
  e->monitor_bits = -1;
}

// ---- the image file --------------------------------------------------------

// Why the image cannot be used, the reason first: the panel then shows it
// whatever the length of the path.
int refuse(char *message, std::size_t size, const char *path, const char *reason) {
  path_message(message, size, reason, path);
  return 0;
}

int refuse_errno(char *message, std::size_t size, const char *path, int err, const char *what = nullptr) {
  char reason[LPT_MESSAGE_SIZE];
  if (what != nullptr)
    std::snprintf(reason, sizeof reason, "%s, %s", std::strerror(err), what);
  else
    std::snprintf(reason, sizeof reason, "%s", std::strerror(err));
  return refuse(message, size, path, reason);
}

// A missing image becomes a factory-fresh radio, written whole under a
// temporary name first, so that a full disk leaves no short image that
// every later command would refuse. One made meanwhile by another program
// is as good.
int create_image(const char *path, char *message, std::size_t size) {
  std::uint8_t image[EEPROM_SIZE];
  emulator_factory_image(image);
  if (file_write_whole(path, image, EEPROM_SIZE, 0644, false) || errno == EEXIST) return 1;
  return refuse_errno(message, size, path, errno, "new radio image not made");
}

// Taken before the image is read, so that what is read is no other
// command's half-written radio. An image that cannot be opened has nothing
// to lock; loading it says why.
int lock_image(emulator_state *e, const char *path, char *message, std::size_t size) {
  e->lock_fd = file_lock(path);
  if (e->lock_fd >= 0 || errno != EWOULDBLOCK) return 1;
  return refuse(message, size, path, MSG_IN_USE);
}

// The whole image into e->image: exactly EEPROM_SIZE bytes, or a refusal.
int load_image(emulator_state *e, const char *path, char *message, std::size_t size) {
  file_kind kind = FILE_KIND_REGULAR;
  int fd = file_open_regular(path, FILE_READ, &kind);
  e->created = false;
  if (fd < 0 && errno == ENOENT && kind == FILE_KIND_REGULAR && e->create_missing) {
    if (!create_image(path, message, size)) return 0;
    e->created = true;
    fd = file_open_regular(path, FILE_READ, &kind);
  }
  if (fd < 0 && kind != FILE_KIND_REGULAR) return refuse(message, size, path, "Not a 2048-byte EEPROM image");
  if (fd < 0) return refuse_errno(message, size, path, errno);
  // One byte more than an image has shows a file that is too long.
  std::uint8_t extra[EEPROM_SIZE + 1];
  long count = 0;
  long n = 0;
  while (count < long(sizeof extra) && (n = file_read(fd, extra + count, sizeof extra - std::size_t(count))) > 0)
    count += n;
  int err = errno;
  file_close(fd);
  if (n < 0) return refuse_errno(message, size, path, err);
  if (count != EEPROM_SIZE) return refuse(message, size, path, "Not a 2048-byte EEPROM image");
  std::memcpy(e->image, extra, EEPROM_SIZE);
  return 1;
}

// The descriptor that written bytes go through. An image the user may not
// write (a read-only file system, a file of someone else's) still serves
// Read and Information; the writer then refuses to store.
int open_for_writing(emulator_state *e, const char *path, char *message, std::size_t size) {
  e->read_only_errno = 0;
  // Asked first, so that a read-only file system is not taken for a fault
  // of the disk.
  if (access(path, W_OK) != 0) {
    e->read_only_errno = errno;
    return 1;
  }
  e->fd = file_open_existing(path);
  if (e->fd >= 0) return 1;
  if (errno == EACCES || errno == EPERM || errno == EROFS) {
    e->read_only_errno = errno;
    return 1;
  }
  return refuse_errno(message, size, path, errno);
}

}  // namespace

const char *emulator_rule_name(emulator_rule rule) { return LIMITS[int(rule)].name; }

namespace {

// One option of the variant; false when its value is not one it takes.
struct variant_option {
  const char *name;
  bool (*take)(emulator_variant *v, const char *value);
  const char *values;  // for the message
};

bool take_page(emulator_variant *v, const char *value) {
  for (int size : {8, 16, 32}) {
    if (std::strcmp(value, std::to_string(size).c_str()) != 0) continue;
    v->page_size = size;
    return true;
  }
  return false;
}

bool take_cycle(emulator_variant *v, const char *value) {
  char *end = nullptr;
  double ms = std::strtod(value, &end);
  if (end == value || *end != '\0' || !(ms >= 0.0 && ms <= 100.0)) return false;
  v->write_cycle_ns = std::int64_t(ms * 1e6);
  return true;
}

bool take_rollover(emulator_variant *v, const char *value) {
  if (std::strcmp(value, "block") != 0 && std::strcmp(value, "chip") != 0) return false;
  v->chip_rollover = std::strcmp(value, "chip") == 0;
  return true;
}

const variant_option VARIANT_OPTIONS[] = {
    {"page", take_page, "8, 16 or 32"},
    {"cycle", take_cycle, "milliseconds, 0 to 100"},
    {"rollover", take_rollover, "block or chip"},
};

}  // namespace

int emulator_parse_variant(const char *options, emulator_variant *variant, char *message, std::size_t size) {
  *variant = emulator_variant{};
  std::string rest = options != nullptr ? options : "";
  while (!rest.empty()) {
    std::size_t comma = rest.find(',');
    std::string option = rest.substr(0, comma);
    rest = comma == std::string::npos ? "" : rest.substr(comma + 1);
    std::size_t equals = option.find('=');
    std::string name = option.substr(0, equals);
    std::string value = equals == std::string::npos ? "" : option.substr(equals + 1);
    const variant_option *known = nullptr;
    for (const variant_option &o : VARIANT_OPTIONS)
      if (name == o.name) known = &o;
    if (known == nullptr) {
      if (message != nullptr && size > 0)
        std::snprintf(message, size, "unknown emulator option \"%.40s\" (use page=, cycle= or rollover=)",
                      name.c_str());
      return 0;
    }
    if (!known->take(variant, value.c_str())) {
      if (message != nullptr && size > 0)
        std::snprintf(message, size, "emulator option %s=%.20s: use %s", known->name, value.c_str(), known->values);
      return 0;
    }
  }
  return 1;
}

void emulator_use_variant(emulator_state *e, const emulator_variant &variant) {
  e->page_size = variant.page_size;
  e->write_cycle_ns = variant.write_cycle_ns;
  e->chip_rollover = variant.chip_rollover;
}

void emulator_reset(emulator_state *e) {
  if (e->fd >= 0) close(e->fd);
  if (e->lock_fd >= 0) close(e->lock_fd);
  *e = emulator_state{};
}

int emulator_attach(emulator_state *e, const char *path, char *message, std::size_t size) {
  emulator_detach(e);
  if (std::snprintf(e->path, sizeof e->path, "%s", path) >= int(sizeof e->path)) {
    if (message != nullptr && size > 0) std::snprintf(message, size, "Radio image path too long");
    return 0;
  }
  bool loaded = lock_image(e, path, message, size) && load_image(e, path, message, size);
  // Made just now: locked, and read again in case another program was first.
  bool made = e->created;
  if (loaded && e->lock_fd < 0) loaded = lock_image(e, path, message, size) && load_image(e, path, message, size);
  e->created = e->created || made;
  if (!loaded || !open_for_writing(e, path, message, size)) {
    emulator_detach(e);
    return 0;
  }
  e->attached = true;
  power_on(e);
  return 1;
}

void emulator_detach(emulator_state *e) {
  if (e->fd >= 0) file_close(e->fd);
  if (e->lock_fd >= 0) file_close(e->lock_fd);
  e->fd = -1;
  e->lock_fd = -1;
  e->attached = false;
}

bool emulator_read_only(const emulator_state *e, char *message, std::size_t size) {
  if (!e->attached || e->read_only_errno == 0) return false;
  refuse_errno(message, size, e->path, e->read_only_errno, "radio image is read-only");
  return true;
}

void emulator_write_data(emulator_state *e, std::uint8_t value) { emulator_write_data_at(e, value, monotonic_ns()); }

// One register write may move both lines; the data line is taken first.
void emulator_write_data_at(emulator_state *e, std::uint8_t value, std::int64_t t_ns) {
  e->register_writes++;
  e->data_register = value;
  bool scl = !(value & SCL_LOW_BIT);
  bool master_sda = !(value & SDA_LOW_BIT);
  if (master_sda != e->master_sda) {
    bool before = line_sda(e);
    e->master_sda = master_sda;
    e->t_sda_change = t_ns;
    if (line_sda(e) != before) data_edge(e, line_sda(e), t_ns);
  }
  if (scl != e->scl) {
    e->scl = scl;
    if (scl)
      clock_rise(e, t_ns);
    else
      clock_fall(e, t_ns);
  }
}

std::uint8_t emulator_read_data(const emulator_state *e) { return e->data_register; }

std::uint8_t emulator_read_status(const emulator_state *e) { return STATUS_IDLE | (line_sda(e) ? SDA_IN_BIT : 0); }

void emulator_bus_start(emulator_state *e) {
  record(e, emulator_event_kind::start);
  device_start(e, monotonic_ns());
}

bool emulator_bus_send(emulator_state *e, std::uint8_t byte) {
  bool ack = false;
  if (receiving(e)) {
    e->shift = byte;
    ack = take_byte(e);
  }
  record(e, emulator_event_kind::byte, byte, false, ack);
  if (!ack) {
    go_idle(e);
  } else if (e->start_reading) {
    e->start_reading = false;
    e->phase = emulator_phase::read_data;
    send_next(e);
  }
  return ack;
}

// A part that is not sending leaves the line to its pull-up.
std::uint8_t emulator_bus_receive(emulator_state *e, bool more) {
  std::uint8_t value = e->phase == emulator_phase::read_data ? e->shift : 0xFF;
  record(e, emulator_event_kind::byte, value, true, more);
  if (e->phase != emulator_phase::read_data) return value;
  if (more)
    send_next(e);
  else
    go_idle(e);
  return value;
}

void emulator_bus_stop(emulator_state *e) {
  record(e, emulator_event_kind::stop);
  device_stop(e, monotonic_ns());
}

void emulator_set_faults(emulator_state *e, const emulator_faults &faults) {
  e->faults = faults;
  e->received = 0;
  e->sent = 0;
  e->vanished = false;
  std::fill(std::begin(e->named), std::end(e->named), 0);
  std::fill(std::begin(e->sent_from), std::end(e->sent_from), 0);
  if (faults.no_device) go_idle(e);
}

bool emulator_port_failed(const emulator_state *e) {
  return e->faults.port_error_byte != 0 && e->received >= e->faults.port_error_byte;
}

void emulator_trace(emulator_state *e, bool on) {
  e->tracing = on;
  e->trace_count = 0;
  e->trace_dropped = 0;
}

std::string emulator_trace_text(const emulator_state *e) {
  std::string text;
  for (int i = 0; i < e->trace_count; i++) {
    const emulator_event &ev = e->trace[i];
    if (!text.empty()) text += ' ';
    if (ev.kind == emulator_event_kind::start) {
      text += 'S';
    } else if (ev.kind == emulator_event_kind::stop) {
      text += 'P';
    } else {
      char token[8];
      std::snprintf(token, sizeof token, "%s%02X%c", ev.from_device ? "<" : "", ev.value, ev.ack ? '+' : '-');
      text += token;
    }
  }
  if (e->trace_dropped > 0) text += " ...";
  return text;
}

long emulator_timing_violations(const emulator_state *e) {
  long total = 0;
  for (long v : e->violations) total += v;
  return total;
}

void emulator_factory_image(std::uint8_t image[EEPROM_SIZE]) {
  std::memset(image, 0xFF, EEPROM_SIZE);
  std::memcpy(image + INFO_ADDRESS, FACTORY_INFO, sizeof FACTORY_INFO);
  for (int block = 0; block < RECORD_BLOCKS; block++)
    std::memset(image + FIRST_RECORD_BLOCK + 0x100 * block + RECORD_OFFSET, 0x00, RECORDS_PER_BLOCK * RECORD_SIZE);
}
