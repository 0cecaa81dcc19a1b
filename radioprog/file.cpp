// The File commands: Open, Save and Save As, and the current file name.
#include "radioprog/file.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/cp437.h"
#include "platform/file.h"
#include "radio/chirp.h"
#include "radioprog/document.h"
#include "radioprog/eeprom.h"
#include "radioprog/main.h"
#include "radioprog/menu.h"
#include "radioprog/questions.h"
#include "stdpanel/stdpanel.h"
#include "tuix/tuix.h"

char filename[FILE_PATH_SIZE] = "UNTITLED";
char filespec[FILE_SPEC_SIZE] = "*.*";
_history_data filename_history = {};
int csv_shift = 0;

namespace {

const char INITIAL_FILENAME[] = "UNTITLED";
const char INITIAL_FILESPEC[] = "*.*";
const char OPEN_TITLE[] = "OPEN FILE";
const char SAVE_AS_TITLE[] = "SAVE FILE AS";
const char MSG_NAME_TOO_LONG[] = "File Name Too Long";
const std::string MSG_DROPPED = "Not In The Radio, Kept For CSV: ";
const std::string MSG_SHIFTED = "Location 0 On Channel 1";
const char FILE_MODULE[] = "FILE";
constexpr int CHECK_LOADED_LINE = 201;
constexpr int CHECK_CSV_LINE = 202;
constexpr int QUESTION_ROW = 8;

// The main window: its frame, and the room its title has between the corners.
constexpr int WINDOW_Y = 1, WINDOW_X = 1, WINDOW_HEIGHT = 12, WINDOW_WIDTH = 50;
constexpr int TITLE_ROOM = WINDOW_WIDTH - 2;
const char CUT_MARK[] = "...";

template <std::size_t N>
bool copy_text(char (&to)[N], const char *from) {
  return std::snprintf(to, N, "%s", from) < static_cast<int>(N);
}

// The names a command works on until it succeeds.
struct names {
  char file[FILE_PATH_SIZE];
  char spec[FILE_SPEC_SIZE];
};

names current_names() {
  names n;
  copy_text(n.file, filename);
  copy_text(n.spec, filespec);
  return n;
}

void take_names(const names &n) {
  copy_text(filename, n.file);
  copy_text(filespec, n.spec);
  update_title();
}

// The panel refuses to open on a directory that is not there; when the
// current file's directory has gone since, the panel starts from the
// current directory with the name alone, or the user could never reach a
// file again.
void drop_vanished_directory(char (&file)[FILE_PATH_SIZE]) {
  char *slash = std::strrchr(file, '/');
  if (slash == nullptr || slash == file) return;
  std::string dir(file, static_cast<std::size_t>(slash - file));
  if (file_is_dir(dir.c_str())) return;
  std::memmove(file, slash + 1, std::strlen(slash + 1) + 1);
}

// The panel with the help line of the fields below it; its closing key.
unsigned ask_name(const char *title, names &n) {
  screen_element *row = push_status_line(FIELD_HELP_LINE);
  drop_vanished_directory(n.file);
  unsigned key = file_panel(title, 1, n.file, n.spec, &filename_history, 0, nullptr);
  pop_status_line(row);
  return key;
}

bool exists_as_file(const char *path) {
  file_info info{};
  return file_stat(path, &info) == 0 && !info.is_directory;
}

// What the title shows of name: the whole of it, or its end after the mark.
std::string shown_title(const char *name) {
  std::string shown = utf8_to_cp437_text(name);
  if (shown.size() > static_cast<std::size_t>(TITLE_ROOM))
    shown = CUT_MARK + shown.substr(shown.size() - (TITLE_ROOM - (sizeof CUT_MARK - 1)));
  return shown;
}

// A table that did not load is no file's: no Save may write it over the
// file that was open.
void untitled() {
  new_channel_list();
  csv_shift = 0;
  copy_text(filename, INITIAL_FILENAME);
  update_title();
}

// A file may hold channels the radio has no room for: said when it is
// opened, not only when a Write refuses it.
std::string capacity_note() {
  std::string note = beyond_capacity_note(beyond_capacity(document_table(), known_capacity()), "Compact");
  if (!note.empty()) note[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(note[0])));
  return note;
}

void show_capacity_note() {
  std::string note = capacity_note();
  if (!note.empty()) show_note(note);
}

// The status line's room after its leading space.
constexpr std::size_t NOTE_ROOM = 79;

// What Open says of a CSV file it took, on the status line: what a Write
// would refuse first, then each further note that still fits whole.
void note_csv(const chirp_import_result &r) {
  std::string note;
  std::string pieces[] = {capacity_note(), r.shift != 0 ? MSG_SHIFTED : "",
                          r.dropped.empty() ? "" : MSG_DROPPED + r.dropped};
  for (const std::string &piece : pieces) {
    if (piece.empty()) continue;
    std::string longer = note.empty() ? piece : note + "; " + piece;
    if (note.empty() || longer.size() <= NOTE_ROOM) note = longer;
  }
  if (!note.empty()) show_note(note);
}

