// The channel line's layout, the tone tables and the frequency rules.
#include "radio/channel.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

const char MSG_EXPECTING[] = "Expecting <digit><digit><digit>.<digit><digit><digit><digit>";
const char MSG_RANGE[] = "Frequency Range: 25.0000-519.9950 in 5/12.5KHz Steps";
const char MSG_OFFSET_RANGE[] = "Offset Range: -15.9950 to +15.9950";
const char MSG_OFFSET_COMBINATION[] = "Offset Combination Invalid";

// The column separator as a one-character string, for the line formats.
#define SEP "\xB3"
const char BLANK_FORMAT[] = "  %3.3d   " SEP "          " SEP "          " SEP "       " SEP "       ";
const char FILLED_FORMAT[] = "  %3.3d   " SEP " %6.6s%2.2s " SEP " %6.6s%2.2s " SEP " %5.5s " SEP " %5.5s";
#undef SEP

constexpr int REV_COLUMN = 10;
constexpr int SEND_COLUMN = 21;
constexpr int DEC_COLUMN = 32;
constexpr int ENC_COLUMN = 40;
constexpr int FRQ_WIDTH = 8;
constexpr int PAIR_OFFSET = 6;  // the last two digits within a frequency text
constexpr int TONE_WIDTH = 5;

const char *const PAIRS[] = {"00", "25", "50", "75"};
constexpr int PAIR_COUNT = 4;
const char PAIR_UNKNOWN[] = "??";
const char TONE_UNKNOWN[] = "?????";

#define TONES                                                                                                          \
  " NONE", " 67.0", " 69.3", " 71.9", " 74.4", " 77.0", " 79.7", " 82.5", " 85.4", " 88.5", " 91.5", " 94.8", " 97.4", \
      "100.0", "103.5", "107.2", "110.9", "114.8", "118.8", "123.0", "127.3", "131.8", "136.5", "141.3", "146.2",      \
      "151.4", "156.7", "159.8", "162.2", "165.5", "167.9", "171.3", "173.8", "177.3", "179.9", "183.5", "186.2",      \
      "189.9", "192.8", "196.6", "199.5", "203.5", "206.5", "210.7", "218.1", "225.7", "229.1", "233.6", "241.8",      \
      "250.3", "254.1"

// A line copied into a buffer of its full width, blanks past its end, so that
// every column can be read whatever the line's length.
struct padded_line {
  char text[CHANNEL_LINE_SIZE];
};

std::size_t bounded_length(const char *text, std::size_t limit) {
  std::size_t n = 0;
  while (n < limit && text[n] != '\0') ++n;
  return n;
}

padded_line pad_line(const char *channel) {
  padded_line line;
  std::memset(line.text, ' ', CHANNEL_LINE_SIZE - 1);
  line.text[CHANNEL_LINE_SIZE - 1] = '\0';
  if (channel != nullptr) std::memcpy(line.text, channel, bounded_length(channel, CHANNEL_LINE_SIZE - 1));
  return line;
}

void copy_column(const padded_line &line, int column, char *out) {
  std::memcpy(out, line.text + column, FRQ_WIDTH);
  out[FRQ_WIDTH] = '\0';
}

void split_pair(const padded_line &line, int column, int *select) {
  int found = pair_select(line.text + column + PAIR_OFFSET);
  if (found != 0) *select = found;
}

void split_tone(const padded_line &line, int column, const char *const *list, int *select) {
  for (int i = 0; i < TONE_COUNT; ++i) {
    if (std::memcmp(line.text + column, list[i], TONE_WIDTH) == 0) {
      *select = i + 1;
      return;
    }
  }
}

frq_rule pair_rule(const char *rev_frq, const char *send_frq, frq_pair &p) {
  if (!convert_frq(rev_frq, &p.rev)) return frq_rule::rev_malformed;
  if (!convert_frq(send_frq, &p.send)) return frq_rule::send_malformed;
  if (!is_valid_frequency(p.rev.mhz, p.rev.khz)) return frq_rule::rev_off_grid;
  if (!is_valid_frequency(p.send.mhz, p.send.khz)) return frq_rule::send_off_grid;
  offset_make(p.rev.mhz, p.rev.khz, p.send.mhz, p.send.khz, &p.offset_sign, &p.offset_fmhz, &p.offset_fkhz);
  if (!is_valid_offset(p.offset_fmhz, p.offset_fkhz)) return frq_rule::offset_range;
  if (!validate_both(p.offset_fkhz)) return frq_rule::offset_combination;
  return frq_rule::ok;
}

}  // namespace

