#include "radio/port_config.h"

#include <cstring>

#include "platform/file.h"
#include "platform/program_dir.h"
#include "platform/xdg.h"

int printer_port = 1;

namespace {

constexpr char CONFIG_NAME[] = "EEP.CFG";

// The EEP.CFG found at start-up, or the one written since; empty when there
// was none. A change goes back where the user's setting came from.
std::string config_in_use;

std::string user_config_path() {
  std::string mine = xdg_program_dir(XDG_CONFIG);
  return mine.empty() ? "" : mine + "/" + CONFIG_NAME;
}

bool is_file(const std::string &path) {
  file_info info;
  return !path.empty() && file_stat(path.c_str(), &info) == 0 && !info.is_directory;
}

// The new file replaces the old one only once it is complete, so a full
// disk or a failing device never leaves a damaged EEP.CFG behind; two
// programs setting the port at once take turns. A first EEP.CFG has
// nothing to lock yet.
bool replace_config(const std::string &config, const char *line) {
  int lock = file_lock(config.c_str(), true);
  bool written = file_write_whole(config.c_str(), line, std::strlen(line), 0666) == 1;
  if (lock >= 0) file_close(lock);
  return written;
}

// Where a first EEP.CFG goes: beside the program where the user may write
// there (a build tree, a portable copy), else in his own configuration.
std::string first_config_place() {
  bool beside = !program_dir_is_installed() && dir_is_writable(program_dir);
  return beside ? std::string(default_dir(CONFIG_NAME)) : std::string();
}

}  // namespace

std::string printer_port_config_path() {
  std::string mine = user_config_path();
  return is_file(mine) ? mine : std::string(default_dir(CONFIG_NAME));
}

void read_printer_port_config() {
  static const char PREFIX[] = "Default Printer Port: LPT";
  std::string config = printer_port_config_path();
  if (is_file(config)) config_in_use = config;
  int fd = file_open(config.c_str(), FILE_READ);
  if (fd < 0) return;
  char line[80];
  long n = file_read(fd, line, sizeof line - 1);
  file_close(fd);
  if (n < 25 || std::strncmp(line, PREFIX, 25) != 0) return;
  line[n] = '\0';
  printer_port = line[25] == '2' ? 2 : line[25] == '3' ? 3 : 1;
}

int write_printer_port_config() {
  static const char *const PORT_LINES[] = {
      "Default Printer Port: LPT1\r\n",
      "Default Printer Port: LPT2\r\n",
      "Default Printer Port: LPT3\r\n",
  };
  const char *line = PORT_LINES[printer_port == 3 ? 2 : printer_port == 2 ? 1 : 0];
  std::string first = config_in_use.empty() ? first_config_place() : config_in_use;
  if (!first.empty() && replace_config(first, line)) {
    config_in_use = first;
    return 1;
  }
  // An EEP.CFG the user may not change (one beside an installed program)
  // must not cost him his choice: his own copy now comes first.
  std::string mine = user_config_path();
  if (mine.empty() || mine == first || xdg_made_program_dir(XDG_CONFIG).empty() || !replace_config(mine, line))
    return 0;
  config_in_use = mine;
  return 1;
}

void port_config_reset() {
  printer_port = 1;
  config_in_use.clear();
}
