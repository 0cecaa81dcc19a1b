// The emulated MZT-4 writer with a radio attached: a bit-level model of a
// 24C16-class two-wire serial EEPROM behind the printer port's data and
// status registers.
//
// Wiring, as the writer has it: data register bit 0 set pulls the clock
// low, bit 1 set pulls the data line low; status bit 7 reads the data line
// (1 = high). The data line is a wired AND of the master and the EEPROM.
//
// The EEPROM is a raw 2048-byte image file (what USB EEPROM programmers
// dump), written through at every byte; a missing file is made from the
// fresh image that whoever plugs the radio in hands in (the radio layer
// knows what a radio holds as it leaves the factory; this model does not).
// The model checks the minimum bus timing of a standard-mode part at every
// register write and counts violations.
//
// Its parts: the bus engine (emulator.cpp), the timing rules
// (emulator_timing.cpp), the image file (emulator_image.cpp) and the
// part's variant (emulator_variant.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int EEPROM_SIZE = 2048;
constexpr int EEPROM_PAGE = 16;      // the page of a 24C16, and the model's default
constexpr int EEPROM_PAGE_MAX = 32;  // the largest page the model takes

// The timing rules of a standard-mode (100 kHz) part, checked at every edge.
enum class emulator_rule : int {
  scl_high,     // clock high at least 4.0 us
  scl_low,      // clock low at least 4.7 us
  start_setup,  // clock high 4.7 us before a (repeated) START
  start_hold,   // START held 4.0 us before the clock falls
  stop_setup,   // clock high 4.0 us before a STOP
  bus_free,     // 4.7 us between a STOP and the next START
  data_setup,   // data steady 250 ns before the clock rises
  count
};
const char *emulator_rule_name(emulator_rule rule);

// A line of the bus, as a fault names it.
enum class emulator_line : std::uint8_t { none, sda, scl };

// A fault at an address of the EEPROM rather than at a byte count, so that
// it strikes the same transfer on every protocol: the times the address is
// met are counted from 1, and the fault strikes at first and every every-th
// time after it (0: only that once).
struct emulator_place {
  int address = -1;  // -1: nowhere
  long first = 1;
  long every = 0;
};

// Faults a test can switch on. Byte numbers are 1-based and count from the
// moment the faults were set (emulator_set_faults), across transfers.
struct emulator_faults {
  bool no_device = false;      // nothing on the bus answers
  bool write_protect = false;  // writes are acknowledged but never stored
  long nack_byte = 0;          // this received byte gets no acknowledge; 0 = none
  long nack_every = 0;         // and so does every nack_every-th after it; 0 = only that one
  long vanish_byte = 0;        // the device is gone from this received byte on; 0 = never
  long port_error_byte = 0;    // the port refuses every register access (EIO, as a pulled
                               // cable or an unloaded driver) from this received byte on; 0 = never
  long flip_read = 0;          // this byte sent to the master has flip_mask applied; 0 = none
  long flip_every = 0;         // and so has every flip_every-th after it; 0 = only that one
  std::uint8_t flip_mask = 0;
  emulator_place nack_at;    // the word address naming it is not acknowledged
  emulator_place vanish_at;  // the device is gone from the word address naming it on
  emulator_place flip_at;    // the byte sent from it has flip_mask applied
  // The faults a user names in the port's device (emulator:PATH,...), counted
  // from the command's start.
  int blocks = 8;                             // only blocks 0 .. blocks - 1 answer: a smaller part
  double noise = 0.0;                         // each byte sent to the master has one bit flipped with this chance
  std::uint64_t seed = 1;                     // of the noise, so that a run can be repeated
  long vanish_after = 0;                      // gone after this many bytes either way (a pulled clip); 0 = never
  long power_cut = 0;                         // the power fails in the write cycle of this write; 0 = never
  emulator_line stuck = emulator_line::none;  // a line held low
};

