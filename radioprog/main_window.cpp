// The desktop pieces, the STATUS box and the main window's command loop.
#include <cstring>
#include <initializer_list>
#include <string>

#include "platform/console.h"
#include "platform/file.h"
#include "radioprog/channel_panel.h"
#include "radioprog/document.h"
#include "radioprog/edit.h"
#include "radioprog/file.h"
#include "radioprog/main.h"
#include "radioprog/menu.h"
#include "radioprog/questions.h"
#include "radioprog/undo.h"
#include "stdpanel/stdpanel.h"
#include "tuix/tuix.h"

const char MENU_BAR_TEXT[] = "  |F|ile  |E|dit  |R|adio  |O|ptions  |H|elp";
const char STATUS_LINE_TEXT[] =
    " |F1| Help  |F2| Save  |F3| Open  |Del| Blank Channel  |\x11\xC4\xD9| Edit  |Alt-X| Exit  |F10| Menu";
const char MAKERS_NOTICE[] = "Copyright (C) Tesmar Products Co. Ltd.";
const char CHANNEL_LIST_HEADER[] = " Channel \xB3 Rev_Frq  \xB3 Send_Frq \xB3 DEC   \xB3 ENC   ";

namespace {

// The heading and STATUS boxes are drawn into the desktop once: a window
// that saves nothing, removed at once, leaves its drawing behind.
void draw_box(window_spec box) {
  box.is_destructive = 1;
  remove_window(create_window(box));
}

const char *yes_no(bool yes) { return yes ? "Yes" : "No "; }

// A value read from a file or a radio may lie outside its table.
const char *table_text(const char *const *table, int count, int value) {
  return value >= 0 && value < count ? table[value] : "???";
}

const char *port_text(int port) {
  static const char *const PORTS[] = {"LPT1", "LPT2", "LPT3"};
  return table_text(PORTS, 3, port - 1);
}

struct status_label {
  int row;
  const char *text;
};
const status_label STATUS_LABELS[] = {
    {5, "Printer Port: "}, {6, "TOT: "},   {7, "Protect: "},  {8, "Penalty: "},
    {9, "Channel Step: "}, {10, "BCLO: "}, {11, "Monitor: "}, {12, "Sql: "},
};

enum class outcome { stay, exit };

template <void (*command)()>
outcome stay_after() {
  command();
  return outcome::stay;
}

// A note on the status line stays until the next key.
bool note_shown = false;

// What each critical key of the main window does.
struct main_command {
  unsigned key;
  outcome (*run)();
};
// In the order of the main dialog's critical key list.
const main_command MAIN_COMMANDS[] = {
    {KEY_F1,
     [] {
       ask_help("");
       return outcome::stay;
     }},
    {KEY_ENTER,
     [] {
       edit_channel(channel_select);
       return outcome::stay;
     }},
    {KEY_DEL,
     [] {
       blank_channel(channel_select);
       return outcome::stay;
     }},
    // The menus' Exit command returns 0.
    {KEY_F10, [] { return menu_system(MENU_BAR) ? outcome::stay : outcome::exit; }},
    {KEY_ALT_F, [] { return menu_system(MENU_FILE) ? outcome::stay : outcome::exit; }},
    {KEY_ALT_R, [] { return menu_system(MENU_RADIO) ? outcome::stay : outcome::exit; }},
    {KEY_ALT_O, [] { return menu_system(MENU_OPTIONS) ? outcome::stay : outcome::exit; }},
    {KEY_ALT_H, [] { return menu_system(MENU_HELP) ? outcome::stay : outcome::exit; }},
    {KEY_F3,
     [] {
       open_file(nullptr);
       return outcome::stay;
     }},
    {KEY_F2,
     [] {
       save_file();
       return outcome::stay;
     }},
    {KEY_ALT_X, [] { return outcome::exit; }},
    {KEY_ALT_E, [] { return menu_system(MENU_EDIT) ? outcome::stay : outcome::exit; }},
    // The Edit menu's keys, and a whole paste into the list.
    {KEY_ALT_BACKSPACE, stay_after<edit_undo>},
    {KEY_CTRL_Y, stay_after<edit_redo>},
    {KEY_SHIFT_DEL, stay_after<edit_cut>},
    {KEY_CTRL_X, stay_after<edit_cut>},
    {KEY_CTRL_INS, stay_after<edit_copy>},
    {KEY_SHIFT_INS, stay_after<edit_paste>},
    {KEY_INS, stay_after<edit_insert>},
    {KEY_CTRL_DEL, stay_after<edit_delete>},
    {KEY_CTRL_UP, stay_after<edit_move_up>},
    {KEY_CTRL_DOWN, stay_after<edit_move_down>},
    {KEY_PASTE, stay_after<edit_paste_text>},
};
constexpr int MAIN_KEY_COUNT = sizeof MAIN_COMMANDS / sizeof MAIN_COMMANDS[0];

// The labels of the menu bar and of the function-key line, in their order
// there, act as their keys.
constexpr unsigned MENU_BAR_KEYS[] = {KEY_ALT_F, KEY_ALT_E, KEY_ALT_R, KEY_ALT_O, KEY_ALT_H};
constexpr unsigned STATUS_LINE_KEYS[] = {KEY_F1, KEY_F2, KEY_F3, KEY_DEL, KEY_ENTER, KEY_ALT_X, KEY_F10};

void record_label_clicks() {
  click_labels(0, 0, MENU_BAR_TEXT, MENU_BAR_KEYS, 5);
  click_labels(STATUS_ROW, 0, STATUS_LINE_TEXT, STATUS_LINE_KEYS, 7);
}

outcome run_command(unsigned key) {
  for (const main_command &c : MAIN_COMMANDS)
    if (c.key == key) return c.run();
  return outcome::stay;
}

}  // namespace

