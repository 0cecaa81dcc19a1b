// The menu bar, the four command menus and the dispatcher of their commands.
#include "radioprog/menu.h"
#include "radio/channel.h"
#include "radioprog/edit.h"
#include "radioprog/eeprom.h"
#include "radioprog/file.h"
#include "radioprog/main.h"
#include "tuix/tuix.h"

namespace {

constexpr int TITLE_COUNT = 5;
constexpr int MENU_ROW = 0;

// The titles of the bar; key1 chooses a title in bar mode. The value is the
// item of menu_system that opens it: Edit came last, and File, Radio,
// Options and Help kept theirs.
constexpr menu_handle BAR_TITLES[TITLE_COUNT] = {
    {MENU_ROW, 2, "|F|ile", nullptr, KEY_ALT_F, 0, MENU_FILE, "File management commands."},
    {MENU_ROW, 8, "|E|dit", nullptr, KEY_ALT_E, 0, MENU_EDIT, "Channel editing commands."},
    {MENU_ROW, 14, "|R|adio", nullptr, KEY_ALT_R, 0, MENU_RADIO, "Radio interface commands."},
    {MENU_ROW, 21, "|O|ptions", nullptr, KEY_ALT_O, 0, MENU_OPTIONS, "Set defaults for the EEP software package."},
    {MENU_ROW, 30, "|H|elp", nullptr, KEY_ALT_H, 0, MENU_HELP, "Access online help."},
};

// The command values the items return.
enum : int {
  CMD_NEW = 10,
  CMD_OPEN,
  CMD_SAVE,
  CMD_SAVE_AS,
  CMD_EXIT,
  CMD_READ = 20,
  CMD_WRITE,
  CMD_INFORMATION,
  CMD_PRINTER_PORT = 30,
  CMD_TOT,
  CMD_PROTECT,
  CMD_PENALTY,
  CMD_CH_STEP,
  CMD_BCLO,
  CMD_MONITOR,
  CMD_SQL,
  CMD_HELP_ON_HELP = 40,
  CMD_CONTENTS,
  CMD_INDEX,
  CMD_UNDO = 50,
  CMD_REDO,
  CMD_CUT,
  CMD_COPY,
  CMD_PASTE,
  CMD_INSERT,
  CMD_DELETE,
  CMD_MOVE_UP,
  CMD_MOVE_DOWN,
  CMD_SORT,
  CMD_COMPACT,
  CMD_INSERT_FILE,
};

constexpr menu_handle FILE_ITEMS[] = {
    {2, 2, "|N|ew", "", KEY_ALT_N, 0, CMD_NEW, "Create a new channel table."},
    {3, 2, "|O|pen...", "<F3>", KEY_ALT_O, KEY_F3, CMD_OPEN, "Locate and open a channel table."},
    {4, 2, "|S|ave", "<F2>", KEY_ALT_S, KEY_F2, CMD_SAVE, "Save the current channel table."},
    {5, 2, "Save |a|s...", "", KEY_ALT_A, 0, CMD_SAVE_AS, "Save the current channel table under a new name."},
    {6, 2, "", "", 0, 0, 0, ""},
    {7, 2, "E|x|it", "<ALT-X>", KEY_ALT_X, KEY_ALT_X, CMD_EXIT, "Exit the EEP software package and return to DOS."},
};

constexpr menu_handle EDIT_ITEMS[] = {
    {2, 8, "|U|ndo", "<ALT-BKSP>", KEY_ALT_U, KEY_ALT_BACKSPACE, CMD_UNDO,
     "Undo the last change of the channel table."},
    {3, 8, "|R|edo", "<CTRL-Y>", KEY_ALT_R, KEY_CTRL_Y, CMD_REDO, "Make the change undone last again."},
    {4, 8, "", "", 0, 0, 0, ""},
    {5, 8, "Cu|t|", "<SHIFT-DEL>", KEY_ALT_T, KEY_SHIFT_DEL, CMD_CUT,
     "Put the marked channels on the clipboard and blank them."},
    {6, 8, "|C|opy", "<CTRL-INS>", KEY_ALT_C, KEY_CTRL_INS, CMD_COPY, "Put the marked channels on the clipboard."},
    {7, 8, "|P|aste", "<SHIFT-INS>", KEY_ALT_P, KEY_SHIFT_INS, CMD_PASTE,
     "Place the clipboard's channels from the selected channel on."},
    {8, 8, "", "", 0, 0, 0, ""},
    {9, 8, "|I|nsert", "<INS>", KEY_ALT_I, KEY_INS, CMD_INSERT,
     "Insert a blank channel, moving the following ones down."},
    {10, 8, "|D|elete", "<CTRL-DEL>", KEY_ALT_D, KEY_CTRL_DEL, CMD_DELETE,
     "Delete the marked channels, moving the following ones up."},
    {11, 8, "|M|ove Up", "<CTRL-UP>", KEY_ALT_M, KEY_CTRL_UP, CMD_MOVE_UP, "Move the marked channels up one place."},
    {12, 8, "Move Do|w|n", "<CTRL-DOWN>", KEY_ALT_W, KEY_CTRL_DOWN, CMD_MOVE_DOWN,
     "Move the marked channels down one place."},
    {13, 8, "", "", 0, 0, 0, ""},
    {14, 8, "|S|ort by Receive Frequency", "", KEY_ALT_S, 0, CMD_SORT,
     "Sort the channels by receive frequency, blank channels last."},
    {15, 8, "Comp|a|ct", "", KEY_ALT_A, 0, CMD_COMPACT, "Close the gaps of blank channels."},
    {16, 8, "", "", 0, 0, 0, ""},
    {17, 8, "Insert |F|ile...", "", KEY_ALT_F, 0, CMD_INSERT_FILE,
     "Place the channels of a file from the selected channel on."},
};

constexpr menu_handle RADIO_ITEMS[] = {
    {2, 14, "|R|ead", "", KEY_ALT_R, 0, CMD_READ, "Read all channels from the radio into the channel table."},
    {3, 14, "|W|rite", "", KEY_ALT_W, 0, CMD_WRITE, "Write all channels from the channel table to the radio."},
    {4, 14, "", "", 0, 0, 0, ""},
    {5, 14, "|I|nformation", "", KEY_ALT_I, 0, CMD_INFORMATION, "Display number of channels in the radio."},
};

constexpr menu_handle OPTIONS_ITEMS[] = {
    {2, 21, "|P|rinter Port...", "", KEY_ALT_P, 0, CMD_PRINTER_PORT,
     "Specify the printer port that the MZT-4 is connected to."},
    {3, 21, "|T|OT...", "", KEY_ALT_T, 0, CMD_TOT, "Specify Time Out Timer for the radio."},
    {4, 21, "P|r|otect...", "", KEY_ALT_R, 0, CMD_PROTECT, "Specify whether protection should be enabled or disabled."},
    {5, 21, "P|e|nalty...", "", KEY_ALT_E, 0, CMD_PENALTY, "Specify Penalty Time after Time Out."},
    {6, 21, "Channel |S|tep...", "", KEY_ALT_S, 0, CMD_CH_STEP, "Specify the step of send or receive frequency."},
    {7, 21, "|B|CLO...", "", KEY_ALT_B, 0, CMD_BCLO, "Specify the Busy Channel Lock Out in sending."},
    {8, 21, "|M|onitor...", "", KEY_ALT_M, 0, CMD_MONITOR, "Specify whether monitor key should be effected or not."},
    {9, 21, "S|q|l...", "", KEY_ALT_Q, 0, CMD_SQL, "Specify whether squelch key should be effected or not."},
};

constexpr menu_handle HELP_ITEMS[] = {
    {2, 30, "|H|elp on Help", "", KEY_ALT_H, 0, CMD_HELP_ON_HELP, "Explain the online help system."},
    {3, 30, "|T|able of Contents", "", KEY_ALT_T, 0, CMD_CONTENTS, "Show the table of contents for the online help."},
    {4, 30, "|I|ndex", "", KEY_ALT_I, 0, CMD_INDEX, "Show the index for the online help."},
};

struct pull_down {
  int y, x, height, width;
  const menu_handle *items;
  int count;
  const char *help_prefix;
};

template <int N>
constexpr pull_down menu_of(int y, int x, int height, int width, const menu_handle (&items)[N], const char *prefix) {
  return {y, x, height, width, items, N, prefix};
}

constexpr pull_down FILE_MENU = menu_of(1, 0, 8, 12, FILE_ITEMS, "FILE_MENU");
constexpr pull_down EDIT_MENU = menu_of(1, 6, 18, 27, EDIT_ITEMS, "EDIT_MENU");
constexpr pull_down RADIO_MENU = menu_of(1, 12, 6, 11, RADIO_ITEMS, "RADIO_MENU");
constexpr pull_down OPTIONS_MENU = menu_of(1, 19, 10, 15, OPTIONS_ITEMS, "OPTION_MENU");
constexpr pull_down HELP_MENU = menu_of(1, 28, 5, 17, HELP_ITEMS, "HELP_MENU");

int run_pull_down(const pull_down &m) {
  window_handle *win = create_menu(m.y, m.x, m.height, m.width, m.items, m.count);
  int result = dialog_selector(m.items, m.count, m.width, m.help_prefix);
  remove_window(win);
  return result;
}

// The pull-down under each title, in bar order.
int (*const PULL_DOWNS[TITLE_COUNT])() = {dialog_file_menu, dialog_edit_menu, dialog_radio_menu, dialog_options_menu,
                                          dialog_help_menu};

// Titles are counted from 0 here, from 1 in the ring.
int previous_title(int title) { return ring_step(title + 1, TITLE_COUNT, -1) - 1; }
int next_title(int title) { return ring_step(title + 1, TITLE_COUNT, +1) - 1; }

void highlight_title(int title) {
  const menu_handle &t = BAR_TITLES[title];
  select_menu_item(t.y, t.x, text_length(t.text));
}

void unhighlight_title(int title) {
  const menu_handle &t = BAR_TITLES[title];
  put_menu_item(t.y, t.x, text_length(t.text), t.text, nullptr);
}

// What a key does on the bar.
enum class bar_move { none, close, open, help, left, right };
struct bar_key {
  unsigned key;
  bar_move move;
};
constexpr bar_key BAR_KEYS[] = {
    {KEY_ESC, bar_move::close},      {KEY_ENTER, bar_move::open},  {KEY_DOWN, bar_move::open},
    {KEY_GREY_DOWN, bar_move::open}, {KEY_F1, bar_move::help},     {KEY_LEFT, bar_move::left},
    {KEY_GREY_LEFT, bar_move::left}, {KEY_RIGHT, bar_move::right}, {KEY_GREY_RIGHT, bar_move::right},
};

bar_move bar_move_of(unsigned key) {
  for (const bar_key &k : BAR_KEYS)
    if (k.key == key) return k.move;
  return bar_move::none;
}

// The title an item of menu_system opens, or -1 for the bar.
int title_of_item(int item) {
  for (int i = 0; i < TITLE_COUNT; ++i)
    if (BAR_TITLES[i].return_value == item) return i;
  return -1;
}

int title_of_key(unsigned key) {
  if (my_isalpha(key)) key = toalt(key);
  for (int i = 0; i < TITLE_COUNT; ++i)
    if (BAR_TITLES[i].key1 == key) return i;
  return -1;
}

// A click on a title: where it is highlighted.
void click_title(int title, void (*record)(int y, int x, int height, int width, unsigned key), unsigned key) {
  const menu_handle &t = BAR_TITLES[title];
  record(t.y, t.x - 1, 1, text_length(t.text) + 2, key);
}

// With no menu pulled down a title is chosen by its letter; a click
// anywhere else leaves the bar.
void record_bar_clicks() {
  for (int i = 0; i < TITLE_COUNT; ++i) click_title(i, click_key, BAR_TITLES[i].key1);
}

// Under a pulled-down menu the others are reached by Left and Right; the
// open one's title takes the click and does nothing.
void record_title_steps(int open) {
  for (int i = 0; i < TITLE_COUNT; ++i)
    click_title(i, click_step, i < open ? unsigned{KEY_LEFT} : i > open ? unsigned{KEY_RIGHT} : 0u);
}

// Moves along the bar from title; false when the user left with Esc, else
// title is the one to pull down.
bool bar_loop(int &title) {
  for (;;) {
    const menu_handle &t = BAR_TITLES[title];
    highlight_title(title);
    put_menu_status_line(t.status_line);
    unsigned key = my_getch_at(t.y, t.x);
    unhighlight_title(title);
    switch (bar_move_of(key)) {
      case bar_move::close: return false;
      case bar_move::open: return true;
      case bar_move::help: ask_help("MENU"); break;
      case bar_move::left: title = previous_title(title); break;
      case bar_move::right: title = next_title(title); break;
      case bar_move::none: {
        int chosen = title_of_key(key);
        if (chosen >= 0) {
          title = chosen;
          return true;
        }
        break;
      }
    }
  }
}

bool run_bar(int &title) {
  click_open_layer(&title, CLICK_POPUP, KEY_ESC);
  record_bar_clicks();
  bool open = bar_loop(title);
  click_close_layer(&title);
  return open;
}

int pull_down(int title) {
  click_open_layer(&BAR_TITLES[title], CLICK_POPUP, KEY_ESC);
  record_title_steps(title);
  int result = PULL_DOWNS[title]();
  click_close_layer(&BAR_TITLES[title]);
  return result;
}

struct command {
  int value;
  void (*run)();
};
const command COMMANDS[] = {
    {CMD_NEW, new_file},
    {CMD_OPEN, [] { open_file(nullptr); }},
    {CMD_SAVE, save_file},
    {CMD_SAVE_AS, saveas_file},
    {CMD_READ, read_all},
    {CMD_WRITE, write_all},
    {CMD_INFORMATION, information},
    {CMD_PRINTER_PORT, printer_port_panel},
    {CMD_TOT, [] { tot_setting_panel(current_settings.tot + 1); }},
    {CMD_PROTECT, write_protect_panel},
    {CMD_PENALTY, [] { penalty_panel(current_settings.penalty + 1); }},
    {CMD_CH_STEP, [] { ch_step_panel(current_settings.ch_step + 1); }},
    {CMD_BCLO, bclo_panel},
    {CMD_MONITOR, monitor_panel},
    {CMD_SQL, sql_panel},
    {CMD_HELP_ON_HELP, [] { ask_help("HYPE^*"); }},
    {CMD_CONTENTS, [] { ask_help("*"); }},
    {CMD_INDEX, [] { ask_help("INDEX"); }},
    {CMD_UNDO, edit_undo},
    {CMD_REDO, edit_redo},
    {CMD_CUT, edit_cut},
    {CMD_COPY, edit_copy},
    {CMD_PASTE, edit_paste},
    {CMD_INSERT, edit_insert},
    {CMD_DELETE, edit_delete},
    {CMD_MOVE_UP, edit_move_up},
    {CMD_MOVE_DOWN, edit_move_down},
    {CMD_SORT, edit_sort},
    {CMD_COMPACT, edit_compact},
    {CMD_INSERT_FILE, edit_insert_file},
};

void run_command(int value) {
  for (const command &c : COMMANDS)
    if (c.value == value) {
      c.run();
      return;
    }
}

}  // namespace

int dialog_file_menu() { return run_pull_down(FILE_MENU); }
int dialog_edit_menu() { return run_pull_down(EDIT_MENU); }
int dialog_radio_menu() { return run_pull_down(RADIO_MENU); }
int dialog_options_menu() { return run_pull_down(OPTIONS_MENU); }
int dialog_help_menu() { return run_pull_down(HELP_MENU); }

int dialog_menu_bar(int item) {
  int title = title_of_item(item);
  if (title < 0) {
    title = 0;
    if (!run_bar(title)) return -1;
  }
  for (;;) {
    highlight_title(title);
    int result = pull_down(title);
    unhighlight_title(title);
    if (result == -2)
      title = previous_title(title);
    else if (result == -3)
      title = next_title(title);
    else
      return result < 0 ? -1 : result;
  }
}

int menu_system(int item) {
  // The menus write their descriptions on row 24.
  screen_element *line = push_status_line();
  int value = dialog_menu_bar(item);
  pop_status_line(line);
  if (value == CMD_EXIT) return 0;
  run_command(value);
  return 1;
}
