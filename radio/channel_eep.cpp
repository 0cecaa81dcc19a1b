// The radio's 8-byte channel record: its layout, encoding a channel line into
// it, and decoding (with the validity test) a record read back from the radio.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "radio/channel.h"

namespace {

const char FILLED_EEP_FORMAT[] = "  %3.3d   \xB3 %6.6s%2.2s \xB3 %8.8s \xB3 %5.5s \xB3 %5.5s";

constexpr unsigned TONE_NONE_EEP = 50;

// Where each field lives: byte, lowest bit, width in bits.
struct field_place {
  unsigned channel_eep_fields::*member;
  int byte;
  int bit;
  int width;
};

const field_place LAYOUT[] = {
    {&channel_eep_fields::rev_freq_mhz_100, 0, 0, 4},
    {&channel_eep_fields::rev_freq_select, 0, 4, 2},
    {&channel_eep_fields::refer_frq, 0, 6, 1},
    {&channel_eep_fields::used, 0, 7, 1},
    {&channel_eep_fields::rev_freq_mhz_1, 1, 0, 4},
    {&channel_eep_fields::rev_freq_mhz_10, 1, 4, 4},
    {&channel_eep_fields::rev_freq_khz_10, 2, 0, 4},
    {&channel_eep_fields::rev_freq_khz_100, 2, 4, 4},
    {&channel_eep_fields::enc_eep, 3, 0, 8},
    {&channel_eep_fields::offset_khz_10, 4, 0, 4},
    {&channel_eep_fields::offset_khz_100, 4, 4, 4},
    {&channel_eep_fields::offset_mhz, 5, 0, 4},
    {&channel_eep_fields::offset_select, 5, 4, 2},
    {&channel_eep_fields::work2, 5, 6, 1},
    {&channel_eep_fields::refer_offset, 5, 7, 1},
    {&channel_eep_fields::shift, 6, 0, 2},
    {&channel_eep_fields::work3, 6, 2, 6},
    {&channel_eep_fields::dec_eep, 7, 0, 8},
};

unsigned field_mask(const field_place &place) { return (1u << place.width) - 1u; }

// ----- encoding -------------------------------------------------------------

// Why a line cannot go into a record, worded as the file loader words it.
const char *const REFUSALS[] = {
    nullptr,
    "Channel %3.3d: Bad Receive Frequency",
    "Channel %3.3d: Bad Send Frequency",
    "Channel %3.3d: Illegal Receive Frequency",
    "Channel %3.3d: Illegal Send Frequency",
    "Channel %3.3d: Offset Range: -15.9950 to +15.9950",
    "Channel %3.3d: Offset Combination Invalid",
    "Channel %3.3d: Bad DEC",
    "Channel %3.3d: Bad ENC",
};
enum refusal { fits, bad_rev, bad_send, illegal_rev, illegal_send, offset_range, offset_combination, bad_dec, bad_enc };

int refuse(int number, refusal why, std::string *message) {
  if (message != nullptr) {
    char text[80];
    std::snprintf(text, sizeof text, REFUSALS[why], number);
    *message = text;
  }
  return 0;
}

refusal frequency_refusal(const char *channel) {
  char rev_frq[FRQ_TEXT_SIZE] = "";
  char send_frq[FRQ_TEXT_SIZE] = "";
  int ignored = 0;
  split_channel(channel, rev_frq, &ignored, send_frq, &ignored, &ignored, &ignored);
  if (send_frq[0] == '\0') std::memcpy(send_frq, rev_frq, FRQ_TEXT_SIZE);
  if (!is_frequency_text(rev_frq)) return bad_rev;
  if (!is_frequency_text(send_frq)) return bad_send;
  switch (check_frq_pair(rev_frq, send_frq).rule) {
    case frq_rule::rev_malformed:
    case frq_rule::rev_off_grid: return illegal_rev;
    case frq_rule::send_malformed:
    case frq_rule::send_off_grid: return illegal_send;
    case frq_rule::offset_range: return offset_range;
    case frq_rule::offset_combination: return offset_combination;
    case frq_rule::ok: break;
  }
  return fits;
}

// A frequency text's seven digits (the point left out) in units of 100 Hz;
// a non-digit counts as 0.
long frq_value(const char *text) {
  static const int DIGITS[] = {0, 1, 2, 4, 5, 6, 7};
  long value = 0;
  for (int at : DIGITS) value = value * 10 + (text[at] >= '0' && text[at] <= '9' ? text[at] - '0' : 0);
  return value;
}

char digit_char(unsigned digit) { return static_cast<char>('0' + digit % 10); }

unsigned digit_of(char ch) { return ch >= '0' && ch <= '9' ? unsigned(ch - '0') : 0u; }

unsigned tone_byte(int tone_select) { return tone_select == 1 ? TONE_NONE_EEP : unsigned(tone_select - 2); }

bool on_12_5_only(unsigned fraction) { return fraction % 125 == 0 && fraction % 50 != 0; }

// A channel off the 5 kHz grid makes the radio count in 12.5 kHz steps for
// both its frequency and its offset, so each flag follows the other when the
// other value fits that grid.
void set_reference_flags(channel_eep_fields *f) {
  unsigned frq = f->rev_freq_khz_100 * 1000 + f->rev_freq_khz_10 * 100 + 25 * f->rev_freq_select;
  unsigned offset = f->offset_khz_100 * 1000 + f->offset_khz_10 * 100 + 25 * f->offset_select;
  f->refer_frq = on_12_5_only(frq);
  f->refer_offset = on_12_5_only(offset);
  if (frq % 250 == 0 && f->refer_offset) f->refer_frq = 1;
  if (offset % 250 == 0 && f->refer_frq) f->refer_offset = 1;
}

// ----- decoding -------------------------------------------------------------

struct decoded_channel {
  unsigned rev_mhz = 0, rev_khz = 0, send_mhz = 0, send_khz = 0;
};

int decode_rule(const channel_eep_fields &f, decoded_channel *d) {
  if (f.rev_freq_mhz_100 > 9 || f.rev_freq_mhz_10 > 9 || f.rev_freq_mhz_1 > 9 || f.rev_freq_khz_100 > 9 ||
      f.rev_freq_khz_10 > 9)
    return 1;
  d->rev_mhz = f.rev_freq_mhz_100 * 100 + f.rev_freq_mhz_10 * 10 + f.rev_freq_mhz_1;
  d->rev_khz = f.rev_freq_khz_100 * 1000 + f.rev_freq_khz_10 * 100 + 25 * f.rev_freq_select;
  if (!is_valid_frequency(d->rev_mhz, d->rev_khz)) return 2;
  if (f.offset_khz_100 > 9 || f.offset_khz_10 > 9) return 3;
  unsigned offset_khz = f.offset_khz_100 * 1000 + f.offset_khz_10 * 100 + 25 * f.offset_select;
  if (offset_khz > 9999) return 4;
  if (f.shift == 3) return 5;
  if (!validate_both(offset_khz)) return 6;
  static const char SIGNS[] = {' ', '-', '+'};
  d->send_mhz = d->rev_mhz;
  d->send_khz = d->rev_khz;
  // Shift 0 sends on the receive frequency, whatever offset the record keeps.
  bool simplex = f.shift == 0;
  if (!make_send_frq_eep(&d->send_mhz, &d->send_khz, SIGNS[f.shift], simplex ? 0 : f.offset_mhz,
                         simplex ? 0 : offset_khz))
    return 7;
  if (f.dec_eep > TONE_NONE_EEP || f.enc_eep > TONE_NONE_EEP) return 8;
  return 0;
}

int tone_select_of(unsigned tone_eep) { return tone_eep == TONE_NONE_EEP ? 1 : int(tone_eep) + 2; }

}  // namespace