const char *const dec_list[TONE_COUNT] = {TONES};
const char *const enc_list[TONE_COUNT] = {TONES};

// ===== Lines ================================================================

int is_blank_channel(const char *channel) { return pad_line(channel).text[REV_COLUMN] == ' '; }

void make_blank_channel(char *channel, int number) { std::snprintf(channel, CHANNEL_LINE_SIZE, BLANK_FORMAT, number); }

// ===== Frequency rules ======================================================

int is_valid_frequency(unsigned mhz, unsigned khz) {
  if (mhz < 25 || mhz > 519 || khz > 9999) return 0;
  return khz % 125 == 0 || khz % 50 == 0;
}

int convert_frq(const char *text, frequency *f) {
  std::uint16_t *mhz = &f->mhz, *khz = &f->khz;
  static const unsigned WEIGHTS[] = {1000, 100, 10, 1};
  *mhz = 0;
  *khz = 0;
  const char *p = text;
  for (; *p != '\0' && *p != '.'; ++p) {
    if (*mhz * 10u > 999u) return 0;
    if (*p < '0' || *p > '9') return 0;
    *mhz = static_cast<std::uint16_t>(*mhz * 10u + unsigned(*p - '0'));
  }
  if (*p == '.') ++p;
  for (unsigned weight = 0; *p != '\0'; ++p, ++weight) {
    if (weight >= sizeof WEIGHTS / sizeof WEIGHTS[0]) return 0;
    if (*p < '0' || *p > '9') return 0;
    *khz = static_cast<std::uint16_t>(*khz + unsigned(*p - '0') * WEIGHTS[weight]);
  }
  return 1;
}

int is_valid_offset(unsigned offset_fmhz, unsigned offset_fkhz) { return offset_fmhz <= 15 && offset_fkhz <= 9999; }

int validate_both(unsigned offset_fkhz) { return offset_fkhz % 125 == 0 || offset_fkhz % 50 == 0; }

void offset_make(unsigned rev_fmhz, unsigned rev_fkhz, unsigned send_fmhz, unsigned send_fkhz, char *offset_sign,
                 unsigned *offset_fmhz, unsigned *offset_fkhz) {
  if (send_fmhz != rev_fmhz)
    *offset_sign = send_fmhz > rev_fmhz ? '+' : '-';
  else
    *offset_sign = send_fkhz > rev_fkhz ? '+' : send_fkhz < rev_fkhz ? '-' : ' ';
  if (*offset_sign == ' ') {
    *offset_fmhz = 0;
    *offset_fkhz = 0;
    return;
  }
  // Larger minus smaller, with a borrow from the megahertz.
  unsigned hi_mhz = send_fmhz, hi_khz = send_fkhz, lo_mhz = rev_fmhz, lo_khz = rev_fkhz;
  if (*offset_sign == '-') {
    hi_mhz = rev_fmhz, hi_khz = rev_fkhz, lo_mhz = send_fmhz, lo_khz = send_fkhz;
  }
  if (hi_khz >= lo_khz) {
    *offset_fkhz = hi_khz - lo_khz;
    *offset_fmhz = hi_mhz - lo_mhz;
  } else {
    *offset_fkhz = hi_khz + 10000 - lo_khz;
    *offset_fmhz = hi_mhz - lo_mhz - 1;
  }
}

frq_pair check_frq_pair(const char *rev_frq, const char *send_frq) {
  frq_pair p;
  p.rule = pair_rule(rev_frq, send_frq, p);
  return p;
}

frq_rule check_rev_frq(const char *rev_frq) {
  frequency f;
  if (!convert_frq(rev_frq, &f)) return frq_rule::rev_malformed;
  return is_valid_frequency(f.mhz, f.khz) ? frq_rule::ok : frq_rule::rev_off_grid;
}

const char *frq_rule_message(frq_rule rule) {
  switch (rule) {
    case frq_rule::rev_malformed:
    case frq_rule::send_malformed: return MSG_EXPECTING;
    case frq_rule::rev_off_grid:
    case frq_rule::send_off_grid: return MSG_RANGE;
    case frq_rule::offset_range: return MSG_OFFSET_RANGE;
    case frq_rule::offset_combination: return MSG_OFFSET_COMBINATION;
    case frq_rule::ok: break;
  }
  return nullptr;
}

