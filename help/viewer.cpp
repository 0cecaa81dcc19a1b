#include "help/help.h"

char help_file[80] = "ARDEVON.HLP";

// The viewer comes with the help files; until then F1 does nothing.
void help_system(const char *) {}
