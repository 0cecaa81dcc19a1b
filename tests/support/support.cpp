#include "support.h"

#include <cstdlib>
#include <stdexcept>

std::string bin_path(const std::string &name) { return std::string(BIN_DIR) + "/" + name; }
std::string source_path(const std::string &name) { return std::string(SOURCE_DIR) + "/" + name; }

std::string make_temp_dir() {
  std::string pattern = "/tmp/radioprog-test-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return pattern;
}
