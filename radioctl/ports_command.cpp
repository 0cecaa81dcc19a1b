// radioctl ports: what on this machine can reach the radio's EEPROM.
#include <cstdio>
#include <string>

#include "platform/port_list.h"
#include "radioctl/json.h"
#include "radioctl/radioctl.h"

namespace {

// Two lines a device: its name and kind, then how to use it or why it
// cannot be used; a third with its bus rate where that is known.
std::string ports_text(const std::vector<port_found> &ports) {
  if (ports.empty()) return "No printer port, I2C adapter or CH341A found.\n";
  std::string text;
  for (const port_found &p : ports) {
    text += p.device + "  " + p.what + "\n";
    text += p.problem.empty() ? "  usable: --port=" + p.device + "\n" : "  " + p.problem + "\n";
    if (!p.bus.empty()) text += "  bus: " + p.bus + "\n";
  }
  return text;
}

// Each device with the port it is as --port, and why it cannot be used
// (null when it can).
json ports_json(const std::vector<port_found> &ports) {
  json list = json::array();
  for (const port_found &p : ports)
    list.push_back({{"port", p.device},
                    {"kind", p.what},
                    {"usable", p.problem.empty()},
                    {"problem", p.problem.empty() ? json(nullptr) : json(p.problem)},
                    {"bus_hz", p.bus_hz != 0 ? json(p.bus_hz) : json(nullptr)}});
  return {{"ports", list}};
}

}  // namespace

// What cannot be used is told, not failed: the listing itself worked.
int run_ports(const invocation &inv) {
  std::vector<port_found> ports = list_ports(*inv.system);
  bool put = inv.json ? put_json(inv, ports_json(ports)) : put_output(inv, ports_text(ports));
  return put ? EXIT_DONE : EXIT_FAILED;
}
