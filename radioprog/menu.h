// Menu bar, command menus, the radio settings and their option panels.
#pragma once

// The radio's seven operating settings and the writer's printer port.
// Mind the senses: write_protect 1 = Yes, 2 = No; bclo 0 = Yes, 1 = No;
// monitor and sql 1 = Yes, 0 = No.
extern int printer_port;  // 1..3 = LPT1..LPT3
extern int tot;           // index 0..15 = 0..450 s in steps of 30
extern int write_protect;
extern int penalty;       // index 0..15
extern int ch_step;       // index 0..5 = 5.0 10.0 12.5 15.0 20.0 25.0 kHz
extern int bclo;
extern int monitor;
extern int sql;

// ---- lead's placeholder: to be replaced by the menu module's own ----------
int menu_system(int menu);
extern const char *const tot_status[16];
extern const char *const penalty_status[16];
extern const char *const ch_step_status[6];