// A CHIRP CSV file gives the channels alone: the settings stay as they are.
// Lines the radio cannot hold are listed, and the rest loads only when the
// user says so.
void open_csv(const names &n, const std::string &text) {
  chirp_import_result r = chirp_import(text, n.file, 1);
  if (!r.refused.empty()) {
    const char *question = r.filled > 0 ? CONFIRM_QUESTIONS[QUESTION_LOAD_REST] : nullptr;
    if (!refusal_panel(chirp_refusal_lines(r.refused, true), question)) {
      untitled();
      return;
    }
  }
  new_channel_list();
  take_table(r.channels, FILE_MODULE, CHECK_CSV_LINE);
  csv_shift = r.shift;
  take_names(n);
  note_csv(r);
}

// A channel file has no room for what CSV rows brought (names, comments,
// power ...): every save to one that would leave them behind asks, as
// Save as asks before a CSV file leaves the settings behind.
bool names_may_stay_behind(const char *file) {
  if (is_csv_name(file) || !chirp_holds_columns(document_table())) return true;
  return confirmation_panel(QUESTION_ROW, CONFIRM_QUESTIONS[QUESTION_NO_NAMES]) != 0;
}

}  // namespace

void show_dropped_columns(const std::string &dropped) {
  if (!dropped.empty()) show_note(MSG_DROPPED + dropped);
}

unsigned choose_file(const char *title, char (&file)[FILE_PATH_SIZE]) {
  names n = current_names();
  unsigned key = ask_name(title, n);
  copy_text(file, n.file);
  return key;
}

int save_it() {
  radio_result saved = save_channel_file(filename, document_table(), current_settings, csv_shift);
  if (!saved.ok()) {
    error_panel(saved.message.c_str());
    return 0;
  }
  is_saved = 1;
  return 1;
}

void show_channel_file_result(const channel_file_result &result) {
  if (result.message != nullptr) error_panel(channel_file_message(result).c_str());
}

void new_file() {
  if (are_you_sure_dialog()) untitled();
}

void open_file(const char *file) {
  if (!are_you_sure_dialog()) return;
  names n = current_names();
  unsigned key = KEY_ENTER;
  if (file == nullptr) {
    key = ask_name(OPEN_TITLE, n);
  } else if (!copy_text(n.file, file)) {
    error_panel(MSG_NAME_TOO_LONG);
    return;
  }
  if (key == KEY_ESC) return;
  table_input input = read_table_input(n.file);
  if (input.refusal == nullptr && input.csv) {
    open_csv(n, input.text);
    return;
  }
  // A file that cannot be loaded leaves a blank table, as the reading of
  // it began with one.
  channel_file_contents contents = read_channel_text(input);
  if (!contents.failures.empty()) {
    untitled();
    show_channel_file_result(contents.failures.front());
    return;
  }
  new_channel_list();
  csv_shift = 0;
  take_table(contents.channels, FILE_MODULE, CHECK_LOADED_LINE);
  take_names(n);
  current_settings = contents.settings;
  update_status();
  show_capacity_note();
}

void save_file() {
  if (!names_may_stay_behind(filename)) return;
  if (exists_as_file(filename) && !confirmation_panel(QUESTION_ROW, CONFIRM_QUESTIONS[QUESTION_OVERWRITE])) return;
  save_it();
}

void saveas_file() {
  names n = current_names();
  if (ask_name(SAVE_AS_TITLE, n) == KEY_ESC) return;
  if (is_csv_name(n.file) && !confirmation_panel(QUESTION_ROW, CONFIRM_QUESTIONS[QUESTION_CSV])) return;
  if (!names_may_stay_behind(n.file)) return;
  if (exists_as_file(n.file) && !confirmation_panel(QUESTION_ROW, CONFIRM_QUESTIONS[QUESTION_OVERWRITE])) return;
  std::string created;
  radio_result saved = check_output_file(n.file, created);
  if (saved.ok()) saved = save_channel_file(n.file, document_table(), current_settings, csv_shift);
  if (!saved.ok()) {
    // What this command made for the save goes again with it.
    if (!created.empty()) file_remove(created.c_str());
    error_panel(saved.message.c_str());
    return;
  }
  is_saved = 1;
  take_names(n);
}

void update_terminal_title() {
  const char *slash = std::strrchr(filename, '/');
  std::string title = std::string("radioprog - ") + (slash != nullptr ? slash + 1 : filename);
  console_set_title(title.c_str());
}

void update_title() {
  update_terminal_title();
  put_box(WINDOW_Y, WINDOW_X, WINDOW_HEIGHT, WINDOW_WIDTH, FRAME_DIALOG, color_data.menu_border_color);
  // Put cell by cell: a name is no markup, whatever characters it holds.
  std::string shown = shown_title(filename);
  int x = WINDOW_X + (WINDOW_WIDTH - static_cast<int>(shown.size())) / 2;
  for (char c : shown) put_char(WINDOW_Y, x++, static_cast<unsigned char>(c), color_data.menu_text_color);
}

int is_directory(const char *path) { return file_is_dir(path); }

void file_reset() {
  copy_text(filename, INITIAL_FILENAME);
  copy_text(filespec, INITIAL_FILESPEC);
  free_history(&filename_history);
  csv_shift = 0;
}
