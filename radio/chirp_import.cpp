// A CHIRP CSV file read into a table: each memory mapped onto a channel
// line under the radio's rules, or refused with its reason, and the
// columns the radio has no room for kept with each channel.
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "radio/chirp.h"
#include "radio/chirp_csv.h"

using namespace chirp_csv;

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
const char R_MODE[] = "Mode %s: the radio sends FM only";
const char R_DUPLEX[] = "Duplex %s is not one of blank, +, -, split and off";
const char R_DUPLEX_OFF[] = "Duplex off (receive only) is not supported by the radio";
const char R_TONE_MODE[] = "Tone %s is not one of blank, Tone, TSQL, DTCS, TSQL-R, DTCS-R and Cross";
const char R_CROSS_MODE[] = "CrossMode %s is not a cross mode CHIRP knows";
const char R_TONE_EMPTY[] = "%s is empty";
const char R_TONE_TEXT[] = "%s %s is not a tone in Hz";
const char R_TONE_LIST[] = "tone %s Hz is not in the radio's list";
const char SKIPPED[] = "; line skipped";
const char SKIPPED_ALL[] = "; skipped";
const char MORE[] = "and %d more";
const char NOTE_START[] = ": dropped ";
const char NOTE_END[] = ", which the radio has no room for";
const char NOTE_SHIFTED[] = ": Location 0 is on channel 1, every Location one channel up";

// A field of the file as a reason shows it: printable ASCII only, so that
// no byte of the file can steer the terminal or the panel that shows it.
std::string printable(const std::string &text) {
  constexpr std::size_t SHOWN = 24;
  std::string shown;
  for (std::size_t i = 0; i < text.size() && i < SHOWN; ++i) shown += text[i] >= ' ' && text[i] <= '~' ? text[i] : '?';
  if (text.size() > SHOWN) shown += "...";
  return shown;
}

// Built by appending: GCC 12 takes "'" + text for overlapping copies (-Wrestrict).
std::string quoted(const std::string &text) {
  std::string shown = "'";
  shown += printable(text);
  shown += '\'';
  return shown;
}

// The modes the radio sends and receives: it is an FM radio, wide or narrow.
const char *const FM_MODES[] = {"", "FM", "NFM"};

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
  int placed = 0;  // renumbered: the channel of the line filled last, so that a refused line takes none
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
std::string read_location(const csv_row &row, const placement &place, const std::vector<int> &first_line, int *number,
                          bool *beyond) {
  long long channel = place.placed + 1;
  if (place.how == chirp_placement::location) {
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
  // Renumbered lines take channels no other line has.
  if (place.how == chirp_placement::location && out.number != 0 && first_line[out.number] == 0)
    first_line[out.number] = row.record.line;
  if (out.reason.empty() && !readable) out.reason = say(R_FREQUENCY_TEXT, "Frequency", quoted(frequency).c_str());
  if (out.reason.empty()) out.reason = frequency_refusal("frequency", ch.rev_hz);
  if (out.reason.empty()) out.reason = read_mode(row);
  if (out.reason.empty()) out.reason = read_send(row, &ch);
  if (out.reason.empty()) out.reason = read_tones(row, &ch);
  if (out.reason.empty()) out.reason = make_line(ch, out.number, out.line);
  if (out.reason.empty()) out.kind = row_kind::filled;
  if (out.kind == row_kind::filled && place.how == chirp_placement::renumber) place.placed = out.number;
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

// The row goes with its channel; its Location is the channel's place, which
// changes as the channel moves.
void keep_row(channel_row &channel, const csv_header &header, const csv_record &record) {
  std::vector<csv_field> fields;
  for (int i = 0; i < header.width; ++i)
    if (i != header.at[LOCATION]) fields.push_back({header.names[std::size_t(i)], record.fields[std::size_t(i)]});
  channel.csv = std::make_shared<const std::vector<csv_field>>(std::move(fields));
  channel.csv_line = channel.line;
}

}  // namespace

chirp_import_result chirp_import(const std::string &text, const char *file, int skip_bad, chirp_placement how,
                                 int first_line_number) {
  chirp_import_result result{};
  std::string name = file != nullptr ? file : "-";
  csv_reader reader = open_reader(text, first_line_number);
  csv_header header;
  if (!read_header(reader, header)) {
    refuse(result, name, 0, R_NOT_CSV, "");
    return result;
  }
  placement place{how};
  if (how == chirp_placement::location) place.shift = location_shift(text, header);
  result.shift = place.shift;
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
    result.channels.set_line(out.number, out.line);
    ++result.filled;
    keep_row(result.channels.rows[std::size_t(out.number - 1)], header, record);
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
