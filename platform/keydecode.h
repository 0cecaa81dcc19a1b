// What terminals send, turned into the 16-bit BIOS key codes of an enhanced
// keyboard (service 10h): grey cursor keys with low byte 0xE0, keypad Enter
// 0xE00D, printable ASCII with its US scan code.
//
// A pure function of the bytes and of the time that has passed since the
// last of them: ESC alone is the Esc key only once the line has been quiet
// for KEY_ESC_PAUSE_MS; ESC followed at once by a key is that key with Alt.
#pragma once

#include <cstddef>

constexpr int KEY_ESC_PAUSE_MS = 50;

struct key_step {
  std::size_t used;  // bytes taken; 0 = the bytes so far begin a longer sequence
  unsigned key;      // 0 = the bytes are swallowed (unknown sequence, no key)
};

// Decodes the first key of bytes[0..count). quiet: the line has been silent
// for KEY_ESC_PAUSE_MS since the last byte, so nothing more belongs to it.
// With quiet set, used is never 0 (for count > 0).
key_step decode_key(const unsigned char *bytes, std::size_t count, bool quiet);

// The key a US keyboard gives for one printable ASCII character or control
// byte (as typed without the ESC prefix); 0 for bytes 0x80 and above.
unsigned key_of_ascii(unsigned char c);
