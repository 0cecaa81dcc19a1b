// A table written as a CHIRP CSV file: CHIRP's columns and defaults, the
// simplest tone mode that says what a channel holds, and the columns kept
// from the file it came from put back.
#include <algorithm>
#include <array>
#include <cstring>

#include "radio/chirp.h"
#include "radio/chirp_csv.h"

using namespace chirp_csv;

const char CHIRP_LINE_END[] = "\r\n";

namespace {

const char R_LINE_REV[] = "its receive frequency cannot be read";
const char R_LINE_SEND[] = "its send frequency cannot be read";
const char R_LINE_DEC[] = "its DEC tone is not in the radio's list";
const char R_LINE_ENC[] = "its ENC tone is not in the radio's list";
const char EXPORT_REFUSAL[] = "Channel %d: %s";

// A field as CSV needs it: quoted when it holds a comma, a quote or a line end.
std::string quoted_field(const std::string &text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string field = "\"";
  for (char c : text) field += c == '"' ? std::string("\"\"") : std::string(1, c);
  return field + "\"";
}

// A line of fields, each as CSV needs it.
std::string joined_fields(const std::vector<std::string> &fields) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += ',';
    line += quoted_field(fields[i]);
  }
  return line + CHIRP_LINE_END;
}

std::string tone_text(const char *const *list, int select) { return trim(list[select - 1]); }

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

const csv_field *find_field(const channel_row &row, const char *column) {
  for (const csv_field &field : row.csv_fields())
    if (field.column == column) return &field;
  return nullptr;
}

// The columns CHIRP does not know, in the order the channels bring them.
std::vector<std::string> extra_columns(const channel_table &table) {
  std::vector<std::string> extra;
  for (const channel_row &row : table.rows)
    for (const csv_field &field : row.csv_fields())
      if (find_column(field.column) == nullptr && std::find(extra.begin(), extra.end(), field.column) == extra.end())
        extra.push_back(field.column);
  return extra;
}

// The fields of the channel's line: what the channel says, its row's other
// columns, and with as_read those the line says too, as its file had them.
std::vector<std::string> row_fields(int number, const channel_row &row, const csv_channel &ch,
                                    const std::vector<std::string> &extra, int shift, bool as_read) {
  std::array<std::string, COLUMN_COUNT> fields;
  for (int col = 0; col < COLUMN_COUNT; ++col) fields[col] = COLUMNS[col].standard;
  fields[FREQUENCY] = hz_text(ch.rev_hz);
  long long offset = ch.send_hz - ch.rev_hz;
  // A string made first: GCC 12 warns (-Wrestrict) of assigning the literal.
  fields[DUPLEX] = std::string(offset > 0 ? "+" : offset < 0 ? "-" : "");
  fields[OFFSET] = hz_text(std::llabs(offset));
  export_tones(ch, fields);
  for (int col = 0; col < COLUMN_COUNT; ++col) {
    const csv_field *field = find_field(row, COLUMNS[col].name);
    if (field != nullptr && (!COLUMNS[col].held || as_read)) fields[col] = field->value;
  }
  fields[LOCATION] = std::to_string(number - shift);
  std::vector<std::string> line(fields.begin(), fields.end());
  for (const std::string &column : extra) {
    const csv_field *field = find_field(row, column.c_str());
    line.push_back(field != nullptr ? field->value : "");
  }
  return line;
}

std::string header_row(const std::vector<std::string> &extra) {
  std::vector<std::string> row;
  for (const column_spec &spec : COLUMNS) row.emplace_back(spec.name);
  row.insert(row.end(), extra.begin(), extra.end());
  return joined_fields(row);
}

// A file that counts from Location 0 says so by its Location 0: when
// channel 1 is blank, a row at Location 0 that holds no channel (no
// Frequency, which every reader passes over) keeps every other channel on
// its Location, so that the next import places them where they were.
std::string zero_location_row(const std::vector<std::string> &extra) {
  std::vector<std::string> row{"0"};
  row.resize(COLUMN_COUNT + extra.size());
  return joined_fields(row);
}

