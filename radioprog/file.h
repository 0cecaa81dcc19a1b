// The File commands: Open, Save and Save As, and the current file name.
#pragma once

#include <string>
#include <vector>

#include "radio/channel_file.h"
#include "radio/chirp.h"
#include "stdpanel/stdpanel.h"

// Names keep their case and may be as long as Linux allows.
extern char filename[FILE_PATH_SIZE];   // current channel file, also the main window's title
extern char filespec[FILE_SPEC_SIZE];   // pattern last used in the file selection panel
extern _history_data filename_history;  // names accepted by Open and Save As
// 1 while the table is a CSV file's that counts its Locations from 0: a
// save as CSV counts from 0 again.
extern int csv_shift;

// New: a blank table, UNTITLED, once the user may give up the old one.
void new_file();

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

// Saves the table and the settings in use under filename. 1 with is_saved
// set; 0 with the message shown and is_saved unchanged.
int save_it();
// A channel file's failure in the error panel.
void show_channel_file_result(const channel_file_result &result);
// The note on the CSV columns the radio had no room for; nothing for "".
void show_dropped_columns(const std::string &dropped);
// The file selection panel under title, from the current file as Open
// starts: the key that closed it, the chosen name in file.
unsigned choose_file(const char *title, char (&file)[FILE_PATH_SIZE]);

// The reasons why lines cannot be held, in a list to scroll, with question
// (Yes and No; 1 for Yes) or, when null, with OK alone (0).
int refusal_panel(const std::vector<std::string> &reasons, const char *question);
// The same panel under title: lines to scroll with text below them and OK;
// or lines to choose from, the list first: the line (from 1) chosen with
// Enter, 0 after Esc.
void list_panel(const char *title, const std::vector<std::string> &lines, const char *text);
int choice_panel(const char *title, const std::vector<std::string> &lines, const char *text);
