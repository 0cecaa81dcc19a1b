// Stand-in until the panels are built: keeps the message on standard error.
#include <cstdio>

#include "stdpanel/stdpanel.h"

const char STDPANEL_LIBRARY[] = "Standard Panel Library";

namespace {
error_panel_hook hook = nullptr;
}

void set_error_panel_hook(error_panel_hook h) { hook = h; }

int error_panel(const char *message) {
  if (hook != nullptr) {
    hook(message);
    return 0;
  }
  std::fprintf(stderr, "%s\n", message);
  return 0;
}

int confirmation_panel(int, const char *) { return 0; }
