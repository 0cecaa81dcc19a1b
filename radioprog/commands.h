// The editor's commands, a row each: its keys in the main window, its item
// in a pull-down, its label on the key line and what it does. The main
// window's keys, the pull-downs and the key line are all built from these
// rows, so each of a command's parts is written once.
#pragma once

#include <array>
#include <span>

// The menus' items keep the numbers the menus have always returned.
enum class command : int {
  none = -1,
  new_file = 10,
  open,
  save,
  save_as,
  exit,
  read = 20,
  write,
  information,
  verify,
  backup,
  restore_backup,
  printer_port = 30,
  tot,
  protect,
  penalty,
  channel_step,
  bclo,
  monitor,
  sql,
  help_on_help = 40,
  contents,
  index,
  undo = 50,
  redo,
  cut,
  copy,
  paste,
  insert,
  delete_channels,
  move_up,
  move_down,
  sort,
  compact,
  insert_file,
  help = 70,
  edit_channel,
  blank_channel,
  paste_text,
  menu_bar = 80,
  file_menu,
  edit_menu,
  radio_menu,
  options_menu,
  help_menu,
};

// What the main window does once a command is done.
enum class after_command { stay, exit };

struct menu_item {
  command menu;             // the command that pulls the menu down; none: in no menu
  int place;                // its row in the menu, from 1; a row no item takes is a separator
  const char *text;         // marked up; the marked letter chooses the item
  const char *hot_key;      // the key shown beside it ("<F3>"), or ""
  const char *description;  // row 24 while it is highlighted
};

struct key_label {
  int place;         // on the key line from the left, from 1; 0: not there
  const char *text;  // marked up; a click on it is the command's first key
};

struct command_row {
  command id;
  // The main window's keys, 0 for none. The first also chooses the menu
  // item in its open menu.
  std::array<unsigned, 2> keys;
  menu_item item;
  key_label label;
  after_command (*action)();
};

// In the order of the main dialog's critical key list.
std::span<const command_row> command_rows();
// The row of id; null for command::none.
const command_row *find_command(command id);
// The command a key of the main window gives; command::none for others.
command command_of_key(unsigned key);
// Runs the command; command::none does nothing.
after_command run_command(command id);
