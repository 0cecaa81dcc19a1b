#include "help/help.h"

char help_file[HELP_FILE_SIZE] = "ARDEVON.HLP";

namespace {
help_system_hook system_hook = nullptr;
}

void set_help_system_hook(help_system_hook hook) { system_hook = hook; }

// The viewer comes with the help files; until then F1 does nothing.
void help_system(const char *link) {
  if (system_hook != nullptr) system_hook(link);
}
