// The key decoder against the bytes real terminals send.
//
// A fixture is the input as it arrives: chunks of bytes, each followed by a
// pause longer than the ESC pause (so a chunk is what one key press, or a
// burst of them, puts on the line). The expected keys are enhanced BIOS
// codes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/keydecode.h"

namespace {

struct fixture {
  const char *family;
  std::vector<std::string> chunks;
  std::vector<unsigned> keys;
};

// Decodes the chunks as the terminal back end does: eagerly while bytes
// keep coming, and once more with the line quiet after each chunk. Inside a
// paste a sequence may wait across a pause; the silence after the last
// chunk ends a paste that never ended.
std::vector<unsigned> decode(const std::vector<std::string> &chunks) {
  std::vector<unsigned> keys;
  std::string line;
  key_decoder decoder;
  auto run = [&](bool quiet) {
    while (!line.empty()) {
      key_step step = decode_input(decoder, reinterpret_cast<const unsigned char *>(line.data()), line.size(), quiet);
      if (step.used == 0) break;
      EXPECT_LE(step.used, line.size());
      if (step.key != 0) keys.push_back(step.key);
      line.erase(0, step.used);
    }
  };
  for (const std::string &chunk : chunks) {
    for (char c : chunk) {  // byte by byte, as a slow line would deliver them
      line += c;
      run(false);
    }
    run(true);
    if (!decoder.in_paste) {
      EXPECT_TRUE(line.empty()) << "bytes left after a pause";
    }
  }
  if (unsigned ended = end_paste(decoder)) {
    keys.push_back(ended);
    run(true);
  }
  return keys;
}

std::string hex(const std::vector<unsigned> &keys) {
  std::string text;
  char one[16];
  for (unsigned key : keys) {
    std::snprintf(one, sizeof one, "%04X ", key);
    text += one;
  }
  return text;
}

void check(const std::vector<fixture> &fixtures) {
  for (const fixture &f : fixtures) {
    std::string shown;
    for (const std::string &chunk : f.chunks) {
      for (unsigned char c : chunk)
        shown += c < 0x20 || c >= 0x7F ? "\\x" + std::to_string(c) + " " : std::string(1, char(c));
      shown += " | ";
    }
    EXPECT_EQ(hex(decode(f.chunks)), hex(f.keys)) << f.family << ": " << shown;
  }
}

const std::string ESC = "\x1b";

// A report as the decoder gives it; row and column from 1, as terminals count.
unsigned mouse(int col, int row, mouse_button button = MOUSE_LEFT, mouse_action action = MOUSE_PRESS,
               unsigned mods = 0) {
  mouse_report r;
  r.row = row > 0 && row <= MOUSE_BEYOND ? row - 1 : MOUSE_BEYOND;
  r.col = col > 0 && col <= MOUSE_BEYOND ? col - 1 : MOUSE_BEYOND;
  r.button = button;
  r.action = action;
  r.mods = mods;
  return mouse_code(r);
}

// The X10 form of a position or a button: 32 more, as one byte.
std::string x10(int n) { return std::string(1, static_cast<char>(n + 32)); }

unsigned pasted(char c) { return PASTED_KEY | key_of_ascii(static_cast<unsigned char>(c)); }

}  // namespace

TEST(KeyDecode, PrintableAsciiWithUsScanCodes) {
  check({
      {"any", {"a"}, {0x1E61}},  {"any", {"A"}, {0x1E41}},
      {"any", {" "}, {0x3920}},  {"any", {"~"}, {0x297E}},
      {"any", {"`"}, {0x2960}},  {"any", {"1"}, {0x0231}},
      {"any", {"0"}, {0x0B30}},  {"any", {"!"}, {0x0221}},
      {"any", {"@"}, {0x0340}},  {"any", {"-"}, {0x0C2D}},
      {"any", {"_"}, {0x0C5F}},  {"any", {"="}, {0x0D3D}},
      {"any", {"+"}, {0x0D2B}},  {"any", {"["}, {0x1A5B}},
      {"any", {"}"}, {0x1B7D}},  {"any", {";"}, {0x273B}},
      {"any", {"\""}, {0x2822}}, {"any", {"\\"}, {0x2B5C}},
      {"any", {"|"}, {0x2B7C}},  {"any", {","}, {0x332C}},
      {"any", {">"}, {0x343E}},  {"any", {"/"}, {0x352F}},
      {"any", {"?"}, {0x353F}},  {"any", {"z"}, {0x2C7A}},
      {"any", {"M"}, {0x324D}},  {"typed fast", {"Hi!"}, {0x2348, 0x1769, 0x0221}},
  });
}

