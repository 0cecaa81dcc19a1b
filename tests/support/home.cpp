#include "support/home.h"

#include <cstdlib>
#include <string>

#include "support/support.h"

void use_temporary_home() {
  std::string home = make_temp_dir();
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
  setenv("XDG_STATE_HOME", (home + "/.local/state").c_str(), 1);
  setenv("XDG_CACHE_HOME", (home + "/.cache").c_str(), 1);
}