// One event on the bus as a monitor sees it.
enum class emulator_event_kind : std::uint8_t { start, stop, byte };
struct emulator_event {
  emulator_event_kind kind;
  std::uint8_t value;  // byte events: the eight bits as they crossed the wire
  bool from_device;    // byte events: the EEPROM sent it (a read)
  bool ack;            // byte events: the data line was low at the ninth clock
};
constexpr int EMULATOR_TRACE_SIZE = 65536;  // a full Write with its polls and read-backs

enum class emulator_phase : std::uint8_t {
  idle,            // waiting for a START (also: not addressed, busy, refused a byte)
  device_address,  // taking the device address byte
  word_address,    // taking the word address byte
  write_data,      // taking data bytes into the page buffer
  read_data        // sending bytes from the address counter
};

constexpr std::int64_t EMULATOR_LONG_AGO = -(std::int64_t(1) << 60);

struct emulator_state {
  // The image and its file.
  char path[256] = "";
  bool create_missing = true;             // a missing image file is made from fresh_image
  std::vector<std::uint8_t> fresh_image;  // EEPROM_SIZE bytes; empty: a missing file is refused
  bool created = false;                   // the last attach made it
  bool attached = false;                  // plugged in for a command
  int fd = -1;                            // written bytes go through it; -1 while the image is read-only
  int read_only_errno = 0;                // why the image cannot be written; 0 when it can
  int lock_fd = -1;                       // holds the image's lock while plugged in: one command at a time
  std::uint8_t image[EEPROM_SIZE] = {};
  // The part's variant (emulator:PATH,page=N,cycle=MS,rollover=block|chip).
  int page_size = EEPROM_PAGE;            // bytes a write cycle takes: 8, 16 or 32
  std::int64_t write_cycle_ns = 5000000;  // a 24C16 takes at most 10 ms, typically about 5
  bool chip_rollover = false;             // a read goes on from 0x?FF into the next block, else round its own
  bool named_faults = false;              // the device named faults: set again at every attach
  emulator_faults faults_named;

  // The register the master writes and the three line drivers.
  std::uint8_t data_register = 0;
  bool scl = true;         // clock line (only the master drives it)
  bool master_sda = true;  // master's data output released
  bool device_sda = true;  // EEPROM's data output released

  // The EEPROM's protocol engine.
  emulator_phase phase = emulator_phase::idle;
  int bit = 0;                 // clock pulses seen in the current byte, 9 = the acknowledge clock
  std::uint8_t shift = 0;      // byte being received or sent
  bool refused = false;        // the byte just received was not acknowledged
  std::uint16_t counter = 0;   // the address counter, 11 bits
  std::uint8_t block = 0;      // block of the last write-form device address byte
  bool start_reading = false;  // a read-form address byte was taken: send after its acknowledge
  std::uint8_t page[EEPROM_PAGE_MAX] = {};
  std::uint32_t page_mask = 0;                  // which page bytes the master has sent
  std::uint16_t page_base = 0;                  // first address of the page being written
  std::int64_t busy_until = EMULATOR_LONG_AGO;  // end of the internal write cycle
  bool master_ack = false;                      // the master acknowledged the byte just sent

  // Faults and the byte counts they refer to.
  emulator_faults faults;
  long received = 0;
  long sent = 0;
  bool vanished = false;
  long write_cycles = 0;             // write cycles started, for power_cut
  std::uint64_t noise_state = 0;     // the noise's random sequence
  long named[EEPROM_SIZE] = {};      // word addresses met at each address, for the faults at an address
  long sent_from[EEPROM_SIZE] = {};  // bytes sent from each address

  // Timing references of the last edges (monotonic ns).
  std::int64_t t_scl_rise = EMULATOR_LONG_AGO;
  std::int64_t t_scl_fall = EMULATOR_LONG_AGO;
  std::int64_t t_sda_change = EMULATOR_LONG_AGO;
  std::int64_t t_start = EMULATOR_LONG_AGO;
  std::int64_t t_stop = EMULATOR_LONG_AGO;
  long violations[int(emulator_rule::count)] = {};
  long register_writes = 0;
  long file_errors = 0;

