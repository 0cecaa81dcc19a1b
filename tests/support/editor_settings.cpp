// The editor's half of support/radio.h: the settings it holds are the
// editor's, so the radio's test programs do without them.
#include "radioprog/menu.h"
#include "support/radio.h"

radio_settings settings_in_use() { return current_settings; }

void use_settings(const radio_settings &s) { current_settings = s; }
