// Program entry, start-up and shutdown; the program directory.
#pragma once

#include <cstdint>

extern std::uint32_t delay_time;
extern char program_dir[80];
extern char default_path[80];

// The whole program; entry.cpp only calls this.
int radioprog_main(int argc, char **argv);

// Reads clock.dat and sets delay_time, or ends the process with status 1.
void clock_call();
// program_dir followed by filename, in the one shared default_path buffer.
char *default_dir(const char *filename);
