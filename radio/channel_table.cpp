#include "radio/channel_table.h"

#include <algorithm>
#include <cstdio>
#include <string>

channel_row blank_row(int number) {
  char line[CHANNEL_LINE_SIZE];
  make_blank_channel(line, number);
  channel_row row;
  row.line = line;
  return row;
}

// Made once: every new table starts as a copy of it.
std::array<channel_row, CHANNEL_COUNT> channel_table::blank_rows() {
  static const std::array<channel_row, CHANNEL_COUNT> blank = [] {
    std::array<channel_row, CHANNEL_COUNT> made;
    for (int n = 1; n <= CHANNEL_COUNT; ++n) made[std::size_t(n - 1)] = blank_row(n);
    return made;
  }();
  return blank;
}

void channel_table::set_line(int number, const char *text) {
  char line[CHANNEL_LINE_SIZE];
  std::snprintf(line, sizeof line, "%s", text);
  channel_row &row = rows[std::size_t(number - 1)];
  row.line = line;
  if (is_blank_channel(line)) {
    row.csv.reset();
    row.csv_line.clear();
  }
}

const std::vector<csv_field> &channel_row::csv_fields() const {
  static const std::vector<csv_field> none;
  return csv != nullptr ? *csv : none;
}

// By what the rows hold, wherever their fields are kept.
bool channel_row::operator==(const channel_row &other) const {
  return line == other.line && csv_line == other.csv_line && csv_fields() == other.csv_fields();
}

// The number stands before the first separator; the rest is the channel.
int same_channel(const std::string &a, const std::string &b) {
  const char separator = static_cast<char>(CHANNEL_SEPARATOR);
  std::size_t at_a = a.find(separator), at_b = b.find(separator);
  if (at_a == std::string::npos || at_b == std::string::npos) return a == b ? 1 : 0;
  return a.compare(at_a, std::string::npos, b, at_b, std::string::npos) == 0 ? 1 : 0;
}

int is_as_read(const channel_row &row) { return !row.csv_line.empty() && same_channel(row.line, row.csv_line); }

int is_blank_table(const channel_table &table) { return first_programmed(table, 1) == 0 ? 1 : 0; }

int first_programmed(const channel_table &table, int number) {
  for (int n = std::max(number, 1); n <= CHANNEL_COUNT; ++n)
    if (!table.is_blank(n)) return n;
  return 0;
}

int programmed_count(const channel_table &table, int first, int last) {
  int count = 0;
  for (int n = std::max(first, 1); n <= std::min(last, CHANNEL_COUNT); ++n)
    if (!table.is_blank(n)) ++count;
  return count;
}

channels_beyond beyond_capacity(const channel_table &table, int capacity) {
  channels_beyond over;
  over.capacity = std::max(capacity, 0);
  over.programmed = programmed_count(table, 1, CHANNEL_COUNT);
  for (int n = over.capacity + 1; n <= CHANNEL_COUNT; ++n) {
    if (table.is_blank(n)) continue;
    if (over.first == 0) over.first = n;
    over.last = n;
    ++over.count;
  }
  return over;
}

std::string beyond_capacity_note(const channels_beyond &over, const char *remedy) {
  if (over.count == 0) return "";
  char text[160];
  int at = over.count == 1 ? std::snprintf(text, sizeof text, "channel %d is", over.first)
                           : std::snprintf(text, sizeof text, "channels %d-%d are", over.first, over.last);
  at += std::snprintf(text + at, sizeof text - std::size_t(at), " beyond a %d-channel radio; ", over.capacity);
  // Closing the gaps moves them within reach only when there is room.
  if (over.programmed <= over.capacity)
    std::snprintf(text + at, sizeof text - std::size_t(at), "%s fits %s", remedy, over.count == 1 ? "it" : "them");
  else
    std::snprintf(text + at, sizeof text - std::size_t(at), "%d of the %d fit", over.capacity, over.programmed);
  return text;
}

std::string unfit_count_text(const channels_beyond &over) {
  return std::to_string(over.count) + (over.count == 1 ? " channel does not fit" : " channels do not fit");
}
