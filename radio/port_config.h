// The writer's printer port, and EEP.CFG that keeps it from one run to the next.
#pragma once

#include <string>

// The port is LPTn, n 1..3; the program keeps its own choice.

// The EEP.CFG to read: the user's own ($XDG_CONFIG_HOME/radioprog/EEP.CFG,
// by default ~/.config/radioprog/) when it exists, else the program
// directory's.
std::string printer_port_config_path();
// The port "Default Printer Port: LPTn" in that EEP.CFG names; a missing
// or different file gives current back. Remembers the file for the next
// write.
int read_printer_port_config(int current);
// The line "Default Printer Port: LPTn" CR LF for printer_port into EEP.CFG:
// back where it was read; without one, in the program directory when the
// user may write there, else in his own configuration directory (made with
// mode 0700). An EEP.CFG that cannot be rewritten gives way to the user's
// own. The new file replaces the old one only once it is completely
// written; a failure leaves the old one and says nothing. 1 when written.
int write_printer_port_config(int printer_port);
// The devices the user set up once for LPT1..LPT3, in
// $XDG_CONFIG_HOME/radioprog/ports (by default ~/.config/radioprog/): lines
// "lpt1=ch341a", blank lines and lines from '#' on skipped. Each LPTn not
// in named (a device given on the command line, which comes first) is
// configured with its device. 1, also without the file; 0 at the first
// line the program cannot take, with "PATH:LINE: reason" in problem.
int read_port_devices(const bool named[3], std::string &problem);

// No EEP.CFG read, as at start-up (between tests).
void port_config_reset();