TEST(KeyDecode, ControlBytes) {
  check({
      {"any", {"\x01"}, {0x1E01}},
      {"any", {"\x03"}, {0x2E03}},  // Ctrl-C is a key in raw mode
      {"any", {"\x0f"}, {0x180F}},
      {"any", {"\x18"}, {0x2D18}},  // Ctrl-X
      {"any", {"\x19"}, {0x1519}},  // Ctrl-Y
      {"any", {"\x1a"}, {0x2C1A}},
      {"any", {"\r"}, {0x1C0D}},
      {"any", {"\t"}, {0x0F09}},
      {"any", {"\x7f"}, {0x0E08}},  // Backspace
      {"any", {"\x08"}, {0x0E7F}},  // Ctrl-Backspace where Backspace sends 0x7F
      {"any", {"\n"}, {0x240A}},
      {"any", {std::string(1, '\0')}, {0x0300}},
  });
}

TEST(KeyDecode, EscapeAloneAfterThePause) {
  check({
      {"any", {ESC}, {0x011B}},
      {"twice", {ESC, ESC}, {0x011B, 0x011B}},
      {"twice at once", {ESC + ESC}, {0x011B, 0x011B}},
      {"then a key", {ESC, "x"}, {0x011B, 0x2D78}},
  });
  // Until the pause has passed, ESC may still begin a sequence.
  const unsigned char esc[] = {0x1B};
  EXPECT_EQ(decode_key(esc, 1, false).used, 0u);
  EXPECT_EQ(decode_key(esc, 1, true).key, 0x011Bu);
}

TEST(KeyDecode, AltWithLettersAndDigits) {
  check({
      {"xterm meta-sends-escape", {ESC + "x"}, {0x2D00}},
      {"any", {ESC + "X"}, {0x2D00}},
      {"any", {ESC + "f"}, {0x2100}},
      {"any", {ESC + "r"}, {0x1300}},
      {"any", {ESC + "1"}, {0x7800}},
      {"any", {ESC + "2"}, {0x7900}},
      {"any", {ESC + "3"}, {0x7A00}},
      {"any", {ESC + "0"}, {0x8100}},
      {"any", {ESC + "-"}, {0x8200}},
      {"any", {ESC + "="}, {0x8300}},
      {"any", {ESC + "\x7f"}, {0x0E00}},
      {"any", {ESC + "\r"}, {0x1C00}},
      // ESC O and ESC [ alone are Alt-O and Alt-[ once the line is quiet.
      {"any", {ESC + "O"}, {0x1800}},
      {"any", {ESC + "o"}, {0x1800}},
      {"any", {ESC + "["}, {0x1A00}},
      {"two in a burst", {ESC + "x" + ESC + "f"}, {0x2D00, 0x2100}},
  });
}

