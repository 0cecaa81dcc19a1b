// The file selection panel's path functions: a normalised path is a clean
// absolute path (no empty, "." or ".." part, every part ended by '/') that
// normalises to itself; "*.*" matches every name and a name without
// wildcards matches itself; typed text either replaces the directory and
// pattern with a clean pair or leaves both as they were.
#include <climits>
#include <cstring>
#include <string>

#include "fuzz.h"
#include "stdpanel/stdpanel.h"

namespace {

bool clean(const char *path) {
  if (path[0] != '/') return false;
  std::string p = path;
  if (p.back() != '/') return false;
  return p.find("//") == std::string::npos && p.find("/./") == std::string::npos && p.find("/../") == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  fuzz_quiet_screen();
  std::string text(reinterpret_cast<const char *>(data), size);
  text = text.substr(0, text.find('\0'));

  static char path[FILE_PATH_SIZE];
  std::snprintf(path, sizeof path, "/%s", text.c_str());
  std::string before = path;
  std::size_t room = size > 0 ? 2 + data[0] % 64 : sizeof path;
  if (room > sizeof path) room = sizeof path;
  if (normalize_path(path, room) == 1) {
    FUZZ_REQUIRE(std::strlen(path) < room);
    FUZZ_REQUIRE(clean(path));
    std::string once = path;
    FUZZ_REQUIRE(normalize_path(path, sizeof path) == 1);
    FUZZ_REQUIRE(once == path);
  } else {
    FUZZ_REQUIRE(before == path);
  }

  if (!text.empty() && text.size() < 200) {
    FUZZ_REQUIRE(match_pattern("*.*", text.c_str()) == 1);
    if (text.find_first_of("*?") == std::string::npos) FUZZ_REQUIRE(match_pattern(text.c_str(), text.c_str()) == 1);
  }

  static char dir[FILE_PATH_SIZE];
  static char spec[FILE_SPEC_SIZE];
  std::snprintf(dir, sizeof dir, "%s", fuzz_dir().c_str());
  std::snprintf(spec, sizeof spec, "*.CHN");
  std::string dir_before = dir, spec_before = spec;
  if (modify_path(dir, spec, text.c_str()) == 1) {
    FUZZ_REQUIRE(clean(dir));
    FUZZ_REQUIRE(spec[0] != '\0' && std::strchr(spec, '/') == nullptr);
  } else {
    FUZZ_REQUIRE(dir_before == dir && spec_before == spec);
  }
  return 0;
}
