// CHIRP's generic CSV: its records, its memories mapped onto channel lines
// under the radio's rules, and the table written back in CHIRP's columns.
#include "radio/chirp.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "radio/channel.h"

const char CHIRP_LINE_END[] = "\r\n";

namespace {

// ---- what the user is told --------------------------------------------------

const char R_NOT_CSV[] = "not a CHIRP CSV file: its first line does not name the columns Location and Frequency";
const char R_UNCLOSED[] = "a quoted field is not closed before the end of the file";
const char R_COLUMNS[] = "the line has %d columns but the header names %d";
const char R_LOCATION_EMPTY[] = "Location is empty";
const char R_LOCATION_TEXT[] = "Location %s is not a channel number";
const char R_BEYOND[] = "%d %s beyond channel %d";
const char R_LOCATION_TWICE[] = "Location %d appears twice (first on line %d)";
const char R_FREQUENCY_TEXT[] = "%s %s is not a frequency in MHz";
const char R_RANGE[] = "%s %s MHz is outside the radio's range of 25.0000 to 519.9950 MHz";
const char R_GRID[] = "%s %s MHz is not on the radio's 5 kHz or 12.5 kHz grid";
const char R_OFFSET_RANGE[] = "offset %s MHz is beyond the radio's largest offset of 15.9950 MHz";
const char R_OFFSET_STEP[] = "offset %s MHz is not a multiple of 5 kHz or of 12.5 kHz";
const char R_MODE[] = "Mode %s: the radio sends FM only";
const char R_DUPLEX[] = "Duplex %s is not one of blank, +, -, split and off";
const char R_DUPLEX_OFF[] = "Duplex off (receive only) is not supported by the radio";
const char R_TONE_MODE[] = "Tone %s is not one of blank, Tone, TSQL, DTCS, TSQL-R, DTCS-R and Cross";
const char R_CROSS_MODE[] = "CrossMode %s is not a cross mode CHIRP knows";
const char R_DTCS[] = "DTCS is not supported by the radio";
const char R_DTCS_R[] = "DTCS-R (reverse DTCS) is not supported by the radio";
const char R_TSQL_R[] = "TSQL-R (reverse tone squelch) is not supported by the radio";
const char R_CROSS_DTCS[] = "DTCS is not supported by the radio (CrossMode %s)";
const char R_TONE_EMPTY[] = "%s is empty";
const char R_TONE_TEXT[] = "%s %s is not a tone in Hz";
const char R_TONE_LIST[] = "tone %s Hz is not in the radio's list";
const char R_LINE_REV[] = "its receive frequency cannot be read";
const char R_LINE_SEND[] = "its send frequency cannot be read";
const char R_LINE_DEC[] = "its DEC tone is not in the radio's list";
const char R_LINE_ENC[] = "its ENC tone is not in the radio's list";
const char SKIPPED[] = "; line skipped";
const char SKIPPED_ALL[] = "; skipped";
const char MORE[] = "and %d more";
const char EXPORT_REFUSAL[] = "Channel %d: %s";
const char NOTE_START[] = ": dropped ";
const char NOTE_END[] = ", which the radio has no room for";
const char NOTE_SHIFTED[] = ": Location 0 is on channel 1, every Location one channel up";

std::string say(const char *format, ...) {
  char text[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

// A field of the file as a reason shows it: printable ASCII only, so that
// no byte of the file can steer the terminal or the panel that shows it.
std::string printable(const std::string &text) {
  constexpr std::size_t SHOWN = 24;
  std::string shown;
  for (std::size_t i = 0; i < text.size() && i < SHOWN; ++i) shown += text[i] >= ' ' && text[i] <= '~' ? text[i] : '?';
  if (text.size() > SHOWN) shown += "...";
  return shown;
}

// A field as CSV needs it: quoted when it holds a comma, a quote or a line end.
std::string csv_field(const std::string &text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string field = "\"";
  for (char c : text) field += c == '"' ? std::string("\"\"") : std::string(1, c);
  return field + "\"";
}

// Built by appending: GCC 12 takes "'" + text for overlapping copies (-Wrestrict).
std::string quoted(const std::string &text) {
  std::string shown = "'";
  shown += printable(text);
  shown += '\'';
  return shown;
}

// A line of fields, each as CSV needs it.
std::string joined_fields(const std::vector<std::string> &fields) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += ',';
    line += csv_field(fields[i]);
  }
  return line + CHIRP_LINE_END;
}

std::string trim(const std::string &text) {
  std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool is_digits(const std::string &text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// Only strings of a few digits come here.
long long digits_value(const std::string &digits) {
  long long value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  return value;
}

// ---- the columns ------------------------------------------------------------

enum column {
  LOCATION,
  NAME,
  FREQUENCY,
  DUPLEX,
  OFFSET,
  TONE,
  RTONE,
  CTONE,
  DTCS_CODE,
  DTCS_POLARITY,
  RX_DTCS_CODE,
  CROSS_MODE,
  MODE,
  TSTEP,
  SKIP,
  POWER,
  COMMENT,
  URCALL,
  RPT1CALL,
  RPT2CALL,
  DVCODE,
  COLUMN_COUNT
};

// CHIRP's columns in the order it writes them. standard is what CHIRP
// writes for a memory that says nothing of the column, absent what it takes
// when a file lacks the column; dropped marks what the radio has no room
// for, held what a channel line says (every other column is kept for the
// file's sake).
struct column_spec {
  const char *name;
  const char *standard;
  const char *absent;
  bool dropped;
  bool held;
};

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

// The modes the radio sends and receives: it is an FM radio, wide or narrow.
const char *const FM_MODES[] = {"", "FM", "NFM"};
static_assert(sizeof COLUMNS / sizeof COLUMNS[0] == COLUMN_COUNT);

// ---- tone modes and duplex --------------------------------------------------

const char CROSS[] = "Cross";

// The tone column a tone is taken from.
enum class tone_slot { none, r, c };

struct tone_mode {
  const char *name;
  tone_slot enc, dec;
  const char *refusal;  // null when the radio holds the mode; may name it with %s
  bool cross;           // CrossMode says the rest
};

// In the order of simplicity: export writes the first row that says what a
// channel holds.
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

template <std::size_t N>
const tone_mode *find_mode(const tone_mode (&table)[N], const std::string &name) {
  for (const tone_mode &mode : table)
    if (name == mode.name) return &mode;
  return nullptr;
}

// The send frequency is receive x rev_factor + Offset x offset_factor.
struct duplex_spec {
  const char *name;
  int rev_factor, offset_factor;
  const char *refusal;
};

const duplex_spec DUPLEXES[] = {
    {"", 1, 0, nullptr},      {"+", 1, 1, nullptr},        {"-", 1, -1, nullptr},
    {"split", 0, 1, nullptr}, {"off", 0, 0, R_DUPLEX_OFF},
};

// ---- numbers ----------------------------------------------------------------

constexpr long long HZ_PER_MHZ = 1000000;
constexpr long long HZ_PER_UNIT = 100;  // the unit of a channel line's fraction
constexpr std::size_t MAX_WHOLE_DIGITS = 6;
constexpr std::size_t FRACTION_DIGITS = 6;

// A decimal number in millionths: "146.52", "146.520000", ".5", "146".
// Frequencies in MHz come out in Hz.
bool read_millionths(const std::string &text, long long *value) {
  std::size_t point = text.find('.');
  std::string whole = text.substr(0, point);
  std::string fraction = point == std::string::npos ? "" : text.substr(point + 1);
  if (point != std::string::npos && whole.empty()) whole = "0";
  if (!is_digits(whole) || whole.size() > MAX_WHOLE_DIGITS) return false;
  if (!fraction.empty() && !is_digits(fraction)) return false;
  if (fraction.size() > FRACTION_DIGITS) return false;
  fraction.resize(FRACTION_DIGITS, '0');
  *value = digits_value(whole) * HZ_PER_MHZ + digits_value(fraction);
  return true;
}

bool ends_with(const std::string &text, const char *end) {
  std::size_t n = std::strlen(end);
  return text.size() >= n && text.compare(text.size() - n, n, end) == 0;
}

// A frequency as CHIRP reads one, in Hz: MHz, or with " MHz" or " kHz"
// after it; an empty text is 0, no frequency.
bool read_frequency(const std::string &text, long long *hz) {
  *hz = 0;
  if (text.empty()) return true;
  std::string number = text.substr(0, text.find(' '));
  if (ends_with(text, " MHz")) return read_millionths(number, hz);
  if (ends_with(text, " kHz")) {
    if (!is_digits(number) || number.size() > MAX_WHOLE_DIGITS + 3) return false;
    *hz = digits_value(number) * 1000;
    return true;
  }
  return read_millionths(text, hz);
}

// A tone in tenths of a hertz ("88.5", "88.50", "100"); -1 for a number
// that falls between tenths, which no list holds.
bool read_tenths(const std::string &text, int *tenths) {
  long long value = 0;
  if (!read_millionths(text, &value)) return false;
  constexpr long long PER_TENTH = HZ_PER_MHZ / 10;
  *tenths = value % PER_TENTH == 0 && value / PER_TENTH <= 99999 ? int(value / PER_TENTH) : -1;
  return true;
}

// The tone select of a tone, 0 when the list lacks it.
int tone_select(const char *const *list, int tenths) {
  for (int i = 1; i < TONE_COUNT; ++i) {
    int listed = 0;
    if (read_tenths(trim(list[i]), &listed) && listed == tenths) return i + 1;
  }
  return 0;
}

std::string tone_text(const char *const *list, int select) { return trim(list[select - 1]); }

// CHIRP's form: whole MHz and six decimals.
std::string hz_text(long long hz) {
  long long size = std::llabs(hz);
  return say("%s%lld.%06lld", hz < 0 ? "-" : "", size / HZ_PER_MHZ, size % HZ_PER_MHZ);
}

// The form the radio's own messages use, four decimals, more where needed.
std::string mhz_text(long long hz) {
  std::string text = hz_text(hz);
  constexpr std::size_t KEPT = 2;  // of the six decimals, the two below 100 Hz may go
  for (std::size_t i = 0; i < KEPT && text.back() == '0'; ++i) text.pop_back();
  return text;
}

// Values that read as the same number are the same ("5", "5.00").
bool is_standard(const std::string &field, const char *standard) {
  long long a = 0, b = 0;
  if (field.empty() || field == standard) return true;
  return read_millionths(field, &a) && read_millionths(standard, &b) && a == b;
}

// ---- the channel and the radio's rules --------------------------------------

struct csv_channel {
  long long rev_hz = 0, send_hz = 0;
  int dec_select = 1, enc_select = 1;
};

// Why the radio cannot use hz as the frequency label names; empty when it can.
std::string frequency_refusal(const char *label, long long hz) {
  long long mhz = hz / HZ_PER_MHZ;
  bool in_range = hz >= 0 && mhz <= 999 && is_valid_frequency(unsigned(mhz), 0);
  if (!in_range) return say(R_RANGE, label, mhz_text(hz).c_str());
  long long fraction = hz % HZ_PER_MHZ;
  if (fraction % HZ_PER_UNIT != 0 || !is_valid_frequency(unsigned(mhz), unsigned(fraction / HZ_PER_UNIT)))
    return say(R_GRID, label, mhz_text(hz).c_str());
  return "";
}

// Checked frequencies only, which fit the eight characters.
void frequency_line_text(long long hz, char (&text)[FRQ_TEXT_SIZE]) {
  std::snprintf(text, sizeof text, "%3.3lld.%4.4lld", std::clamp(hz / HZ_PER_MHZ, 0LL, 999LL),
                std::clamp(hz % HZ_PER_MHZ / HZ_PER_UNIT, 0LL, 9999LL));
}

// The line the edit dialog makes of the channel, or why the radio cannot
// hold it.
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
  constexpr int PAIR_AT = 6;
  merge_channel(line, number, rev, pair_select(rev + PAIR_AT), send, pair_select(send + PAIR_AT), ch.dec_select,
                ch.enc_select);
  return "";
}

// ---- reading records ----------------------------------------------------------

struct csv_reader {
  const std::string &text;
  std::size_t at;
  int line;  // of the byte at
};

struct csv_record {
  int line = 0;  // where it begins
  std::vector<std::string> fields;
  bool closed = true;  // false: a quoted field ran to the end of the text
};

csv_reader open_reader(const std::string &text) {
  static const char BOM[] = "\xEF\xBB\xBF";
  return {text, text.compare(0, 3, BOM) == 0 ? 3u : 0u, 1};
}

// The length of the line end (LF, CR LF or CR) at at, 0 for none.
std::size_t line_end_at(const std::string &text, std::size_t at) {
  if (text[at] == '\n') return 1;
  if (text[at] != '\r') return 0;
  return at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
}

// One record: fields split at commas outside quotes, a quote doubled inside
// quotes standing for itself, a line end inside quotes kept in its field.
bool next_record(csv_reader &r, csv_record &record) {
  const std::string &text = r.text;
  if (r.at >= text.size()) return false;
  record.line = r.line;
  record.fields.assign(1, std::string());
  bool in_quotes = false, at_field_start = true;
  while (r.at < text.size()) {
    std::size_t end = line_end_at(text, r.at);
    if (end != 0) {
      if (in_quotes) record.fields.back().append(text, r.at, end);
      r.at += end;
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
      in_quotes = true;
    } else if (!in_quotes && c == ',') {
      record.fields.emplace_back();
      at_field_start = true;
      continue;
    } else {
      record.fields.back() += c;
    }
    at_field_start = false;
  }
  record.closed = !in_quotes;
  return true;
}

bool is_empty(const csv_record &record) { return record.fields.size() == 1 && trim(record.fields[0]).empty(); }

bool is_comment(const csv_record &record) { return !record.fields[0].empty() && record.fields[0][0] == '#'; }

struct csv_header {
  int width = 0;                     // its number of fields
  std::array<int, COLUMN_COUNT> at;  // the field of each column, -1 when the file lacks it
  std::vector<int> kept;             // the fields of the columns a channel line does not say
  std::vector<std::string> kept_names;
};

bool is_held_field(const csv_header &header, int field) {
  for (int col = 0; col < COLUMN_COUNT; ++col)
    if (COLUMNS[col].held && header.at[col] == field) return true;
  return false;
}

// The first record that is neither empty nor a comment; true when it names
// Location and Frequency. A column named twice is the first of them.
bool read_header(csv_reader &r, csv_header &header) {
  csv_record record;
  while (next_record(r, record)) {
    if (is_empty(record) || is_comment(record)) continue;
    header.width = int(record.fields.size());
    header.at.fill(-1);
    for (int i = header.width - 1; i >= 0; --i)
      for (int col = 0; col < COLUMN_COUNT; ++col)
        if (trim(record.fields[i]) == COLUMNS[col].name) header.at[col] = i;
    for (int i = 0; i < header.width; ++i) {
      if (is_held_field(header, i)) continue;
      header.kept.push_back(i);
      header.kept_names.push_back(trim(record.fields[i]));
    }
    return header.at[LOCATION] >= 0 && header.at[FREQUENCY] >= 0;
  }
  return false;
}

// ---- one line of the file into one channel ------------------------------------

struct csv_row {
  const csv_header &header;
  const csv_record &record;
  bool has(column col) const { return header.at[col] >= 0; }
  // Lines shorter than the header are refused before any field is read.
  std::string field(column col) const { return has(col) ? trim(record.fields[header.at[col]]) : COLUMNS[col].absent; }
};

// A file with only one of the two tone columns uses it for both.
column tone_column(const csv_row &row, tone_slot slot) {
  column own = slot == tone_slot::r ? RTONE : CTONE;
  column other = slot == tone_slot::r ? CTONE : RTONE;
  return !row.has(own) && row.has(other) ? other : own;
}

std::string read_tone(const csv_row &row, tone_slot slot, const char *const *list, int *select) {
  *select = 1;
  if (slot == tone_slot::none) return "";
  column col = tone_column(row, slot);
  std::string text = row.field(col);
  int tenths = 0;
  if (text.empty()) return say(R_TONE_EMPTY, COLUMNS[col].name);
  if (!read_tenths(text, &tenths)) return say(R_TONE_TEXT, COLUMNS[col].name, quoted(text).c_str());
  *select = tone_select(list, tenths);
  return *select == 0 ? say(R_TONE_LIST, text.c_str()) : "";
}

std::string read_tones(const csv_row &row, csv_channel *ch) {
  std::string name = row.field(TONE);
  const tone_mode *mode = find_mode(TONE_MODES, name);
  if (mode == nullptr) return say(R_TONE_MODE, quoted(name).c_str());
  if (mode->cross) {
    std::string cross = row.field(CROSS_MODE);
    mode = find_mode(CROSS_MODES, cross);
    if (mode == nullptr) return say(R_CROSS_MODE, quoted(cross).c_str());
  }
  if (mode->refusal != nullptr) return say(mode->refusal, mode->name);
  std::string why = read_tone(row, mode->enc, enc_list, &ch->enc_select);
  return why.empty() ? read_tone(row, mode->dec, dec_list, &ch->dec_select) : why;
}

std::string read_send(const csv_row &row, csv_channel *ch) {
  std::string name = row.field(DUPLEX);
  const duplex_spec *duplex = nullptr;
  for (const duplex_spec &d : DUPLEXES)
    if (name == d.name) duplex = &d;
  if (duplex == nullptr) return say(R_DUPLEX, quoted(name).c_str());
  if (duplex->refusal != nullptr) return duplex->refusal;
  long long offset = 0;
  std::string text = row.field(OFFSET);
  // Without a duplex CHIRP sends on the receive frequency, whatever Offset says.
  if (duplex->offset_factor != 0 && !read_frequency(text, &offset))
    return say(R_FREQUENCY_TEXT, "Offset", quoted(text).c_str());
  ch->send_hz = ch->rev_hz * duplex->rev_factor + offset * duplex->offset_factor;
  return "";
}

// Where the lines go: by Location, one channel up for a file that starts
// at Location 0, or one after another.
struct placement {
  chirp_placement how;
  int shift = 0;
  int placed = 0;  // renumbered: the channel of the line placed last
};

constexpr std::size_t MAX_LOCATION_DIGITS = 9;

bool is_location(const std::string &text) { return is_digits(text) && text.size() <= MAX_LOCATION_DIGITS; }

// A file whose lowest Location is 0 counts from 0, as CHIRP does for most radios.
int location_shift(const std::string &text, const csv_header &header) {
  csv_reader reader = open_reader(text);
  csv_header ignored;
  read_header(reader, ignored);
  csv_record record;
  while (next_record(reader, record)) {
    if (is_empty(record) || is_comment(record) || int(record.fields.size()) <= header.at[LOCATION]) continue;
    std::string location = trim(record.fields[header.at[LOCATION]]);
    if (is_location(location) && digits_value(location) == 0) return 1;
  }
  return 0;
}

// The channel of a line; *beyond when it lies past the last one.
std::string read_location(const csv_row &row, placement &place, const std::vector<int> &first_line, int *number,
                          bool *beyond) {
  long long channel = 0;
  if (place.how == chirp_placement::renumber) {
    channel = ++place.placed;
  } else {
    std::string text = row.field(LOCATION);
    if (text.empty()) return R_LOCATION_EMPTY;
    if (!is_location(text)) return say(R_LOCATION_TEXT, quoted(text).c_str());
    channel = digits_value(text) + place.shift;
  }
  *beyond = channel > CHANNEL_COUNT;
  if (*beyond) return "beyond";
  *number = int(channel);
  if (first_line[*number] != 0) return say(R_LOCATION_TWICE, *number - place.shift, first_line[*number]);
  return "";
}

std::string read_mode(const csv_row &row) {
  std::string mode = row.field(MODE);
  for (const char *fm : FM_MODES)
    if (mode == fm) return "";
  return say(R_MODE, printable(mode).c_str());
}

enum class row_kind { filled, empty, refused, beyond };

struct row_outcome {
  row_kind kind = row_kind::refused;
  int number = 0;
  std::string reason;
  char line[CHANNEL_LINE_SIZE] = "";
};

// first_line keeps the line of each Location met, refused lines included,
// so that a Location given twice is refused whatever became of the first.
row_outcome import_row(const csv_row &row, placement &place, std::vector<int> &first_line) {
  row_outcome out;
  int fields = int(row.record.fields.size());
  if (!row.record.closed) {
    out.reason = R_UNCLOSED;
    return out;
  }
  if (fields < row.header.width) {
    out.reason = say(R_COLUMNS, fields, row.header.width);
    return out;
  }
  csv_channel ch;
  std::string frequency = row.field(FREQUENCY);
  bool readable = read_frequency(frequency, &ch.rev_hz);
  // As in CHIRP, a line without a frequency is a memory left empty.
  if (readable && ch.rev_hz == 0) {
    out.kind = row_kind::empty;
    return out;
  }
  bool beyond = false;
  out.reason = read_location(row, place, first_line, &out.number, &beyond);
  if (beyond) {
    out.kind = row_kind::beyond;
    return out;
  }
  if (out.number != 0 && first_line[out.number] == 0) first_line[out.number] = row.record.line;
  if (out.reason.empty() && !readable) out.reason = say(R_FREQUENCY_TEXT, "Frequency", quoted(frequency).c_str());
  if (out.reason.empty()) out.reason = frequency_refusal("frequency", ch.rev_hz);
  if (out.reason.empty()) out.reason = read_mode(row);
  if (out.reason.empty()) out.reason = read_send(row, &ch);
  if (out.reason.empty()) out.reason = read_tones(row, &ch);
  if (out.reason.empty()) out.reason = make_line(ch, out.number, out.line);
  if (out.reason.empty()) out.kind = row_kind::filled;
  return out;
}

void note_dropped(const csv_row &row, std::array<bool, COLUMN_COUNT> &dropped) {
  for (int col = 0; col < COLUMN_COUNT; ++col)
    if (COLUMNS[col].dropped && row.has(column(col)) && !is_standard(row.field(column(col)), COLUMNS[col].standard))
      dropped[col] = true;
}

// "A", "A and B", "A, B and C".
std::string name_list(const std::array<bool, COLUMN_COUNT> &chosen) {
  std::vector<std::string> names;
  for (int col = 0; col < COLUMN_COUNT; ++col)
    if (chosen[col]) names.emplace_back(COLUMNS[col].name);
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
    text += names[i];
  }
  return text;
}

void refuse(chirp_import_result &result, const std::string &file, int line, const std::string &reason,
            const char *skipped) {
  std::string where = line > 0 ? file + ":" + std::to_string(line) : file;
  result.refused.push_back({line, reason, where + ": " + reason + skipped});
}

// The lines beyond the last channel are one refusal, where the first of
// them was met: a file for a 1000-channel radio is one line, not 800.
struct beyond_lines {
  int count = 0;
  std::size_t at = 0;  // its place among the refusals
};

void refuse_beyond(chirp_import_result &result, beyond_lines &beyond) {
  if (beyond.count++ == 0) {
    beyond.at = result.refused.size();
    result.refused.emplace_back();
  }
}

void say_beyond(chirp_import_result &result, const beyond_lines &beyond, const std::string &file, bool skip_bad) {
  if (beyond.count == 0) return;
  std::string reason = say(R_BEYOND, beyond.count, beyond.count == 1 ? "row" : "rows", CHANNEL_COUNT);
  result.refused[beyond.at] = {0, reason, file + ": " + reason + (skip_bad ? SKIPPED_ALL : "")};
}

void keep_row(chirp_kept &kept, const csv_header &header, const csv_record &record, int number) {
  std::vector<std::string> &values = kept.rows[std::size_t(number - 1)];
  for (int field : header.kept) values.push_back(record.fields[std::size_t(field)]);
}

// ---- one channel into one line of the file ------------------------------------

// The channel a filled line holds, or why it cannot be read.
std::string read_channel_line(const char *line, csv_channel *ch) {
  char rev[FRQ_TEXT_SIZE] = "";
  char send[FRQ_TEXT_SIZE] = "";
  int ignored = 0;
  ch->dec_select = ch->enc_select = 0;
  split_channel(line, rev, &ignored, send, &ignored, &ch->dec_select, &ch->enc_select);
  // A filled line without a send frequency sends on its receive frequency.
  if (send[0] == '\0') std::memcpy(send, rev, FRQ_TEXT_SIZE);
  if (!is_frequency_text(rev) || !read_millionths(rev, &ch->rev_hz)) return R_LINE_REV;
  if (!is_frequency_text(send) || !read_millionths(send, &ch->send_hz)) return R_LINE_SEND;
  if (ch->dec_select == 0) return R_LINE_DEC;
  if (ch->enc_select == 0) return R_LINE_ENC;
  return "";
}

// The tones each column must carry for mode to say enc and dec; false when
// the mode cannot say them.
bool fit_tones(const tone_mode &mode, int enc, int dec, int *r, int *c) {
  *r = *c = 0;
  const std::pair<tone_slot, int> wanted[] = {{mode.enc, enc}, {mode.dec, dec}};
  for (const auto &[slot, select] : wanted) {
    if (slot == tone_slot::none) {
      if (select != 1) return false;
      continue;
    }
    int &carried = slot == tone_slot::r ? *r : *c;
    if (select == 1 || (carried != 0 && carried != select)) return false;
    carried = select;
  }
  return true;
}

void export_tones(const csv_channel &ch, std::array<std::string, COLUMN_COUNT> &fields) {
  int r = 0, c = 0;
  bool found = false;
  for (const tone_mode &mode : TONE_MODES) {
    if (found || mode.refusal != nullptr || mode.cross || !fit_tones(mode, ch.enc_select, ch.dec_select, &r, &c))
      continue;
    fields[TONE] = mode.name;
    found = true;
  }
  for (const tone_mode &mode : CROSS_MODES) {
    if (found || mode.refusal != nullptr || !fit_tones(mode, ch.enc_select, ch.dec_select, &r, &c)) continue;
    fields[TONE] = CROSS;
    fields[CROSS_MODE] = mode.name;
    found = true;
  }
  if (r != 0) fields[RTONE] = tone_text(enc_list, r);
  if (c != 0) fields[CTONE] = tone_text(dec_list, c);
}

// The kept column a standard column is written from, -1 for none.
int kept_index(const chirp_kept *kept, const char *name) {
  if (kept == nullptr) return -1;
  for (std::size_t i = 0; i < kept->columns.size(); ++i)
    if (kept->columns[i] == name) return int(i);
  return -1;
}

// The kept columns that CHIRP does not write: they follow its own.
std::vector<int> extra_columns(const chirp_kept *kept) {
  std::vector<int> extra;
  if (kept == nullptr) return extra;
  for (std::size_t i = 0; i < kept->columns.size(); ++i) {
    bool standard = false;
    for (const column_spec &spec : COLUMNS) standard = standard || kept_index(kept, spec.name) == int(i);
    if (!standard) extra.push_back(int(i));
  }
  return extra;
}

std::string kept_value(const chirp_kept *kept, int number, int index, const std::string &otherwise) {
  if (kept == nullptr || index < 0 || std::size_t(number) > kept->rows.size()) return otherwise;
  const std::vector<std::string> &values = kept->rows[std::size_t(number - 1)];
  return std::size_t(index) < values.size() ? values[std::size_t(index)] : otherwise;
}

std::string export_row(int number, const csv_channel &ch, const chirp_kept *kept) {
  std::array<std::string, COLUMN_COUNT> fields;
  for (int col = 0; col < COLUMN_COUNT; ++col)
    fields[col] = COLUMNS[col].held
                      ? COLUMNS[col].standard
                      : kept_value(kept, number, kept_index(kept, COLUMNS[col].name), COLUMNS[col].standard);
  fields[LOCATION] = std::to_string(number - (kept != nullptr ? kept->shift : 0));
  fields[FREQUENCY] = hz_text(ch.rev_hz);
  long long offset = ch.send_hz - ch.rev_hz;
  // A string made first: GCC 12 warns (-Wrestrict) of assigning the literal.
  fields[DUPLEX] = std::string(offset > 0 ? "+" : offset < 0 ? "-" : "");
  fields[OFFSET] = hz_text(std::llabs(offset));
  export_tones(ch, fields);
  std::vector<std::string> row(fields.begin(), fields.end());
  for (int i : extra_columns(kept)) row.push_back(kept_value(kept, number, i, ""));
  return joined_fields(row);
}

std::string header_row(const chirp_kept *kept) {
  std::vector<std::string> row;
  for (const column_spec &spec : COLUMNS) row.emplace_back(spec.name);
  for (int i : extra_columns(kept)) row.push_back(kept->columns[std::size_t(i)]);
  return joined_fields(row);
}

}  // namespace

