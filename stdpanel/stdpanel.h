// Standard Panel Library: the one-line question and message panels, the
// critical-error panel and the file selection panel.
#pragma once

extern const char STDPANEL_LIBRARY[];  // "Standard Panel Library"

// Shows message and waits for a key. Always returns 0.
int error_panel(const char *message);
// Test seam: while a hook is set, error_panel hands the message to it
// instead of drawing (logic tests need no screen or keys).
using error_panel_hook = void (*)(const char *message);
void set_error_panel_hook(error_panel_hook hook);

// Yes/no question; 1 for Yes, 0 for No or Esc.
int confirmation_panel(int row, const char *question);
