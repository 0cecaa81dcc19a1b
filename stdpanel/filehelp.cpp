// The file selection panel and its path toolkit.
#include "stdpanel/stdpanel.h"

// Until the panel is built every call counts as cancelled.
unsigned file_panel(const char *, int, char *, char *, _history_data *, unsigned, const char *) {
  return KEY_ESC;
}