int chirp_is_csv(const std::string &text) {
  csv_reader reader = open_reader(text);
  csv_header header;
  return read_header(reader, header) ? 1 : 0;
}

chirp_import_result chirp_import(const std::string &text, const char *file, int skip_bad, chirp_placement how) {
  chirp_import_result result{};
  std::string name = file != nullptr ? file : "-";
  char line[CHANNEL_LINE_SIZE];
  for (int number = 1; number <= CHANNEL_COUNT; ++number) {
    make_blank_channel(line, number);
    result.channels.emplace_back(line);
  }
  csv_reader reader = open_reader(text);
  csv_header header;
  if (!read_header(reader, header)) {
    refuse(result, name, 0, R_NOT_CSV, "");
    return result;
  }
  placement place{how};
  if (how == chirp_placement::location) place.shift = location_shift(text, header);
  result.kept.columns = header.kept_names;
  result.kept.rows.resize(CHANNEL_COUNT);
  result.kept.shift = place.shift;
  std::vector<int> first_line(CHANNEL_COUNT + 1, 0);
  std::array<bool, COLUMN_COUNT> dropped{};
  beyond_lines beyond;
  csv_record record;
  while (next_record(reader, record)) {
    if (is_empty(record) || is_comment(record)) continue;
    csv_row row{header, record};
    row_outcome out = import_row(row, place, first_line);
    if (out.kind == row_kind::beyond) refuse_beyond(result, beyond);
    if (out.kind == row_kind::refused) refuse(result, name, record.line, out.reason, skip_bad ? SKIPPED : "");
    if (out.kind != row_kind::filled) continue;
    result.channels[out.number - 1] = out.line;
    ++result.filled;
    keep_row(result.kept, header, record, out.number);
    note_dropped(row, dropped);
  }
  say_beyond(result, beyond, name, skip_bad != 0);
  result.ok = result.refused.empty() || skip_bad ? 1 : 0;
  result.dropped = name_list(dropped);
  if (!result.dropped.empty()) result.note = name + NOTE_START + result.dropped + NOTE_END;
  if (place.shift != 0) result.placement_note = name + NOTE_SHIFTED;
  return result;
}

