// The emulated radio's bus engine: a 24C16-class EEPROM on a two-wire bus,
// fed one register write at a time, or one bus event at a time by a port
// that makes the bus itself.
//
// The model acts on edges as the chip does: it samples the data line when
// the clock rises, changes its own output only after the clock falls, and
// sees START and STOP when the data line moves while the clock is high.
#include "platform/emulator.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>

#include "platform/clock.h"
#include "platform/emulator_parts.h"

namespace {

constexpr std::uint8_t SCL_LOW_BIT = 0x01;  // data register: 1 pulls the clock low
constexpr std::uint8_t SDA_LOW_BIT = 0x02;  // data register: 1 pulls the data line low
constexpr std::uint8_t SDA_IN_BIT = 0x80;   // status register: 1 = data line high
constexpr std::uint8_t STATUS_IDLE = 0x78;  // the other status lines of an idle writer
constexpr std::uint8_t DEVICE_CODE = 0xA0;  // 1010 in the top nibble of the address byte
constexpr std::uint16_t ADDRESS_MASK = EEPROM_SIZE - 1;

// Byte count n is the first one a fault names, or a repeat of it.
bool strikes(long n, long first, long every) {
  if (first == 0 || n < first) return false;
  return n == first || (every > 0 && (n - first) % every == 0);
}

bool strikes_at(const emulator_place &place, std::uint16_t address, long met) {
  return place.address == int(address) && strikes(met, place.first, place.every);
}

bool stuck(const emulator_state *e, emulator_line line) { return e->faults.stuck == line; }
bool line_sda(const emulator_state *e) { return e->master_sda && e->device_sda && !stuck(e, emulator_line::sda); }
// A clock line held low keeps every edge of the master's from the part.
bool line_scl(const emulator_state *e, std::uint8_t data_register) {
  return !(data_register & SCL_LOW_BIT) && !stuck(e, emulator_line::scl);
}
bool present(const emulator_state *e) { return !e->faults.no_device && !e->vanished; }

// A pulled clip: the bytes on the bus either way have reached the count.
bool pulled(const emulator_state *e, long received, long sent) {
  return e->faults.vanish_after != 0 && received + sent >= e->faults.vanish_after;
}

// The noise's random sequence (splitmix64): the same seed, the same noise.
std::uint64_t next_random(emulator_state *e) {
  std::uint64_t z = (e->noise_state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

std::uint8_t noisy(emulator_state *e, std::uint8_t value) {
  if (e->faults.noise <= 0.0) return value;
  double chance = double(next_random(e) >> 11) * 0x1.0p-53;
  if (chance >= e->faults.noise) return value;
  return std::uint8_t(value ^ (1u << (next_random(e) & 7)));
}

// A write cycle the power failed in leaves its cells half programmed:
// neither what they held nor what was sent.
std::uint8_t half_written(std::uint8_t old, std::uint8_t sent) {
  std::uint8_t half = old ^ 0x80;
  return half != sent ? half : std::uint8_t(old ^ 0xC0);
}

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

// The STOP after data bytes starts the internal write cycle. A byte the
// image file refuses stays unwritten, so the read-back shows the failure.
void commit(emulator_state *e, std::int64_t t) {
  if (e->page_mask == 0 || e->faults.write_protect) return;
  bool cut = ++e->write_cycles == e->faults.power_cut;
  for (int offset = 0; offset < e->page_size; offset++) {
    if (!(e->page_mask & (1u << offset))) continue;
    auto address = std::uint16_t(e->page_base + offset);
    image_store(e, address, cut ? half_written(e->image[address], e->page[offset]) : e->page[offset]);
  }
  e->page_mask = 0;
  e->busy_until = t + e->write_cycle_ns;
  // Without power the part answers nothing more.
  if (cut) e->vanished = true;
}

void send_next(emulator_state *e) {
  if (pulled(e, e->received, e->sent)) e->vanished = true;
  if (e->vanished) {
    go_idle(e);
    return;
  }
  std::uint8_t value = e->image[e->counter];
  e->sent++;
  long met = ++e->sent_from[e->counter];
  if (strikes(e->sent, e->faults.flip_read, e->faults.flip_every) || strikes_at(e->faults.flip_at, e->counter, met))
    value ^= e->faults.flip_mask;
  value = noisy(e, value);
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
  if (pulled(e, e->received, e->sent)) e->vanished = true;
  e->received++;
  if (e->faults.vanish_byte != 0 && e->received >= e->faults.vanish_byte) e->vanished = true;
  if (e->vanished || strikes(e->received, e->faults.nack_byte, e->faults.nack_every)) return false;
  std::uint8_t byte = e->shift;
  switch (e->phase) {
    case emulator_phase::device_address:
      if ((byte & 0xF0) != DEVICE_CODE || ((byte >> 1) & 0x07) >= e->faults.blocks) return false;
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
    timing_start(e, t);
    record(e, emulator_event_kind::start);
    e->monitor_bits = 0;
    device_start(e, t);
  } else {
    timing_stop(e, t);
    record(e, emulator_event_kind::stop);
    e->monitor_bits = -1;
    device_stop(e, t);
  }
}

void clock_rise(emulator_state *e, std::int64_t t) {
  timing_clock_rise(e, t);
  bool sda = line_sda(e);
  monitor_rise(e, sda);
  device_rise(e, sda);
}

void clock_fall(emulator_state *e, std::int64_t t) {
  timing_clock_fall(e, t);
  device_fall(e);
}

}  // namespace

void engine_power_on(emulator_state *e) {
  e->scl = line_scl(e, e->data_register);
  e->master_sda = !(e->data_register & SDA_LOW_BIT);
  go_idle(e);
  e->bit = 0;
  e->page_mask = 0;
  e->busy_until = EMULATOR_LONG_AGO;
  timing_power_on(e);
  e->monitor_bits = -1;
}

void emulator_write_data(emulator_state *e, std::uint8_t value) { emulator_write_data_at(e, value, monotonic_ns()); }

// One register write may move both lines; the data line is taken first.
void emulator_write_data_at(emulator_state *e, std::uint8_t value, std::int64_t t_ns) {
  e->register_writes++;
  e->data_register = value;
  bool scl = line_scl(e, value);
  bool master_sda = !(value & SDA_LOW_BIT);
  if (master_sda != e->master_sda) {
    bool before = line_sda(e);
    e->master_sda = master_sda;
    timing_data_change(e, t_ns);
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

// A line held low keeps every START, byte and STOP from the part; a data
// line held low reads as an acknowledge and as bytes of 0.
void emulator_bus_start(emulator_state *e) {
  record(e, emulator_event_kind::start);
  if (e->faults.stuck != emulator_line::none) return;
  device_start(e, monotonic_ns());
}

bool emulator_bus_send(emulator_state *e, std::uint8_t byte) {
  bool ack = false;
  if (e->faults.stuck != emulator_line::none) {
    ack = stuck(e, emulator_line::sda);
    record(e, emulator_event_kind::byte, byte, false, ack);
    return ack;
  }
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
  if (e->faults.stuck != emulator_line::none) value = stuck(e, emulator_line::sda) ? 0x00 : 0xFF;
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
  if (e->faults.stuck != emulator_line::none) return;
  device_stop(e, monotonic_ns());
}

void emulator_set_faults(emulator_state *e, const emulator_faults &faults) {
  e->faults = faults;
  e->received = 0;
  e->sent = 0;
  e->vanished = false;
  e->write_cycles = 0;
  e->noise_state = faults.seed;
  e->scl = line_scl(e, e->data_register);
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
