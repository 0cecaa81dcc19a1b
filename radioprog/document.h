// The editor's document: the channel table being edited, its lines as the
// main list shows them, where that list stands, and whether the table is
// saved. The commands take the table out as a value, work on it, and put
// it back.
#pragma once

#include <vector>

#include "radio/channel_table.h"

extern char *channel_list[CHANNEL_COUNT];  // line of channel i+1, a 47-byte heap block
extern int channel_start;                  // first channel shown in the main list (1-based)
extern int channel_select;                 // channel selected in the main list (1-based)
extern int is_saved;                       // 1 while the table has no unsaved changes

// Makes all 200 lines blank and sets is_saved to 1.
void new_channel_list();
// 1 when all 200 lines are blank.
int is_blank_channel_list();
// Replaces the line of channel number (1..200): frees the old block and
// stores a fresh 47-byte copy of line. A failed allocation ends in the
// library's assertion with module and check. 0 for a number off the table.
int store_channel_line(int number, const char *line, const char *module, int check);

// The document's table as a value; a line not made yet counts as blank.
channel_table document_table();
// table as the document's, each line into channel_list as
// store_channel_line stores one; is_saved is left to the caller.
void take_table(const channel_table &table, const char *module, int check);

// No lines at all, as before the program makes them, and the list as at
// start-up (between tests).
void document_reset();
