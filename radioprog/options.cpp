// The radio settings, their option panels and EEP.CFG.
#include <cstring>
#include <string>

#include "platform/file.h"
#include "radioprog/main.h"
#include "radioprog/menu.h"
#include "tuix/tuix.h"

int printer_port = 1;
int tot = 0;
int write_protect = 2;
int penalty = 0;
int ch_step = 2;
int bclo = 1;
int monitor = 1;
int sql = 1;

#define TOT_TEXTS \
  {"  0", " 30", " 60", " 90", "120", "150", "180", "210", "240", "270", "300", "330", "360", "390", "420", "450"}
#define PENALTY_TEXTS {" 0", " 1", " 2", " 3", " 4", " 5", " 6", " 7", " 8", " 9", "10", "11", "12", "13", "14", "15"}
#define CH_STEP_TEXTS {" 5.0", "10.0", "12.5", "15.0", "20.0", "25.0"}

const char *const tot_list[TOT_COUNT] = TOT_TEXTS;
const char *const tot_status[TOT_COUNT] = TOT_TEXTS;
const char *const tot_file_data[TOT_COUNT] = TOT_TEXTS;
const char *const penalty_list[PENALTY_COUNT] = PENALTY_TEXTS;
const char *const penalty_status[PENALTY_COUNT] = PENALTY_TEXTS;
const char *const penalty_file_data[PENALTY_COUNT] = PENALTY_TEXTS;
const char *const ch_step_list[CH_STEP_COUNT] = CH_STEP_TEXTS;
const char *const ch_step_status[CH_STEP_COUNT] = CH_STEP_TEXTS;
const char *const ch_step_file_data[CH_STEP_COUNT] = CH_STEP_TEXTS;

#undef TOT_TEXTS
#undef PENALTY_TEXTS
#undef CH_STEP_TEXTS

