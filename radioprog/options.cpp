// The settings in use and their option panels.
#include <array>
#include <string>

#include "platform/lpt.h"
#include "radio/port_config.h"
#include "radioprog/main.h"
#include "radioprog/menu.h"
#include "tuix/tuix.h"

// Runs the option panels as dialogs over global settings. A public panel function names an option,
// and run_option finds its row in OPTION_SETTINGS, reads the setting as a selection counted from 1
// and passes it to option_dialog. The dialog edits its own copy and returns it, or 0 on cancel. A
// nonzero result goes through the row's store function, and update_status then redraws the STATUS
// box. The printer port panel first builds its labels, since they depend on the device names.
radio_settings current_settings;
int printer_port = 1;

namespace {

// Where a panel's pieces stand: its dialog, its prompt on dialog row 1, its
// selector on dialog row 3 and its buttons.
struct option_layout {
  int y, x, height, width;
  int prompt_x, selector_x, button_row;
};
constexpr option_layout LIST_LAYOUT = {
    .y = 8, .x = 22, .height = 9, .width = 35, .prompt_x = 4, .selector_x = 12, .button_row = 6};
constexpr option_layout YES_NO_LAYOUT = {
    .y = 8, .x = 22, .height = 9, .width = 35, .prompt_x = 6, .selector_x = 14, .button_row = 6};
// Three choices take rows 3 to 5 where the other panels use rows 3 and 4, so the dialog is one row
// taller and its buttons stand on row 7 instead of 6. Starting one row higher keeps the bottom
// edge in place: 7 + 10 equals 8 + 9.
constexpr option_layout PORT_LAYOUT = {
    .y = 7, .x = 22, .height = 10, .width = 35, .prompt_x = 2, .selector_x = 5, .button_row = 7};

// A radio set and its area; choice i is chosen at once by keys[i].
struct option_choices {
  const radio_handle *list;
  int count;
  int height, width;
  const unsigned *keys;
};
constexpr radio_handle PORT_CHOICES[] = {
    {1, 1, "Printer Port |1| (LPT1)"},
    {2, 1, "Printer Port |2| (LPT2)"},
    {3, 1, "Printer Port |3| (LPT3)"},
};
constexpr unsigned PORT_KEYS[] = {KEY_ALT_1, KEY_ALT_2, KEY_ALT_3};
// Yes stands first and so is selection 1. yes_no_selection and the store functions, which test s
// == 1, rely on that order.
constexpr radio_handle YES_NO_CHOICES[] = {{1, 1, "|Y|es"}, {2, 1, "|N|o"}};
constexpr unsigned YES_NO_KEYS[] = {KEY_ALT_Y, KEY_ALT_N};
constexpr option_choices PORT_SET = {.list = PORT_CHOICES, .count = 3, .height = 3, .width = 8, .keys = PORT_KEYS};
constexpr option_choices YES_NO_SET = {
    .list = YES_NO_CHOICES, .count = 2, .height = 2, .width = 7, .keys = YES_NO_KEYS};

// One option panel; its selector is a list over texts or a radio set.
struct option_panel {
  const char *title;
  const char *prompt;
  const char *help_chapter;
  const option_layout *layout;
  // A panel sets either list or choices and leaves the other null. option_dialog tests list to
  // pick the control, and choice_of_key takes null choices to mean no direct keys.
  const char *const *list = nullptr;
  int list_count = 0;
  int list_width = 0;
  const option_choices *choices = nullptr;
};

constexpr option_panel PRINTER_PORT_PANEL = {.title = "PRINTER PORT",
                                             .prompt = "Select the MZT-4 printer port:",
                                             .help_chapter = "PRINTER_PORT",
                                             .layout = &PORT_LAYOUT,
                                             .choices = &PORT_SET};
constexpr option_panel TOT_PANEL = {.title = "TOT",
                                    .prompt = "Select TOT option:",
                                    .help_chapter = "TOT",
                                    .layout = &LIST_LAYOUT,
                                    .list = tot_list,
                                    .list_count = TOT_COUNT,
                                    .list_width = 7};
constexpr option_panel PENALTY_PANEL = {.title = "Penalty",
                                        .prompt = "Select Penalty option:",
                                        .help_chapter = "PENALTY",
                                        .layout = &LIST_LAYOUT,
                                        .list = penalty_list,
                                        .list_count = PENALTY_COUNT,
                                        .list_width = 5};
constexpr option_panel CH_STEP_PANEL = {.title = "Channel Step",
                                        .prompt = "Select Channel Step option:",
                                        .help_chapter = "CHANNEL_STEP",
                                        .layout = &LIST_LAYOUT,
                                        .list = ch_step_list,
                                        .list_count = CH_STEP_COUNT,
                                        .list_width = 6};
constexpr option_panel PROTECT_PANEL = {.title = "PROTECT",
                                        .prompt = "Select protect option:",
                                        .help_chapter = "PROTECT",
                                        .layout = &YES_NO_LAYOUT,
                                        .choices = &YES_NO_SET};
constexpr option_panel BCLO_PANEL = {.title = "BCLO",
                                     .prompt = "Select BCLO option:",
                                     .help_chapter = "BCLO",
                                     .layout = &YES_NO_LAYOUT,
                                     .choices = &YES_NO_SET};
constexpr option_panel MONITOR_PANEL = {.title = "MONITOR",
                                        .prompt = "Select MONITOR option:",
                                        .help_chapter = "MONITOR",
                                        .layout = &YES_NO_LAYOUT,
                                        .choices = &YES_NO_SET};
constexpr option_panel SQL_PANEL = {.title = "SQL",
                                    .prompt = "Select SQL option:",
                                    .help_chapter = "SQL",
                                    .layout = &YES_NO_LAYOUT,
                                    .choices = &YES_NO_SET};

// The dialog's items: 1 the selector, then the three buttons.
enum : int { ITEM_SELECTOR = 1, ITEM_OK = 2, ITEM_CANCEL = 3, ITEM_HELP = 4 };
constexpr int ITEM_COUNT = 4;

struct panel_button {
  int x;
  const char *text;
  unsigned means;  // what pressing it stands for
};
// In the order of ITEM_OK, ITEM_CANCEL and ITEM_HELP, because the focused item less ITEM_OK is the
// index here: item 3 gives entry 1, Cancel.
const panel_button BUTTONS[] = {
    {1, "OK|<ENTER>|", KEY_ENTER},
    {12, "Cancel|<ESC>|", KEY_ESC},
    {25, "Help|<F1>|", KEY_F1},
};
constexpr int BUTTON_COUNT = 3;

// The list shows the selection on its second row whenever it can.
int list_start_for(int selection) { return selection > 2 ? selection - 1 : 1; }

// Gives the choice as a selection from 1, so 0 is free to mean that the key picks nothing: in a
// Yes/No panel KEY_ALT_N gives 2.
int choice_of_key(const option_panel &p, unsigned key) {
  if (p.choices == nullptr) return 0;
  for (int i = 0; i < p.choices->count; ++i)
    if (p.choices->keys[i] == key) return i + 1;
  return 0;
}

// Runs the panel from selection. The selection the user accepted with
// Enter, or 0 when the panel was cancelled.
int option_dialog(const option_panel &p, int selection) {
  // Five fixed keys leave room for three choice keys, which the printer port panel uses up. A
  // radio set with more choices needs a larger array and a higher limit in the loop below.
  unsigned keys[8] = {KEY_ENTER, KEY_ESC, KEY_F1, KEY_TAB, KEY_SHIFT_TAB};
  int key_count = 5;
  for (int i = 0; p.choices != nullptr && i < p.choices->count && key_count < 8; ++i)
    keys[key_count++] = p.choices->keys[i];
  // Selection 5 gives start 4, so the two-row list shows entries 4 and 5; selections 1 and 2 both
  // start at entry 1.
  int start = list_start_for(selection);

  const option_layout &at = *p.layout;
  dialog_handle *d = create_dialog(at.y, at.x, at.height, at.width, p.title, keys, key_count);
  put_dialog(d, 1, at.prompt_x, p.prompt);
  list_handle *list = nullptr;
  radioset_handle *set = nullptr;
  // The control gets the address of selection, this function's own copy, so moving about in it
  // leaves the setting alone until the caller stores the result.
  if (p.list != nullptr)
    list = create_list(d, 3, at.selector_x, 2, p.list_width, p.list, p.list_count, &start, &selection, nullptr);
  else
    set = create_radioset(d, 3, at.selector_x, p.choices->height, p.choices->width, p.choices->list, p.choices->count,
                          &selection);
  button_handle *buttons[BUTTON_COUNT];
  for (int i = 0; i < BUTTON_COUNT; ++i) buttons[i] = create_button(d, at.button_row, BUTTONS[i].x, BUTTONS[i].text);
  screen_element *saved_line = push_status_line(FIELD_HELP_LINE);

  int item = ITEM_SELECTOR;
  unsigned key = 0;
  // Only Enter and Esc end the loop. Help, a direct choice key and a focus move leave the panel
  // open for another round.
  while (key != KEY_ENTER && key != KEY_ESC) {
    if (item == ITEM_SELECTOR) {
      key = list != nullptr ? dialog_list(list) : dialog_radioset(set);
    } else {
      const panel_button &b = BUTTONS[item - ITEM_OK];
      key = dialog_button(buttons[item - ITEM_OK]);
      if (key == KEY_SPACE) key = b.means;
    }
    if (key == KEY_F1) {
      ask_help(p.help_chapter);
    } else if (int choice = choice_of_key(p, key)) {
      // A direct key bypasses dialog_radioset, so the set is redrawn here to show the new mark.
      // The choice still needs Enter to take effect. A nonzero choice means that the panel has
      // choices and no list, so set is not null.
      selection = choice;
      put_radioset(set->y, set->x, p.choices->list, p.choices->count, selection);
      item = ITEM_SELECTOR;
    } else {
      item = move_focus(item, ITEM_COUNT, ITEM_OK, key);
    }
  }

  // Buttons, selector and dialog go in the reverse of the order they were created in, so the
  // dialog outlasts the pieces standing on it.
  for (int i = BUTTON_COUNT - 1; i >= 0; --i) remove_button(buttons[i]);
  if (list != nullptr) remove_list(list);
  if (set != nullptr) remove_radioset(set);
  remove_dialog(d);
  pop_status_line(saved_line);
  return key == KEY_ENTER ? selection : 0;
}

// Radio panels of the two-valued settings: selection 1 is Yes, 2 is No.
int yes_no_selection(bool yes) { return yes ? 1 : 2; }

// Each setting as its panel's 1-based selection, and back.
struct option_setting {
  const option_panel *panel;
  int (*selection)();
  void (*store)(int selection);
};
enum option : int {
  OPTION_PRINTER_PORT,
  OPTION_TOT,
  OPTION_PROTECT,
  OPTION_PENALTY,
  OPTION_CH_STEP,
  OPTION_BCLO,
  OPTION_MONITOR,
  OPTION_SQL,
  OPTION_COUNT
};
// Indexed by option, so the rows must keep the order of that enum; an option added without a row
// would leave null pointers here. Settings picked from a list are kept from 0 but selected from 1:
// a tot of 4 opens its panel at selection 5, and accepting that stores 4 again.
const option_setting OPTION_SETTINGS[OPTION_COUNT] = {
    {&PRINTER_PORT_PANEL, [] { return printer_port; },
     [](int s) {
       // Ports count from 1 as selections do, so the number is stored without an offset.
       printer_port = s;
       // Not written is no harm: the port still holds for this run.
       write_printer_port_config(printer_port);
     }},
    {&TOT_PANEL, [] { return current_settings.tot + 1; }, [](int s) { current_settings.tot = s - 1; }},
    {&PROTECT_PANEL, [] { return yes_no_selection(current_settings.write_protect); },
     [](int s) { current_settings.write_protect = s == 1; }},
    {&PENALTY_PANEL, [] { return current_settings.penalty + 1; }, [](int s) { current_settings.penalty = s - 1; }},
    {&CH_STEP_PANEL, [] { return current_settings.ch_step + 1; }, [](int s) { current_settings.ch_step = s - 1; }},
    {&BCLO_PANEL, [] { return yes_no_selection(current_settings.bclo); },
     [](int s) { current_settings.bclo = s == 1; }},
    {&MONITOR_PANEL, [] { return yes_no_selection(current_settings.monitor); },
     [](int s) { current_settings.monitor = s == 1; }},
    {&SQL_PANEL, [] { return yes_no_selection(current_settings.sql); }, [](int s) { current_settings.sql = s == 1; }},
};

// The setting changes only when the panel is left with Enter.
void run_option(option o, const option_panel &panel) {
  // The row says how to read and store the setting; the panel comes separately so that
  // printer_port_panel can show its own labels and still use the shared row.
  const option_setting &s = OPTION_SETTINGS[o];
  int selection = option_dialog(panel, s.selection());
  if (selection == 0) return;
  s.store(selection);
  update_status();
}

void run_option(option o) { run_option(o, *OPTION_SETTINGS[o].panel); }

}  // namespace

