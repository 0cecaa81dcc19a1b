// What can reach the radio's EEPROM on this machine: printer ports, I2C
// adapters, CH341A programmers, each with whether this user may take it.
#pragma once

#include <string>
#include <vector>

#include "platform/device_calls.h"

struct port_found {
  std::string device;   // as --port and --lptN name it
  std::string what;     // the kind, and an I2C adapter's name
  std::string problem;  // "" when it can be taken, else why, with the mend
  long bus_hz = 0;      // the bus rate, 0 where the system does not tell it
  std::string bus;      // the rate as told, and how it is changed; "" when unknown
};
// An I2C adapter's bus rate in Hz as the device tree gives it (its node
// under sys_root's class/i2c-dev), 0 where the system does not tell it;
// and the rate as told, with how it is changed, since i2c-dev cannot
// ("" for 0).
long i2c_bus_rate(const std::string &sys_root, const std::string &node);
std::string i2c_bus_text(long hz);
// Each is opened and given back at once, as a command takes it, through
// system (its calls, and where device nodes and sysfs are looked for).
std::vector<port_found> list_ports(const port_system &system = SYSTEM_PORTS);
// What there is of each kind of the port table, in the table's order
// (lpt.cpp), each kind by its own lister below.
void lpt_list_ports(const port_system &system, std::vector<port_found> &ports);
void list_printer_ports(const port_system &system, std::vector<port_found> &ports);
void list_i2c_adapters(const port_system &system, std::vector<port_found> &ports);
void list_programmers(const port_system &system, std::vector<port_found> &ports);
