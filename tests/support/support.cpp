#include "support.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

std::string bin_path(const std::string &name) { return std::string(BIN_DIR) + "/" + name; }
std::string source_path(const std::string &name) { return std::string(SOURCE_DIR) + "/" + name; }

namespace {
struct temp_dirs {
  pid_t owner = getpid();
  std::vector<std::string> dirs;
  // A forked death-test child must not remove what its parent still uses.
  ~temp_dirs() {
    if (getpid() != owner) return;
    std::error_code ec;
    for (const auto &d : dirs) std::filesystem::remove_all(d, ec);
  }
};
temp_dirs &made() {
  static temp_dirs t;
  return t;
}
}  // namespace

std::string make_temp_dir() {
  std::string pattern = "/tmp/radioprog-test-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  made().dirs.push_back(pattern);
  return pattern;
}