// The choices name the device behind a port that is no printer port, as
// the STATUS box does: "LPT|1|: CH341A".
void printer_port_panel() {
  // Owns the label text that choices points into through c_str. The strings must stay unchanged
  // and alive until run_option returns, because the dialog works from those pointers.
  std::array<std::string, LPT_COUNT> texts;
  std::array<radio_handle, LPT_COUNT> choices;
  for (int n = 1; n <= LPT_COUNT; ++n) {
    std::string device = port_device_name(n);
    // PORT_CHOICES has three entries and PORT_SET counts three, so LPT_COUNT has to agree with
    // them. Port n takes its position from entry n - 1, and its text too when the device name is
    // empty.
    const radio_handle &printer = PORT_CHOICES[n - 1];
    texts[std::size_t(n - 1)] = device.empty() ? printer.text : "LPT|" + std::to_string(n) + "|: " + device;
    choices[std::size_t(n - 1)] = {printer.relative_y, printer.relative_x, texts[std::size_t(n - 1)].c_str()};
  }
  option_choices set = PORT_SET;
  set.list = choices.data();
  option_panel panel = PRINTER_PORT_PANEL;
  panel.choices = &set;
  run_option(OPTION_PRINTER_PORT, panel);
}
void tot_setting_panel(int) { run_option(OPTION_TOT); }
void write_protect_panel() { run_option(OPTION_PROTECT); }
void penalty_panel(int) { run_option(OPTION_PENALTY); }
void ch_step_panel(int) { run_option(OPTION_CH_STEP); }
void bclo_panel() { run_option(OPTION_BCLO); }
void monitor_panel() { run_option(OPTION_MONITOR); }
void sql_panel() { run_option(OPTION_SQL); }

void options_reset() {
  // Assigning an empty value puts the settings back to their defaults; the port returns to the 1
  // it is initialised with above.
  current_settings = {};
  printer_port = 1;
  port_config_reset();
}
