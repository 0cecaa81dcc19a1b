// The Edit commands: what they take from the table, what they put back, and
// the questions and messages on the way.
#include "radioprog/edit.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "radio/channel_file.h"
#include "radio/chirp.h"
#include "radio/table_ops.h"
#include "radioprog/document.h"
#include "radioprog/file.h"
#include "radioprog/questions.h"
#include "radioprog/undo.h"
#include "stdpanel/stdpanel.h"
#include "tuix/tuix.h"

int channel_anchor = 0;

namespace {

const char MODULE[] = "EDIT";
constexpr int CHECK_EDITED_TABLE = 301;
constexpr int QUESTION_ROW = 8;

const char INSERT_FILE_TITLE[] = "INSERT FILE";
const char MSG_NOTHING_TO_UNDO[] = "Nothing To Undo";
const char MSG_NOTHING_TO_REDO[] = "Nothing To Redo";
const char MSG_CLIPBOARD_EMPTY[] = "Clipboard Is Empty";
const char MSG_LAST_NOT_BLANK[] = "Channel 200 Is Not Blank";
const char MSG_NO_ROOM[] = "Channels Would Go Past Channel 200";
const char MSG_PASTE_TOO_LARGE[] = "Paste Too Large";

// What Cut and Copy took last, as the rows stood.
std::vector<channel_row> clipboard;

channel_range marked_range() {
  if (channel_anchor == 0) return {channel_select, channel_select};
  return {std::min(channel_anchor, channel_select), std::max(channel_anchor, channel_select)};
}

// A command that changed nothing leaves the table saved as it was.
void take_edited(const channel_table &table) {
  if (table == document_table()) return;
  take_table(table, MODULE, CHECK_EDITED_TABLE);
  is_saved = 0;
}

// The rows as channel-file lines for the terminal's clipboard, where other
// programs read UTF-8.
std::string clipboard_text(const std::vector<channel_row> &rows) {
  std::string text;
  for (const channel_row &row : rows) {
    for (char c : row.line) {
      char utf8[4];
      text.append(utf8, cp437_to_utf8(static_cast<unsigned char>(c), utf8));
    }
    text += '\n';
  }
  return text;
}

void copy_marked() {
  clipboard = copy_range(document_table(), marked_range());
  console_set_clipboard(clipboard_text(clipboard).c_str());
}

// Rows placed from the first marked channel on, after the question when
// they would overwrite programmed channels.
void place(const std::vector<channel_row> &rows) {
  if (rows.empty()) return;
  int at = marked_range().first;
  int count = static_cast<int>(rows.size());
  channel_table table = document_table();
  if (!place_rows(table, at, rows)) {
    error_panel(MSG_NO_ROOM);
    return;
  }
  int overwritten = overwritten_count(document_table(), at, count);
  if (overwritten > 0) {
    char question[80];
    std::snprintf(question, sizeof question, overwritten == 1 ? OVERWRITE_ONE_CHANNEL : OVERWRITE_CHANNELS,
                  overwritten);
    if (!confirmation_panel(QUESTION_ROW, question)) return;
  }
  take_edited(table);
  // The placed rows stay marked, with the last of them in view.
  channel_select = at + count - 1;
  channel_anchor = count > 1 ? at : 0;
}

// CSV lines the radio cannot hold are listed, and the rest is placed only
// when the user says so, as Open does.
void place_rows_of(const channel_rows &rows) {
  if (!rows.refused.empty()) {
    const char *question = rows.rows.empty() ? nullptr : CONFIRM_QUESTIONS[QUESTION_LOAD_REST];
    if (!refusal_panel(chirp_refusal_lines(rows.refused, true), question)) return;
  }
  if (!rows.message.empty()) {
    error_panel(rows.message.c_str());
    return;
  }
  place(rows.rows);
  show_dropped_columns(rows.dropped);
}

void change_table(void (*operation)(channel_table &)) {
  channel_table table = document_table();
  operation(table);
  take_edited(table);
}

void move_marked(int step) {
  channel_table table = document_table();
  if (!move_range(table, marked_range(), step)) return;
  take_edited(table);
  channel_select += step;
  if (channel_anchor != 0) channel_anchor += step;
}

channel_rows rows_of_file(const char *path) {
  table_input input = read_table_input(path);
  if (input.refusal == nullptr && input.csv) return rows_of_csv(input.text, path);
  channel_file_contents contents = read_channel_text(input);
  if (!contents.failures.empty()) return {{}, channel_file_message(contents.failures.front()), "", {}};
  return rows_of_table(contents.channels);
}

// Undo and Redo select the first channel they changed, so that it is in view.
void step_history(int (*step)(), const char *nothing) {
  channel_table before = document_table();
  if (!step()) {
    error_panel(nothing);
    return;
  }
  channel_anchor = 0;
  channel_table now = document_table();
  auto changed = std::mismatch(now.rows.begin(), now.rows.end(), before.rows.begin()).first;
  if (changed != now.rows.end()) channel_select = static_cast<int>(changed - now.rows.begin()) + 1;
}

}  // namespace

void edit_undo() { step_history(undo_step, MSG_NOTHING_TO_UNDO); }
void edit_redo() { step_history(redo_step, MSG_NOTHING_TO_REDO); }

void edit_cut() {
  copy_marked();
  channel_table table = document_table();
  blank_range(table, marked_range());
  take_edited(table);
  channel_anchor = 0;
}

void edit_copy() { copy_marked(); }

void edit_paste() {
  if (clipboard.empty()) {
    error_panel(MSG_CLIPBOARD_EMPTY);
    return;
  }
  place(clipboard);
}

void edit_insert() {
  channel_table table = document_table();
  int at = marked_range().first;
  if (!insert_blank(table, at)) {
    error_panel(MSG_LAST_NOT_BLANK);
    return;
  }
  take_edited(table);
  channel_select = at;
  channel_anchor = 0;
}

void edit_delete() {
  channel_range range = marked_range();
  channel_table table = document_table();
  delete_range(table, range);
  take_edited(table);
  channel_select = range.first;
  channel_anchor = 0;
}

void edit_move_up() { move_marked(-1); }
void edit_move_down() { move_marked(+1); }
void edit_sort() { change_table(sort_by_receive); }
void edit_compact() { change_table(compact); }

void edit_insert_file() {
  char file[FILE_PATH_SIZE];
  if (choose_file(INSERT_FILE_TITLE, file) == KEY_ESC) return;
  place_rows_of(rows_of_file(file));
}

void edit_paste_text() {
  if (click_paste_too_large()) {
    click_take_pasted_text();
    error_panel(MSG_PASTE_TOO_LARGE);
    return;
  }
  place_rows_of(rows_of_text(click_take_pasted_text()));
}

bool paste_goes_on(const std::string &text) {
  // No paste can place more rows than the table has (a CSV header besides).
  if (std::count(text.begin(), text.end(), '\n') > CHANNEL_COUNT + 1) return false;
  // A bad channel line refuses the whole paste, whatever follows it.
  return text_is_csv(text) || rows_of_text(text).message.empty();
}

void edit_reset() {
  channel_anchor = 0;
  clipboard.clear();
  undo_reset();
}