TEST(KeyDecode, Xterm) {
  check({
      {"xterm", {ESC + "[A"}, {0x48E0}},
      {"xterm", {ESC + "[B"}, {0x50E0}},
      {"xterm", {ESC + "[C"}, {0x4DE0}},
      {"xterm", {ESC + "[D"}, {0x4BE0}},
      {"xterm app cursor", {ESC + "OA"}, {0x48E0}},
      {"xterm app cursor", {ESC + "OD"}, {0x4BE0}},
      {"xterm", {ESC + "[H"}, {0x47E0}},
      {"xterm", {ESC + "[F"}, {0x4FE0}},
      {"xterm app cursor", {ESC + "OH"}, {0x47E0}},
      {"xterm app cursor", {ESC + "OF"}, {0x4FE0}},
      {"xterm", {ESC + "[2~"}, {0x52E0}},
      {"xterm", {ESC + "[3~"}, {0x53E0}},
      {"xterm", {ESC + "[5~"}, {0x49E0}},
      {"xterm", {ESC + "[6~"}, {0x51E0}},
      {"xterm", {ESC + "OP"}, {0x3B00}},
      {"xterm", {ESC + "OQ"}, {0x3C00}},
      {"xterm", {ESC + "OR"}, {0x3D00}},
      {"xterm", {ESC + "OS"}, {0x3E00}},
      {"xterm", {ESC + "[15~"}, {0x3F00}},
      {"xterm", {ESC + "[17~"}, {0x4000}},
      {"xterm", {ESC + "[18~"}, {0x4100}},
      {"xterm", {ESC + "[19~"}, {0x4200}},
      {"xterm", {ESC + "[20~"}, {0x4300}},
      {"xterm", {ESC + "[21~"}, {0x4400}},
      {"xterm", {ESC + "[23~"}, {0x8500}},
      {"xterm", {ESC + "[24~"}, {0x8600}},
      {"xterm", {ESC + "[Z"}, {0x0F00}},
      {"xterm", {ESC + "[E"}, {0x4C00}},
      {"xterm modifiers", {ESC + "[1;2A"}, {KEY_CODE_SHIFT_UP}},
      {"xterm modifiers", {ESC + "[1;2B"}, {KEY_CODE_SHIFT_DOWN}},
      {"xterm modifiers", {ESC + "[1;5B"}, {0x91E0}},
      {"xterm modifiers", {ESC + "[2;2~"}, {KEY_CODE_SHIFT_INS}},
      {"xterm modifiers", {ESC + "[3;2~"}, {KEY_CODE_SHIFT_DEL}},
      {"xterm modifiers", {ESC + "[2;5~"}, {0x92E0}},
      {"xterm modifiers", {ESC + "[3;5~"}, {0x93E0}},
      {"xterm modifiers", {ESC + "[1;2C"}, {0x4DE0}},
      {"xterm modifiers", {ESC + "[1;5A"}, {0x8DE0}},
      {"xterm modifiers", {ESC + "[1;5D"}, {0x73E0}},
      {"xterm modifiers", {ESC + "[1;5C"}, {0x74E0}},
      {"xterm modifiers", {ESC + "[1;3B"}, {0xA000}},
      {"xterm modifiers", {ESC + "[1;5H"}, {0x77E0}},
      {"xterm modifiers", {ESC + "[5;5~"}, {0x84E0}},
      {"xterm modifiers", {ESC + "[3;3~"}, {0xA300}},
      {"xterm modifiers", {ESC + "[1;2P"}, {0x5400}},
      {"xterm modifiers", {ESC + "[1;5Q"}, {0x5F00}},
      {"xterm modifiers", {ESC + "[1;3S"}, {0x6B00}},
      {"xterm modifiers", {ESC + "[15;2~"}, {0x5800}},
      {"xterm modifiers", {ESC + "[21;5~"}, {0x6700}},
      {"xterm modifiers", {ESC + "[21;3~"}, {0x7100}},
      {"xterm old modifiers", {ESC + "O2P"}, {0x5400}},
      {"xterm keypad", {ESC + "OM"}, {0xE00D}},
      {"xterm keypad", {ESC + "Op"}, {0x5230}},
      {"xterm keypad", {ESC + "On"}, {0x532E}},
      {"xterm keypad", {ESC + "Ox"}, {0x4838}},
      {"xterm keypad", {ESC + "Oo"}, {0xE02F}},
      {"xterm keypad", {ESC + "Ok"}, {0x4E2B}},
      {"burst", {ESC + "[A" + ESC + "[B" + "q"}, {0x48E0, 0x50E0, 0x1071}},
  });
}

