// Operations over the whole channel table, and the rows that come from
// files and pasted text.
#include "radio/table_ops.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "radio/channel.h"
#include "radio/channel_file.h"
#include "radio/chirp.h"

namespace {

const char MSG_NO_CHANNELS[] = "File Holds No Channels";
const char PASTED_NAME[] = "paste";
constexpr int NUMBER_COLUMN = 2;
constexpr int NUMBER_WIDTH = 3;

using row_iterator = std::array<channel_row, CHANNEL_COUNT>::iterator;

void renumber_all(channel_table &table) {
  for (int n = 1; n <= CHANNEL_COUNT; ++n)
    table.rows[std::size_t(n - 1)] = renumbered(table.rows[std::size_t(n - 1)], n);
}

row_iterator row_at(channel_table &table, int number) { return table.rows.begin() + (number - 1); }

bool is_blank_row(const channel_row &row) { return is_blank_channel(row.line.c_str()) != 0; }

frequency receive_of(const channel_row &row) {
  char rev_frq[FRQ_TEXT_SIZE] = "", send_frq[FRQ_TEXT_SIZE] = "";
  int rev_select = 0, send_select = 0, dec_select = 0, enc_select = 0;
  split_channel(row.line.c_str(), rev_frq, &rev_select, send_frq, &send_select, &dec_select, &enc_select);
  frequency f;
  convert_frq(rev_frq, &f);
  return f;
}

bool lower_receive(const channel_row &a, const channel_row &b) {
  frequency fa = receive_of(a), fb = receive_of(b);
  return fa.mhz != fb.mhz ? fa.mhz < fb.mhz : fa.khz < fb.khz;
}

// Blank channels to the end, the programmed ones in the order given; where
// the blank ones begin.
row_iterator blanks_last(channel_table &table) {
  return std::stable_partition(table.rows.begin(), table.rows.end(),
                               [](const channel_row &row) { return !is_blank_row(row); });
}

std::vector<std::string> lines_of(const std::string &text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at <= text.size()) {
    std::size_t end = text.find_first_of("\r\n", at);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
    at = end + 1;
  }
  return lines;
}

bool is_empty_line(const std::string &line) { return line.find_first_not_of(' ') == std::string::npos; }

// CSV rows have no column separators of a channel line, but commas.
bool looks_like_csv(const std::vector<std::string> &lines) {
  for (const std::string &line : lines)
    if (!is_empty_line(line))
      return line.find(static_cast<char>(CHANNEL_SEPARATOR)) == std::string::npos &&
             line.find(',') != std::string::npos;
  return false;
}

channel_rows rows_of_file_lines(const std::vector<std::string> &lines) {
  channel_rows r;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (is_empty_line(lines[i])) continue;
    int number = 0;
    char line[CHANNEL_LINE_SIZE];
    const char *refusal = parse_channel_file_line(lines[i].c_str(), -1, &number, line);
    if (refusal != nullptr) {
      r.rows.clear();
      r.message = channel_file_message({static_cast<int>(i + 1), refusal});
      return r;
    }
    r.rows.emplace_back();
    r.rows.back().line = line;
  }
  return r;
}

std::vector<channel_row> programmed_rows(const channel_table &table) {
  std::vector<channel_row> rows;
  for (const channel_row &row : table.rows)
    if (!is_blank_row(row)) rows.push_back(row);
  return rows;
}

// first_line_number as chirp_import takes it.
channel_rows csv_rows(const std::string &text, const char *file, int first_line_number) {
  chirp_import_result imported = chirp_import(text, file, 1, chirp_placement::location, first_line_number);
  channel_rows r;
  r.refused = imported.refused;
  r.rows = programmed_rows(imported.channels);
  r.dropped = imported.dropped;
  return r;
}

}  // namespace

std::string renumbered(const std::string &line, int number) {
  if (is_blank_channel(line.c_str())) return blank_row(number).line;
  char digits[NUMBER_WIDTH + 1];
  std::snprintf(digits, sizeof digits, "%3.3d", number);
  std::string out = line;
  if (out.size() >= NUMBER_COLUMN + NUMBER_WIDTH) out.replace(NUMBER_COLUMN, NUMBER_WIDTH, digits);
  return out;
}

channel_row renumbered(const channel_row &row, int number) {
  if (is_blank_row(row)) return blank_row(number);
  channel_row out = row;
  out.line = renumbered(row.line, number);
  return out;
}

std::vector<channel_row> copy_range(const channel_table &table, channel_range range) {
  return {table.rows.begin() + (range.first - 1), table.rows.begin() + range.last};
}

void blank_range(channel_table &table, channel_range range) {
  for (int n = range.first; n <= range.last; ++n) *row_at(table, n) = blank_row(n);
}

bool insert_blank(channel_table &table, int number) {
  if (!table.is_blank(CHANNEL_COUNT)) return false;
  std::rotate(row_at(table, number), table.rows.end() - 1, table.rows.end());
  renumber_all(table);
  return true;
}

void delete_range(channel_table &table, channel_range range) {
  auto end = std::rotate(row_at(table, range.first), row_at(table, range.last + 1), table.rows.end());
  std::fill(end, table.rows.end(), blank_row(0));
  renumber_all(table);
}

bool move_range(channel_table &table, channel_range range, int step) {
  auto first = row_at(table, range.first), last = row_at(table, range.last + 1);
  if (step < 0) {
    if (range.first <= 1) return false;
    std::rotate(first - 1, first, last);
  } else {
    if (range.last >= CHANNEL_COUNT) return false;
    std::rotate(first, last, last + 1);
  }
  renumber_all(table);
  return true;
}

void sort_by_receive(channel_table &table) {
  std::stable_sort(table.rows.begin(), blanks_last(table), lower_receive);
  renumber_all(table);
}

void compact(channel_table &table) {
  blanks_last(table);
  renumber_all(table);
}

int overwritten_count(const channel_table &table, int number, int count) {
  int n = 0;
  for (int c = number; c < number + count && c <= CHANNEL_COUNT; ++c)
    if (!table.is_blank(c)) ++n;
  return n;
}

bool place_rows(channel_table &table, int number, const std::vector<channel_row> &rows) {
  if (number < 1 || number - 1 + static_cast<int>(rows.size()) > CHANNEL_COUNT) return false;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    int at = number + static_cast<int>(i);
    *row_at(table, at) = renumbered(rows[i], at);
  }
  return true;
}

channel_rows rows_of_text(const std::string &text) {
  std::vector<std::string> lines = lines_of(text);
  if (!looks_like_csv(lines)) return rows_of_file_lines(lines);
  if (chirp_is_csv(text)) return csv_rows(text, PASTED_NAME, 1);
  return csv_rows(chirp_header() + text, PASTED_NAME, 0);
}

bool text_is_csv(const std::string &text) { return looks_like_csv(lines_of(text)); }

channel_rows rows_of_table(const channel_table &table) {
  channel_rows r;
  r.rows = programmed_rows(table);
  if (r.rows.empty()) r.message = MSG_NO_CHANNELS;
  return r;
}

channel_rows rows_of_csv(const std::string &text, const char *file) {
  channel_rows r = csv_rows(text, file, 1);
  if (r.refused.empty() && r.rows.empty()) r.message = MSG_NO_CHANNELS;
  return r;
}
