// The two-wire EEPROM bus of the radio.
#pragma once

#include <cstdint>

// ===== The two-wire EEPROM bus (eeprom_bus.cpp) ==============================
//
// A radio command takes the port and talks to the EEPROM like this:
//
//   set_port();
//   lpt_begin(port, ...);     // platform/lpt.h; on failure it tells why
//   ... block_read / block_write, each tried twice by the caller ...
//   lpt_end();
//
// The block operations fail at once, before any bus step, when the port is
// absent or was not taken, and at the byte under which the port failed
// (lpt_failure tells why). They show no message and do not retry.

// Base address of the selected printer port: data register at port, status
// register at port + 1. 0 until set_port first runs, and for an absent port.
extern std::uint16_t port;

// Takes port from the port table for printer_port (1..3); any other value
// leaves port as it was.
void set_port();
// The speed test's calibration count: bus delays per standard-mode half
// period (5 us) on this machine. 0 before calibration.
extern std::uint32_t delay_time;
// One bus delay is delay1(delay_time): a busy wait of time1 / delay_time
// standard-mode half periods (5 us), never shorter than one half period and
// never longer than a thousand.
void delay1(std::uint32_t time1);

// Bytes at EEPROM addresses 0x000..0x7FF (higher bits are ignored), one
// random read or one byte write per byte, so a call may cross the 256-byte
// blocks. 1 when every byte was read (written and verified); 0 at the first
// missing acknowledge or differing read-back, leaving the bus as it was.
int block_read(std::uint8_t *buf, std::uint16_t addr, int len);
int block_write(const std::uint8_t *buf, std::uint16_t addr, int len);
// The EEPROM's sequential read: one address, then byte after byte as its
// counter moves on (across the blocks, from 0x7FF round to 0x000), each
// byte acknowledged by us but the last. A fraction of the cost of random
// reads, for reading much at once. 1 when all came; 0 as block_read.
int sequential_read(std::uint8_t *buf, std::uint16_t addr, int len);

// The bus steps the block operations are made of (kept in a namespace:
// clock and start would collide with the C library).
namespace bus {
void start();  // START: data falls while the clock is high
void stop();   // STOP: data rises while the clock is high
void clock();  // one clock pulse
int isack();   // the acknowledge clock; 1 when the EEPROM held data low
void send_byte(std::uint8_t byte);
std::uint8_t get_byte();
void acknowledge(bool more);  // our clock after a byte read: data held low when more are wanted
}  // namespace bus
