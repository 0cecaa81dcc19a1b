// Stand-in until the panels are built: keeps the message on standard error.
#include <cstdio>

#include "stdpanel/stdpanel.h"

const char STDPANEL_LIBRARY[] = "Standard Panel Library";

int error_panel(const char *message) {
  std::fprintf(stderr, "%s\n", message);
  return 0;
}

int confirmation_panel(int, const char *) { return 0; }
