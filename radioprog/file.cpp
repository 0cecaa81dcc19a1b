#include "radioprog/file.h"

char filename[81] = "UNTITLED";
char filespec[10] = "*.*";
