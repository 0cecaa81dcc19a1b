#include "help/help.h"

char help_file[HELP_FILE_SIZE] = "ARDEVON.HLP";

// The viewer comes with the help files; until then F1 does nothing.
void help_system(const char *) {}
