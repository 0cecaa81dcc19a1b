// The radio link: a command's connection to the radio (its port, the
// radio's answer to who it is, the protocol), and one channel at a time
// between the radio and the table.
//
// A command opens its connection (begin_transfer), moves what it moves,
// and the connection gives the port back when it goes, however the command
// ended. Nothing here shows anything: every message goes to the view.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/lpt.h"
#include "radio/bus.h"
#include "radio/channel_table.h"
#include "radio/eeprom_part.h"
#include "radio/memory_map.h"
#include "radio/transfer_view.h"

struct i2c_adapter;

// How a command drives the bus.
struct bus_options {
  // --byte-write: byte writes, a fixed 10 ms each, random reads, the data
  // register read back before every line change, for a writer or part that
  // needs it. Otherwise the fast protocol (bus.h).
  bool byte_write = false;
  // The calibrated count one bus delay of the printer port is made of.
  std::uint32_t delay_time = 0;
  // The system calls the port is reached through: the machine's own, or a
  // test's models of the drivers.
  const port_system *system = &SYSTEM_PORTS;
  // How the user turns the byte-write protocol on, as a failure's next
  // step names it.
  const char *byte_write_option = "--byte-write";
  // --speed: the bus rate in kHz on a port that lets the program set it
  // (the CH341A: 100, 400 or 750); other ports keep their own.
  int speed_khz = STANDARD_KHZ;
};

// One command's hold on the radio: the port taken for it, the protocol and
// the page size it learned, and what the radio said of itself. Movable, not
// copyable; the port is given back when the last owner goes.
class radio_connection {
 public:
  // Takes LPTn (1..3) for the command. Nothing is taken for a port the
  // table has as absent, or one that is refused (refusal tells why); the
  // block operations then fail at once.
  radio_connection(int lpt, const bus_options &options, std::string *refusal = nullptr);
  radio_connection(radio_connection &&) noexcept;
  radio_connection &operator=(radio_connection &&) noexcept;
  ~radio_connection();

  // Bytes at EEPROM addresses 0x000..0x7FF (higher bits are ignored); a
  // call may cross the 256-byte blocks. The fast protocol reads them as
  // sequential reads within each block and writes them a page at a time;
  // byte_write makes it one random read or one byte write per byte. 1 when
  // every byte was read (written and verified); 0 at the first missing
  // acknowledge or differing read-back, leaving the bus as it was.
  int block_read(std::uint8_t *buf, std::uint16_t addr, int len);
  int block_write(const std::uint8_t *buf, std::uint16_t addr, int len);
  // The EEPROM's sequential read: one address, then byte after byte as its
  // counter moves on (a part with chip rollover goes on into the next block
  // and from 0x7FF round to 0x000, others round their own block), each byte
  // acknowledged by us but the last. A fraction of the cost of random
  // reads, for reading much at once. 1 when all came; 0 as block_read.
  int sequential_read(std::uint8_t *buf, std::uint16_t addr, int len);
  // The same bytes read from another start: those from split on first,
  // then the ones before it, so that a fault tied to a position in the
  // transfer lands on other bytes than in a straight read (split 0). The
  // byte-write protocol always reads straight.
  using reader = int (radio_connection::*)(std::uint8_t *buf, std::uint16_t addr, int len);
  int read_rotated(reader read, std::uint8_t *buf, std::uint16_t addr, int len, int split);

  // The part's own operations, for what the block operations do not say,
  // and the adapter of the port kind below them.
  eeprom_driver &port();
  i2c_adapter &adapter();
  // The port was taken and has not failed.
  bool ready();
  // The port failed under the command: its one-line message.
  bool failure(char *message, std::size_t size);
  // The port was taken for the command.
  bool taken() const { return claim.taken(); }
  // Gives the port back now, before the connection goes (the block
  // operations then fail at once).
  void close();
  int lpt() const { return lpt_number; }

  bool byte_write() const { return bytes_only; }
  // Why the block operations failed since the last that succeeded, as far
  // as the bus can tell.
  bus_fault fault();
  const char *byte_write_option() const { return byte_write_way; }
  // The bus rate the program set, in kHz; 0 on a port whose rate is its
  // own (a printer port's standard mode, an I2C adapter's).
  int bus_khz() const { return rate; }
  // Back to STANDARD_KHZ for the rest of the command.
  void slow_down();
  // The page size the fast protocol uses now: FIRST_PAGE_SIZE until a
  // read-back showed a smaller page.
  int page_size() const { return page; }

  // Set by a successful parse_info_block: the block as the radio holds it,
  // and its capacity plus one (channels 1 .. max_channel - 1 are in the
  // radio); 0 before.
  _info_block info{};
  std::uint16_t max_channel = 0;
  // Where the transfer's details go (the view's).
  detail_sink detail;

 private:
  struct buses;  // the port kinds' adapters, one of them chosen, and the driver over it
  int lpt_number;
  bool bytes_only;
  const char *byte_write_way;
  int page;
  int rate = 0;
  lpt_claim claim;
  std::unique_ptr<buses> bus;
};

// Reads the information block into link.info and sets link.max_channel. 1
// once two reads in a row gave the same block with the check byte; 0 after
// "The Unit is Not Responding" when four reads did not.
int parse_info_block(radio_connection &link, const transfer_view &view);

// One channel (1..100) between the radio and its row of table, each tried
// twice. 1 when done; 0 after its message. A read attempt reads the record
// twice and takes it only when both copies agree and pass the checks;
// read_channel leaves the row alone for a record marked unused.
int read_channel(radio_connection &link, const transfer_view &view, channel_table &table, int number);
int write_channel(radio_connection &link, const transfer_view &view, const channel_table &table, int number);

// Takes LPTn for a command and asks the radio who it is
// (parse_info_block); a port that is absent or cannot be taken is named
// first; for a Write, a radio that cannot keep what is written is refused
// before a byte is sent. At a raised bus rate the part must first give two
// agreeing reads of the information block, else the command goes on at
// STANDARD_KHZ, which is told once the radio answered there. answered tells whether the radio answered. The
// port is given back when the connection goes.
struct radio_begun {
  radio_connection link;
  bool answered = false;
};
radio_begun begin_transfer(int lpt, const bus_options &options, const transfer_view &view, bool writing = false);
// The exclusive end of the channel numbers a transfer reaches: the radio's
// capacity (max_channel as parse_info_block sets it), but never past the
// last record of the map.
int transfer_end(int max_channel);
// The first programmed channel of table at or past end, 0 when none is.
int first_channel_beyond(const channel_table &table, int end);
// A bus transfer tried twice, as every transfer of the radio link is.
int write_twice(radio_connection &link, const std::uint8_t *buf, std::uint16_t addr, int len);
// When the port failed under the command: its message, before the
// command's own.
void name_failed_port(radio_connection &link, const transfer_view &view);
// After the command's own message of a failed bus transfer, when the port
// itself did not fail: the likely cause and the next step ("the part stays
// busy: try --byte-write").
void name_fault_cause(radio_connection &link, const transfer_view &view);
// "Write Operation Failed; Channel %d", or for channel 0 "Information
// Block Write Failed", after the port's failure if there was one.
void report_write_failure(radio_connection &link, const transfer_view &view, int channel);