namespace {

const char HELP_LINE[] = " |F1| Help  |Tab| Next Field  |Shift-Tab| Previous Field";

// One option panel: its dialog, its prompt and its selector, which is a
// list over texts or a radio set of choices.
struct option_panel {
  int y, x, height, width;
  const char *title;
  int prompt_x;
  const char *prompt;
  int selector_x;  // the selector stands on dialog row 3
  // list panels
  const char *const *list;
  int list_count;
  int list_width;
  // radio panels: choice i is chosen at once by choice_keys[i]
  const radio_handle *choices;
  int choice_count;
  int set_height, set_width;
  const unsigned *choice_keys;
  int button_row;
  const char *help_chapter;
};

constexpr radio_handle PORT_CHOICES[] = {
    {1, 1, "Printer Port |1| (LPT1)"},
    {2, 1, "Printer Port |2| (LPT2)"},
    {3, 1, "Printer Port |3| (LPT3)"},
};
constexpr unsigned PORT_KEYS[] = {KEY_ALT_1, KEY_ALT_2, KEY_ALT_3};
constexpr radio_handle YES_NO_CHOICES[] = {{1, 1, "|Y|es"}, {2, 1, "|N|o"}};
constexpr unsigned YES_NO_KEYS[] = {KEY_ALT_Y, KEY_ALT_N};

constexpr option_panel list_panel(const char *title, const char *prompt, const char *const *list, int count, int width,
                        const char *help) {
  return {8, 22, 9, 35, title, 4, prompt, 12, list, count, width, nullptr, 0, 0, 0, nullptr, 6, help};
}

constexpr option_panel yes_no_panel(const char *title, const char *prompt, const char *help) {
  return {8, 22, 9, 35, title, 6, prompt, 14, nullptr, 0, 0, YES_NO_CHOICES, 2, 2, 7, YES_NO_KEYS, 6, help};
}

constexpr option_panel PRINTER_PORT_PANEL = {
    7, 22, 10, 35, "PRINTER PORT", 2, "Select the MZT-4 printer port:", 5, nullptr, 0, 0,
    PORT_CHOICES, 3, 3, 8, PORT_KEYS, 7, "PRINTER_PORT"};
constexpr option_panel TOT_PANEL = list_panel("TOT", "Select TOT option:", tot_list, TOT_COUNT, 7, "TOT");
constexpr option_panel PENALTY_PANEL =
    list_panel("Penalty", "Select Penalty option:", penalty_list, PENALTY_COUNT, 5, "PENALTY");
constexpr option_panel CH_STEP_PANEL =
    list_panel("Channel Step", "Select Channel Step option:", ch_step_list, CH_STEP_COUNT, 6, "CHANNEL_STEP");
constexpr option_panel PROTECT_PANEL = yes_no_panel("PROTECT", "Select protect option:", "PROTECT");
constexpr option_panel BCLO_PANEL = yes_no_panel("BCLO", "Select BCLO option:", "BCLO");
constexpr option_panel MONITOR_PANEL = yes_no_panel("MONITOR", "Select MONITOR option:", "MONITOR");
constexpr option_panel SQL_PANEL = yes_no_panel("SQL", "Select SQL option:", "SQL");

// The dialog's items: 1 the selector, then the three buttons.
enum : int { ITEM_SELECTOR = 1, ITEM_OK = 2, ITEM_CANCEL = 3, ITEM_HELP = 4 };
constexpr int ITEM_COUNT = 4;

struct panel_button {
  int x;
  const char *text;
  unsigned means;  // what pressing it stands for
};
const panel_button BUTTONS[] = {
    {1, "OK|<ENTER>|", KEY_ENTER},
    {12, "Cancel|<ESC>|", KEY_ESC},
    {25, "Help|<F1>|", KEY_F1},
};
constexpr int BUTTON_COUNT = 3;

// How a key moves the current item: Tab and Shift-Tab through all four,
// the arrows (which only the buttons hand back) among the buttons.
struct item_move {
  unsigned key;
  int step;
  int lowest;  // wraps below this item, and to it from above the last
};
const item_move ITEM_MOVES[] = {
    {KEY_TAB, +1, ITEM_SELECTOR},  {KEY_SHIFT_TAB, -1, ITEM_SELECTOR}, {KEY_UP, -1, ITEM_OK},
    {KEY_GREY_UP, -1, ITEM_OK},    {KEY_LEFT, -1, ITEM_OK},            {KEY_GREY_LEFT, -1, ITEM_OK},
    {KEY_DOWN, +1, ITEM_OK},       {KEY_GREY_DOWN, +1, ITEM_OK},       {KEY_RIGHT, +1, ITEM_OK},
    {KEY_GREY_RIGHT, +1, ITEM_OK},
};

const item_move *move_of(unsigned key) {
  for (const item_move &m : ITEM_MOVES)
    if (m.key == key) return &m;
  return nullptr;
}

int moved_item(int item, const item_move &m) {
  item += m.step;
  if (item < m.lowest) return ITEM_COUNT;
  if (item > ITEM_COUNT) return m.lowest;
  return item;
}

// The list shows the selection on its second row whenever it can.
int list_start_for(int selection) { return selection > 2 ? selection - 1 : 1; }

int choice_of_key(const option_panel &p, unsigned key) {
  for (int i = 0; i < p.choice_count; ++i)
    if (p.choice_keys[i] == key) return i + 1;
  return 0;
}

// Row 24 while the panel is open: its own help line, the old line kept.
screen_element *show_help_line() {
  screen_element *saved = get_screen(24, 0, 1, SCREEN_COLS);
  put_area(24, 0, 1, SCREEN_COLS, WRITE_CELL, ' ', color_data.menu_text_color);
  put_text(24, 0, HELP_LINE, color_data.menu_text_color, color_data.menu_bold_color);
  return saved;
}

void restore_help_line(screen_element *saved) {
  if (saved == nullptr) return;
  put_screen(saved, 24, 0, 1, SCREEN_COLS);
  tuix_free(saved);
}

// Runs the panel from selection. The selection the user accepted with
// Enter, or 0 when the panel was cancelled.
int option_dialog(const option_panel &p, int selection) {
  unsigned keys[8] = {KEY_ENTER, KEY_ESC, KEY_F1, KEY_TAB, KEY_SHIFT_TAB};
  int key_count = 5;
  for (int i = 0; i < p.choice_count && key_count < 8; ++i) keys[key_count++] = p.choice_keys[i];
  int start = list_start_for(selection);

  dialog_handle *d = create_dialog(p.y, p.x, p.height, p.width, p.title, keys, key_count);
  put_dialog(d, 1, p.prompt_x, p.prompt);
  list_handle *list = nullptr;
  radioset_handle *set = nullptr;
  if (p.list != nullptr)
    list = create_list(d, 3, p.selector_x, 2, p.list_width, p.list, p.list_count, &start, &selection, nullptr);
  else
    set = create_radioset(d, 3, p.selector_x, p.set_height, p.set_width, p.choices, p.choice_count, &selection);
  button_handle *buttons[BUTTON_COUNT];
  for (int i = 0; i < BUTTON_COUNT; ++i) buttons[i] = create_button(d, p.button_row, BUTTONS[i].x, BUTTONS[i].text);
  screen_element *saved_line = show_help_line();

  int item = ITEM_SELECTOR;
  unsigned key = 0;
  while (key != KEY_ENTER && key != KEY_ESC) {
    if (item == ITEM_SELECTOR) {
      key = list != nullptr ? dialog_list(list) : dialog_radioset(set);
    } else {
      const panel_button &b = BUTTONS[item - ITEM_OK];
      key = dialog_button(buttons[item - ITEM_OK]);
      if (key == KEY_SPACE) key = b.means;
    }
    if (const item_move *m = move_of(key)) {
      item = moved_item(item, *m);
    } else if (key == KEY_F1) {
      command_help(p.help_chapter);
    } else if (int choice = choice_of_key(p, key)) {
      selection = choice;
      put_radioset(set->y, set->x, p.choices, p.choice_count, selection);
      item = ITEM_SELECTOR;
    }
  }

  for (int i = BUTTON_COUNT - 1; i >= 0; --i) remove_button(buttons[i]);
  if (list != nullptr) remove_list(list);
  if (set != nullptr) remove_radioset(set);
  remove_dialog(d);
  restore_help_line(saved_line);
  return key == KEY_ENTER ? selection : 0;
}

// Radio panels of the two-valued settings: selection 1 is Yes, 2 is No.
int yes_no_selection(int value, int yes) { return value == yes ? 1 : 2; }

}  // namespace

