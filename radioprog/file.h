// Channel files: the Open, Save and Save As commands and the current name.
#pragma once

extern char filename[81];  // current channel file, also the main window's title
extern char filespec[10];  // pattern last used in the file selection panel

void open_file(const char *file);  // null: ask with the file selection panel
void save_file();
void saveas_file();
void update_title();
int is_directory(const char *path);

// ---- messages with a number (file_format.cpp) -------------------------------
// Formats msg, which has one integer conversion, with value and shows it in
// the error panel; at most 79 characters are shown.
void diagnostic_error(const char *msg, int value);
