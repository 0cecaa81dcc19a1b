// Code page 437, the PC's character set, and Unicode.
#pragma once

#include <cstddef>
#include <string>

// The glyph a PC shows for the byte: 0x00 blank, 0x01-0x1F the PC's
// symbols, 0x7F the house, box drawing and shades above 0x7F.
unsigned long cp437_to_unicode(unsigned char c);
// The same as UTF-8 into out (at least 4 bytes); returns its length, 1 to 3.
std::size_t cp437_to_utf8(unsigned char c, char *out);
// The byte for a Unicode character, or -1 when code page 437 has none.
// A few look-alikes that keyboards produce (Greek beta for the sharp s,
// the micro sign's Greek twin ...) count as the PC character.
int cp437_from_unicode(unsigned long cp);

// A Linux name (UTF-8) as the PC shows it: each character's byte as
// cp437_from_unicode gives it, '?' where the PC has none and for each byte
// that is not UTF-8.
std::string utf8_to_cp437_text(const std::string &text);
// The length of the UTF-8 character at text (left bytes there), its code
// point in *cp; 0 when the bytes there are no character: a stray byte, an
// overlong form, a surrogate, beyond U+10FFFF, cut short.
std::size_t utf8_char_length(const unsigned char *text, std::size_t left, unsigned long *cp);
// C0, DEL and C1: what a terminal takes for a control, not a character.
inline bool is_control_char(unsigned long cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F); }
// Code page 437 text as UTF-8, each byte its glyph.
std::string cp437_text_to_utf8(const std::string &text);
