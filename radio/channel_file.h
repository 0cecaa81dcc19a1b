// Channel files: their text format, reading one with every failure it
// holds, and writing one so that no failure loses the old file.
//
// A channel file is DOS text (CR LF line ends, code page 437, 0xB3 between
// the columns): nine header lines with the seven radio settings, then one
// line per programmed channel, in rising channel order.
#pragma once

#include <string>
#include <vector>

#include "radio/settings.h"

// A failure of a channel file.
struct channel_file_result {
  int line;             // the line it names, or 0 when it concerns the file as a whole
  const char *message;  // with a line, a format with one %d for it
};

// A channel file as read: every line of the table (blank where the file
// has none, channel i+1 at index i), the settings of its header (start
// values where it has none) and its failures in file order. A failure in
// the header, a missing file or a failed read ends the reading; a refused
// channel line is noted and the next line read. The file loads only when
// it has no failure.
struct channel_file_contents {
  std::vector<std::string> channels;
  radio_settings settings;
  std::vector<channel_file_result> failures;
};
channel_file_contents read_channel_file(const char *path);
// A failure's message as the user is told it ("Bad DEC; Line 12"), at most
// 79 characters.
std::string channel_file_message(const channel_file_result &failure);

// The file's text: the header from settings and every programmed line of
// channel_list, each line ended by CR LF.
std::string channel_file_text(const radio_settings &settings);

// The save functions give "" when the file is written, else the message to
// show; none of them shows anything.
//
// Writes path from settings and channel_list, so that no failure loses the
// old file: a new file beside it is renamed over it (a symbolic link is
// written through to its target; the permission bits stay). A name ending
// in ".csv" (any case) gets the channels in CHIRP's columns, without the
// settings, and with kept the other columns of the CSV file they came from.
struct chirp_kept;
std::string save_channel_file(const char *path, const radio_settings &settings, const chirp_kept *kept = nullptr);
// Any text saved as safely as a channel file, with the same messages.
std::string save_text_file(const char *path, const std::string &text);
// A name ending in ".csv" (any case) is a CHIRP CSV file. Open knows such a
// file by its header line, whatever its name.
int is_csv_name(const char *path);

// Save As's check that path can be written before anything is: a missing
// file is created empty (its name goes into created, so that a failed save
// can take it away again), an existing one opened for writing and never
// emptied. "", or "Cannot Open File For Output".
std::string check_output_file(const char *path, std::string &created);
// The file a save of path writes: path itself, or where its symbolic links
// lead. 1, or 0 with errno when the links cannot be read or go round.
int write_target(const char *path, std::string &target);
