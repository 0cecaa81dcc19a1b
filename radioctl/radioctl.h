// radioctl: the editor's radio commands and channel files from the command
// line, over the same modules. What differs from the editor is how it
// speaks: messages as lines on standard error, data alone on standard
// output, and the exit status.
#pragma once

#include <string>
#include <vector>

#include "radio/settings.h"
#include "radio/transfer.h"

// Exit statuses, as scripts test them.
enum : int {
  EXIT_DONE = 0,
  EXIT_FAILED = 1,  // a radio or file failure (verify: the radio and file differ)
  EXIT_USAGE = 2,
  EXIT_NO_COMPARE = 3,  // verify could not compare
  EXIT_INTERRUPTED = 130,
};

// What the command line asked for.
struct invocation {
  const char *command = nullptr;  // the subcommand's name
  const char *port = nullptr;     // --port=..., null for EEP.CFG's
  const char *output = nullptr;   // -o FILE, null for standard output
  bool quiet = false;
  bool no_backup = false;
  bool full_write = false;
  bool byte_write = false;
  bool force = false;
  bool skip_bad = false;
  std::vector<const char *> args;  // the names after the options
};

// ---- how radioctl speaks (report.cpp) ----------------------------------------

// "radioctl: text" on standard error (a note only without --quiet).
void say(const char *text);
void note(const invocation &inv, const std::string &text);
// A line on standard error as it is ("file:line: message").
void tell(const std::string &line);
// A channel file's failure as compilers put it: "file:line: message" (the
// "; Line %d" of the editor's words becomes the line in front), or
// "file: message" when it concerns the whole file.
std::string file_message(const char *file, int line, const char *message);

// The view of a transfer: a progress line on standard error (percent and
// what is being done, redrawn in place) when it is a terminal; Ctrl-C stops
// the transfer at the next record boundary.
extern const transfer_view LINE_VIEW;
// Ctrl-C is caught from here on; was_interrupted tells whether it came.
void catch_interrupt();
bool was_interrupted();
// The progress line is taken off the terminal.
void end_progress_line();

// ---- the subcommands (radio_commands.cpp, file_commands.cpp) -----------------

int run_info(const invocation &inv);
int run_read(const invocation &inv);
int run_write(const invocation &inv);
int run_verify(const invocation &inv);
int run_backup(const invocation &inv);
int run_restore(const invocation &inv);
int run_check(const invocation &inv);
int run_export(const invocation &inv);
int run_import(const invocation &inv);
int run_ports(const invocation &inv);  // ports_command.cpp

// ---- shared by the subcommands -----------------------------------------------

// Sets the port of the command (printer_port and, for a device, LPT1) from
// --port or EEP.CFG. 0 after a usage message for a port form it does not know.
int choose_port(const invocation &inv);
// The settings of the table the command works on: a channel file's, or
// the radio's.
extern radio_settings table_settings;
// Reads a channel file, or a CHIRP CSV file, into channel_list; a channel
// file's settings become table_settings, and with_settings says whether
// the file had any. 1, or 0 after its "file:line: message".
int load_table(const char *path, bool &with_settings);
// Text to standard output, or into -o's file (written beside it and renamed
// over it). 1, or 0 after the reason.
int put_output(const invocation &inv, const std::string &text);

int radioctl_main(int argc, char **argv);
