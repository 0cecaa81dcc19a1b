// CHIRP's CSV records and header line, its columns and tone modes, its
// numbers, and the radio's rule for a channel.
#include "radio/chirp_csv.h"

#include <strings.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "radio/chirp.h"

namespace chirp_csv {

namespace {

// Turns CSV text into records, a column map and numbers, and a pair of frequencies into a channel
// line or a reason against it. The caller's csv_reader carries the position and line number from
// call to call, so after read_header the next next_record gives the first record behind the
// header. COLUMNS and the two mode tables drive reading and writing alike. The functions that can
// refuse a channel return the reason as a string, and an empty string means success.
const char R_RANGE[] = "%s %s MHz is outside the radio's range of 25.0000 to 519.9950 MHz";
const char R_GRID[] = "%s %s MHz is not on the radio's 5 kHz or 12.5 kHz grid";
const char R_OFFSET_RANGE[] = "offset %s MHz is beyond the radio's largest offset of 15.9950 MHz";
const char R_OFFSET_STEP[] = "offset %s MHz is not a multiple of 5 kHz or of 12.5 kHz";
const char R_DTCS[] = "DTCS is not supported by the radio";
const char R_DTCS_R[] = "DTCS-R (reverse DTCS) is not supported by the radio";
const char R_TSQL_R[] = "TSQL-R (reverse tone squelch) is not supported by the radio";
const char R_CROSS_DTCS[] = "DTCS is not supported by the radio (CrossMode %s)";

}  // namespace

// The result is cut at 255 characters, and the arguments must match the format's specifiers in
// type and number.
std::string say(const char *format, ...) {
  char text[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

std::string trim(const std::string &text) {
  std::size_t first = text.find_first_not_of(" \t");
  // Blank text has to leave here, since substr throws when its start is npos.
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool is_digits(const std::string &text) {
  // An empty string would pass the search alone, as it holds no wrong character.
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// Only strings of a few digits come here.
long long digits_value(const std::string &digits) {
  long long value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  return value;
}

// The rows must stand in the order of enum column, because header.at and the export's fields are
// indexed by a row's position here.
const column_spec COLUMNS[] = {
    {"Location", "", "", false, true},
    {"Name", "", "", true, false},
    {"Frequency", "", "", false, true},
    {"Duplex", "", "", false, true},
    {"Offset", "0.000000", "0.600000", false, true},
    {"Tone", "", "", false, true},
    {"rToneFreq", "88.5", "88.5", false, true},
    {"cToneFreq", "88.5", "88.5", false, true},
    {"DtcsCode", "023", "023", false, false},
    {"DtcsPolarity", "NN", "NN", false, false},
    {"RxDtcsCode", "023", "023", false, false},
    {"CrossMode", "Tone->Tone", "Tone->Tone", false, true},
    {"Mode", "FM", "FM", true, false},
    {"TStep", "5.00", "5.00", true, false},
    {"Skip", "", "", true, false},
    // CHIRP refuses a line with a blank Power; 50 W is what it gives a
    // memory that names none.
    {"Power", "50W", "50W", true, false},
    {"Comment", "", "", true, false},
    {"URCALL", "", "", true, false},
    {"RPT1CALL", "", "", true, false},
    {"RPT2CALL", "", "", true, false},
    {"DVCODE", "", "", true, false},
};
// This catches a missing or surplus row, but not two rows swapped.
static_assert(sizeof COLUMNS / sizeof COLUMNS[0] == COLUMN_COUNT);

const char CROSS[] = "Cross";

// Selection 1 means no tone. With encode 5 and decode 5, "Tone" fails in fit_tones because it
// cannot say the decode tone, and "TSQL" fits with cToneFreq from 5. With encode 5 and decode 9
// neither fits, and the export goes on to CROSS_MODES.
const tone_mode TONE_MODES[] = {
    {"", tone_slot::none, tone_slot::none, nullptr, false},
    {"Tone", tone_slot::r, tone_slot::none, nullptr, false},
    {"TSQL", tone_slot::c, tone_slot::c, nullptr, false},
    {"DTCS", tone_slot::none, tone_slot::none, R_DTCS, false},
    {"DTCS-R", tone_slot::none, tone_slot::none, R_DTCS_R, false},
    {"TSQL-R", tone_slot::none, tone_slot::none, R_TSQL_R, false},
    {CROSS, tone_slot::none, tone_slot::none, nullptr, true},
};

const tone_mode CROSS_MODES[] = {
    {"Tone->Tone", tone_slot::r, tone_slot::c, nullptr, false},
    {"Tone->", tone_slot::r, tone_slot::none, nullptr, false},
    {"->Tone", tone_slot::none, tone_slot::c, nullptr, false},
    {"DTCS->", tone_slot::none, tone_slot::none, R_CROSS_DTCS, false},
    {"->DTCS", tone_slot::none, tone_slot::none, R_CROSS_DTCS, false},
    {"Tone->DTCS", tone_slot::none, tone_slot::none, R_CROSS_DTCS, false},
    {"DTCS->Tone", tone_slot::none, tone_slot::none, R_CROSS_DTCS, false},
    {"DTCS->DTCS", tone_slot::none, tone_slot::none, R_CROSS_DTCS, false},
};

// A decimal number in millionths: "146.52", "146.520000", ".5", "146".
// Frequencies in MHz come out in Hz.
bool read_millionths(const std::string &text, long long *value) {
  std::size_t point = text.find('.');
  std::string whole = text.substr(0, point);
  std::string fraction = point == std::string::npos ? "" : text.substr(point + 1);
  if (point != std::string::npos && whole.empty()) whole = "0";
  // This refuses signs, blanks and empty text. Six whole digits at most keep the result below
  // 10^12, far inside a long long.
  if (!is_digits(whole) || whole.size() > MAX_WHOLE_DIGITS) return false;
  if (!fraction.empty() && !is_digits(fraction)) return false;
  // A seventh decimal is refused, not rounded, even when it is a zero.
  if (fraction.size() > FRACTION_DIGITS) return false;
  // Padding gives the digits their weight: in "146.52" the fraction "52" becomes "520000", so the
  // value is 146520000.
  fraction.resize(FRACTION_DIGITS, '0');
  *value = digits_value(whole) * HZ_PER_MHZ + digits_value(fraction);
  return true;
}

// CHIRP's form: whole MHz and six decimals.
std::string hz_text(long long hz) {
  // The sign is printed apart from the size: -600000 has whole part 0, which would lose the minus,
  // and a negative remainder.
  long long size = std::llabs(hz);
  return say("%s%lld.%06lld", hz < 0 ? "-" : "", size / HZ_PER_MHZ, size % HZ_PER_MHZ);
}

// The form the radio's own messages use, four decimals, more where needed.
std::string mhz_text(long long hz) {
  std::string text = hz_text(hz);
  constexpr std::size_t KEPT = 2;  // of the six decimals, the two below 100 Hz may go
  // 146520000 gives "146.5200", while 146520010 loses one zero only and gives "146.52001".
  for (std::size_t i = 0; i < KEPT && text.back() == '0'; ++i) text.pop_back();
  return text;
}

namespace {

// Checked frequencies only, which fit the eight characters.
void frequency_line_text(long long hz, char (&text)[FRQ_TEXT_SIZE]) {
  // Zero padding fixes the width, so 25 MHz becomes "025.0000"; make_line relies on this when it
  // picks digits by position.
  std::snprintf(text, sizeof text, "%3.3lld.%4.4lld", std::clamp(hz / HZ_PER_MHZ, 0LL, 999LL),
                std::clamp(hz % HZ_PER_MHZ / HZ_PER_UNIT, 0LL, 9999LL));
}

}  // namespace

// Why the radio cannot use hz as the frequency label names; empty when it can.
std::string frequency_refusal(const char *label, long long hz) {
  long long mhz = hz / HZ_PER_MHZ;
  // Only the whole MHz are tested here, with fraction 0, so a bad fraction is reported as off the
  // grid. The sign test comes before the cast to unsigned.
  bool in_range = hz >= 0 && mhz <= 999 && is_valid_frequency(unsigned(mhz), 0);
  if (!in_range) return say(R_RANGE, label, mhz_text(hz).c_str());
  long long fraction = hz % HZ_PER_MHZ;
  // The remainder is tested first because the division would drop it: 146.520050 MHz would
  // otherwise pass as 146.5200.
  if (fraction % HZ_PER_UNIT != 0 || !is_valid_frequency(unsigned(mhz), unsigned(fraction / HZ_PER_UNIT)))
    return say(R_GRID, label, mhz_text(hz).c_str());
  return "";
}

// The line is written only when the result is empty; on a refusal it is left untouched.
std::string make_line(const csv_channel &ch, int number, char (&line)[CHANNEL_LINE_SIZE]) {
  std::string why = frequency_refusal("frequency", ch.rev_hz);
  if (why.empty()) why = frequency_refusal("send frequency", ch.send_hz);
  if (!why.empty()) return why;
  char rev[FRQ_TEXT_SIZE], send[FRQ_TEXT_SIZE];
  frequency_line_text(ch.rev_hz, rev);
  frequency_line_text(ch.send_hz, send);
  frq_rule rule = check_frq_pair(rev, send).rule;
  std::string offset = mhz_text(std::llabs(ch.send_hz - ch.rev_hz));
  if (rule == frq_rule::offset_range) return say(R_OFFSET_RANGE, offset.c_str());
  // Both frequencies passed already: the offset's step is all that is left.
  if (rule != frq_rule::ok) return say(R_OFFSET_STEP, offset.c_str());
  // In "146.5125" the last two digits, "25", begin at index 6.
  constexpr int PAIR_AT = 6;
  merge_channel(line, number, rev, pair_select(rev + PAIR_AT), send, pair_select(send + PAIR_AT), ch.dec_select,
                ch.enc_select);
  return "";
}

// The reader refers to text without copying it, so text must outlive it. The byte order mark is
// skipped because it would otherwise become part of the first column's name.
csv_reader open_reader(const std::string &text, int first_line) {
  static const char BOM[] = "\xEF\xBB\xBF";
  return {text, text.compare(0, 3, BOM) == 0 ? 3u : 0u, first_line};
}

// The length of the line end (LF, CR LF or CR) at at, 0 for none.
std::size_t line_end_at(const std::string &text, std::size_t at) {
  if (text[at] == '\n') return 1;
  if (text[at] != '\r') return 0;
  // CR LF counts as one end, so the line number rises once.
  return at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
}

// One record: fields split at commas outside quotes, a quote doubled inside
// quotes standing for itself, a line end inside quotes kept in its field.
bool next_record(csv_reader &r, csv_record &record) {
  const std::string &text = r.text;
  if (r.at >= text.size()) return false;
  record.line = r.line;
  // A reused record is cleared, and one field exists even for a blank line, which is_empty and
  // is_comment rely on.
  record.fields.assign(1, std::string());
  bool in_quotes = false, at_field_start = true;
  while (r.at < text.size()) {
    std::size_t end = line_end_at(text, r.at);
    if (end != 0) {
      if (in_quotes) record.fields.back().append(text, r.at, end);
      r.at += end;
      // Line ends inside quotes count too, so that later records keep their true line numbers.
      ++r.line;
      if (!in_quotes) break;
      continue;
    }
    char c = text[r.at++];
    if (in_quotes && c == '"') {
      if (r.at < text.size() && text[r.at] == '"') {
        record.fields.back() += '"';
        ++r.at;
      } else {
        in_quotes = false;
      }
    } else if (!in_quotes && c == '"' && at_field_start) {
      // A quote opens a quoted field only as its first character; further in, as in 5" whip, it is
      // plain text.
      in_quotes = true;
    } else if (!in_quotes && c == ',') {
      record.fields.emplace_back();
      at_field_start = true;
      // Skips the reset below, which would make a quote right after the comma plain text.
      continue;
    } else {
      record.fields.back() += c;
    }
    at_field_start = false;
  }
  record.closed = !in_quotes;
  return true;
}

// A line of commas alone has several fields and is not empty by this test.
bool is_empty(const csv_record &record) { return record.fields.size() == 1 && trim(record.fields[0]).empty(); }

bool is_comment(const csv_record &record) { return !record.fields[0].empty() && record.fields[0][0] == '#'; }

const column_spec *find_column(const std::string &name) {
  for (const column_spec &spec : COLUMNS)
    if (strcasecmp(name.c_str(), spec.name) == 0) return &spec;
  return nullptr;
}

bool is_standard(const std::string &field, const char *standard) {
  long long a = 0, b = 0;
  if (field.empty() || field == standard) return true;
  // "5" and "5.00" both read as 5000000. Text that is no number, such as "50W", must match
  // exactly.
  return read_millionths(field, &a) && read_millionths(standard, &b) && a == b;
}

bool read_header(csv_reader &r, csv_header &header) {
  csv_record record;
  while (next_record(r, record)) {
    if (is_empty(record) || is_comment(record)) continue;
    header.width = int(record.fields.size());
    header.at.fill(-1);
    header.names.clear();
    for (int i = 0; i < header.width; ++i) {
      std::string name = trim(record.fields[i]);
      const column_spec *spec = find_column(name);
      header.names.push_back(spec != nullptr ? spec->name : name);
      if (spec != nullptr && header.at[spec - COLUMNS] < 0) header.at[spec - COLUMNS] = i;
    }
    // The first record with content decides; no later line is tried as a header.
    return header.at[LOCATION] >= 0 && header.at[FREQUENCY] >= 0;
  }
  return false;
}

}  // namespace chirp_csv

int chirp_is_csv(const std::string &text) {
  chirp_csv::csv_reader reader = chirp_csv::open_reader(text);
  chirp_csv::csv_header header;
  return chirp_csv::read_header(reader, header) ? 1 : 0;
}
