// What can reach the radio's EEPROM on this machine: printer ports, I2C
// adapters, CH341A programmers, each with whether this user may take it.
#pragma once

#include <string>
#include <vector>

struct port_found {
  std::string device;   // as --port and --lptN name it
  std::string what;     // the kind, and an I2C adapter's name
  std::string problem;  // "" when it can be taken, else why, with the mend
};
// Each is opened and given back at once, as a command takes it.
std::vector<port_found> list_ports();

// Where device nodes and sysfs are looked for (/dev and /sys); null: those.
void port_list_use_roots(const char *dev, const char *sys);
