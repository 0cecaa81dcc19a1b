// HELP.GLB: every definition it keeps has a name and a value, the newest
// of a name is the one looked up, and unloading frees it all.
#include <cstdio>
#include <cstring>
#include <string>

#include "fuzz.h"
#include "help/help.h"
#include "tuix/tuix.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  fuzz_quiet_screen();
  std::string path = fuzz_file("HELP.GLB", data, size);
  std::snprintf(help_global_file, HELP_GLOBAL_FILE_SIZE, "%s", path.c_str());
  load_help_global_file();
  for (help_global *g = global_list; g != nullptr; g = g->next) {
    FUZZ_REQUIRE(g->name != nullptr && g->value != nullptr);
    char *found = get_global(g->name);
    FUZZ_REQUIRE(found != nullptr);
    // The newest definition of the name is the first in the list.
    const help_global *newest = global_list;
    while (std::strcmp(newest->name, g->name) != 0) newest = newest->next;
    FUZZ_REQUIRE(std::strcmp(found, newest->value) == 0);
    tuix_free(found);
  }
  unload_help_global_file();
  FUZZ_REQUIRE(global_list == nullptr);
  return 0;
}
