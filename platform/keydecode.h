// What terminals send, turned into the 16-bit BIOS key codes of an enhanced
// keyboard (service 10h): grey cursor keys with low byte 0xE0, keypad Enter
// 0xE00D, printable ASCII with its US scan code.
//
// A pure function of the bytes and of the time that has passed since the
// last of them: ESC alone is the Esc key only once the line has been quiet
// for KEY_ESC_PAUSE_MS; ESC followed at once by a key is that key with Alt.
// Mouse reports (SGR and X10) come out as the mouse codes of console.h.
#pragma once

#include <cstddef>

constexpr int KEY_ESC_PAUSE_MS = 50;

// The marks around a bracketed paste, as decode_key gives them; never queued.
constexpr unsigned KEY_PASTE_BEGIN = 0x40000000;
constexpr unsigned KEY_PASTE_END = 0x40000001;

struct key_step {
  std::size_t used;  // bytes taken; 0 = the bytes so far begin a longer sequence
  unsigned key;      // 0 = the bytes are swallowed (unknown sequence, no key)
};

// Decodes the first key of bytes[0..count). quiet: the line has been silent
// for KEY_ESC_PAUSE_MS since the last byte, so nothing more belongs to it.
// With quiet set, used is never 0 (for count > 0).
key_step decode_key(const unsigned char *bytes, std::size_t count, bool quiet);

// Whether the bytes decoded so far stand inside a bracketed paste.
struct key_decoder {
  bool in_paste = false;
  bool dropping = false;   // the rest of this paste is passed over, up to its end mark
  std::size_t pasted = 0;  // bytes of this paste so far
};
// No paste of channels comes near this: past it the rest of a paste is
// passed over unread, and its end says it was cut (PASTE_ENDED_CUT).
constexpr std::size_t PASTE_LIMIT = std::size_t(1) << 20;

// decode_key with pastes taken apart: between the marks every character
// with a code page 437 glyph comes as PASTED_KEY | its key and every line
// end as PASTED_KEY | Enter; control bytes, escape sequences and what has
// no glyph are dropped, so nothing pasted is ever a command. The end mark
// gives PASTE_ENDED. Inside a paste an unfinished sequence waits (used 0)
// even on a quiet line; after KEY_PASTE_SILENCE_MS of silence the reader
// ends the paste with end_paste.
key_step decode_input(key_decoder &decoder, const unsigned char *bytes, std::size_t count, bool quiet);
// A terminal that never sent the end of a paste would have every key
// typed after it taken as text; a paste is one burst, so a silence ends it.
constexpr int KEY_PASTE_SILENCE_MS = 2000;
// Ends the paste the decoder stands in: PASTE_ENDED to queue
// (PASTE_ENDED_CUT after a paste past PASTE_LIMIT), or 0 when there was none.
unsigned end_paste(key_decoder &decoder);

// The key a US keyboard gives for one printable ASCII character or control
// byte (as typed without the ESC prefix); 0 for bytes 0x80 and above.
unsigned key_of_ascii(unsigned char c);
