// KEYDECODE: the bytes of xterm, VTE, kitty (legacy mode), the Linux
// console, tmux and screen, rxvt and PuTTY, as the keys of a PC keyboard.
#include "platform/keydecode.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/console.h"
#include "platform/cp437.h"

namespace {

constexpr unsigned char ESC = 0x1B;

// US keyboard scan codes of the printable characters 0x20..0x7E.
constexpr unsigned char printable_scan[95] = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28,  //   ! " # $ % & '
    0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,  // ( ) * + , - . /
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,  // 0 1 2 3 4 5 6 7
    0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,  // 8 9 : ; < = > ?
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // @ A B C D E F G
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // H I J K L M N O
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // P Q R S T U V W
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,  // X Y Z [ \ ] ^ _
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // ` a b c d e f g
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // h i j k l m n o
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // p q r s t u v w
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,        // x y z { | } ~
};

struct byte_key {
  unsigned char byte;
  unsigned key;
};

// Control bytes that are not simply Ctrl plus a letter. Backspace sends
// 0x7F on every terminal we meet, which leaves 0x08 to Ctrl-Backspace.
constexpr byte_key control_keys[] = {
    {0x00, 0x0300},  // Ctrl-2 / Ctrl-Space
    {0x08, 0x0E7F},  // Ctrl-Backspace
    {0x09, 0x0F09},  // Tab
    {0x0D, 0x1C0D},  // Enter
    {0x1B, 0x011B},  // Esc
    {0x1C, 0x2B1C},  // Ctrl-Backslash
    {0x1D, 0x1B1D},  // Ctrl-]
    {0x1E, 0x071E},  // Ctrl-6
    {0x1F, 0x0C1F},  // Ctrl-Minus
    {0x7F, 0x0E08},  // Backspace
};

// ESC followed at once by these is Alt with the key.
constexpr byte_key alt_controls[] = {
    {0x09, 0xA500},  // Alt-Tab
    {0x0D, 0x1C00},  // Alt-Enter
    {0x7F, 0x0E00},  // Alt-Backspace
};

// One row per sequence, written without its leading ESC and with any
// modifier parameter taken out ("[1;5A" is the row "[A" with Ctrl).
// The columns are the codes with no modifier, Shift, Ctrl and Alt; 0 means
// the PC keyboard has no such key and the sequence is swallowed.
struct key_row {
  const char *seq;
  unsigned plain, shift, ctrl, alt;
};

constexpr unsigned fkey(unsigned n, unsigned base) { return (base + n - 1) << 8; }
#define FKEY(seq, n) \
  { seq, fkey(n, 0x3B), fkey(n, 0x54), fkey(n, 0x5E), fkey(n, 0x68) }
#define UP(seq) \
  { seq, 0x48E0, KEY_CODE_SHIFT_UP, 0x8DE0, 0x9800 }
#define DOWN(seq) \
  { seq, 0x50E0, KEY_CODE_SHIFT_DOWN, 0x91E0, 0xA000 }
#define RIGHT(seq) \
  { seq, 0x4DE0, 0x4DE0, 0x74E0, 0x9D00 }
#define LEFT(seq) \
  { seq, 0x4BE0, 0x4BE0, 0x73E0, 0x9B00 }
#define HOME(seq) \
  { seq, 0x47E0, 0x47E0, 0x77E0, 0x9700 }
#define END(seq) \
  { seq, 0x4FE0, 0x4FE0, 0x75E0, 0x9F00 }
#define PGUP(seq) \
  { seq, 0x49E0, 0x49E0, 0x84E0, 0x9900 }
#define PGDN(seq) \
  { seq, 0x51E0, 0x51E0, 0x76E0, 0xA100 }
#define INS(seq) \
  { seq, 0x52E0, KEY_CODE_SHIFT_INS, 0x92E0, 0xA200 }
#define DEL(seq) \
  { seq, 0x53E0, KEY_CODE_SHIFT_DEL, 0x93E0, 0xA300 }
#define CENTRE(seq) \
  { seq, 0x4C00, 0x4C00, 0x8F00, 0 }
#define KEYPAD(seq, code) \
  { seq, code, code, 0, 0 }

