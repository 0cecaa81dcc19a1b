// The desktop pieces, the STATUS box and the main window's command loop.
#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/file.h"
#include "platform/lpt.h"
#include "radio/channel.h"
#include "radioprog/channel_panel.h"
#include "radioprog/commands.h"
#include "radioprog/document.h"
#include "radioprog/edit.h"
#include "radioprog/file.h"
#include "radioprog/main.h"
#include "radioprog/menu.h"
#include "radioprog/questions.h"
#include "radioprog/undo.h"
#include "stdpanel/stdpanel.h"
#include "tuix/tuix.h"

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
// The port's row is update_status's: its label follows the device.
const status_label STATUS_LABELS[] = {
    {6, "TOT: "},   {7, "Protect: "},  {8, "Penalty: "}, {9, "Channel Step: "},
    {10, "BCLO: "}, {11, "Monitor: "}, {12, "Sql: "},
};
constexpr int PORT_ROW = 5, STATUS_X = 56, STATUS_ROOM = 22;

// "Printer Port: LPT1", or for a device that is no printer port the port
// and its device, "LPT1: CH341A": an owner of a USB programmer would look
// for a parallel port that is not there.
void put_port_row() {
  std::string device = port_device_name(printer_port);
  std::string label = device.empty() ? "Printer Port: " : std::string(port_text(printer_port)) + ": ";
  std::string value = device.empty() ? port_text(printer_port) : device;
  put_part_text(PORT_ROW, STATUS_X, label.c_str(), int(label.size()), color_data.menu_text_color, ' ');
  int x = STATUS_X + int(label.size());
  put_part_text(PORT_ROW, x, value.c_str(), STATUS_X + STATUS_ROOM - x, color_data.menu_bold_color, ' ');
}

// A note on the status line stays until the next key.
bool note_shown = false;

std::vector<unsigned> main_window_keys() {
  std::vector<unsigned> keys;
  for (const command_row &row : command_rows())
    for (unsigned key : row.keys)
      if (key != 0) keys.push_back(key);
  return keys;
}

// The commands on the key line, from the left.
std::vector<const command_row *> key_line() {
  std::vector<const command_row *> rows;
  for (const command_row &row : command_rows())
    if (row.label.place > 0) rows.push_back(&row);
  std::sort(rows.begin(), rows.end(),
            [](const command_row *a, const command_row *b) { return a->label.place < b->label.place; });
  return rows;
}

std::string key_line_text() {
  std::string text;
  for (const command_row *row : key_line()) text += (text.empty() ? " " : "  ") + std::string(row->label.text);
  return text;
}

// The labels of the menu bar and of the key line act as their keys.
void record_label_clicks() {
  std::vector<unsigned> bar_keys = menu_bar_keys();
  click_labels(0, 0, menu_bar_text().c_str(), bar_keys.data(), static_cast<int>(bar_keys.size()));
  std::vector<unsigned> line_keys;
  for (const command_row *row : key_line()) line_keys.push_back(row->keys[0]);
  click_labels(STATUS_ROW, 0, key_line_text().c_str(), line_keys.data(), static_cast<int>(line_keys.size()));
}

}  // namespace

std::string port_device_name(int lpt) {
  char device[LPT_MESSAGE_SIZE] = "";
  lpt_kind kind = lpt_device(lpt, device, sizeof device);
  std::string name = device;
  if (kind == lpt_kind::i2c) name = name.substr(name.rfind('/') + 1);
  // "ch341a" or "ch341a:BUS-ADDRESS"
  else if (kind == lpt_kind::ch341)
    name = "CH341A" + (name.find(':') != std::string::npos ? " " + name.substr(name.find(':') + 1) : "");
  else
    return "";
  return utf8_to_cp437_text(name).substr(0, PORT_DEVICE_ROOM);
}

void display_menu_bar() {
  put_line_text(0, menu_bar_text().c_str(), color_data.menu_text_color, color_data.menu_bold_color);
}

void display_status_line() { put_status_line(key_line_text().c_str()); }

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
  printer_port = read_printer_port_config(printer_port);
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
  put_port_row();
  const field fields[] = {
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

main_window open_main_window() {
  std::vector<unsigned> keys = main_window_keys();
  dialog_handle *panel = create_dialog(1, 1, 12, 50, filename, keys.data(), static_cast<int>(keys.size()));
  put_dialog(panel, 1, 1, CHANNEL_LIST_HEADER);
  list_handle *list =
      create_list(panel, 2, 1, 9, 48, channel_list, CHANNEL_COUNT, &channel_start, &channel_select, nullptr);
  list->anchor = &channel_anchor;
  record_label_clicks();
  return {panel, list};
}

void close_main_window(main_window &window) {
  remove_list(window.list);
  remove_dialog(window.panel);
  window = {};
}

command next_command(main_window &window) {
  // Any key takes a note away, also one the list uses itself.
  if (note_shown) {
    // The command before may have changed the table: it shows while the note does.
    show_list(window.list);
    console_await_key();
    display_status_line();
    note_shown = false;
  }
  return command_of_key(dialog_list(window.list));
}

void run_app(const char *file) {
  main_window window = open_main_window();
  update_terminal_title();
  if (file != nullptr) open_file(file);
  // Undo goes back as far as the table the editor started with.
  undo_reset();
  bool is_done = false;
  while (!is_done) {
    is_done = run_command(next_command(window)) == after_command::exit && are_you_sure_dialog();
    undo_checkpoint();
  }
  close_main_window(window);
}