TEST(KeyDecode, VteAndKittyLegacy) {
  check({
      {"vte", {ESC + "[A"}, {0x48E0}},
      {"vte", {ESC + "OH"}, {0x47E0}},
      {"vte", {ESC + "OF"}, {0x4FE0}},
      {"vte", {ESC + "OP"}, {0x3B00}},
      {"vte", {ESC + "[1;5P"}, {0x5E00}},
      {"vte", {ESC + "[Z"}, {0x0F00}},
      {"kitty", {ESC + "OP"}, {0x3B00}},
      {"kitty", {ESC + "[13~"}, {0x3D00}},
      {"kitty", {ESC + "[1;5A"}, {0x8DE0}},
      {"kitty", {ESC + "[15~"}, {0x3F00}},
      {"kitty", {ESC + "[3~"}, {0x53E0}},
      {"kitty press event", {ESC + "[1;5:1A"}, {0x8DE0}},
      {"kitty", {"\x7f"}, {0x0E08}},
      {"kitty", {"\x08"}, {0x0E7F}},
  });
}

TEST(KeyDecode, LinuxConsole) {
  check({
      {"linux", {ESC + "[[A"}, {0x3B00}},
      {"linux", {ESC + "[[B"}, {0x3C00}},
      {"linux", {ESC + "[[C"}, {0x3D00}},
      {"linux", {ESC + "[[D"}, {0x3E00}},
      {"linux", {ESC + "[[E"}, {0x3F00}},
      {"linux", {ESC + "[17~"}, {0x4000}},
      {"linux", {ESC + "[21~"}, {0x4400}},
      {"linux", {ESC + "[1~"}, {0x47E0}},
      {"linux", {ESC + "[4~"}, {0x4FE0}},
      {"linux", {ESC + "[2~"}, {0x52E0}},
      {"linux", {ESC + "[G"}, {0x4C00}},
  });
}

TEST(KeyDecode, TmuxAndScreen) {
  check({
      {"tmux", {ESC + "[1~"}, {0x47E0}},
      {"tmux", {ESC + "[4~"}, {0x4FE0}},
      {"tmux", {ESC + "OA"}, {0x48E0}},
      {"tmux", {ESC + "OP"}, {0x3B00}},
      {"tmux", {ESC + "[1;5D"}, {0x73E0}},
      {"tmux", {ESC + "[Z"}, {0x0F00}},
      {"screen", {ESC + "[1~"}, {0x47E0}},
      {"screen", {ESC + "OQ"}, {0x3C00}},
  });
}

TEST(KeyDecode, Rxvt) {
  check({
      {"rxvt", {ESC + "[7~"}, {0x47E0}},
      {"rxvt", {ESC + "[8~"}, {0x4FE0}},
      {"rxvt", {ESC + "[11~"}, {0x3B00}},
      {"rxvt", {ESC + "[12~"}, {0x3C00}},
      {"rxvt", {ESC + "[13~"}, {0x3D00}},
      {"rxvt", {ESC + "[14~"}, {0x3E00}},
      {"rxvt", {ESC + "[a"}, {KEY_CODE_SHIFT_UP}},
      {"rxvt", {ESC + "[b"}, {KEY_CODE_SHIFT_DOWN}},
      {"rxvt", {ESC + "Ob"}, {0x91E0}},
      {"rxvt", {ESC + "Oa"}, {0x8DE0}},
      {"rxvt", {ESC + "Od"}, {0x73E0}},
      {"rxvt", {ESC + "[2$"}, {KEY_CODE_SHIFT_INS}},
      {"rxvt", {ESC + "[3$"}, {KEY_CODE_SHIFT_DEL}},
      {"rxvt", {ESC + "[2^"}, {0x92E0}},
      {"rxvt", {ESC + "[3^"}, {0x93E0}},
      {"rxvt", {ESC + "[7^"}, {0x77E0}},
      {"rxvt", {ESC + "[11^"}, {0x5E00}},
      {"rxvt meta", {ESC + ESC + "[A"}, {0x9800}},
  });
}