constexpr key_row key_table[] = {
    // cursor keys: normal mode (CSI) and application mode (SS3)
    UP("[A"),
    DOWN("[B"),
    RIGHT("[C"),
    LEFT("[D"),
    UP("OA"),
    DOWN("OB"),
    RIGHT("OC"),
    LEFT("OD"),
    // rxvt: Shift with the cursor keys, and Ctrl
    {"[a", KEY_CODE_SHIFT_UP, KEY_CODE_SHIFT_UP, 0x8DE0, 0x9800},
    {"[b", KEY_CODE_SHIFT_DOWN, KEY_CODE_SHIFT_DOWN, 0x91E0, 0xA000},
    RIGHT("[c"),
    LEFT("[d"),
    {"Oa", 0x8DE0, 0x8DE0, 0x8DE0, 0},
    {"Ob", 0x91E0, 0x91E0, 0x91E0, 0},
    {"Oc", 0x74E0, 0x74E0, 0x74E0, 0},
    {"Od", 0x73E0, 0x73E0, 0x73E0, 0},
    // Home and End: xterm, VTE, kitty (CSI H/F, SS3 H/F); the Linux
    // console, tmux, screen and PuTTY (1~ 4~); rxvt (7~ 8~)
    HOME("[H"),
    END("[F"),
    HOME("OH"),
    END("OF"),
    HOME("[1~"),
    END("[4~"),
    HOME("[7~"),
    END("[8~"),
    // the editing block, everywhere the same
    INS("[2~"),
    DEL("[3~"),
    PGUP("[5~"),
    PGDN("[6~"),
    // the centre key of the keypad (5 without Num Lock)
    CENTRE("[E"),
    CENTRE("OE"),
    CENTRE("[G"),
    // F1-F4: SS3 P-S (xterm, VTE, kitty, tmux, screen), CSI P-S with a
    // modifier (xterm, kitty), 11~-14~ (rxvt, PuTTY), [[A-[[E (Linux console)
    FKEY("OP", 1),
    FKEY("OQ", 2),
    FKEY("OR", 3),
    FKEY("OS", 4),
    FKEY("[P", 1),
    FKEY("[Q", 2),
    FKEY("[R", 3),
    FKEY("[S", 4),
    FKEY("[11~", 1),
    FKEY("[12~", 2),
    FKEY("[13~", 3),
    FKEY("[14~", 4),
    FKEY("[[A", 1),
    FKEY("[[B", 2),
    FKEY("[[C", 3),
    FKEY("[[D", 4),
    FKEY("[[E", 5),
    // F5-F12
    FKEY("[15~", 5),
    FKEY("[17~", 6),
    FKEY("[18~", 7),
    FKEY("[19~", 8),
    FKEY("[20~", 9),
    FKEY("[21~", 10),
    {"[23~", 0x8500, 0x8700, 0x8900, 0x8B00},
    {"[24~", 0x8600, 0x8800, 0x8A00, 0x8C00},
    // Shift-Tab
    {"[Z", 0x0F00, 0x0F00, 0x9400, 0xA500},
    // the keypad in application mode
    {"OM", 0xE00D, 0xE00D, 0xE00A, 0xA600},
    {"Oj", 0x372A, 0x372A, 0x9600, 0x3700},
    {"Ok", 0x4E2B, 0x4E2B, 0x9000, 0x4E00},
    {"Om", 0x4A2D, 0x4A2D, 0x8E00, 0x4A00},
    {"Oo", 0xE02F, 0xE02F, 0x9500, 0xA400},
    KEYPAD("On", 0x532E),
    KEYPAD("OX", 0x0D3D),
    KEYPAD("Op", 0x5230),
    KEYPAD("Oq", 0x4F31),
    KEYPAD("Or", 0x5032),
    KEYPAD("Os", 0x5133),
    KEYPAD("Ot", 0x4B34),
    KEYPAD("Ou", 0x4C35),
    KEYPAD("Ov", 0x4D36),
    KEYPAD("Ow", 0x4737),
    KEYPAD("Ox", 0x4838),
    KEYPAD("Oy", 0x4939),
};

#undef FKEY
#undef UP
#undef DOWN
#undef RIGHT
#undef LEFT
#undef HOME
#undef END
#undef PGUP
#undef PGDN
#undef INS
#undef DEL
#undef CENTRE
#undef KEYPAD

// xterm's modifier parameter is 1 + a bit set of these.
constexpr unsigned MOD_SHIFT = 1, MOD_ALT = 2, MOD_CTRL = 4, MOD_META = 8;

