#include "platform/port_list.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/ch341.h"
#include "platform/file.h"
#include "platform/i2cdev.h"
#include "platform/lpt.h"

namespace {

// The nodes named prefix followed by a number, in the order of the number.
std::vector<std::string> numbered_nodes(const std::string &dev_root, const char *prefix) {
  std::vector<std::pair<long, std::string>> found;
  std::vector<file_entry> entries;
  file_list_dir(dev_root.c_str(), entries);
  std::size_t n = std::strlen(prefix);
  for (const file_entry &e : entries) {
    const char *digits = e.name.c_str() + n;
    char *end = nullptr;
    if (e.name.compare(0, n, prefix) != 0 || *digits < '0' || *digits > '9') continue;
    long number = std::strtol(digits, &end, 10);
    if (*end == '\0') found.push_back({number, dev_root + "/" + e.name});
  }
  std::sort(found.begin(), found.end());
  std::vector<std::string> paths;
  for (const auto &f : found) paths.push_back(f.second);
  return paths;
}

// The adapter's own name, as its driver gives it to sysfs.
std::string adapter_name(const std::string &sys_root, const std::string &node) {
  std::string text;
  std::string leaf = node.substr(node.rfind('/') + 1);
  if (!file_read_all((sys_root + "/class/i2c-dev/" + leaf + "/name").c_str(), text)) return "";
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

constexpr char CH341_BUS[] = "100 kHz; --speed=400, or 750 for parts rated at 1 MHz";

}  // namespace

// clock-frequency is a big-endian 32-bit count of Hz in the device-tree
// node behind the adapter; a USB adapter or a PC's SMBus has none.
long i2c_bus_rate(const std::string &sys_root, const std::string &node) {
  std::string bytes;
  std::string leaf = node.substr(node.rfind('/') + 1);
  if (!file_read_all((sys_root + "/class/i2c-dev/" + leaf + "/device/of_node/clock-frequency").c_str(), bytes) ||
      bytes.size() != 4)
    return 0;
  long hz = 0;
  for (char c : bytes) hz = hz << 8 | long(static_cast<unsigned char>(c));
  return hz;
}

std::string i2c_bus_text(long hz) {
  if (hz == 0) return "";
  char text[160];
  std::snprintf(text, sizeof text,
                "%ld kHz, as the device tree sets it (a Raspberry Pi's: dtparam=i2c_arm_baudrate=400000 in "
                "config.txt)",
                hz / 1000);
  return text;
}

void list_printer_ports(const port_system &system, std::vector<port_found> &ports) {
  for (const std::string &path : numbered_nodes(system.dev_root, "parport")) {
    char message[LPT_MESSAGE_SIZE] = "";
    int fd = ppdev_open(*system.ppdev, path.c_str(), message, sizeof message);
    ppdev_close(*system.ppdev, fd);
    ports.push_back({path, "printer port", message, 0, ""});
  }
}

void list_i2c_adapters(const port_system &system, std::vector<port_found> &ports) {
  for (const std::string &path : numbered_nodes(system.dev_root, "i2c-")) {
    char message[LPT_MESSAGE_SIZE] = "";
    i2cdev_close(*system.i2cdev, i2cdev_open(*system.i2cdev, path.c_str(), message, sizeof message));
    std::string name = adapter_name(system.sys_root, path);
    long hz = i2c_bus_rate(system.sys_root, path);
    ports.push_back(
        {"i2c:" + path, name.empty() ? "I2C adapter" : "I2C adapter: " + name, message, hz, i2c_bus_text(hz)});
  }
}

void list_programmers(const port_system &system, std::vector<port_found> &ports) {
  for (const ch341_listed &p : ch341_list(*system.usb)) {
    char name[32];
    char message[LPT_MESSAGE_SIZE] = "";
    ch341_name(p.where, name, sizeof name);
    if (p.err != 0) ch341_open_message(message, sizeof message, name, p.err);
    ports.push_back({name, "CH341A USB programmer", message, 100000, CH341_BUS});
  }
}

std::vector<port_found> list_ports(const port_system &system) {
  std::vector<port_found> ports;
  lpt_list_ports(system, ports);
  return ports;
}
