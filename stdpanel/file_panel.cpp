// FILE_PANEL: the file selection panel. It browses with a directory and a
// pattern of its own and never changes the process's current directory.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/cp437.h"
#include "platform/file.h"
#include "stdpanel/path_text.h"
#include "stdpanel/stdpanel.h"
#include "tuix/tuix.h"

using path_text::ALL_FILES;
using path_text::bounded;
using path_text::copy_into;
using path_text::fits;
using path_text::PARENT;
using path_text::PATH_TOO_LONG;
using path_text::shown;

namespace {
const char HELP_LINK[] = "FILE_PROMPT";

constexpr int DIALOG_Y = 2, DIALOG_X = 7, DIALOG_HEIGHT = 19, DIALOG_WIDTH = 64;
constexpr int FIELD_ROW = 1, LABEL_COLUMN = 1, FIELD_COLUMN = 7, FIELD_VIEW = 51;
constexpr int LISTS_ROW = 3, LISTS_HEIGHT = 14;
constexpr int FILES_COLUMN = 1, INFO_ROW = 17, INFO_COLUMN = 2;
constexpr int DIRS_COLUMN = 34, DIRS_WIDTH = 15;
constexpr int BUTTON_COLUMN = 51;
constexpr int FILE_ROWS = LISTS_HEIGHT - 2;
constexpr int VISIBLE_FILES = 2 * FILE_ROWS;
constexpr int TITLE_ROOM = FLIST_WIDTH - 2;

const char FILE_LABEL[] = "|F|ile:";
const char DIRS_TITLE[] = "|D|irectories";

enum : int {
  ITEM_FILE = 1,
  ITEM_FILES = 2,
  ITEM_DIRS = 3,
  ITEM_OK = 4,
  ITEM_CANCEL = 5,
  ITEM_HELP = 6,
  ITEM_EXTRA = 7
};

// The panel's critical keys; the tenth place is the extra button's key
// when there is one.
constexpr unsigned panel_keys[] = {
    KEY_ENTER,
    KEY_KEYPAD_ENTER,
    KEY_ESC,
    KEY_F1,
    KEY_TAB,
    KEY_SHIFT_TAB,
    KEY_ALT_F,
    KEY_ALT_D,
    KEY_CTRL_BACKSPACE,
    KEY_CTRL_BACKSPACE,
    0x1E01,
    0x3002,
    0x2E03,
    0x2EFF,
    0x2004,
    0x1205,
    0x2106,
    0x2207,
    0x2308,
    0x1709,
    0x240A,
    0x250B,
    0x260C,
    0x320D,
    0x310E,
    0x180F,
    0x1910,
    0x1011,
    0x1312,
    0x1F13,
    0x1414,
    0x1615,
    0x2F16,
    0x1117,
    0x2D18,
    0x1519,
    0x2C1A,
};
constexpr int PANEL_KEY_COUNT = sizeof panel_keys / sizeof panel_keys[0];
static_assert(PANEL_KEY_COUNT == 37);
constexpr int EXTRA_KEY_PLACE = 9;

// The buttons in item order from OK, with what a press on each stands for.
struct panel_button {
  const char *text;
  int row;
  unsigned key;
};
constexpr panel_button panel_buttons[] = {
    {"OK|<ENTER>|", 4, KEY_ENTER},
    {"Cancel|<ESC>|", 6, KEY_ESC},
    {"Help|<F1>|", 10, KEY_F1},
};
constexpr int EXTRA_BUTTON_ROW = 12;
constexpr int MAX_BUTTONS = 4;

constexpr unsigned previous_button_keys[] = {KEY_UP, KEY_GREY_UP, KEY_LEFT, KEY_GREY_LEFT};
constexpr unsigned next_button_keys[] = {KEY_DOWN, KEY_GREY_DOWN, KEY_RIGHT, KEY_GREY_RIGHT};

template <std::size_t N>
bool is_one_of(unsigned key, const unsigned (&keys)[N]) {
  return is_member(key, keys, static_cast<int>(N)) != 0;
}

// What lives for the whole call.
struct panel_call {
  const char *title;
  _history_data *history;
  unsigned extra_key;
  const char *extra_text;
  int last_item;
  char dir[FILE_PATH_SIZE];
  char pattern[FILE_SPEC_SIZE];
  char text[FILE_PATH_SIZE];  // the File field, as the PC shows names
  std::string given;          // the caller's path
  std::string accepted;       // the path the panel closes on
  int item;
  bool first_pass = true;
  bool take_first_file = false;
};

// What one build pass owns.
struct panel_pass {
  file_entries files{};
  file_entries dirs{};
  bool read = false;  // false: both lists are placeholders
  bool changed = false;
  bool chosen_too_long = false;  // the File field was left empty for a name that does not fit
  int file_start = 1, file_sel = 1, dir_start = 1, dir_sel = 1;
  long long free_kb = 0;
  std::string status, list_title;
  string_handle *field = nullptr;
  flist_handle *files_list = nullptr;
  list_handle *dirs_list = nullptr;
  button_handle *buttons[MAX_BUTTONS] = {};
  int button_count = 0;
};

enum class pass_end { close, enter_dir, parent, apply_text };

// The process's directory; the root when it has gone.
void start_dir(char *dir) {
  std::string d = file_current_dir(dir, FILE_PATH_SIZE - 1) ? dir : "/";
  if (d.empty() || d.back() != '/') d += '/';
  copy_into(dir, FILE_PATH_SIZE, d);
}

// The first pass selects the file the caller's text begins, shown on the
// last row when it lies below the first 24.
void select_named_file(const panel_call &c, panel_pass &p) {
  std::size_t slash = c.given.rfind('/');
  std::string name = slash == std::string::npos ? c.given : c.given.substr(slash + 1);
  int match = find_prefix(name.c_str(), p.files.names, p.files.count);
  p.file_sel = match != 0 ? match : 1;
  if (p.file_sel > VISIBLE_FILES) p.file_start = p.file_sel % 2 + p.file_sel - (VISIBLE_FILES - 1);
}

void take_selected_file(panel_call &c, panel_pass &p) {
  std::string text = c.dir;
  if (p.files.count > 0) text += p.files.names[p.file_sel - 1];
  p.chosen_too_long = !fits(text, FILE_PATH_SIZE);
  copy_into(c.text, FILE_PATH_SIZE, p.chosen_too_long ? std::string() : utf8_to_cp437_text(text));
}

// The name behind the File field's text. The field shows names as the PC
// does, which loses the characters it lacks: while it still shows the file
// chosen in the list or the caller's path, that name is meant; anything
// else was typed in code page 437.
std::string real_text(const panel_call &c, const panel_pass &p) {
  std::string text = c.text;
  if (p.read && p.files.count > 0) {
    std::string chosen = std::string(c.dir) + p.files.names[p.file_sel - 1];
    if (text == utf8_to_cp437_text(chosen)) return chosen;
  }
  if (text == utf8_to_cp437_text(c.given)) return c.given;
  return cp437_text_to_utf8(text);
}

std::string status_text(long long free_kb, int files) {
  char text[64];
  std::snprintf(text, sizeof text, "%lldK\xCD%d %s", free_kb, files, files == 1 ? "file" : "files");
  return text;
}

void read_lists(panel_call &c, panel_pass &p) {
  p.read = true;
  if (load_dir_list(c.dir, &p.dirs)) {
    load_file_list((std::string(c.dir) + c.pattern).c_str(), &p.files);
    p.free_kb = disk_free(c.dir) / 1024;
  }
  if (c.first_pass && p.files.count > 0) select_named_file(c, p);
  p.status = status_text(p.free_kb, p.files.count);
  if (c.take_first_file) take_selected_file(c, p);
}

void draw_pass(panel_call &c, panel_pass &p, const dialog_handle *d) {
  std::string full = shown(std::string(c.dir) + c.pattern);
  p.list_title = static_cast<int>(full.size()) <= TITLE_ROOM ? full : shown(c.pattern);
  put_dialog(d, FIELD_ROW, LABEL_COLUMN, FILE_LABEL);
  p.field = create_string(d, FIELD_ROW, FIELD_COLUMN, FIELD_VIEW, c.text, static_cast<int>(FILE_PATH_SIZE) - 1,
                          c.history, c.history != nullptr ? history_panel : nullptr);
  int files = p.read ? p.files.count : -1;
  int dirs = p.read ? p.dirs.count : -1;
  p.files_list =
      create_flist(d, LISTS_ROW, FILES_COLUMN, LISTS_HEIGHT, p.list_title.c_str(), p.status.c_str(), p.files.lines,
                   p.files.names, files, &p.file_start, &p.file_sel, INFO_ROW, INFO_COLUMN, c.dir, p.field);
  p.dirs_list = create_xlist(d, LISTS_ROW, DIRS_COLUMN, LISTS_HEIGHT, DIRS_WIDTH, DIRS_TITLE, p.dirs.lines, dirs,
                             &p.dir_start, &p.dir_sel, nullptr);
  for (const panel_button &b : panel_buttons)
    p.buttons[p.button_count++] = create_button(d, b.row, BUTTON_COLUMN, b.text);
  if (c.extra_key != 0)
    p.buttons[p.button_count++] =
        create_button(d, EXTRA_BUTTON_ROW, BUTTON_COLUMN, c.extra_text != nullptr ? c.extra_text : "");
}

void build_pass(panel_call &c, panel_pass &p, const dialog_handle *d) {
  if (immediate_dirs || c.take_first_file)
    read_lists(c, p);
  else
    p.changed = true;
  draw_pass(c, p, d);
  c.take_first_file = true;
  c.first_pass = false;
}

void end_pass(panel_pass &p) {
  for (int i = p.button_count - 1; i >= 0; --i) remove_button(p.buttons[i]);
  remove_xlist(p.dirs_list);
  remove_flist(p.files_list);
  remove_string(p.field);
  free_file_entries(&p.files);
  free_file_entries(&p.dirs);
}

button_handle *button_of(const panel_pass &p, int item) { return p.buttons[item - ITEM_OK]; }

unsigned button_key(const panel_call &c, int item) {
  return item == ITEM_EXTRA ? c.extra_key : panel_buttons[item - ITEM_OK].key;
}

// The focused widget's turn; 0 when the file list is asked to apply the
// text the user typed.
unsigned run_item(const panel_call &c, panel_pass &p) {
  switch (c.item) {
    case ITEM_FILE: {
      std::string before = c.text;
      unsigned key = dialog_string(p.field);
      if (before != c.text) {
        p.changed = true;
        p.chosen_too_long = false;
      }
      return key;
    }
    case ITEM_FILES: {
      if (p.changed) return 0;
      unsigned key = dialog_flist(p.files_list);
      if (p.files.count > 0)
        p.chosen_too_long = !fits(std::string(c.dir) + p.files.names[p.file_sel - 1], FILE_PATH_SIZE);
      return key;
    }
    case ITEM_DIRS: return dialog_xlist(p.dirs_list);
    default: {
      unsigned key = dialog_button(button_of(p, c.item));
      return key == KEY_SPACE ? button_key(c, c.item) : key;
    }
  }
}

// The name the panel closes on, unless it cannot be held whole.
bool accept(panel_call &c, const panel_pass &p) {
  std::string real = real_text(c, p);
  if (p.chosen_too_long || !fits(real, FILE_PATH_SIZE)) {
    error_panel(PATH_TOO_LONG);
    return false;
  }
  c.accepted = real;
  return true;
}

void press(const panel_pass &p, int item) { push_button(button_of(p, item)); }

void show_help(const panel_pass &p) {
  push_button(button_of(p, ITEM_HELP));
  ask_help(HELP_LINK);
  pull_button(button_of(p, ITEM_HELP));
}

// Runs the items until the pass ends; key is the one that ended it.
pass_end run_pass(panel_call &c, panel_pass &p, unsigned &key) {
  for (;;) {
    key = run_item(c, p);
    if (key == 0) return pass_end::apply_text;
    if (c.extra_key != 0 && key == c.extra_key) {
      if (accept(c, p)) return pass_end::close;
      continue;
    }
    if (key == KEY_ESC) {
      press(p, ITEM_CANCEL);
      return pass_end::close;
    }
    if (key == KEY_ENTER || key == KEY_KEYPAD_ENTER) {
      // A pattern typed is a filter for the list, never a name to create.
      if (c.item == ITEM_FILE && real_text(c, p).find_first_of("*?") != std::string::npos) {
        c.item = ITEM_FILES;
        return pass_end::apply_text;
      }
      if (c.item == ITEM_DIRS) {
        if (p.read && p.dirs.count > 0) return pass_end::enter_dir;
      } else if (accept(c, p)) {
        press(p, ITEM_OK);
        return pass_end::close;
      }
    } else if (key == KEY_TAB) {
      c.item = ring_step(c.item, c.last_item, 1);
    } else if (key == KEY_SHIFT_TAB) {
      c.item = ring_step(c.item, c.last_item, -1);
    } else if (key == KEY_ALT_F) {
      c.item = ITEM_FILE;
    } else if (key == KEY_ALT_D) {
      c.item = ITEM_DIRS;
    } else if (is_one_of(key, previous_button_keys)) {
      c.item = c.item <= ITEM_OK ? c.last_item : c.item - 1;
    } else if (is_one_of(key, next_button_keys)) {
      c.item = c.item < ITEM_OK || c.item >= c.last_item ? ITEM_OK : c.item + 1;
    } else if (key == KEY_CTRL_BACKSPACE) {
      return pass_end::parent;
    } else if (key == KEY_F1) {
      show_help(p);
    }
    // Ctrl plus a letter once chose a drive; with no drives it does
    // nothing, as any other key.
  }
}

// A failed change keeps directory and pattern; after typed text the user
// is put back in the File field to mend it.
void apply_end(pass_end end, panel_call &c, const panel_pass &p) {
  switch (end) {
    case pass_end::enter_dir: modify_path(c.dir, c.pattern, p.dirs.names[p.dir_sel - 1]); break;
    case pass_end::parent: modify_path(c.dir, c.pattern, PARENT); break;
    case pass_end::apply_text:
      if (!modify_path(c.dir, c.pattern, real_text(c, p).c_str())) c.item = ITEM_FILE;
      break;
    case pass_end::close: break;
  }
}
}  // namespace

