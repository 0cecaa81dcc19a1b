// Channel files: their text format, reading one with every failure it
// holds, and writing one so that no failure loses the old file.
//
// A channel file is DOS text (CR LF line ends, code page 437, 0xB3 between
// the columns): nine header lines with the seven radio settings, then one
// line per programmed channel, in rising channel order.
#pragma once

#include <string>
#include <vector>

#include "radio/channel.h"
#include "radio/channel_table.h"
#include "radio/result.h"
#include "radio/settings.h"

// A failure of a channel file.
struct channel_file_result {
  int line;             // the line it names, or 0 when it concerns the file as a whole
  const char *message;  // with a line, a format with one %d for it
};

// A channel file as read: the table (blank where the file has no line),
// the settings of its header (start
// values where it has none) and its failures in file order. A failure in
// the header, a missing file or a failed read ends the reading; a refused
// channel line is noted and the next line read. The file loads only when
// it has no failure.
struct channel_file_contents {
  channel_table channels;
  radio_settings settings;
  std::vector<channel_file_result> failures;
};
channel_file_contents read_channel_file(const char *path);

// The most a channel file and a CHIRP CSV file may hold.
constexpr std::size_t CHANNEL_FILE_LIMIT = 64 * 1024;
constexpr std::size_t CSV_FILE_LIMIT = 16 * 1024 * 1024;
// A file a table is taken from, read once (a pipe gives its bytes only
// once) and never further than its kind may hold.
struct table_input {
  std::string text;
  bool csv = false;               // it holds CHIRP's header line
  bool read_failed = false;       // a read of the file failed after text
  const char *refusal = nullptr;  // why nothing is taken: no such file, a device, too large
  int error = 0;                  // the system's reason of a refusal or a failed read, where it has one
};
// The file at path; with pipes a pipe or FIFO too (radioctl's "<(...)").
table_input read_table_input(const char *path, bool pipes = false);
// A channel file's table from what read_table_input gave.
channel_file_contents read_channel_text(const table_input &input);
// The same of a whole text the caller read (standard input).
channel_file_contents read_channel_text(const std::string &text);
// A failure's message as the user is told it ("Bad DEC; Line 12"), at most
// 79 characters.
std::string channel_file_message(const channel_file_result &failure);

// One channel line of a file, as the reader takes it: its number must rise
// above previous (-1: any) and lie within the table. nullptr with number
// and the rebuilt line (the blank line for a blank one), or the message of
// the first rule it breaks (a format with one %d for the line; number is 0
// when the line has no good number).
const char *parse_channel_file_line(const char *text, int previous, int *number, char (&line)[CHANNEL_LINE_SIZE]);

// The file's text: the header from settings and every programmed line of
// table, each line ended by CR LF.
std::string channel_file_text(const channel_table &table, const radio_settings &settings);

// The save functions fail with the message to show; none of them shows
// anything.
//
// Writes path from table and settings, so that no failure loses the
// old file: a new file beside it is renamed over it (a symbolic link is
// written through to its target, the permission bits stay; a temporary
// file that a killed save left beside it goes). A name ending
// in ".csv" (any case) gets the channels in CHIRP's columns, each with its
// own CSV row's other columns, without the settings; csv_shift as
// chirp_export takes it.
radio_result save_channel_file(const char *path, const channel_table &table, const radio_settings &settings,
                               int csv_shift = 0);
// Any text saved as safely as a channel file, with the same messages.
radio_result save_text_file(const char *path, const std::string &text);
// A name ending in ".csv" (any case) is a CHIRP CSV file. Open knows such a
// file by its header line, whatever its name.
int is_csv_name(const char *path);

// Save As's check that path can be written before anything is: a missing
// file is created empty (its name goes into created, so that a failed save
// can take it away again), an existing one opened for writing and never
// emptied. It fails with "Cannot Open File For Output".
radio_result check_output_file(const char *path, std::string &created);
// The file a save of path writes: path itself, or where its symbolic links
// lead. It fails with "Cannot Open File For Output" when the links
// cannot be read or go round, "Link Not Followed In A Shared Directory:
// PATH" for a link the kernel would not follow either.
radio_result write_target(const char *path, std::string &target);
