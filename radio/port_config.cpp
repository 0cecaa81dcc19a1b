#include "radio/port_config.h"

#include <cctype>
#include <cerrno>
#include <cstring>

#include "platform/file.h"
#include "platform/lpt.h"
#include "platform/program_dir.h"
#include "platform/xdg.h"
#include "radio/result.h"

namespace {

constexpr char CONFIG_NAME[] = "EEP.CFG";
constexpr char PORTS_NAME[] = "ports";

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

// Configuration files are small: more than this is no file of ours.
constexpr std::size_t CONFIG_LIMIT = 64 * 1024;

// A configuration file's text. Only a regular file is read, without
// waiting (a FIFO in its place would hang the start) and bounded (a device
// such as /dev/zero would be read without end).
radio_result read_config_text(const std::string &path, std::string &text) {
  file_kind kind = FILE_KIND_REGULAR;
  int fd = file_open_regular(path.c_str(), FILE_READ, &kind);
  if (fd < 0 && kind != FILE_KIND_REGULAR) return radio_result::failed("Not A Regular File: " + path);
  if (fd < 0) return radio_result::failed(path + ": " + std::strerror(errno));
  int read = file_read_upto(fd, text, CONFIG_LIMIT);
  int err = errno;
  file_close(fd);
  if (!read) return radio_result::failed(path + ": " + std::strerror(err));
  if (text.size() > CONFIG_LIMIT) return radio_result::failed("File Too Large: " + path);
  return radio_result::done();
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

int read_printer_port_config(int current) {
  static const char PREFIX[] = "Default Printer Port: LPT";
  std::string config = printer_port_config_path();
  if (is_file(config)) config_in_use = config;
  // One that cannot be read as a file, as one that is not there, leaves
  // the port as it is.
  std::string text;
  if (!read_config_text(config, text).ok()) return current;
  if (text.size() < 25 || text.compare(0, 25, PREFIX) != 0) return current;
  const char digit = text.size() > 25 ? text[25] : '\0';
  return digit == '2' ? 2 : digit == '3' ? 3 : 1;
}

int write_printer_port_config(int printer_port) {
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

namespace {

std::string trimmed(const std::string &text) {
  std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// "lptN=DEV": N, or 0 for another form.
int port_of(const std::string &name) {
  if (name.size() != 4 || std::tolower(name[0]) != 'l' || std::tolower(name[1]) != 'p' ||
      std::tolower(name[2]) != 't' || name[3] < '1' || name[3] > '3')
    return 0;
  return name[3] - '0';
}

// One line of the file; "" when it was taken, else the reason.
std::string take_port_line(const std::string &raw, const bool named[3]) {
  std::string line = trimmed(raw.substr(0, raw.find('#')));
  if (line.empty()) return "";
  std::size_t equals = line.find('=');
  int lpt = equals == std::string::npos ? 0 : port_of(trimmed(line.substr(0, equals)));
  if (lpt == 0) return "not lpt1=DEV, lpt2=DEV or lpt3=DEV";
  if (named[lpt - 1]) return "";
  char message[LPT_MESSAGE_SIZE] = "";
  return lpt_configure(lpt, trimmed(line.substr(equals + 1)).c_str(), message, sizeof message) ? "" : message;
}

}  // namespace

int read_port_devices(const bool named[3], std::string &problem) {
  std::string dir = xdg_program_dir(XDG_CONFIG);
  if (dir.empty()) return 1;
  std::string path = dir + "/" + PORTS_NAME;
  std::string text;
  if (!is_file(path)) return 1;
  radio_result read = read_config_text(path, text);
  if (!read.ok()) {
    problem = read.message;
    return 0;
  }
  int number = 0;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    number++;
    std::string reason = take_port_line(text.substr(at, end - at), named);
    if (!reason.empty()) {
      problem = path + ":" + std::to_string(number) + ": " + reason;
      return 0;
    }
    at = end + 1;
  }
  return 1;
}

void port_config_reset() { config_in_use.clear(); }