unsigned file_panel(const char *title, int item, char *path, char *spec, _history_data *history, unsigned extra_key,
                    const char *extra_text) {
  // Without a screen there is no one to choose.
  if (screen == nullptr || console_active() == console_kind::none || path == nullptr) return KEY_ESC;

  panel_call c{};
  c.title = title != nullptr ? title : "";
  c.history = history;
  c.extra_key = extra_key;
  c.extra_text = extra_text;
  c.last_item = extra_key != 0 ? ITEM_EXTRA : ITEM_HELP;

  screen_element *working = show_working();
  start_dir(c.dir);
  copy_into(c.pattern, FILE_SPEC_SIZE, ALL_FILES);
  c.given = bounded(path, FILE_PATH_SIZE);
  copy_into(c.text, FILE_PATH_SIZE, utf8_to_cp437_text(c.given));
  if (!modify_path(c.dir, c.pattern, c.given.c_str())) {
    hide_working(working);
    return KEY_ESC;
  }
  if (item == ITEM_FILE) {
    std::string given = bounded(spec, FILE_SPEC_SIZE);
    if (!given.empty()) copy_into(c.pattern, FILE_SPEC_SIZE, given);
  } else {
    c.take_first_file = true;
  }
  c.item = std::clamp<int>(item, ITEM_FILE, c.last_item);

  unsigned keys[PANEL_KEY_COUNT];
  std::copy(std::begin(panel_keys), std::end(panel_keys), keys);
  if (extra_key != 0) keys[EXTRA_KEY_PLACE] = extra_key;
  dialog_handle *d = create_dialog(DIALOG_Y, DIALOG_X, DIALOG_HEIGHT, DIALOG_WIDTH, c.title, keys, PANEL_KEY_COUNT);
  my_setcursor(CURSOR_HIDDEN);

  unsigned key = KEY_ESC;
  for (;;) {
    panel_pass p;
    build_pass(c, p, d);
    hide_working(working);
    my_setcursor(insert_mode_cursor());
    pass_end end = run_pass(c, p, key);
    working = show_working();
    apply_end(end, c, p);
    end_pass(p);
    if (end == pass_end::close) break;
  }
  remove_dialog(d);
  if (key != KEY_ESC) {
    copy_into(path, FILE_PATH_SIZE, c.accepted);
    if (spec != nullptr) copy_into(spec, FILE_SPEC_SIZE, c.pattern);
    // The field's history shows and gives back what the field held.
    if (history != nullptr) add_history(history, c.text);
  }
  hide_working(working);
  return key;
}
