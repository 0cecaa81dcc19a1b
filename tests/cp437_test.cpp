// Code page 437 to Unicode and back.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/cp437.h"

TEST(Cp437, EveryByteHasAVisibleGlyph) {
  std::set<unsigned long> seen;
  for (int c = 0; c < 256; ++c) {
    unsigned long cp = cp437_to_unicode(static_cast<unsigned char>(c));
    EXPECT_FALSE(cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) << "byte " << c << " would reach the terminal as a control";
    if (c != 0) {
      EXPECT_TRUE(seen.insert(cp).second) << "byte " << c << " shares its glyph";
    }
  }
  EXPECT_EQ(cp437_to_unicode(0x00), 0x20u);  // shown blank
}

TEST(Cp437, GlyphsOfThePc) {
  struct row {
    unsigned char byte;
    const char *utf8;
  };
  const row rows[] = {
      {0x01, "☺"}, {0x02, "☻"}, {0x03, "♥"}, {0x07, "•"}, {0x0D, "♪"}, {0x10, "►"}, {0x11, "◄"}, {0x18, "↑"},
      {0x19, "↓"}, {0x1A, "→"}, {0x1B, "←"}, {0x1F, "▼"}, {'A', "A"},  {0x7F, "⌂"}, {0x80, "Ç"}, {0x9B, "¢"},
      {0xB0, "░"}, {0xB1, "▒"}, {0xB2, "▓"}, {0xB3, "│"}, {0xC4, "─"}, {0xC9, "╔"}, {0xBC, "╝"}, {0xDA, "┌"},
      {0xD9, "┘"}, {0xDB, "█"}, {0xE0, "α"}, {0xE1, "ß"}, {0xF9, "∙"}, {0xFA, "·"}, {0xFE, "■"}, {0xFF, "\u00A0"},
  };
  for (const row &r : rows) {
    char out[4];
    std::size_t n = cp437_to_utf8(r.byte, out);
    EXPECT_EQ(std::string(out, n), r.utf8) << "byte " << int(r.byte);
  }
}

TEST(Cp437, UnicodeFindsItsByteAgain) {
  for (int c = 1; c < 256; ++c) EXPECT_EQ(cp437_from_unicode(cp437_to_unicode(static_cast<unsigned char>(c))), c);
  EXPECT_EQ(cp437_from_unicode(0x03B2), 0xE1);  // β as ß
  EXPECT_EQ(cp437_from_unicode(0x03BC), 0xE6);  // μ as µ
  EXPECT_EQ(cp437_from_unicode(0x20AC), -1);    // €
  EXPECT_EQ(cp437_from_unicode(0x1B), -1);      // never a control byte
  EXPECT_EQ(cp437_from_unicode(0x7F), -1);
}

TEST(Cp437, NamesAsThePcShowsThemAndBack) {
  struct name_case {
    std::string utf8, shown;
  } cases[] = {
      {"plain.chn", "plain.chn"},
      {"Ünïcφdé.chn",
       "\x9An\x8B"
       "c\xED"
       "d\x82.chn"},
      {"日本€.chn", "???.chn"},  // what the PC lacks, one '?' a character
      {"a\x01z", "a?z"},         // a control character is never shown as its glyph
      {"a\xFFz\xC3", "a?z?"},    // bytes that are not UTF-8, one '?' each
      {"\xE6\x97z", "?z"},       // a character cut short, one '?'
      {"\xCE\xB2", "\xE1"},      // β as ß, as the list shows it
  };
  for (const name_case &c : cases) EXPECT_EQ(utf8_to_cp437_text(c.utf8), c.shown) << c.utf8;
  EXPECT_EQ(cp437_text_to_utf8("\x9An\x8B"
                               "c\xED"
                               "d\x82.chn"),
            "Ünïcφdé.chn");
  EXPECT_EQ(cp437_text_to_utf8("\x01\x7F\xB3|"), "☺⌂│|");
}
