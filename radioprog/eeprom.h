// The radio link: the two-wire serial EEPROM bus on the printer port, the
// radio's memory map and the Read, Write and Information commands.
#pragma once

#include <cstdint>
#include <string>

#include "radioprog/bus.h"

// ===== The radio's memory map and the transfer commands (eeprom.cpp) ========
//
// The radio keeps its identity, capacity and settings in a 16-byte
// information block at 0x300 and its channels as 8-byte records, 20 to a
// 256-byte block from 0x330 on (channel 1 at 0x330, 21 at 0x430, ... 100 at
// 0x7C8). Nothing else of the EEPROM is read or written.

constexpr std::uint16_t INFO_BLOCK_ADDRESS = 0x300;
constexpr int INFO_BLOCK_SIZE = 16;
constexpr std::uint8_t INFO_CHECK_BYTE = 0xA5;  // a radio that answers correctly
constexpr std::uint8_t INFO_WRITE_PROTECT_ON = 0x5A;
constexpr int MAP_CHANNELS = 100;  // records the map has room for

// The information block as held in memory. On the radio the two 16-bit
// fields are stored high byte first; info_block_from_bytes and
// info_block_to_bytes turn them round.
struct _info_block {
  std::uint8_t check_byte;     // INFO_CHECK_BYTE
  std::uint8_t write_protect;  // INFO_WRITE_PROTECT_ON = Yes, else No
  std::uint8_t dummy1[2];
  std::uint16_t memo_size;  // channel capacity, 4-digit BCD
  std::uint8_t dummy2[2];
  std::uint8_t flag;         // bit 0 BCLO off, bit 1 squelch key, bit 2 monitor key
  std::uint8_t ch_step_eep;  // step index x 2
  std::uint8_t penalty_eep;  // penalty index, 2-digit BCD
  std::uint8_t dummy3;
  std::uint16_t tot_eep;  // time-out timer in seconds, 4-digit BCD
  std::uint8_t dummy4[2];
};

extern _info_block info_block;
// The radio's capacity plus one: channels 1 .. max_channel - 1 are in the
// radio. Set only by a successful parse_info_block; 0 before the first.
extern std::uint16_t max_channel;
// No port selected, no information block read, as at start-up (between tests).
void eeprom_reset();

void info_block_from_bytes(const std::uint8_t bytes[INFO_BLOCK_SIZE]);
void info_block_to_bytes(std::uint8_t bytes[INFO_BLOCK_SIZE]);

// Address of the record of the 0-based channel index number (0..99); any
// other index gives 0, which no record uses.
std::uint16_t calc_addr(int number);

// Reads the information block into info_block and sets max_channel. 1 once
// two reads in a row gave the same block with the check byte; 0 after "The
// Unit is Not Responding" when four reads did not. Needs set_port and
// lpt_begin first.
int parse_info_block();

// BCD as the radio writes it; none of them checks its input (a nibble
// above 9 simply counts its value).
int bcd_to_bin(std::uint16_t bcd);
std::uint8_t bcd_to_bin_1byte(std::uint8_t bcd);
std::uint16_t bin_to_bcd(int bin);                // the four lowest decimal digits
std::uint8_t bin_to_bcd_1byte(std::uint8_t bin);  // the two lowest decimal digits

// The seven settings (radioprog/menu.h) into info_block, every other bit of
// the block kept as read.
void store_settings_eep();
// The seven settings from info_block. A TOT, step or penalty the option
// tables have no entry for leaves that setting as it is.
void take_settings_eep();

// One channel (1..100) between the radio and its line of channel_list,
// each tried twice. 1 when done; 0 after its message. A read attempt reads
// the record twice and takes it only when both copies agree and pass the
// checks; read_channel leaves the line alone for a record marked unused.
int read_channel(int number);
int write_channel(int number);

// 1 when a channel beyond what the transfer can reach is programmed, after
// the ERROR window has been shown and acknowledged; 0 when there is none.
int range_error();

// The progress window's bar and percentage once channel has been handled
// in a transfer of the channels below end.
struct dialog_handle;
void show_progress(const dialog_handle *d, int channel, int end);

// The Radio menu's Read, Write and Information commands.
void read_all();
void write_all();
void information();

// ===== Commands of the radio link, as the editor and radioctl share them ====

