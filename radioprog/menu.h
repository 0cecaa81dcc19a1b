// Menu bar, command menus, the radio settings and their option panels.
#pragma once

#include <string>
#include <vector>

#include "radio/port_config.h"
#include "radio/settings.h"
#include "radioprog/commands.h"
#include "tuix/tuix.h"

// ===== Radio settings (options.cpp) =========================================

// The settings of the table in use: what the STATUS box shows, a Save
// writes and a Write sends.
extern radio_settings current_settings;
// The printer port the MZT-4 hangs on: 1..3 = LPT1..LPT3, as EEP.CFG keeps it.
extern int printer_port;
// The settings and the printer port as at start-up, before EEP.CFG is read
// (between tests).
void options_reset();

// The option panels of the Options menu. Each changes its setting only
// when left with Enter (or OK), then redraws the STATUS box. The int
// arguments are not used: the panels start from the settings.
void printer_port_panel();  // also rewrites EEP.CFG
void tot_setting_panel(int tot_select);
void write_protect_panel();
void penalty_panel(int penalty_select);
void ch_step_panel(int ch_step_select);
void bclo_panel();
void monitor_panel();
void sql_panel();

// ===== Menu bar and command menus (menu.cpp) ================================

// What menu_system opens at once: a pull-down, or 0 for the bar.
enum : int { MENU_BAR = 0, MENU_FILE = 1, MENU_RADIO = 2, MENU_OPTIONS = 3, MENU_HELP = 4, MENU_EDIT = 5 };
// item MENU_BAR: start on the bar; the others open their pull-down at once.
// Runs the command chosen; 0 when that was Exit, else 1.
int menu_system(int item);
// The command chosen, or command::none when the user left with Esc.
command dialog_menu_bar(int item);
// A pull-down's selection: the chosen item's command number, or how the
// user left it.
menu_choice dialog_file_menu();
menu_choice dialog_edit_menu();
menu_choice dialog_radio_menu();
menu_choice dialog_options_menu();
menu_choice dialog_help_menu();
// The bar's titles as the main window shows them on row 0, and the keys
// that open them, in their order there.
std::string menu_bar_text();
std::vector<unsigned> menu_bar_keys();
