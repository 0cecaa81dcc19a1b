// A table written as a CHIRP CSV file: CHIRP's columns and defaults, the
// simplest tone mode that says what a channel holds, and the columns kept
// from the file it came from put back.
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
std::string csv_field(const std::string &text) {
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
    line += csv_field(fields[i]);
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

// A file that counts from Location 0 says so by its Location 0: when
// channel 1 is blank, a row at Location 0 that holds no channel (no
// Frequency, which every reader passes over) keeps every other channel on
// its Location, so that the next import places them where they were.
std::string zero_location_row(const chirp_kept *kept) {
  std::vector<std::string> row{"0"};
  row.resize(COLUMN_COUNT + extra_columns(kept).size());
  return joined_fields(row);
}

std::string header_row(const chirp_kept *kept) {
  std::vector<std::string> row;
  for (const column_spec &spec : COLUMNS) row.emplace_back(spec.name);
  for (int i : extra_columns(kept)) row.push_back(kept->columns[std::size_t(i)]);
  return joined_fields(row);
}

}  // namespace

std::string chirp_header() { return header_row(nullptr); }

chirp_export_result chirp_export(const channel_table &table, const chirp_kept *kept) {
  chirp_export_result result{1, header_row(kept), {}};
  if (kept != nullptr && kept->shift != 0 && table.is_blank(1)) result.text += zero_location_row(kept);
  for (int number = 1; number <= CHANNEL_COUNT; ++number) {
    if (table.is_blank(number)) continue;
    const char *line = table.line(number).c_str();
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