// Takes the port for a command and asks the radio who it is
// (parse_info_block); a port that is absent or cannot be taken is named
// first; for a Write, a radio that cannot keep what is written is refused
// before a byte is sent. 1 when the radio answered. The caller gives the
// port back with lpt_end, however the command ends.
int begin_transfer(bool writing = false);
// The exclusive end of the channel numbers a transfer reaches: the radio's
// capacity, but never past the last record of the map.
int transfer_end();
// The first programmed channel at or past transfer_end, 0 when none is.
int first_channel_beyond();
// A bus transfer tried twice, as every transfer of the radio link is.
int write_twice(const std::uint8_t *buf, std::uint16_t addr, int len);
// When the port failed under the command: its message, before the
// command's own.
void name_failed_port();
// "Write Operation Failed; Channel %d", or for channel 0 "Information
// Block Write Failed", after the port's failure if there was one.
void report_write_failure(int channel);

// ===== Backups and whole-radio transfers (backup.cpp, eeprom_transfer.cpp) ==

constexpr int RADIO_EEPROM_SIZE = 2048;
// Backups kept in the backups folder; older ones are removed.
constexpr int BACKUPS_KEPT = 20;

// len bytes from addr by sequential reads, believed only when two reads
// agree (at most three reads). 1, or 0 when no two agreed.
int agreed_read(std::uint8_t *buf, std::uint16_t addr, int len);
// $XDG_STATE_HOME/radioprog/backups (by default ~/.local/state/...), made
// with mode 0700 when missing; empty with errno when it cannot be.
std::string backup_dir();
// Keeps image as a new file of the backups folder, named by the local date
// and time ("radio-2026-05-22_14-30-05.bin"), and removes all but the
// newest BACKUPS_KEPT. 1 with its path; 0 after the reason and "Backup Not
// Saved; Nothing Written".
int save_backup(const std::uint8_t image[RADIO_EEPROM_SIZE], std::string &path);
// A file of exactly 2048 bytes into image. 1, or 0 with why.
int read_image_file(const char *path, std::uint8_t image[RADIO_EEPROM_SIZE], std::string &why);

// How a Write (and a restore) goes about it; the command line's
// --no-backup and --full-write turn them round. Without a backup, and
// with a full write, every record is sent and nothing is read first, as the
// radio link always did.
extern bool backup_before_write;  // the whole EEPROM kept as a backup before anything is sent
extern bool full_write;           // every record sent, even one the radio holds already
// Both as at start-up (between tests).
void transfer_reset();

// What a transfer is doing, for whoever shows it.
enum class transfer_step { reading, image, writing, restoring, checking, resetting };  // image: the whole EEPROM read

// How a transfer reaches the user: the editor's progress window, or
// radioctl's line on standard error. Messages go through error_panel.
struct transfer_view {
  void (*show)(transfer_step step, int number);  // number: the channel, or the address restored
  void (*progress)(double fraction);             // 0..1, after each channel or block
  bool (*stop)();                                // polled between records: true stops there
  void (*beyond)(int channel, int capacity);     // Write refused for a channel past the radio's reach
};

enum class transfer_outcome { done, failed, stopped };
struct transfer_result {
  transfer_outcome outcome = transfer_outcome::done;
  int channels = 0;         // channels read, or held by the radio as written, from 1 on
  bool info_block = false;  // Write: the information block holds the settings
  int bytes = 0;            // restore: bytes from 0x000 on that hold the image
  std::string backup;       // the backup made, empty for none
};

// Each after begin_transfer. Read: the channels into channel_list (blank
// again after a failure) and, unless stopped, the radio's settings.
transfer_result read_radio(const transfer_view &view);
// Write: nothing is sent when a channel lies beyond the radio's reach or a
// line cannot be encoded. Then the backup (or the image alone), and a
// record is sent only when the radio does not hold its bytes already;
// afterwards every byte a full Write sends is read back and compared, and
// a record that differs is sent once more. The radio ends up holding what
// a full Write gives it.
transfer_result write_radio(const transfer_view &view);
// The whole EEPROM into image; failed_format (one integer conversion, the
// address of a block that cannot be read) is the message of a failure.
transfer_result read_radio_image(const transfer_view &view, std::uint8_t image[RADIO_EEPROM_SIZE],
                                 const char *failed_format);
// An image back into the whole EEPROM, after the backup, as Write does.
transfer_result restore_radio(const transfer_view &view, const std::uint8_t image[RADIO_EEPROM_SIZE]);