  // The bus monitor behind the trace.
  bool tracing = false;
  int monitor_bits = -1;  // bits of the current byte, -1 outside a transfer
  std::uint8_t monitor_shift = 0;
  bool monitor_from_device = false;
  emulator_event trace[EMULATOR_TRACE_SIZE] = {};
  int trace_count = 0;
  long trace_dropped = 0;
};

// Back to a fresh model: no image, no faults, counts zero, the default part.
void emulator_reset(emulator_state *e);

// A part of the 24C16 family as the options of a device name give it.
struct emulator_variant {
  int page_size = EEPROM_PAGE;
  std::int64_t write_cycle_ns = 5000000;
  bool chip_rollover = false;
  // Faults the part has, for users and tests alike; set again as each
  // command plugs the radio in, so that their counts start with it.
  bool has_faults = false;
  emulator_faults faults;
};
// The variant from "page=8,cycle=10" (the text after the image path's
// comma): page 8, 16 or 32 bytes, the write cycle in milliseconds
// (fractions allowed, at most 100), rollover block or chip; and the faults
// absent, blocks=N (1 to 8), noise=P (0 to 1), flip=ADDR, nack=N,
// vanish=N, power-cut=N, stuck=sda|scl, protect, seed=S. Every option
// left out keeps its default. 1; 0 with a message naming the option refused.
int emulator_parse_variant(const char *options, emulator_variant *variant, char *message, std::size_t size);
void emulator_use_variant(emulator_state *e, const emulator_variant &variant);
// The radio is plugged in for a command: loads the image at path, or
// makes it from fresh_image when the file is missing. 1 on success, also
// for an image the user may not write, which is then read-only; 0 with a
// one-line message for the user, the reason first (file unreadable, wrong
// size, no room for a new one, "In Use By Another Program: PATH" while
// another program has it plugged in).
int emulator_attach(emulator_state *e, const char *path, char *message, std::size_t size);
void emulator_detach(emulator_state *e);
// The attached image cannot be written: true, with a one-line message.
// Bytes written to such a radio are not stored (the read-back shows it).
bool emulator_read_only(const emulator_state *e, char *message, std::size_t size);

// The printer port's registers, as the master sees them. A write is
// stamped with the monotonic clock; the _at form takes the time from the
// caller (tests of the timing rules and of the write cycle).
void emulator_write_data(emulator_state *e, std::uint8_t value);
void emulator_write_data_at(emulator_state *e, std::uint8_t value, std::int64_t t_ns);
std::uint8_t emulator_read_data(const emulator_state *e);
std::uint8_t emulator_read_status(const emulator_state *e);

// The same part for a port that makes the bus itself (an I2C adapter):
// a START (repeated or not), a byte from the master with whether the part
// acknowledged it, a byte from the part with the master's acknowledge
// (more: another byte is wanted), a STOP. The engine, faults, trace and
// image are the bit-level model's; time is the monotonic clock.
void emulator_bus_start(emulator_state *e);
bool emulator_bus_send(emulator_state *e, std::uint8_t byte);
std::uint8_t emulator_bus_receive(emulator_state *e, bool more);
void emulator_bus_stop(emulator_state *e);

// Faults from now on; the byte counts start again.
void emulator_set_faults(emulator_state *e, const emulator_faults &faults);
// The port_error_byte fault has struck: the port layer refuses the registers.
bool emulator_port_failed(const emulator_state *e);
// Turns the trace on (emptied) or off.
void emulator_trace(emulator_state *e, bool on);
// The trace in one line: "S" START, "P" STOP, "A6+" a byte from the master
// with the line low at the ninth clock, "A6-" without, "<12+" a byte from
// the EEPROM; separated by blanks.
std::string emulator_trace_text(const emulator_state *e);
long emulator_timing_violations(const emulator_state *e);