// 1 when the line of a file (under header) reads as the channel line.
bool reads_as(const std::string &header, const std::string &text, const std::string &line) {
  chirp_import_result r = chirp_import(header + text, nullptr, 0);
  return r.ok && r.filled == 1 && same_channel(r.channels.line(first_programmed(r.channels, 1)), line);
}

// A channel as its CSV row made it is written as the file had it, while
// that reads as the channel still: a column the file lacked, worked out
// anew, might say something else beside the others.
std::string export_row(int number, const channel_row &row, const csv_channel &ch, const std::vector<std::string> &extra,
                       const std::string &header, int shift) {
  if (is_as_read(row)) {
    std::string as_read = joined_fields(row_fields(number, row, ch, extra, shift, true));
    if (reads_as(header, as_read, row.line)) return as_read;
  }
  return joined_fields(row_fields(number, row, ch, extra, shift, false));
}

}  // namespace

std::string chirp_header() { return header_row({}); }

chirp_export_result chirp_export(const channel_table &table, int shift) {
  std::vector<std::string> extra = extra_columns(table);
  std::string header = header_row(extra);
  chirp_export_result result{1, header, {}};
  if (shift != 0 && table.is_blank(1)) result.text += zero_location_row(extra);
  for (int number = 1; number <= CHANNEL_COUNT; ++number) {
    if (table.is_blank(number)) continue;
    const char *line = table.line(number).c_str();
    csv_channel ch;
    char rebuilt[CHANNEL_LINE_SIZE];
    std::string why = read_channel_line(line, &ch);
    // The editor's rules once more: what goes out is what the radio holds.
    if (why.empty()) why = make_line(ch, number, rebuilt);
    if (why.empty()) {
      result.text += export_row(number, table.rows[std::size_t(number - 1)], ch, extra, header, shift);
      continue;
    }
    result.ok = 0;
    result.refused.push_back({number, why, say(EXPORT_REFUSAL, number, why.c_str())});
  }
  return result;
}

int chirp_holds_columns(const channel_table &table) {
  for (int number = 1; number <= CHANNEL_COUNT; ++number) {
    if (table.is_blank(number)) continue;
    for (const csv_field &field : table.rows[std::size_t(number - 1)].csv_fields()) {
      const column_spec *spec = find_column(field.column);
      std::string value = trim(field.value);
      if (spec == nullptr ? !value.empty() : !spec->held && !is_standard(value, spec->standard)) return 1;
    }
  }
  return 0;
}

chirp_pairing chirp_pair_rows(channel_table &table, const channel_table &from) {
  std::array<bool, CHANNEL_COUNT> taken{}, paired{};
  auto give = [&](int channel, int row) {
    channel_row &to = table.rows[std::size_t(channel)];
    to.csv = from.rows[std::size_t(row)].csv;
    to.csv_line = from.rows[std::size_t(row)].csv_line;
    taken[std::size_t(row)] = paired[std::size_t(channel)] = true;
  };
  auto holds = [&](int channel, int row) {
    return !taken[std::size_t(row)] && !from.rows[std::size_t(row)].csv_line.empty() &&
           same_channel(table.rows[std::size_t(channel)].line, from.rows[std::size_t(row)].line);
  };
  for (int n = 0; n < CHANNEL_COUNT; ++n)
    if (!table.is_blank(n + 1) && holds(n, n)) give(n, n);
  for (int n = 0; n < CHANNEL_COUNT; ++n)
    for (int r = 0; r < CHANNEL_COUNT && !paired[std::size_t(n)] && !table.is_blank(n + 1); ++r)
      if (holds(n, r)) give(n, r);
  chirp_pairing left;
  for (int n = 0; n < CHANNEL_COUNT; ++n) {
    if (!table.is_blank(n + 1) && !paired[std::size_t(n)]) left.channels.push_back(n + 1);
    if (!from.rows[std::size_t(n)].csv_line.empty() && !taken[std::size_t(n)]) left.rows.push_back(n + 1);
  }
  return left;
}