int write_printer_port_config() {
  static const char *const PORT_LINES[] = {
      "Default Printer Port: LPT1\r\n",
      "Default Printer Port: LPT2\r\n",
      "Default Printer Port: LPT3\r\n",
  };
  const char *line = PORT_LINES[printer_port == 3 ? 2 : printer_port == 2 ? 1 : 0];
  // default_dir hands out one shared buffer.
  std::string config = default_dir("EEP.CFG");
  std::string fresh = config + ".new";
  // The old file goes only once the new one is complete, so a full disk or
  // a failing device never leaves a damaged EEP.CFG behind.
  if (file_write_all(fresh.c_str(), line, std::strlen(line)) && file_rename(fresh.c_str(), config.c_str()) == 0)
    return 1;
  file_remove(fresh.c_str());
  return 0;
}

void printer_port_panel() {
  int selection = option_dialog(PRINTER_PORT_PANEL, printer_port);
  if (selection == 0) return;
  printer_port = selection;
  // Not written is no harm: the port still holds for this run.
  write_printer_port_config();
  update_status();
}

void tot_setting_panel(int) {
  int selection = option_dialog(TOT_PANEL, tot + 1);
  if (selection == 0) return;
  tot = selection - 1;
  update_status();
}

void write_protect_panel() {
  int selection = option_dialog(PROTECT_PANEL, write_protect);
  if (selection == 0) return;
  write_protect = selection;
  update_status();
}

void penalty_panel(int) {
  int selection = option_dialog(PENALTY_PANEL, penalty + 1);
  if (selection == 0) return;
  penalty = selection - 1;
  update_status();
}

void ch_step_panel(int) {
  int selection = option_dialog(CH_STEP_PANEL, ch_step + 1);
  if (selection == 0) return;
  ch_step = selection - 1;
  update_status();
}

void bclo_panel() {
  int selection = option_dialog(BCLO_PANEL, bclo + 1);
  if (selection == 0) return;
  bclo = selection - 1;  // 0 is Yes
  update_status();
}

void monitor_panel() {
  int selection = option_dialog(MONITOR_PANEL, yes_no_selection(monitor, 1));
  if (selection == 0) return;
  monitor = selection == 1 ? 1 : 0;
  update_status();
}

void sql_panel() {
  int selection = option_dialog(SQL_PANEL, yes_no_selection(sql, 1));
  if (selection == 0) return;
  sql = selection == 1 ? 1 : 0;
  update_status();
}
