// Editing many channels at once: cutting, inserting, deleting, moving,
// sorting and placing rows taken from elsewhere.
//
// Values in, values out: every operation gives back a table in which each
// row carries the number of its place again. Nothing here shows anything;
// the editor takes the result over.
#pragma once

#include <string>
#include <vector>

#include "radio/channel_table.h"
#include "radio/chirp.h"

// Channels first..last, 1-based and inclusive.
struct channel_range {
  int first = 1, last = 1;
  int count() const { return last - first + 1; }
  bool operator==(const channel_range &) const = default;
};

// The line with number written in its number columns, and the row with
// its line so.
std::string renumbered(const std::string &line, int number);
channel_row renumbered(const channel_row &row, int number);

// The rows of range, in order, as they stand (their own numbers).
std::vector<channel_row> copy_range(const channel_table &table, channel_range range);
// The channels of range blank; the others stay where they are.
void blank_range(channel_table &table, channel_range range);
// A blank channel at number, the following ones moved down one; false,
// with the table untouched, when channel 200 is not blank.
bool insert_blank(channel_table &table, int number);
// The channels of range removed, the following ones moved up, blank
// channels at the end.
void delete_range(channel_table &table, channel_range range);
// The channels of range one place up (step -1) or down (+1), the channel
// passed over taking the other end; false at the top or bottom.
bool move_range(channel_table &table, channel_range range, int step);
// Programmed channels by receive frequency, equal ones in their old order,
// blank channels last.
void sort_by_receive(channel_table &table);
// The programmed channels in their order, the gaps closed.
void compact(channel_table &table);
// Programmed channels that placing count rows from number would replace.
int overwritten_count(const channel_table &table, int number, int count);
// rows placed from number on, overwriting; false, with the table
// untouched, when they would run past channel 200.
bool place_rows(channel_table &table, int number, const std::vector<channel_row> &rows);

// Rows to be placed, read from a file or from pasted text, or what
// refused them.
struct channel_rows {
  std::vector<channel_row> rows;
  std::string message;  // the first refusal as the user is told it; "" when none
  std::string dropped;  // CSV columns the radio has no room for ("Name, Comment"); "" for none
  // CSV lines the radio cannot hold, numbered as the text has them; rows
  // holds the others, which the user may take or leave.
  std::vector<chirp_refusal> refused;
};
// Pasted text: channel-file lines, each checked as a file's line is (blank
// lines of the text are passed over, blank channel lines are rows too), or
// CHIRP CSV rows with or without the header, in the order of their
// Locations, with the refused ones apart. A text with no row is refused.
channel_rows rows_of_text(const std::string &text);
// Whether rows_of_text takes text as CHIRP CSV rows (else channel lines).
bool text_is_csv(const std::string &text);
// The programmed channels of a table read from a file, in channel order.
channel_rows rows_of_table(const channel_table &table);
// CHIRP CSV text; file names the text.
channel_rows rows_of_csv(const std::string &text, const char *file);
