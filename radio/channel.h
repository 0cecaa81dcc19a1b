// The channel line: its layout, the frequency and offset rules, the tone
// tables, and the radio's 8-byte channel record.
//
// A channel line is fixed-column text, separated by the byte 0xB3:
//   blank   "  NNN   |          |          |       |       "   46 characters
//   filled  "  NNN   | RRR.RRRR | SSS.SSSS | DDDDD | EEEEE"     45 characters
// A line is blank exactly when its column 10 is a blank (is_blank_channel).
// Frequencies are whole MHz plus a fraction in units of 100 Hz (0..9999).
#pragma once

#include <cstdint>
#include <string>

constexpr int CHANNEL_COUNT = 200;
constexpr int CHANNEL_LINE_SIZE = 47;  // longest line (46) and its NUL
constexpr int FRQ_TEXT_SIZE = 9;       // "MMM.FFFF" and its NUL
constexpr int TONE_COUNT = 51;         // " NONE" and the 50 CTCSS tones
constexpr int CHANNEL_EEP_SIZE = 8;
constexpr unsigned char CHANNEL_SEPARATOR = 0xB3;

// ===== Lines ================================================================

// The one blank test every reader of a line uses: column 10 is a blank.
int is_blank_channel(const char *channel);
// Writes the blank line of channel number into the 47-byte block channel.
void make_blank_channel(char *channel, int number);

// ===== Tone tables ==========================================================

// Index 0 is " NONE", 1..50 the CTCSS tones in ascending order, five
// characters each. Outside the arrays a tone is its tone select: index + 1.
extern const char *const dec_list[TONE_COUNT];
extern const char *const enc_list[TONE_COUNT];

// ===== Frequency rules ======================================================

// A frequency: whole MHz and a fraction in units of 100 Hz.
struct frequency {
  std::uint16_t mhz = 0, khz = 0;
};

// The grid: 25.0000 to 519.9950 MHz in 5 kHz or 12.5 kHz steps.
int is_valid_frequency(unsigned mhz, unsigned khz);
// Parses a frequency text ("145", "145.", "145.5", "145.0125") into f. 1
// when the text is well formed; says nothing about the grid.
int convert_frq(const char *text, frequency *f);
// Offset magnitude: at most 15 MHz and a fraction <= 9999.
int is_valid_offset(unsigned offset_fmhz, unsigned offset_fkhz);
// Offset step: the fraction is a multiple of 12.5 kHz or of 5 kHz.
int validate_both(unsigned offset_fkhz);
// Sign and magnitude of send minus receive.
void offset_make(unsigned rev_fmhz, unsigned rev_fkhz, unsigned send_fmhz, unsigned send_fkhz, char *offset_sign,
                 unsigned *offset_fmhz, unsigned *offset_fkhz);

// The first rule a receive and send pair breaks, in the order the user is
// told of them; ok when all hold.
enum class frq_rule {
  ok,
  rev_malformed,
  send_malformed,
  rev_off_grid,
  send_off_grid,
  offset_range,
  offset_combination,
};
// Everything a pair check finds out on its way: the two frequencies as far
// as they parsed, and the offset once both lie on the grid.
struct frq_pair {
  frq_rule rule = frq_rule::ok;
  frequency rev, send;
  char offset_sign = ' ';  // '+', '-' or blank
  unsigned offset_fmhz = 0, offset_fkhz = 0;
};
frq_pair check_frq_pair(const char *rev_frq, const char *send_frq);
// The receive text alone: ok, rev_malformed or rev_off_grid.
frq_rule check_rev_frq(const char *rev_frq);
// What the user is told of a broken rule; null for ok.
const char *frq_rule_message(frq_rule rule);
// The normalised text of a checked frequency ("%3.3d.%4.4d") into
// formatted (at least FRQ_TEXT_SIZE bytes).
void format_frequency(char *formatted, frequency f);

// The send frequency of a repeater channel that receives on rev: rev plus
// (sign '+') or minus ('-') the band's usual offset (51-54 MHz 1 MHz,
// 144-148 MHz 0.6 MHz, 222-225 MHz 1.6 MHz, 420-450 MHz 5 MHz). Where a
// band has a second offset (420-450 MHz: 7.6 MHz) and current is already
// rev with one of them on that side, the other is given, so a second press
// of the key offers it. 0 when rev lies in none of these bands.
int repeater_send_frq(frequency rev, char sign, frequency *send, const frequency *current = nullptr);
// What the user is told when a receive frequency has no such band.
extern const char MSG_NO_REPEATER_BAND[];

