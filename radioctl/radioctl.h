// radioctl: the editor's radio commands and channel files from the command
// line, over the same modules. What differs from the editor is how it
// speaks: messages as lines on standard error, data alone on standard
// output, and the exit status.
#pragma once

#include <string>
#include <vector>

#include "platform/device_calls.h"
#include "radio/channel_table.h"
#include "radio/compare.h"
#include "radio/settings.h"
#include "radio/transfer.h"

// Exit statuses, as scripts test them.
enum : int {
  EXIT_DONE = 0,
  EXIT_FAILED = 1,  // a radio or file failure (verify: the radio and file differ)
  EXIT_USAGE = 2,
  EXIT_NO_COMPARE = 3,     // verify could not compare
  EXIT_INTERRUPTED = 130,  // 128 + the signal: SIGINT; 143 SIGTERM, 129 SIGHUP
};

// What the command line asked for.
struct invocation {
  const char *command = nullptr;  // the subcommand's name
  const char *port = nullptr;     // --port=..., null for RADIOCTL_PORT's or EEP.CFG's
  const char *output = nullptr;   // -o FILE, null (or "-") for standard output
  bool quiet = false;
  bool verbose = false;
  bool json = false;
  bool no_backup = false;
  bool full_write = false;
  bool byte_write = false;
  const char *speed = nullptr;  // --speed=KHZ: the CH341A's bus rate
  bool force = false;
  bool skip_bad = false;
  bool makes_radio = false;                   // a missing emulated radio may be made (write, restore)
  bool renumber = false;                      // CSV lines in file order from channel 1
  const char *keep = nullptr;                 // --keep=CSV: the CSV file whose other columns export writes back
  const char *title = nullptr;                // --title=TEXT: print's title, null for the source's name
  bool card = false;                          // --card: print a pocket card
  std::vector<const char *> args;             // the names after the options
  const port_system *system = &SYSTEM_PORTS;  // what the ports are reached through
};

// 1 when inv's command takes option ("--skip-bad").
bool takes_option(const invocation &inv, const char *option);

// "-" names standard input or standard output.
bool is_standard_stream(const char *path);
// How a file is named in messages.
const char *shown_name(const char *path);

// ---- how radioctl speaks (report.cpp) ----------------------------------------

// Every message is "radioctl: text" on standard error.
void say(const std::string &text);
// text with every control character (C0, DEL, C1) as \xNN, so that a file
// name or a line of a file cannot act on the terminal; UTF-8 stays.
std::string escaped_controls(const std::string &text);
// A note, left out with --quiet.
void note(const invocation &inv, const std::string &text);
// A step of the work, said only with --verbose.
void step(const std::string &text);
void set_verbose(bool on);
// "radioctl: reason: PATH" for a file or device as a whole.
void say_about(const char *path, const std::string &reason);
// A channel file's failure: "FILE:LINE: reason" (the "; Line %d" of the
// editor's words becomes the line in front), or "reason: FILE" when it
// concerns the whole file.
std::string file_message(const char *file, int line, const std::string &reason);
// The editor's message without its "; Line %d".
std::string line_reason(const std::string &message);
// The refusals of one file: the first ten messages, then "and N more".
void say_refusals(const char *file, const std::vector<std::string> &messages);

// The view of a transfer: a progress line on standard error (percent and
// what is being done, redrawn in place) when it is a terminal, each step
// and retry with --verbose; Ctrl-C, SIGTERM and SIGHUP stop the transfer
// at the next record boundary.
extern const transfer_view LINE_VIEW;
// Those signals are caught from here on; was_interrupted tells whether one
// came, interrupted_status gives the exit status for it (128 + signal).
void catch_interrupt();
bool was_interrupted();
int interrupted_status();
// The progress line is taken off the terminal.
void end_progress_line();

// ---- the subcommands (radio_commands.cpp, file_commands.cpp, show.cpp) -------

int run_info(const invocation &inv);
int run_read(const invocation &inv);
int run_write(const invocation &inv);
int run_verify(const invocation &inv);
int run_backup(const invocation &inv);
int run_restore(const invocation &inv);
int run_doctor(const invocation &inv);
int run_show(const invocation &inv);
int run_check(const invocation &inv);
int run_export(const invocation &inv);
int run_import(const invocation &inv);
int run_print(const invocation &inv);  // print.cpp
int run_ports(const invocation &inv);  // ports_command.cpp

// ---- shared by the subcommands -----------------------------------------------

// Sets the port of the command (LPTn and, for a device, LPT1) and how it
// drives it from --port, RADIOCTL_PORT or EEP.CFG and --byte-write. 0 after
// a usage message for a port form it does not know.
int choose_port(const invocation &inv);
// The port taken and the radio asked who it is; a new emulated radio is
// said. The port is held while the connection lives.
radio_begun begin_radio(bool writing);
// The table a command works on, and its settings: a channel file's, or
// the radio's; a CSV file has none and leaves the start values.
struct command_table {
  channel_table channels;
  radio_settings settings;
  bool with_settings = true;
  int skipped = 0;  // lines of a CSV file refused and left out (--skip-bad)
};
// The radio's channels and settings into table; capacity, when given, gets
// the radio's. EXIT_DONE, or the exit status after the message.
int read_whole_radio(const invocation &inv, command_table &table, int *capacity = nullptr);
// "This radio has N channels." and its line end; past the memory map's 100
// it says how many fit, as the editor's Information box does.
std::string capacity_text(int capacity);
// Reads a channel file, or a CHIRP CSV file ("-": standard input), into
// table. 1, or 0 after its messages.
int load_table(const char *path, command_table &table);
// The same as inv's command reads it: a CSV file with its --skip-bad and
// --renumber, and a refused one told which of them would load it.
int load_table(const invocation &inv, const char *path, command_table &table);
// The whole of a file ("-": standard input), bounded as a table's file is.
// 1, or 0 with the reason in why.
int read_input(const char *path, std::string &text, std::string *why = nullptr);
// Text to standard output, or into -o's file: a regular file is written
// beside it and renamed over it, anything else (a device, a FIFO) written
// directly. 1, or 0 after the reason.
int put_output(const invocation &inv, const std::string &text);
// channel_columns and setting_lines are the comparison's (radio/compare.h).

// The ports are reached through system: the machine's own, or a test's
// models of the drivers.
int radioctl_main(int argc, char **argv, const port_system &system = SYSTEM_PORTS);
