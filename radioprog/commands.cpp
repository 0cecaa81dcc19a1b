// The editor's command registry.
#include "radioprog/commands.h"

#include "radio/channel.h"
#include "radioprog/channel_panel.h"
#include "radioprog/document.h"
#include "radioprog/edit.h"
#include "radioprog/eeprom.h"
#include "radioprog/file.h"
#include "radioprog/menu.h"
#include "tuix/tuix.h"

namespace {

template <void (*run)()>
after_command stay_after() {
  run();
  return after_command::stay;
}

// The menus' Exit command makes menu_system return 0.
template <int menu>
after_command open_menu() {
  return menu_system(menu) ? after_command::stay : after_command::exit;
}

constexpr std::array<unsigned, 2> no_keys{0, 0};
constexpr menu_item no_item{command::none, 0, "", "", ""};
constexpr key_label no_label{0, ""};

using c = command;

// The rows with keys come first, in the order of the main dialog's
// critical key list: the eleven keys the main window always had, then the
// Edit menu's and a whole paste into the list.
constexpr command_row COMMANDS[] = {
    {c::help, {KEY_F1}, no_item, {1, "|F1| Help"}, stay_after<[] { ask_help(""); }>},
    {c::edit_channel,
     {KEY_ENTER},
     no_item,
     {5, "|\x11\xC4\xD9| Edit"},
     stay_after<[] { edit_channel(channel_select); }>},
    {c::blank_channel,
     {KEY_DEL},
     no_item,
     {4, "|Del| Blank Channel"},
     stay_after<[] { blank_channel(channel_select); }>},
    {c::menu_bar, {KEY_F10}, no_item, {7, "|F10| Menu"}, open_menu<MENU_BAR>},
    {c::file_menu, {KEY_ALT_F}, no_item, no_label, open_menu<MENU_FILE>},
    {c::radio_menu, {KEY_ALT_R}, no_item, no_label, open_menu<MENU_RADIO>},
    {c::options_menu, {KEY_ALT_O}, no_item, no_label, open_menu<MENU_OPTIONS>},
    {c::help_menu, {KEY_ALT_H}, no_item, no_label, open_menu<MENU_HELP>},
    {c::open,
     {KEY_F3},
     {c::file_menu, 2, "|O|pen...", "<F3>", "Locate and open a channel table."},
     {3, "|F3| Open"},
     stay_after<[] { open_file(nullptr); }>},
    {c::save,
     {KEY_F2},
     {c::file_menu, 3, "|S|ave", "<F2>", "Save the current channel table."},
     {2, "|F2| Save"},
     stay_after<save_file>},
    {c::exit,
     {KEY_ALT_X},
     {c::file_menu, 6, "E|x|it", "<ALT-X>", "Exit the EEP software package and return to DOS."},
     {6, "|Alt-X| Exit"},
     [] { return after_command::exit; }},
    {c::edit_menu, {KEY_ALT_E}, no_item, no_label, open_menu<MENU_EDIT>},
    {c::undo,
     {KEY_ALT_BACKSPACE},
     {c::edit_menu, 1, "|U|ndo", "<ALT-BKSP>", "Undo the last change of the channel table."},
     no_label,
     stay_after<edit_undo>},
    {c::redo,
     {KEY_CTRL_Y},
     {c::edit_menu, 2, "|R|edo", "<CTRL-Y>", "Make the change undone last again."},
     no_label,
     stay_after<edit_redo>},
    {c::cut,
     {KEY_SHIFT_DEL, KEY_CTRL_X},
     {c::edit_menu, 4, "Cu|t|", "<SHIFT-DEL>", "Put the marked channels on the clipboard and blank them."},
     no_label,
     stay_after<edit_cut>},
    {c::copy,
     {KEY_CTRL_INS},
     {c::edit_menu, 5, "|C|opy", "<CTRL-INS>", "Put the marked channels on the clipboard."},
     no_label,
     stay_after<edit_copy>},
    {c::paste,
     {KEY_SHIFT_INS},
     {c::edit_menu, 6, "|P|aste", "<SHIFT-INS>", "Place the clipboard's channels from the selected channel on."},
     no_label,
     stay_after<edit_paste>},
    {c::insert,
     {KEY_INS},
     {c::edit_menu, 8, "|I|nsert", "<INS>", "Insert a blank channel, moving the following ones down."},
     no_label,
     stay_after<edit_insert>},
    {c::delete_channels,
     {KEY_CTRL_DEL},
     {c::edit_menu, 9, "|D|elete", "<CTRL-DEL>", "Delete the marked channels, moving the following ones up."},
     no_label,
     stay_after<edit_delete>},
    {c::move_up,
     {KEY_CTRL_UP},
     {c::edit_menu, 10, "|M|ove Up", "<CTRL-UP>", "Move the marked channels up one place."},
     no_label,
     stay_after<edit_move_up>},
    {c::move_down,
     {KEY_CTRL_DOWN},
     {c::edit_menu, 11, "Move Do|w|n", "<CTRL-DOWN>", "Move the marked channels down one place."},
     no_label,
     stay_after<edit_move_down>},
    {c::paste_text, {KEY_PASTE}, no_item, no_label, stay_after<edit_paste_text>},

    // The menus' own.
    {c::new_file,
     no_keys,
     {c::file_menu, 1, "|N|ew", "", "Create a new channel table."},
     no_label,
     stay_after<new_file>},
    {c::save_as,
     no_keys,
     {c::file_menu, 4, "Save |a|s...", "", "Save the current channel table under a new name."},
     no_label,
     stay_after<saveas_file>},
    {c::sort,
     no_keys,
     {c::edit_menu, 13, "|S|ort by Receive Frequency", "",
      "Sort the channels by receive frequency, blank channels last."},
     no_label,
     stay_after<edit_sort>},
    {c::compact,
     no_keys,
     {c::edit_menu, 14, "Comp|a|ct", "", "Close the gaps of blank channels."},
     no_label,
     stay_after<edit_compact>},
    {c::insert_file,
     no_keys,
     {c::edit_menu, 16, "Insert |F|ile...", "", "Place the channels of a file from the selected channel on."},
     no_label,
     stay_after<edit_insert_file>},
    {c::read,
     no_keys,
     {c::radio_menu, 1, "|R|ead", "", "Read all channels from the radio into the channel table."},
     no_label,
     stay_after<read_all>},
    {c::write,
     no_keys,
     {c::radio_menu, 2, "|W|rite", "", "Write all channels from the channel table to the radio."},
     no_label,
     stay_after<write_all>},
    {c::verify,
     no_keys,
     {c::radio_menu, 3, "|V|erify", "", "Compare the radio with the channel table and list the differences."},
     no_label,
     stay_after<verify_radio>},
    {c::backup,
     no_keys,
     {c::radio_menu, 5, "|B|ackup...", "", "Keep the radio's whole memory as a backup; list its backups."},
     no_label,
     stay_after<backup_radio>},
    {c::restore_backup,
     no_keys,
     {c::radio_menu, 6, "R|e|store Backup...", "", "Put one of the radio's backups back into it."},
     no_label,
     stay_after<restore_backup>},
    {c::information,
     no_keys,
     {c::radio_menu, 8, "|I|nformation", "", "Display number of channels in the radio."},
     no_label,
     stay_after<information>},
    {c::printer_port,
     no_keys,
     {c::options_menu, 1, "|P|rinter Port...", "", "Specify the printer port that the MZT-4 is connected to."},
     no_label,
     stay_after<printer_port_panel>},
    {c::tot,
     no_keys,
     {c::options_menu, 2, "|T|OT...", "", "Specify Time Out Timer for the radio."},
     no_label,
     stay_after<[] { tot_setting_panel(current_settings.tot + 1); }>},
    {c::protect,
     no_keys,
     {c::options_menu, 3, "P|r|otect...", "", "Specify whether protection should be enabled or disabled."},
     no_label,
     stay_after<write_protect_panel>},
    {c::penalty,
     no_keys,
     {c::options_menu, 4, "P|e|nalty...", "", "Specify Penalty Time after Time Out."},
     no_label,
     stay_after<[] { penalty_panel(current_settings.penalty + 1); }>},
    {c::channel_step,
     no_keys,
     {c::options_menu, 5, "Channel |S|tep...", "", "Specify the step of send or receive frequency."},
     no_label,
     stay_after<[] { ch_step_panel(current_settings.ch_step + 1); }>},
    {c::bclo,
     no_keys,
     {c::options_menu, 6, "|B|CLO...", "", "Specify the Busy Channel Lock Out in sending."},
     no_label,
     stay_after<bclo_panel>},
    {c::monitor,
     no_keys,
     {c::options_menu, 7, "|M|onitor...", "", "Specify whether monitor key should be effected or not."},
     no_label,
     stay_after<monitor_panel>},
    {c::sql,
     no_keys,
     {c::options_menu, 8, "S|q|l...", "", "Specify whether squelch key should be effected or not."},
     no_label,
     stay_after<sql_panel>},
    {c::help_on_help,
     no_keys,
     {c::help_menu, 1, "|H|elp on Help", "", "Explain the online help system."},
     no_label,
     stay_after<[] { ask_help("HYPE^*"); }>},
    {c::contents,
     no_keys,
     {c::help_menu, 2, "|T|able of Contents", "", "Show the table of contents for the online help."},
     no_label,
     stay_after<[] { ask_help("*"); }>},
    {c::index,
     no_keys,
     {c::help_menu, 3, "|I|ndex", "", "Show the index for the online help."},
     no_label,
     stay_after<[] { ask_help("INDEX"); }>},
};

}  // namespace

std::span<const command_row> command_rows() { return COMMANDS; }

const command_row *find_command(command id) {
  for (const command_row &row : COMMANDS)
    if (row.id == id) return &row;
  return nullptr;
}

command command_of_key(unsigned key) {
  if (key == 0) return command::none;
  for (const command_row &row : COMMANDS)
    for (unsigned k : row.keys)
      if (k == key) return row.id;
  return command::none;
}

after_command run_command(command id) {
  const command_row *row = find_command(id);
  return row != nullptr ? row->action() : after_command::stay;
}
