// Menu bar, command menus, the radio settings and their option panels.
#pragma once

#include <string>

// ===== Radio settings (options.cpp) =========================================

// The radio's seven operating settings and the writer's printer port.
// Mind the senses: write_protect 1 = Yes, 2 = No; bclo 0 = Yes, 1 = No;
// monitor and sql 1 = Yes, 0 = No.
extern int printer_port;  // 1..3 = LPT1..LPT3
extern int tot;           // index 0..15 = 0..450 s in steps of 30
extern int write_protect;
extern int penalty;  // index 0..15
extern int ch_step;  // index 0..5 = 5.0 10.0 12.5 15.0 20.0 25.0 kHz
extern int bclo;
extern int monitor;
extern int sql;
// The settings as at start-up, before EEP.CFG is read (between tests).
void options_reset();

constexpr int TOT_COUNT = 16;
constexpr int PENALTY_COUNT = 16;
constexpr int CH_STEP_COUNT = 6;

// Texts of the indexed settings: the option list, the STATUS box and the
// channel file each have their own table, all with the same strings.
extern const char *const tot_list[TOT_COUNT];
extern const char *const tot_status[TOT_COUNT];
extern const char *const tot_file_data[TOT_COUNT];
extern const char *const penalty_list[PENALTY_COUNT];
extern const char *const penalty_status[PENALTY_COUNT];
extern const char *const penalty_file_data[PENALTY_COUNT];
extern const char *const ch_step_list[CH_STEP_COUNT];
extern const char *const ch_step_status[CH_STEP_COUNT];
extern const char *const ch_step_file_data[CH_STEP_COUNT];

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

// The EEP.CFG to read: the user's own ($XDG_CONFIG_HOME/radioprog/EEP.CFG,
// by default ~/.config/radioprog/) when it exists, else the program
// directory's.
std::string printer_port_config_path();
// "Default Printer Port: LPTn" in that EEP.CFG sets printer_port; a missing
// or different file keeps it. Remembers the file for the next write.
void read_printer_port_config();
// The line "Default Printer Port: LPTn" CR LF for printer_port into EEP.CFG:
// back where it was read; without one, in the program directory when the
// user may write there, else in his own configuration directory (made with
// mode 0700). An EEP.CFG that cannot be rewritten gives way to the user's
// own. The new file replaces the old one only once it is completely
// written; a failure leaves the old one and says nothing. 1 when written.
int write_printer_port_config();

// ===== Menu bar and command menus (menu.cpp) ================================

// item 0: start on the bar; 1..4: open File, Radio, Options or Help at once.
// 0 when the user chose Exit, else 1.
int menu_system(int item);
// The chosen item's value, or -1 when the user left with Esc.
int dialog_menu_bar(int item);
// A pull-down's selector result: an item value, -1 (Esc), -2 (Left), -3 (Right).
int dialog_file_menu();
int dialog_radio_menu();
int dialog_options_menu();
int dialog_help_menu();
