// The channel table as a value: the 200 channels, each a row, as a Read
// gives them, a Write sends them, a file holds them and the table
// operations rearrange them. Whoever keeps a table (the editor's document,
// a command of radioctl) holds one of these; nothing in the radio layer
// keeps one.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "radio/channel.h"

// A field of the CSV row a channel was read from.
struct csv_field {
  std::string column;  // CHIRP's name of it, or the file's for a column CHIRP does not know
  std::string value;   // as the file had it
  bool operator==(const csv_field &) const = default;
};

// One channel of a table: what moves, copies and undoes with the channel.
// A channel read from a CSV file keeps its row there, so that a CSV file
// written from the table gives each channel its own names and comments
// back wherever the channel has gone since.
struct channel_row {
  std::string line;  // its channel line (channel.h), numbered by its place
  // The fields of its CSV row but the Location; none for a blank channel.
  // Shared by the copies of the row, as the editor keeps a whole table for
  // every step Undo can take.
  std::shared_ptr<const std::vector<csv_field>> csv{};
  std::string csv_line{};  // the line that row made; "" without a row
  // Its CSV row's fields, none when it has no row.
  const std::vector<csv_field> &csv_fields() const;
  bool operator==(const channel_row &other) const;
};

// 1 when the two lines hold the same frequencies and tones, whatever
// their numbers.
int same_channel(const std::string &a, const std::string &b);
// 1 while the row's line is still the one its CSV row made.
int is_as_read(const channel_row &row);

// The blank row of channel number.
channel_row blank_row(int number);

struct channel_table {
  std::array<channel_row, CHANNEL_COUNT> rows = blank_rows();  // channel n at index n - 1

  // Channel number's line (1..CHANNEL_COUNT).
  const std::string &line(int number) const { return rows[std::size_t(number - 1)].line; }
  bool is_blank(int number) const { return is_blank_channel(line(number).c_str()) != 0; }
  // The line of channel number, cut to the longest a line may be, as a
  // channel line always is. A channel blanked so loses its CSV row.
  void set_line(int number, const char *text);
  bool operator==(const channel_table &) const = default;

  static std::array<channel_row, CHANNEL_COUNT> blank_rows();
};

// 1 when every channel is blank.
int is_blank_table(const channel_table &table);
// The first programmed channel from number on, 0 when none is.
int first_programmed(const channel_table &table, int number);
// Programmed channels first..last (inclusive).
int programmed_count(const channel_table &table, int first, int last);

// The programmed channels of a table that a radio of capacity channels has
// no room for; count 0 when all fit.
struct channels_beyond {
  int first = 0, last = 0;  // the lowest and highest of them
  int count = 0;
  int capacity = 0;
  int programmed = 0;  // in the whole table
};
channels_beyond beyond_capacity(const channel_table &table, int capacity);
// "channels 101-157 are beyond a 100-channel radio; REMEDY fits them" (the
// remedy the front end offers), or "...; 100 of the 157 fit" when no
// remedy could fit them all; "" when all fit.
std::string beyond_capacity_note(const channels_beyond &over, const char *remedy);
// "57 channels do not fit", "1 channel does not fit".
std::string unfit_count_text(const channels_beyond &over);
