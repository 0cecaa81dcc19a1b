// Menu bar, command menus, the radio settings and their option panels.
#pragma once

#include "radio/port_config.h"
#include "radio/settings.h"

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
// 0 when the user chose Exit, else 1.
int menu_system(int item);
// The chosen item's value, or -1 when the user left with Esc.
int dialog_menu_bar(int item);
// A pull-down's selector result: an item value, -1 (Esc), -2 (Left), -3 (Right).
int dialog_file_menu();
int dialog_edit_menu();
int dialog_radio_menu();
int dialog_options_menu();
int dialog_help_menu();