void display_menu_bar() { put_line_text(0, MENU_BAR_TEXT, color_data.menu_text_color, color_data.menu_bold_color); }

void display_status_line() { put_status_line(STATUS_LINE_TEXT); }

void show_note(const std::string &text) {
  std::string line = " " + text;
  put_part_text(STATUS_ROW, 0, line.c_str(), SCREEN_COLS, color_data.menu_bold_color, ' ');
  note_shown = true;
}

void heading() {
  unsigned char c = color_data.menu_highlight_color;
  draw_box({.y = 15,
            .x = 17,
            .height = 8,
            .width = 44,
            .border_attr = c,
            .fill_attr = c,
            .center = 0,
            .style = FRAME_DOUBLE});
  for (int y : {16, 21})
    for (int x : {18, 59}) put_char(y, x, 0x09, c);
  put_text(16, 26, "EEPROM Programmer Software", c, c);
  put_text(17, 27, "For EEPROM Writer MZT-4", c, c);
  put_text(19, 28, "Version 1.0 (HB-731)", c, c);
  put_text(21, 20, MAKERS_NOTICE, c, c);
}

void status() {
  read_printer_port_config();
  draw_box({.y = 4,
            .x = 55,
            .height = 10,
            .width = 24,
            .border_attr = color_data.menu_border_color,
            .fill_attr = color_data.menu_text_color,
            .title = "STATUS",
            .style = FRAME_SINGLE});
  for (const status_label &l : STATUS_LABELS)
    put_text(l.row, 56, l.text, color_data.menu_text_color, color_data.menu_bold_color);
  update_status();
}

void update_status() {
  const radio_settings &s = current_settings;
  struct field {
    int row, col;
    const char *text;
  };
  const field fields[] = {
      {5, 70, port_text(printer_port)},
      {6, 61, table_text(tot_list, TOT_COUNT, s.tot)},
      {7, 65, yes_no(s.write_protect)},
      {8, 65, table_text(penalty_list, PENALTY_COUNT, s.penalty)},
      {9, 70, table_text(ch_step_list, CH_STEP_COUNT, s.ch_step)},
      {10, 62, yes_no(s.bclo)},
      {11, 65, yes_no(s.monitor)},
      {12, 61, yes_no(s.sql)},
  };
  for (const field &f : fields) put_text(f.row, f.col, f.text, color_data.menu_bold_color, 0);
}

int are_you_sure_dialog() {
  if (is_blank_channel_list() || is_saved == 1) return 1;
  if (!confirmation_panel(8, CONFIRM_QUESTIONS[QUESTION_NOT_SAVED])) return 0;
  // Whoever asked goes on to replace the table, so it is not asked again.
  is_saved = 1;
  return 1;
}

void run_app(const char *file) {
  unsigned keys[MAIN_KEY_COUNT];
  for (int i = 0; i < MAIN_KEY_COUNT; ++i) keys[i] = MAIN_COMMANDS[i].key;
  dialog_handle *panel = create_dialog(1, 1, 12, 50, filename, keys, MAIN_KEY_COUNT);
  put_dialog(panel, 1, 1, CHANNEL_LIST_HEADER);
  list_handle *channel_handle =
      create_list(panel, 2, 1, 9, 48, channel_list, CHANNEL_COUNT, &channel_start, &channel_select, nullptr);
  channel_handle->anchor = &channel_anchor;
  record_label_clicks();
  update_terminal_title();
  if (file != nullptr) open_file(file);
  // Undo goes back as far as the table the editor started with.
  undo_reset();
  bool is_done = false;
  while (!is_done) {
    // Any key takes a note away, also one the list uses itself.
    if (note_shown) {
      // The command may have changed the table: it shows while the note does.
      show_list(channel_handle);
      console_await_key();
      display_status_line();
      note_shown = false;
    }
    unsigned key_pressed = dialog_list(channel_handle);
    is_done = run_command(key_pressed) == outcome::exit && are_you_sure_dialog();
    undo_checkpoint();
  }
  remove_list(channel_handle);
  remove_dialog(panel);
}