// rxvt marks modified editing and function keys by their final byte.
constexpr byte_key rxvt_finals[] = {{'~', 0}, {'$', MOD_SHIFT}, {'^', MOD_CTRL}, {'@', MOD_CTRL | MOD_SHIFT}};

constexpr key_step WAIT{0, 0};

unsigned lookup(const byte_key *table, std::size_t size, unsigned char byte, bool *found) {
  for (std::size_t i = 0; i < size; ++i)
    if (table[i].byte == byte) {
      *found = true;
      return table[i].key;
    }
  *found = false;
  return 0;
}

unsigned modified_code(const key_row &row, unsigned mods) {
  if (mods & MOD_CTRL) return row.ctrl;
  if (mods & (MOD_ALT | MOD_META)) return row.alt;
  if (mods & MOD_SHIFT) return row.shift;
  return row.plain;
}

const key_row *find_row(std::string_view seq) {
  for (const key_row &row : key_table)
    if (seq == row.seq) return &row;
  return nullptr;
}

// The modifier bits of an xterm parameter ("5" is Ctrl; "5:1" kitty's
// press event); none for a missing or unreadable one.
unsigned modifier_bits(std::string_view param) {
  unsigned value = 0;
  for (char c : param) {
    if (c < '0' || c > '9') break;
    value = value * 10 + static_cast<unsigned>(c - '0');
    if (value > 255) return 0;
  }
  return value > 1 ? value - 1 : 0;
}

std::string_view leading_number(std::string_view param) {
  std::size_t n = 0;
  while (n < param.size() && param[n] >= '0' && param[n] <= '9') ++n;
  return param.substr(0, n);
}

// A complete escape sequence, once its bytes are known: the row it names
// (after the modifier parameter is taken out) and the modifiers.
struct parsed_sequence {
  std::size_t used;  // 0: not complete yet
  bool valid;        // false: the bytes are not a sequence at all
  const key_row *row;
  unsigned mods;
};

bool is_param(unsigned char c) { return c >= 0x30 && c <= 0x3F; }
bool is_intermediate(unsigned char c) { return c >= 0x20 && c <= 0x2F; }
bool is_final(unsigned char c) { return c >= 0x40 && c <= 0x7E; }

// Row name: intro, the first parameter when the final byte needs it, the final.
const key_row *row_for(char intro, std::string_view first, char final_byte) {
  char name[16];
  std::size_t n = 0;
  name[n++] = intro;
  if (first.size() > sizeof name - 3) return nullptr;
  for (char c : first) name[n++] = c;
  name[n++] = final_byte;
  return find_row(std::string_view(name, n));
}

// CSI: ESC [ parameters intermediates final, plus the Linux console's
// ESC [ [ letter and rxvt's $ as a final byte.
parsed_sequence parse_csi(const unsigned char *b, std::size_t count) {
  if (count < 3) return {0, true, nullptr, 0};
  if (b[2] == '[') {
    if (count < 4) return {0, true, nullptr, 0};
    if (!is_final(b[3])) return {3, false, nullptr, 0};
    const char name[] = {'[', '[', static_cast<char>(b[3])};
    return {4, true, find_row(std::string_view(name, 3)), 0};
  }
  std::size_t i = 2;
  while (i < count && is_param(b[i])) ++i;
  std::size_t params_end = i;
  while (i < count && is_intermediate(b[i]) && b[i] != '$') ++i;
  if (i >= count) return {0, true, nullptr, 0};
  unsigned char final_byte = b[i];
  if (!is_final(final_byte) && final_byte != '$') return {i, false, nullptr, 0};
  std::size_t used = i + 1;
  if (i != params_end) return {used, true, nullptr, 0};  // intermediates: nothing a key sends

  std::string_view params(reinterpret_cast<const char *>(b + 2), params_end - 2);
  if (!params.empty() && (params[0] < '0' || params[0] > ';')) return {used, true, nullptr, 0};  // private
  std::size_t semi = params.find(';');
  std::string_view first = leading_number(params.substr(0, semi));
  unsigned mods = semi == std::string_view::npos ? 0 : modifier_bits(params.substr(semi + 1));

  for (const byte_key &rxvt : rxvt_finals)
    if (final_byte == rxvt.byte) return {used, true, row_for('[', first, '~'), mods | rxvt.key};
  if (first.size() != (semi == std::string_view::npos ? params.size() : semi)) return {used, true, nullptr, 0};
  // "CSI 1;5A": the 1 only carries the modifier.
  if (semi != std::string_view::npos && first == "1") first = {};
  return {used, true, row_for('[', first, static_cast<char>(final_byte)), mods};
}