// ===== Layout ===============================================================

void pack_channel_eep(const channel_eep_fields *fields, unsigned char *record) {
  std::memset(record, 0, CHANNEL_EEP_SIZE);
  for (const field_place &place : LAYOUT)
    record[place.byte] |= static_cast<unsigned char>((fields->*place.member & field_mask(place)) << place.bit);
}

void unpack_channel_eep(const unsigned char *record, channel_eep_fields *fields) {
  for (const field_place &place : LAYOUT)
    fields->*place.member = (unsigned(record[place.byte]) >> place.bit) & field_mask(place);
}

// ===== Encoding =============================================================

void split_channel_eep(const char *channel, char *rev_frq, int *rev_frq_select, char *offset_frq, int *offset_select,
                       int *dec_select, int *enc_select) {
  char send_frq[FRQ_TEXT_SIZE] = "";
  int send_select = 0;
  split_channel(channel, rev_frq, rev_frq_select, send_frq, &send_select, dec_select, enc_select);
  long rev = is_blank_channel(channel) ? 0 : frq_value(rev_frq);
  // A filled line without a send frequency sends on its receive frequency.
  long send = send_frq[0] == '\0' ? rev : frq_value(send_frq);
  char sign = send < rev ? '-' : send > rev ? '+' : ' ';
  // Both frequencies have seven digits, and so has their distance.
  long offset = std::min(send < rev ? rev - send : send - rev, 9999999L);
  std::snprintf(offset_frq, FRQ_TEXT_SIZE, "%c%7.7ld", sign, offset);
  int found = pair_select(offset_frq + 6);
  if (found != 0) *offset_select = found;
}