// Only checked frequencies come here; the bounds say so to the compiler,
// which otherwise fears that the text outgrows its eight characters.
void format_frequency(char *formatted, frequency f) {
  std::snprintf(formatted, FRQ_TEXT_SIZE, "%3.3u.%4.4u", std::min<unsigned>(f.mhz, 999u),
                std::min<unsigned>(f.khz, 9999u));
}

const char MSG_NO_REPEATER_BAND[] = "Repeater Offsets Only In 51-54, 144-148, 222-225 And 420-450 MHz";

int repeater_send_frq(frequency rev, char sign, frequency *send, const frequency *current) {
  constexpr int MOST_OFFSETS = 2;
  struct band {
    unsigned low_mhz, high_mhz;  // both ends belong to it
    long offsets[MOST_OFFSETS];  // in 100 Hz, the usual one first; 0 ends the list
  };
  // 6 m as the US band plan has it (1 MHz); 70 cm also 7.6 MHz, as
  // European repeaters use.
  static const band BANDS[] = {{51, 54, {10000}}, {144, 148, {6000}}, {222, 225, {16000}}, {420, 450, {50000, 76000}}};
  constexpr long UNITS = 10000;  // of 100 Hz in a megahertz
  const long at = rev.mhz * UNITS + rev.khz;
  auto shifted = [&](long offset) { return sign == '-' ? at - offset : at + offset; };
  for (const band &b : BANDS) {
    if (at < long(b.low_mhz) * UNITS || at > long(b.high_mhz) * UNITS) continue;
    int count = 0;
    while (count < MOST_OFFSETS && b.offsets[count] != 0) ++count;
    int next = 0;
    for (int i = 0; current != nullptr && i < count; ++i)
      if (shifted(b.offsets[i]) == current->mhz * UNITS + current->khz) next = (i + 1) % count;
    const long to = shifted(b.offsets[next]);
    send->mhz = static_cast<std::uint16_t>(to / UNITS);
    send->khz = static_cast<std::uint16_t>(to % UNITS);
    return 1;
  }
  return 0;
}

int is_frequency_text(const char *text) {
  if (bounded_length(text, FRQ_WIDTH + 1) != FRQ_WIDTH) return 0;
  for (int i = 0; i < PAIR_OFFSET; ++i) {
    bool ok = i == 3 ? text[i] == '.' : text[i] >= '0' && text[i] <= '9';
    if (!ok) return 0;
  }
  return pair_select(text + PAIR_OFFSET) != 0;
}

int pair_select(const char *pair) {
  for (int i = 0; i < PAIR_COUNT; ++i)
    if (std::strncmp(pair, PAIRS[i], 2) == 0) return i + 1;
  return 0;
}

// ===== Lines and fields =====================================================

void split_channel(const char *channel, char *rev_frq, int *rev_frq_select, char *send_frq, int *send_frq_select,
                   int *dec_select, int *enc_select) {
  padded_line line = pad_line(channel);
  if (line.text[REV_COLUMN] != ' ') copy_column(line, REV_COLUMN, rev_frq);
  split_pair(line, REV_COLUMN, rev_frq_select);
  if (line.text[SEND_COLUMN] != ' ') {
    copy_column(line, SEND_COLUMN, send_frq);
    split_pair(line, SEND_COLUMN, send_frq_select);
  }
  split_tone(line, DEC_COLUMN, dec_list, dec_select);
  split_tone(line, ENC_COLUMN, enc_list, enc_select);
}

// Texts for selects; a select off its table shows as question marks rather
// than reading past the table.
const char *pair_text(int select) { return select >= 1 && select <= PAIR_COUNT ? PAIRS[select - 1] : PAIR_UNKNOWN; }

const char *tone_text(const char *const *list, int select) {
  return select >= 1 && select <= TONE_COUNT ? list[select - 1] : TONE_UNKNOWN;
}

void merge_channel(char *channel, int number, const char *rev_frq, int rev_frq_select, const char *send_frq,
                   int send_frq_select, int dec_select, int enc_select) {
  std::snprintf(channel, CHANNEL_LINE_SIZE, FILLED_FORMAT, number, rev_frq, pair_text(rev_frq_select), send_frq,
                pair_text(send_frq_select), tone_text(dec_list, dec_select), tone_text(enc_list, enc_select));
}
