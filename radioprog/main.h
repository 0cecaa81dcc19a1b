// Program entry, start-up and shutdown; the program directory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/program_dir.h"
#include "radio/bus.h"
#include "radioprog/commands.h"

// The count one bus delay is made of, from the speed test's report; 0
// until it has been read.
extern std::uint32_t delay_time;
// Where the speed test's report is made and read (choose_clock_file).
extern std::string clock_file;
// Reads clock_file and sets delay_time, or ends the process with status 1
// after the reason on standard output.
void clock_call();
// No program directory and no calibration, as at start-up (between tests).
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
  bool byte_write = false;                           // --byte-write: true
  int speed_khz = STANDARD_KHZ;                      // --speed=KHZ
};
constexpr int RUN_PROGRAM = -1;
// RUN_PROGRAM, or the exit status after --help, --version or a bad option.
int parse_command_line(int argc, char **argv, command_line &cl);

// The desktop's fill colour: the highlight colour with its fields exchanged.
unsigned char desktop_attribute(unsigned char highlight);

// ---- the main window -------------------------------------------------------

extern const char MAKERS_NOTICE[];
extern const char CHANNEL_LIST_HEADER[];

void display_menu_bar();
void display_status_line();
// text on the status line, in place of the keys, until the next key of the
// main window; that key then does what it always does.
void show_note(const std::string &text);
void heading();
// What LPTn is named by where it is no printer port: "CH341A" (with its
// bus and address when given), "i2c-1"; "" for a printer port, an emulated
// writer or an absent port. At most PORT_DEVICE_ROOM characters, so that
// "LPTn: " and it fill the STATUS box's row.
constexpr std::size_t PORT_DEVICE_ROOM = 16;
std::string port_device_name(int lpt);
// Reads the printer port from EEP.CFG, draws the STATUS box and its values.
void status();
// Rewrites the eight values of the STATUS box from the settings.
void update_status();
// 1 when the channel table may be discarded; asks only when it holds
// unsaved changes.
int are_you_sure_dialog();
// The command loop over the channel table; file is opened first.
void run_app(const char *file);

// The main dialog and its list over the channel table, which run_app
// opens once for the whole loop.
struct dialog_handle;
struct list_handle;
struct main_window {
  dialog_handle *panel = nullptr;
  list_handle *list = nullptr;
};
main_window open_main_window();
void close_main_window(main_window &window);
// Reads keys in the main window until one is a command's; a note on the
// status line goes with the first.
command next_command(main_window &window);