int encode_channel_eep(const char *channel, int number, unsigned char *record, std::string *message) {
  std::memset(record, 0, CHANNEL_EEP_SIZE);
  if (is_blank_channel(channel)) return 1;
  refusal why = frequency_refusal(channel);
  if (why != fits) return refuse(number, why, message);

  char rev_frq[FRQ_TEXT_SIZE] = "";
  char offset_frq[FRQ_TEXT_SIZE] = "";
  int rev_select = 1, offset_select = 1, dec_select = 0, enc_select = 0;
  split_channel_eep(channel, rev_frq, &rev_select, offset_frq, &offset_select, &dec_select, &enc_select);
  if (dec_select == 0) return refuse(number, bad_dec, message);
  if (enc_select == 0) return refuse(number, bad_enc, message);

  channel_eep_fields f{};
  f.used = 1;
  f.rev_freq_mhz_100 = digit_of(rev_frq[0]);
  f.rev_freq_mhz_10 = digit_of(rev_frq[1]);
  f.rev_freq_mhz_1 = digit_of(rev_frq[2]);
  f.rev_freq_khz_100 = digit_of(rev_frq[4]);
  f.rev_freq_khz_10 = digit_of(rev_frq[5]);
  f.rev_freq_select = unsigned(rev_select - 1) & 3u;
  f.shift = offset_frq[0] == ' ' ? 0 : offset_frq[0] == '-' ? 1 : 2;
  f.offset_khz_100 = digit_of(offset_frq[4]);
  f.offset_khz_10 = digit_of(offset_frq[5]);
  // At most 15 here: larger offsets were refused above, never masked.
  f.offset_mhz = digit_of(offset_frq[1]) * 100 + digit_of(offset_frq[2]) * 10 + digit_of(offset_frq[3]);
  f.offset_select = unsigned(offset_select - 1) & 3u;
  f.dec_eep = tone_byte(dec_select);
  f.enc_eep = tone_byte(enc_select);
  set_reference_flags(&f);
  pack_channel_eep(&f, record);
  return 1;
}

int make_send_frq_eep(unsigned *fmhz, unsigned *fkhz, char osign, unsigned omhz, unsigned okhz) {
  // The radio computes in 16 bits: a result below 0 MHz wraps and fails the grid.
  std::uint16_t m = static_cast<std::uint16_t>(*fmhz);
  std::uint16_t k = static_cast<std::uint16_t>(*fkhz);
  if (osign == '-') {
    if (k < okhz) {
      m = static_cast<std::uint16_t>(m - 1u);
      k = static_cast<std::uint16_t>(k + 10000u);
    }
    m = static_cast<std::uint16_t>(m - omhz);
    k = static_cast<std::uint16_t>(k - okhz);
  } else {
    k = static_cast<std::uint16_t>(k + okhz);
    if (k > 9999) {
      m = static_cast<std::uint16_t>(m + 1u);
      k = static_cast<std::uint16_t>(k - 10000u);
    }
    m = static_cast<std::uint16_t>(m + omhz);
  }
  *fmhz = m;
  *fkhz = k;
  return is_valid_frequency(m, k);
}

// ===== Decoding =============================================================

int is_used_channel_eep(const unsigned char *record) { return (record[0] & 0x80) != 0; }

int check_channel_eep(const unsigned char *record) {
  if (!is_used_channel_eep(record)) return 0;
  channel_eep_fields f{};
  unpack_channel_eep(record, &f);
  decoded_channel d;
  return decode_rule(f, &d);
}

void merge_channel_eep(char *channel, int number, const char *rev_frq, int rev_frq_select, const char *send_frq,
                       int dec_select, int enc_select) {
  std::snprintf(channel, CHANNEL_LINE_SIZE, FILLED_EEP_FORMAT, number, rev_frq, pair_text(rev_frq_select), send_frq,
                tone_text(dec_list, dec_select), tone_text(enc_list, enc_select));
}

int decode_channel_eep(const unsigned char *record, int number, char *channel) {
  if (!is_used_channel_eep(record)) {
    make_blank_channel(channel, number);
    return 1;
  }
  channel_eep_fields f{};
  unpack_channel_eep(record, &f);
  decoded_channel d;
  if (decode_rule(f, &d) != 0) return 0;

  // Every digit is 0..9 once the checks have passed.
  const char rev_frq[] = {digit_char(f.rev_freq_mhz_100),
                          digit_char(f.rev_freq_mhz_10),
                          digit_char(f.rev_freq_mhz_1),
                          '.',
                          digit_char(f.rev_freq_khz_100),
                          digit_char(f.rev_freq_khz_10),
                          '\0'};
  const char send_frq[] = {digit_char(d.send_mhz / 100),
                           digit_char(d.send_mhz / 10 % 10),
                           digit_char(d.send_mhz % 10),
                           '.',
                           digit_char(d.send_khz / 1000),
                           digit_char(d.send_khz / 100 % 10),
                           digit_char(d.send_khz / 10 % 10),
                           digit_char(d.send_khz % 10),
                           '\0'};
  merge_channel_eep(channel, number, rev_frq, int(f.rev_freq_select) + 1, send_frq, tone_select_of(f.dec_eep),
                    tone_select_of(f.enc_eep));
  return 1;
}
