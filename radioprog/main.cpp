#include "radioprog/main.h"

std::uint32_t delay_time = 0;
char program_dir[80] = "";
char default_path[80] = "";

int radioprog_main(int, char **) { return 0; }
void clock_call() {}
char *default_dir(const char *) { return default_path; }
