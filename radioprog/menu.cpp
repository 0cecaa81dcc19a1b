#include "radioprog/menu.h"

int printer_port = 1;
int tot = 0;
int write_protect = 2;
int penalty = 0;
int ch_step = 2;
int bclo = 1;
int monitor = 1;
int sql = 1;
