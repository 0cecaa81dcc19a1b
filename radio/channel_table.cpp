#include "radio/channel_table.h"

#include <algorithm>
#include <cstdio>

channel_row blank_row(int number) {
  char line[CHANNEL_LINE_SIZE];
  make_blank_channel(line, number);
  return {line};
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
  rows[std::size_t(number - 1)].line = line;
}

int is_blank_table(const channel_table &table) { return first_programmed(table, 1) == 0 ? 1 : 0; }

int first_programmed(const channel_table &table, int number) {
  for (int n = std::max(number, 1); n <= CHANNEL_COUNT; ++n)
    if (!table.is_blank(n)) return n;
  return 0;
}