TEST(KeyDecode, Putty) {
  check({
      {"putty", {ESC + "[11~"}, {0x3B00}},
      {"putty", {ESC + "[14~"}, {0x3E00}},
      {"putty", {ESC + "[1~"}, {0x47E0}},
      {"putty", {ESC + "[4~"}, {0x4FE0}},
      {"putty", {ESC + "OA"}, {0x48E0}},
      {"putty alt", {ESC + ESC + "[D"}, {0x9B00}},
      {"putty alt", {ESC + ESC + "OP"}, {0x6800}},
      {"putty linux mode", {ESC + "[[A"}, {0x3B00}},
  });
}

TEST(KeyDecode, UnknownSequencesAreSwallowedWhole) {
  check({
      {"paste end mark without a paste", {ESC + "[201~"}, {}},
      {"focus", {ESC + "[I", ESC + "[O"}, {}},
      {"private", {ESC + "[?1;2c"}, {}},
      {"kitty protocol", {ESC + "[97;5u"}, {}},
      {"intermediate", {ESC + "[1 q"}, {}},
      {"unknown SS3", {ESC + "Oz"}, {}},
      {"unknown then key", {ESC + "[99~x"}, {0x2D78}},
      {"cut short", {ESC + "[1;", "x"}, {0x2D78}},
      {"control byte inside", {ESC + "[1\r"}, {0x1C0D}},
      {"run on", {ESC + "[" + std::string(40, '1')}, {}},
  });
}

TEST(KeyDecode, Utf8AsCodePage437) {
  check({
      {"utf-8", {"\xc3\xa9"}, {0x0082}},             // é
      {"utf-8", {"\xc3\xbc"}, {0x0081}},             // ü
      {"utf-8", {"\xc2\xa3"}, {0x009C}},             // £
      {"utf-8", {"\xe2\x96\x91"}, {0x00B0}},         // ░
      {"utf-8", {"\xe2\x94\x82"}, {0x00B3}},         // │
      {"utf-8", {"\xce\xb1"}, {0x00E0}},             // α, not a grey key
      {"utf-8", {"\xc3\x9f"}, {0x00E1}},             // ß
      {"utf-8 look-alike", {"\xce\xb2"}, {0x00E1}},  // β
      {"utf-8", {"\xc2\xb0"}, {0x00F8}},             // °
      {"not in 437", {"\xe2\x82\xac"}, {}},          // €
      {"not in 437", {"\xf0\x9f\x98\x80"}, {}},      // emoji
      {"invalid lead", {"\xff"}, {}},
      {"lone continuation",
       {"\x80"
        "a"},
       {0x1E61}},
      {"overlong", {"\xc0\xaf"}, {}},
      {"cut short", {"\xc3"}, {}},
      {"then text", {"\xc3\xa9x"}, {0x0082, 0x2D78}},
  });
}

TEST(KeyDecode, KeyOfAscii) {
  EXPECT_EQ(key_of_ascii('a'), 0x1E61u);
  EXPECT_EQ(key_of_ascii('\r'), 0x1C0Du);
  EXPECT_EQ(key_of_ascii(0x1B), 0x011Bu);
  EXPECT_EQ(key_of_ascii(0x80), 0u);
}

