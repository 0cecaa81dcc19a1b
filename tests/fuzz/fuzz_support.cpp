#include "fuzz.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/console.h"
#include "stdpanel/stdpanel.h"
#include "tuix/tuix.h"

namespace {
std::string made_dir;
void remove_made_dir() {
  std::error_code ec;
  std::filesystem::remove_all(made_dir, ec);
}
}  // namespace

const std::string &fuzz_dir() {
  static const std::string dir = [] {
    std::string pattern = "/tmp/radioprog-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    made_dir = pattern;
    std::atexit(remove_made_dir);  // a run that ends normally leaves nothing
    return pattern + "/";
  }();
  return dir;
}

std::string fuzz_file(const char *name, const std::uint8_t *data, std::size_t size) {
  std::string path = fuzz_dir() + name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char *>(data), std::streamsize(size));
  return path;
}

namespace {
void no_message(const char *) {}
void no_help(const char *) {}
}  // namespace

void fuzz_quiet_screen() {
  static bool open = false;
  if (open) return;
  open = true;
  console_open_headless();
  init_tuix(2, 0);
  set_error_panel_hook(no_message);
  set_help_handler(no_help);
}