std::string chirp_refusal_text(const chirp_refusal &refusal) {
  if (refusal.line <= 0) return refusal.reason;
  return "Line " + std::to_string(refusal.line) + ": " + refusal.reason;
}

std::string chirp_header() { return header_row(nullptr); }

std::vector<std::string> chirp_refusal_lines(const std::vector<chirp_refusal> &refused, bool as_lines) {
  std::vector<std::string> lines;
  for (const chirp_refusal &r : refused) {
    if (lines.size() == CHIRP_SHOWN_REFUSALS) {
      lines.push_back(say(MORE, int(refused.size()) - CHIRP_SHOWN_REFUSALS));
      break;
    }
    lines.push_back(as_lines ? chirp_refusal_text(r) : r.message);
  }
  return lines;
}

chirp_export_result chirp_export(const char *const *channels, const chirp_kept *kept) {
  chirp_export_result result{1, header_row(kept), {}};
  for (int number = 1; number <= CHANNEL_COUNT; ++number) {
    const char *line = channels[number - 1];
    if (line == nullptr || is_blank_channel(line)) continue;
    csv_channel ch;
    char rebuilt[CHANNEL_LINE_SIZE];
    std::string why = read_channel_line(line, &ch);
    // The editor's rules once more: what goes out is what the radio holds.
    if (why.empty()) why = make_line(ch, number, rebuilt);
    if (why.empty()) {
      result.text += export_row(number, ch, kept);
      continue;
    }
    result.ok = 0;
    result.refused.push_back({number, why, say(EXPORT_REFUSAL, number, why.c_str())});
  }
  return result;
}
