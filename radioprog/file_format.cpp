// The channel file format.
#include <cstdio>

#include "radioprog/file.h"
#include "stdpanel/stdpanel.h"

// Every message naming a channel or a line number goes through here, so
// that they all share one bounded buffer.
void diagnostic_error(const char *msg, int value) {
  char message[80];
  std::snprintf(message, sizeof message, msg, value);
  error_panel(message);
}
