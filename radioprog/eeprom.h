// The editor's Radio menu: the Read, Write and Information commands with
// their progress and capacity windows.
#pragma once

#include <cstdint>

#include "radio/bus.h"
#include "radio/link.h"
#include "radio/memory_map.h"
#include "radio/transfer.h"

// The base address of the printer port chosen, as the port table has it
// for printer_port: 0 until set_port first runs, and for an absent port.
// Each radio command sets it before it takes the port.
extern std::uint16_t port;
// Takes port from the port table for printer_port (1..3); any other value
// leaves port as it was.
void set_port();
// How the editor's radio commands go about it, from the command line
// (--byte-write, --no-backup, --full-write).
extern bool byte_write;
extern int bus_speed_khz;  // --speed: a CH341A's bus rate
extern bool backup_before_write;
extern bool full_write;
// What the editor's ports are reached through: the machine's own system
// calls, or a test's models of the drivers.
extern const port_system *radio_system;
// The capacity plus one of the radio the last command talked to: channels
// 1 .. max_channel - 1 are in it. 0 before the first that answered.
extern std::uint16_t max_channel;
// The channels a Write reaches as the last command that reached the radio
// learned them, the memory map's 100 before one did.
int known_capacity();
// The page size the last radio command used (FIRST_PAGE_SIZE until one
// learned otherwise).
int bus_page_size();
// The choices and what was learned as at start-up (between tests).
void eeprom_reset();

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
// And the way back: the radio compared with the table, its differences
// listed; the radio kept as a backup, and the backups of this radio listed;
// one of them chosen and restored, then compared.
void verify_radio();
void backup_radio();
void restore_backup();
