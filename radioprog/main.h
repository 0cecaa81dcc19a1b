// Program entry, start-up and shutdown; the program directory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/program_dir.h"
#include "radio/bus.h"

extern unsigned char buffer1[256];
extern unsigned char buffer2[256];
// No calibration, no program directory, as at start-up (between tests).
void main_reset();

// The whole program; entry.cpp only calls this.
int radioprog_main(int argc, char **argv);

// What the command line asks for.
struct command_line {
  const char *lpt[3] = {nullptr, nullptr, nullptr};  // --lptN=DEV, or null
  const char *file = nullptr;                        // the channel file to open
  bool mouse = true;                                 // --no-mouse: false
  bool resize = true;                                // --no-resize: false
  bool backup = true;                                // --no-backup: false
  bool full_write = false;                           // --full-write: true
};
constexpr int RUN_PROGRAM = -1;
// RUN_PROGRAM, or the exit status after --help, --version or a bad option.
int parse_command_line(int argc, char **argv, command_line &cl);

// Where the speed report is made and read: "clock.dat" in the current
// directory, or $XDG_CACHE_HOME/radioprog/clock.dat (by default in
// ~/.cache/radioprog/) when the current directory cannot be written.
extern char clock_file[PROGRAM_PATH_SIZE];
void choose_clock_file();
// Reads clock_file and sets delay_time, or ends the process with status 1.
void clock_call();
// The ratio text after the third ':' of a report, copied into buffer2;
// false when the bytes hold no such text.
bool cut_ratio_text(const unsigned char *bytes, std::size_t count);
// ceiling(ratio x 20 / 23.99), kept within the count's range.
std::uint32_t delay_count(double ratio);

// The desktop's fill colour: the highlight colour with its fields exchanged.
unsigned char desktop_attribute(unsigned char highlight);

// ---- the main window -------------------------------------------------------

extern const char MENU_BAR_TEXT[];
extern const char STATUS_LINE_TEXT[];
extern const char MAKERS_NOTICE[];
extern const char CHANNEL_LIST_HEADER[];

void display_menu_bar();
void display_status_line();
// text on the status line, in place of the keys, until the next key of the
// main window; that key then does what it always does.
void show_note(const std::string &text);
void heading();
// Reads the printer port from EEP.CFG, draws the STATUS box and its values.
void status();
// Rewrites the eight values of the STATUS box from the settings.
void update_status();
// 1 when the channel table may be discarded; asks only when it holds
// unsaved changes.
int are_you_sure_dialog();
// The command loop over the channel table; file is opened first.
void run_app(const char *file);
