// The Edit menu: Undo and Redo, the clipboard, and the commands over many
// channels at once. Each works on the marked range of the main list, or on
// the selected channel when nothing is marked.
#pragma once

#include <string>

// The other end of the range marked in the main list (Shift-Up,
// Shift-Down) from channel_select; 0 when nothing is marked.
extern int channel_anchor;

void edit_undo();
void edit_redo();
void edit_cut();
void edit_copy();
void edit_paste();
void edit_insert();
void edit_delete();
void edit_move_up();
void edit_move_down();
void edit_sort();
void edit_compact();
void edit_insert_file();
// The text of a whole paste into the main list, placed as Paste places rows.
void edit_paste_text();
// The line check of a paste into the list (click_check_paste_lines): false
// once the paste cannot be placed, so that the rest of it is not read.
bool paste_goes_on(const std::string &text);

// No mark, an empty clipboard, no history (between tests).
void edit_reset();
