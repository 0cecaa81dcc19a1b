#include "radioprog/file.h"

char filename[81] = "UNTITLED";
char filespec[10] = "*.*";

// The file commands are not built yet: until they are, they do nothing.
void open_file(const char *) {}
void save_file() {}
void saveas_file() {}
void update_title() {}