// SS3: ESC O final, with the modifier some older terminals put in between.
parsed_sequence parse_ss3(const unsigned char *b, std::size_t count) {
  std::size_t i = 2;
  while (i < count && i - 2 < 8 && ((b[i] >= '0' && b[i] <= '9') || b[i] == ';')) ++i;
  if (i >= count) return {0, true, nullptr, 0};
  if (!is_final(b[i])) return {i, false, nullptr, 0};
  std::string_view params(reinterpret_cast<const char *>(b + 2), i - 2);
  std::size_t semi = params.find(';');
  unsigned mods = modifier_bits(semi == std::string_view::npos ? params : params.substr(semi + 1));
  return {i + 1, true, row_for('O', {}, static_cast<char>(b[i])), mods};
}

unsigned alt_of_ascii(unsigned char c) {
  bool found = false;
  unsigned key = lookup(alt_controls, sizeof alt_controls / sizeof alt_controls[0], c, &found);
  if (found) return key;
  if (c < 0x20 || c > 0x7E) return 0;
  unsigned scan = printable_scan[c - 0x20];
  if (c == ' ') return 0x3920;
  // The digit row has Alt codes of its own, 0x78.. for 1 to 0x83 for =.
  if (scan >= 0x02 && scan <= 0x0D) return (scan + 0x76) << 8;
  return scan << 8;
}

key_step from_sequence(const parsed_sequence &seq, unsigned extra_mods) {
  if (seq.row == nullptr) return {seq.used, 0};
  return {seq.used, modified_code(*seq.row, seq.mods | extra_mods)};
}

key_step decode_utf8(const unsigned char *b, std::size_t count, bool quiet) {
  unsigned char lead = b[0];
  std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                       : lead >= 0xE0 && lead <= 0xEF ? 3
                       : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                      : 0;
  if (length == 0) return {1, 0};
  unsigned long cp = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if (i >= count) return quiet ? key_step{count, 0} : WAIT;
    if ((b[i] & 0xC0) != 0x80) return {i, 0};
    cp = (cp << 6) | (b[i] & 0x3F);
  }
  constexpr unsigned long least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < least[length] || cp > 0x10FFFF) return {length, 0};
  int byte = cp437_from_unicode(cp);
  return {length, byte > 0 ? static_cast<unsigned>(byte) : 0};
}

// ---- mouse reports ---------------------------------------------------------------------

// The button byte of both encodings (X10 adds 32 to it): the button in the
// low two bits, then Shift, Meta, Ctrl, motion, the wheel and the extra buttons.
constexpr unsigned CB_BUTTON = 3, CB_SHIFT = 4, CB_META = 8, CB_CTRL = 16, CB_MOTION = 32, CB_WHEEL = 64,
                   CB_EXTRA = 128;

struct mouse_bits {
  unsigned cb;
  bool released;  // SGR's final 'm'; X10 says so by button 3
  long row, col;  // 1-based; 0 or less: past what the report can tell
};

int mouse_position(long n) { return n < 1 || n > MOUSE_BEYOND ? MOUSE_BEYOND : static_cast<int>(n - 1); }

// 0 for what no widget could use: the horizontal wheel and buttons 8-11.
unsigned mouse_key(const mouse_bits &m) {
  if (m.cb & CB_EXTRA) return 0;
  mouse_report r;
  r.row = mouse_position(m.row);
  r.col = mouse_position(m.col);
  r.mods =
      ((m.cb & CB_SHIFT) ? MOUSE_SHIFT : 0) | ((m.cb & CB_META) ? MOUSE_ALT : 0) | ((m.cb & CB_CTRL) ? MOUSE_CTRL : 0);
  unsigned low = m.cb & CB_BUTTON;
  if (m.cb & CB_WHEEL) {
    if (low > 1) return 0;
    r.button = low == 0 ? MOUSE_WHEEL_UP : MOUSE_WHEEL_DOWN;
  } else {
    r.button = low == 3 ? MOUSE_NO_BUTTON : static_cast<mouse_button>(low);
  }
  r.action = m.released ? MOUSE_RELEASE : (m.cb & CB_MOTION) ? MOUSE_DRAG : MOUSE_PRESS;
  return mouse_code(r);
}