TEST(KeyDecode, SgrMouseReports) {
  check({
      {"xterm press", {ESC + "[<0;10;5M"}, {mouse(10, 5)}},
      {"xterm release", {ESC + "[<0;10;5m"}, {mouse(10, 5, MOUSE_LEFT, MOUSE_RELEASE)}},
      {"middle", {ESC + "[<1;1;1M"}, {mouse(1, 1, MOUSE_MIDDLE)}},
      {"right", {ESC + "[<2;80;25M"}, {mouse(80, 25, MOUSE_RIGHT)}},
      {"drag", {ESC + "[<32;11;5M"}, {mouse(11, 5, MOUSE_LEFT, MOUSE_DRAG)}},
      {"motion, no button", {ESC + "[<35;12;5M"}, {mouse(12, 5, MOUSE_NO_BUTTON, MOUSE_DRAG)}},
      {"wheel up", {ESC + "[<64;3;4M"}, {mouse(3, 4, MOUSE_WHEEL_UP)}},
      {"wheel down", {ESC + "[<65;3;4M"}, {mouse(3, 4, MOUSE_WHEEL_DOWN)}},
      {"sideways wheel", {ESC + "[<66;3;4M", ESC + "[<67;3;4M"}, {}},
      {"button 8", {ESC + "[<128;3;4M"}, {}},
      {"shift", {ESC + "[<4;1;2M"}, {mouse(1, 2, MOUSE_LEFT, MOUSE_PRESS, MOUSE_SHIFT)}},
      {"meta", {ESC + "[<8;1;2M"}, {mouse(1, 2, MOUSE_LEFT, MOUSE_PRESS, MOUSE_ALT)}},
      {"ctrl", {ESC + "[<16;1;2M"}, {mouse(1, 2, MOUSE_LEFT, MOUSE_PRESS, MOUSE_CTRL)}},
      {"ctrl shift wheel", {ESC + "[<85;1;2M"}, {mouse(1, 2, MOUSE_WHEEL_DOWN, MOUSE_PRESS, MOUSE_SHIFT | MOUSE_CTRL)}},
      {"column 96", {ESC + "[<0;96;1M"}, {mouse(96, 1)}},
      {"column 224", {ESC + "[<0;224;1M"}, {mouse(224, 1)}},
      {"beyond any byte", {ESC + "[<0;300;2000M"}, {mouse(MOUSE_BEYOND + 1, MOUSE_BEYOND + 1)}},
      {"huge numbers", {ESC + "[<0;99999999999;1M"}, {mouse(MOUSE_BEYOND + 1, 1)}},
      {"two in a burst", {ESC + "[<0;1;1M" + ESC + "[<0;1;1m"}, {mouse(1, 1), mouse(1, 1, MOUSE_LEFT, MOUSE_RELEASE)}},
      {"then a key", {ESC + "[<0;1;1Mx"}, {mouse(1, 1), 0x2D78}},
      {"two numbers only", {ESC + "[<0;1M", "x"}, {0x2D78}},
      {"cut short", {ESC + "[<0;1", "x"}, {0x2D78}},
      {"another final", {ESC + "[<0;1;1Hx"}, {0x2D78}},
  });
}

TEST(KeyDecode, X10MouseReports) {
  check({
      {"press", {ESC + "[M" + x10(0) + x10(10) + x10(5)}, {mouse(10, 5)}},
      {"release", {ESC + "[M" + x10(3) + x10(10) + x10(5)}, {mouse(10, 5, MOUSE_NO_BUTTON, MOUSE_RELEASE)}},
      {"right", {ESC + "[M" + x10(2) + x10(1) + x10(1)}, {mouse(1, 1, MOUSE_RIGHT)}},
      {"drag", {ESC + "[M" + x10(32) + x10(11) + x10(5)}, {mouse(11, 5, MOUSE_LEFT, MOUSE_DRAG)}},
      {"wheel",
       {ESC + "[M" + x10(64) + x10(2) + x10(2), ESC + "[M" + x10(65) + x10(2) + x10(2)},
       {mouse(2, 2, MOUSE_WHEEL_UP), mouse(2, 2, MOUSE_WHEEL_DOWN)}},
      {"ctrl meta",
       {ESC + "[M" + x10(24) + x10(1) + x10(1)},
       {mouse(1, 1, MOUSE_LEFT, MOUSE_PRESS, MOUSE_ALT | MOUSE_CTRL)}},
      {"column 95", {ESC + "[M" + x10(0) + x10(95) + x10(1)}, {mouse(95, 1)}},
      {"column 96, byte 0x80", {ESC + "[M" + x10(0) + x10(96) + x10(1)}, {mouse(96, 1)}},
      {"column 223, byte 0xFF", {ESC + "[M" + x10(0) + x10(223) + x10(24)}, {mouse(223, 24)}},
      {"past 223, byte 0", {ESC + "[M" + x10(0) + std::string(1, '\0') + x10(3)}, {mouse(MOUSE_BEYOND + 1, 3)}},
      {"high bytes are no UTF-8", {ESC + "[M" + x10(0) + "\xc3\xa9" + "a"}, {mouse(163, 137), 0x1E61}},
      {"then text", {ESC + "[M" + x10(0) + x10(1) + x10(1) + "\xc3\xa9"}, {mouse(1, 1), 0x0082}},
      {"cut short", {ESC + "[M" + x10(0), "q"}, {0x1071}},
      {"no report after all", {ESC + "[M\r"}, {0x1C0D}},
  });
}

