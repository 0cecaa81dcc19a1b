// Channel files: their text format, the Open, Save and Save As commands and
// the current file name.
//
// A channel file is DOS text (CR LF line ends, code page 437, 0xB3 between
// the columns): nine header lines with the seven radio settings, then one
// line per programmed channel, in rising channel order.
#pragma once

#include <string>

#include "stdpanel/stdpanel.h"

// Names keep their case and may be as long as Linux allows.
extern char filename[FILE_PATH_SIZE];   // current channel file, also the main window's title
extern char filespec[FILE_SPEC_SIZE];   // pattern last used in the file selection panel
extern _history_data filename_history;  // names accepted by Open and Save As

void open_file(const char *file);  // null: ask with the file selection panel
void save_file();
void saveas_file();
// Redraws the main window's frame with what fits of filename, cut from the left.
void update_title();
// The terminal window's title: "radioprog - " and the file's base name.
void update_terminal_title();
// 1 when an entry of that name exists and is a directory (links followed).
int is_directory(const char *path);
// The names as at start-up, the history emptied (between tests).
void file_reset();

// ===== The file format (file_format.cpp) =====================================

// The settings of the file read last; they become the radio settings only
// once the whole file has been read without error. Every read starts them
// from the defaults.
extern int new_tot, new_write_protect, new_penalty, new_ch_step, new_bclo, new_monitor, new_sql;

// What went wrong with a channel file: the first failure only.
struct channel_file_result {
  int line;             // the line it names, or 0 when it concerns the file as a whole
  const char *message;  // null when all went well; with a line, a format with one %d for it
};

// The file's text as save_it writes it: the header from the settings and
// every programmed line of channel_list, each line ended by CR LF.
std::string channel_file_text();

// Writes filename from the settings and channel_list, so that no failure
// loses the old file: a new file beside it is renamed over it (a symbolic
// link is written through to its target; the permission bits stay). 1 with
// is_saved set; 0 with the message shown and is_saved unchanged.
int save_it();
// The same for any path.
int save_channel_file(const char *path);
// Any text saved as safely as a channel file, with the same messages.
int save_text_file(const char *path, const std::string &text);
// A name ending in ".csv" (any case) is a CHIRP CSV file: Save and Save As
// write the channels in CHIRP's columns there, without the settings. Open
// knows such a file by its header line, whatever its name.
int is_csv_name(const char *path);

// Save As's check that path can be written before anything is: a missing
// file is created empty (its name goes into created, so that a failed save
// can take it away again), an existing one opened for writing and never
// emptied. 1, or 0 with "Cannot Open File For Output" shown.
int check_output_file(const char *path, std::string &created);
// The file a save of path writes: path itself, or where its symbolic links
// lead. 1, or 0 with errno when the links cannot be read or go round.
int write_target(const char *path, std::string &target);

// A channel file open for reading.
struct channel_file_reader;
// The nine header lines into the new_ settings. 1, or 0 with the failure
// in result; the file stays open.
int parse_header(channel_file_reader *reader, channel_file_result *result);
// Reads a channel file into channel_list and the new_ settings. The table
// is blanked first, and again when a line is refused. Shows nothing.
channel_file_result read_channel_file(const char *path);
// Shows a failure in the error panel, through diagnostic_error when it
// names a line; a success shows nothing.
void show_channel_file_result(const channel_file_result &result);
// Makes the new_ settings the radio settings.
void take_new_settings();
void new_settings_from_defaults();

// Formats msg, which has one integer conversion, with value and shows it in
// the error panel; at most 79 characters are shown.
void diagnostic_error(const char *msg, int value);