// SGR (mode 1006): ESC [ < button ; column ; row, then M for a press or a
// motion and m for a release. Any number may be large: the terminal may be.
key_step decode_sgr_mouse(const unsigned char *b, std::size_t count, bool quiet) {
  constexpr std::size_t LONGEST = 3 + 3 * 11 + 1;
  long numbers[3] = {0, 0, 0};
  int n = 0;
  std::size_t i = 3;
  for (; i < count && i < LONGEST; ++i) {
    unsigned char c = b[i];
    if (c >= '0' && c <= '9') {
      if (n < 3 && numbers[n] < 100000) numbers[n] = numbers[n] * 10 + (c - '0');
    } else if (c == ';') {
      ++n;
    } else {
      break;
    }
  }
  if (i >= LONGEST) return {i, 0};
  if (i >= count) return quiet ? key_step{count, 0} : WAIT;
  if (b[i] != 'M' && b[i] != 'm') return {is_final(b[i]) ? i + 1 : i, 0};
  if (n != 2) return {i + 1, 0};
  mouse_bits m{static_cast<unsigned>(numbers[0]), b[i] == 'm', numbers[2], numbers[1]};
  return {i + 1, mouse_key(m)};
}

// X10 (modes 1000/1002 without 1006): ESC [ M and three bytes of 32 plus
// the button, the column and the row. Past column 223 there is no byte to
// send; xterm then sends 0. Bytes of 0x80 and above are positions, not UTF-8.
key_step decode_x10_mouse(const unsigned char *b, std::size_t count, bool quiet) {
  // A byte no report holds: ESC [ M was something else, and what follows is keys.
  for (std::size_t i = 3; i < count && i < 6; ++i)
    if (b[i] < 32 && !(i > 3 && b[i] == 0)) return {3, 0};
  if (count < 6) return quiet ? key_step{count, 0} : WAIT;
  auto position = [](unsigned char c) { return c == 0 ? 0L : static_cast<long>(c) - 32; };
  unsigned cb = b[3] - 32u;
  bool released = (cb & CB_BUTTON) == 3 && !(cb & (CB_WHEEL | CB_MOTION));
  mouse_bits m{cb, released, position(b[5]), position(b[4])};
  return {6, mouse_key(m)};
}

// ---- escape sequences ------------------------------------------------------------------

struct mark {
  const char *seq;
  unsigned key;
};
constexpr mark paste_marks[] = {{"[200~", KEY_PASTE_BEGIN}, {"[201~", KEY_PASTE_END}};

// The marks of a bracketed paste among the complete CSI sequences.
unsigned paste_mark(const unsigned char *b, std::size_t used) {
  std::string_view seq(reinterpret_cast<const char *>(b + 1), used - 1);
  for (const mark &m : paste_marks)
    if (seq == m.seq) return m.key;
  return 0;
}

key_step decode_escape(const unsigned char *b, std::size_t count, bool quiet) {
  static constexpr key_step esc{1, 0x011B};
  if (count == 1) return quiet ? esc : WAIT;
  unsigned char next = b[1];

  if (next == '[' && count >= 3 && b[2] == '<') return decode_sgr_mouse(b, count, quiet);
  if (next == '[' && count >= 3 && b[2] == 'M') return decode_x10_mouse(b, count, quiet);

  if (next == '[' || next == 'O') {
    parsed_sequence seq = next == '[' ? parse_csi(b, count) : parse_ss3(b, count);
    if (seq.used == 0) {
      if (!quiet) return WAIT;
      // A lone ESC [ or ESC O is Alt with the bracket or the letter; a
      // sequence cut short is noise.
      return count == 2 ? key_step{2, alt_of_ascii(next)} : key_step{count, 0};
    }
    if (!seq.valid) return seq.used == 2 ? key_step{2, alt_of_ascii(next)} : key_step{seq.used, 0};
    if (unsigned m = next == '[' ? paste_mark(b, seq.used) : 0) return {seq.used, m};
    return from_sequence(seq, 0);
  }

  if (next == ESC) {
    // ESC ESC [ ...: PuTTY and rxvt give Alt by a leading ESC.
    if (count == 2) return quiet ? esc : WAIT;
    if (b[2] == '[' || b[2] == 'O') {
      parsed_sequence seq = b[2] == '[' ? parse_csi(b + 1, count - 1) : parse_ss3(b + 1, count - 1);
      if (seq.used == 0 && !quiet) return WAIT;
      if (seq.used != 0 && seq.valid && seq.row != nullptr) {
        key_step step = from_sequence(seq, MOD_ALT);
        return {step.used + 1, step.key};
      }
    }
    return esc;
  }

  unsigned alt = alt_of_ascii(next);
  if (alt != 0) return {2, alt};
  return esc;  // ESC then a key that has no Alt form: two keys
}

}  // namespace

