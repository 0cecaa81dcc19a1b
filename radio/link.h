// The radio link: a command's port, the radio's answer to who it is, and
// one channel at a time between the radio and the table.
//
// A command takes the port and asks the radio who it is (begin_transfer),
// moves what it moves, and gives the port back with lpt_end however it
// ended. Nothing here shows anything: every message goes to the view.
#pragma once

#include <cstdint>

#include "radio/channel_table.h"
#include "radio/transfer_view.h"

// The radio's capacity plus one: channels 1 .. max_channel - 1 are in the
// radio. Set only by a successful parse_info_block; 0 before the first.
extern std::uint16_t max_channel;
// No port selected, no information block read, as at start-up (between tests).
void eeprom_reset();

// Reads the information block into info_block and sets max_channel. 1 once
// two reads in a row gave the same block with the check byte; 0 after "The
// Unit is Not Responding" when four reads did not. Needs set_port and
// lpt_begin first.
int parse_info_block(const transfer_view &view);

// One channel (1..100) between the radio and its row of table, each tried
// twice. 1 when done; 0 after its message. A read attempt reads the record
// twice and takes it only when both copies agree and pass the checks;
// read_channel leaves the row alone for a record marked unused.
int read_channel(const transfer_view &view, channel_table &table, int number);
int write_channel(const transfer_view &view, const channel_table &table, int number);

// Takes the port for a command and asks the radio who it is
// (parse_info_block); a port that is absent or cannot be taken is named
// first; for a Write, a radio that cannot keep what is written is refused
// before a byte is sent. 1 when the radio answered. The caller gives the
// port back with lpt_end, however the command ends.
int begin_transfer(const transfer_view &view, bool writing = false);
// The exclusive end of the channel numbers a transfer reaches: the radio's
// capacity, but never past the last record of the map.
int transfer_end();
// The first programmed channel of table at or past transfer_end, 0 when
// none is.
int first_channel_beyond(const channel_table &table);
// A bus transfer tried twice, as every transfer of the radio link is.
int write_twice(const std::uint8_t *buf, std::uint16_t addr, int len);
// When the port failed under the command: its message, before the
// command's own.
void name_failed_port(const transfer_view &view);
// "Write Operation Failed; Channel %d", or for channel 0 "Information
// Block Write Failed", after the port's failure if there was one.
void report_write_failure(const transfer_view &view, int channel);
