// The library's answer to an exhausted heap. (Plain-console form only for now;
// the message window comes with the dialogs.)
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tuix/tuix.h"

void *tuix_assertfail_heapspace = nullptr;

namespace {
// "C\\WINDOW" is shown as "window".
void module_name(const char *module, char *out, std::size_t size) {
  const char *slash = std::strrchr(module, '\\');
  const char *name = slash ? slash + 1 : module;
  std::size_t i = 0;
  for (; name[i] != '\0' && i + 1 < size; ++i)
    out[i] = static_cast<char>(name[i] >= 'A' && name[i] <= 'Z' ? name[i] - 'A' + 'a' : name[i]);
  out[i] = '\0';
}
}  // namespace

void tuix_assertfail(const char *library, const char *module, int line) {
  static bool running = false;
  if (running) std::_Exit(3);
  running = true;
  char name[64];
  module_name(module, name, sizeof name);
  console_close();
  std::printf("Unrecoverable Error: \"%s Assertion Failed\"\n", library);
  std::printf("                     Module: %s, Line: %d", name, line);
  std::fflush(stdout);
  std::exit(3);
}