unsigned key_of_ascii(unsigned char c) {
  if (c >= 0x20 && c <= 0x7E) return (static_cast<unsigned>(printable_scan[c - 0x20]) << 8) | c;
  bool found = false;
  unsigned key = lookup(control_keys, sizeof control_keys / sizeof control_keys[0], c, &found);
  if (found) return key;
  if (c >= 0x01 && c <= 0x1A) return (static_cast<unsigned>(printable_scan['a' + c - 1 - 0x20]) << 8) | c;
  return 0;
}

key_step decode_key(const unsigned char *bytes, std::size_t count, bool quiet) {
  if (count == 0) return WAIT;
  if (bytes[0] == ESC) return decode_escape(bytes, count, quiet);
  if (bytes[0] >= 0x80) return decode_utf8(bytes, count, quiet);
  return {1, key_of_ascii(bytes[0])};
}

namespace {

bool is_line_end(unsigned char c) { return c == '\r' || c == '\n'; }

constexpr unsigned ENTER = 0x1C0D;

// One step inside a paste: text as typed, each line end as Enter, the end
// mark ends it. There is no Esc key inside a paste, so a sequence waits for
// its end however long the line is quiet; whoever reads the line ends the
// paste after a silence.
// What a dropped paste still holds is passed over in one step, up to its
// end mark: a flood of pasted bytes costs a search, not a key each.
key_step skip_pasted(key_decoder &d, const unsigned char *b, std::size_t count) {
  static constexpr unsigned char END[] = {0x1B, '[', '2', '0', '1', '~'};
  for (std::size_t i = 0; i < count; ++i) {
    if (b[i] != 0x1B) continue;
    std::size_t have = std::min(sizeof END, count - i);
    if (std::memcmp(b + i, END, have) != 0) continue;
    if (have < sizeof END) return {i, 0};  // the mark begun: the rest is waited for
    return {i + sizeof END, end_paste(d)};
  }
  return {count, 0};
}

key_step decode_pasted(key_decoder &d, const unsigned char *b, std::size_t count) {
  if (d.dropping) return skip_pasted(d, b, count);
  key_step step = decode_key(b, count, false);
  if (step.used == 0) return step;
  d.pasted += step.used;
  if (d.pasted > PASTE_LIMIT && step.key != KEY_PASTE_END) {
    d.dropping = true;
    return {step.used, 0};
  }
  if (step.key == KEY_PASTE_END) return {step.used, end_paste(d)};
  if (is_line_end(b[0])) return {step.used, PASTED_KEY | ENTER};
  // An escape sequence, a control byte, a character without a glyph: no text.
  bool is_text = b[0] >= 0x80 || (b[0] >= 0x20 && b[0] < 0x7F);
  if (!is_text || step.key == 0) return {step.used, 0};
  return {step.used, PASTED_KEY | step.key};
}

}  // namespace

unsigned end_paste(key_decoder &decoder) {
  bool was_open = decoder.in_paste, cut = decoder.dropping;
  decoder = {};
  return !was_open ? 0 : cut ? PASTE_ENDED_CUT : PASTE_ENDED;
}

key_step decode_input(key_decoder &decoder, const unsigned char *bytes, std::size_t count, bool quiet) {
  if (decoder.in_paste) return decode_pasted(decoder, bytes, count);
  key_step step = decode_key(bytes, count, quiet);
  if (step.key == KEY_PASTE_BEGIN) decoder = {.in_paste = true};
  if (step.key == KEY_PASTE_BEGIN || step.key == KEY_PASTE_END) return {step.used, 0};
  return step;
}