// Past PASTE_LIMIT bytes the rest of a paste is passed over in one step
// up to its end, which says the paste was cut; the keys after it are keys.
TEST(KeyDecode, APastePastTheLimitIsCutAndTheRestSkippedAtOnce) {
  const std::string BEGIN = ESC + "[200~", END = ESC + "[201~";
  const std::string flood = BEGIN + std::string(PASTE_LIMIT + 4096, 'a') + END + "q";
  key_decoder d;
  const auto *b = reinterpret_cast<const unsigned char *>(flood.data());
  std::size_t at = 0, chars = 0, steps = 0;
  std::vector<unsigned> after;
  while (at < flood.size()) {
    key_step step = decode_input(d, b + at, flood.size() - at, true);
    ASSERT_GT(step.used, 0u);
    at += step.used;
    ++steps;
    if (step.key == pasted('a'))
      ++chars;
    else if (step.key != 0)
      after.push_back(step.key);
  }
  EXPECT_LE(chars, PASTE_LIMIT);
  EXPECT_LE(steps, PASTE_LIMIT + 4) << "the rest is skipped, not decoded";
  EXPECT_EQ(after, (std::vector<unsigned>{PASTE_ENDED_CUT, 0x1071}));
}

TEST(KeyDecode, BracketedPaste) {
  const std::string BEGIN = ESC + "[200~", END = ESC + "[201~";
  const unsigned ENDED = PASTE_ENDED, LINE_END = PASTED_KEY | 0x1C0D;
  check({
      {"text",
       {BEGIN + "146.52" + END},
       {pasted('1'), pasted('4'), pasted('6'), pasted('.'), pasted('5'), pasted('2'), ENDED}},
      {"keys before and after", {"a" + BEGIN + "b" + END + "\r"}, {0x1E61, pasted('b'), ENDED, 0x1C0D}},
      {"split across reads",
       {BEGIN + "1", "4", "6" + ESC, "[201~q"},
       {pasted('1'), pasted('4'), pasted('6'), ENDED, 0x1071}},
      {"escape sequences inside",
       {BEGIN + "a" + ESC + "[A" + ESC + "[31mb" + ESC + "x" + ESC + "[<0;1;1Mc" + END},
       {pasted('a'), pasted('b'), pasted('c'), ENDED}},
      {"a lone escape inside", {BEGIN + "a" + ESC, "b" + END}, {pasted('a'), ENDED}},
      {"a second begin inside", {BEGIN + "a" + BEGIN + "b" + END}, {pasted('a'), pasted('b'), ENDED}},
      {"control bytes inside",
       {BEGIN +
        "a\tb\x7f\x03"
        "c" +
        END},
       {pasted('a'), pasted('b'), pasted('c'), ENDED}},
      {"every line end is a pasted Enter",
       {BEGIN + "146\r\n.52\r" + END + "x"},
       {pasted('1'), pasted('4'), pasted('6'), LINE_END, LINE_END, pasted('.'), pasted('5'), pasted('2'), LINE_END,
        ENDED, 0x2D78}},
      {"newline alone", {BEGIN + "12\n3" + END}, {pasted('1'), pasted('2'), LINE_END, pasted('3'), ENDED}},
      {"utf-8", {BEGIN + "\xc3\xa9\xe2\x82\xac\xc2\xb0" + END}, {PASTED_KEY | 0x0082, PASTED_KEY | 0x00F8, ENDED}},
      {"the column bar of a channel line", {BEGIN + "\xe2\x94\x82" + END}, {PASTED_KEY | 0x00B3, ENDED}},
      {"never ended", {BEGIN + "ab"}, {pasted('a'), pasted('b'), ENDED}},
      {"never ended, a sequence waiting", {BEGIN + "a" + ESC + "[20"}, {pasted('a'), ENDED}},
  });
}