// Strict column form of a frequency in a line: three digits, a point, two
// digits and one of the pairs "00", "25", "50", "75".
int is_frequency_text(const char *text);
// Select value of a pair of last digits: "00" 1, "25" 2, "50" 3, "75" 4,
// anything else 0.
int pair_select(const char *pair);

// ===== Lines and fields =====================================================

// Takes a line apart. Outputs the line does not supply keep what the caller
// preset: rev_frq and send_frq (9 bytes each) only for filled columns, the
// selects only for a known pair or tone text.
void split_channel(const char *channel, char *rev_frq, int *rev_frq_select, char *send_frq, int *send_frq_select,
                   int *dec_select, int *enc_select);
// Texts of a select: the pair ("??" off the table) and the tone text
// ("?????" off the table), so that no select ever indexes past its table.
const char *pair_text(int select);
const char *tone_text(const char *const *list, int select);
// Writes the filled line of channel number into the 47-byte block channel:
// six characters of each frequency text, then the pair of its select ("??"
// for a select off the table); tones by tone select ("?????" off the table).
void merge_channel(char *channel, int number, const char *rev_frq, int rev_frq_select, const char *send_frq,
                   int send_frq_select, int dec_select, int enc_select);

// ===== The radio's channel record ===========================================

// The record's fields, one member each. Byte by byte (bit 0 least significant):
//   0: rev_freq_mhz_100 0-3, rev_freq_select 4-5, refer_frq 6, used 7
//   1: rev_freq_mhz_1 0-3, rev_freq_mhz_10 4-7
//   2: rev_freq_khz_10 0-3, rev_freq_khz_100 4-7
//   3: enc_eep
//   4: offset_khz_10 0-3, offset_khz_100 4-7
//   5: offset_mhz 0-3, offset_select 4-5, work2 6, refer_offset 7
//   6: shift 0-1 (0 none, 1 send below, 2 send above, 3 invalid), work3 2-7
//   7: dec_eep
// Digits are BCD; offset_mhz is a plain number 0..15; the selects are the
// line's select minus 1; a tone byte is 0..49 for a tone, 50 for none.
struct channel_eep_fields {
  unsigned rev_freq_mhz_100, rev_freq_select, refer_frq, used;
  unsigned rev_freq_mhz_1, rev_freq_mhz_10;
  unsigned rev_freq_khz_10, rev_freq_khz_100;
  unsigned enc_eep;
  unsigned offset_khz_10, offset_khz_100;
  unsigned offset_mhz, offset_select, work2, refer_offset;
  unsigned shift, work3;
  unsigned dec_eep;
};
void pack_channel_eep(const channel_eep_fields *fields, unsigned char *record);
void unpack_channel_eep(const unsigned char *record, channel_eep_fields *fields);

// Takes a filled line apart for encoding: rev_frq gets the receive text (9
// bytes), offset_frq the offset as sign and seven digits in 100 Hz (9
// bytes). A blank send column counts as send equal to receive.
void split_channel_eep(const char *channel, char *rev_frq, int *rev_frq_select, char *offset_frq, int *offset_select,
                       int *dec_select, int *enc_select);
// Applies an offset to a frequency in place (unsigned 16-bit arithmetic);
// 1 when the result lies on the grid.
int make_send_frq_eep(unsigned *fmhz, unsigned *fkhz, char osign, unsigned omhz, unsigned okhz);
// Writes the filled line of channel number from a decoded record: six
// characters of rev_frq and the pair of its select, all eight of send_frq.
void merge_channel_eep(char *channel, int number, const char *rev_frq, int rev_frq_select, const char *send_frq,
                       int dec_select, int enc_select);

// Encodes the line of channel number into the 8-byte record; a blank line
// gives 8 zero bytes. A line the record cannot hold (a frequency or tone off
// its table, an offset beyond 15.9950 MHz) is refused: result 0, the record
// all zero (nothing is to be written) and the reason in message when given.
int encode_channel_eep(const char *channel, int number, unsigned char *record, std::string *message = nullptr);
// 1 when the record's used bit is set.
int is_used_channel_eep(const unsigned char *record);
// The first validity rule (1..8, in the order they are tested) a used record
// breaks, 0 when it is valid. Silent.
int check_channel_eep(const unsigned char *record);
// Decodes a record into the 47-byte block channel: an unused record gives
// the blank line of number, a valid one its filled line; result 1. An
// invalid record gives 0 and leaves channel untouched. Silent.
int decode_channel_eep(const unsigned char *record, int number, char *channel);
