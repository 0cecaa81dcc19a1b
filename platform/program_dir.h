// The program directory: where the programs, their help files and the
// speed test stand together, known from the program's own file.
#pragma once

#include <cstddef>

// DOS kept paths in 80 bytes; ours may be as long as Linux allows.
constexpr std::size_t PROGRAM_PATH_SIZE = 4096;

extern char program_dir[PROGRAM_PATH_SIZE];
extern char default_path[PROGRAM_PATH_SIZE];

// Drive and directory of the program file, from its full path.
void set_program_dir(const char *program_path);
// The program directory from the program's own file (platform_program_path).
// 1; or 0 after "PROGRAM: cannot tell where its program file is" on
// standard error, for the caller to stop: the speed test and the help
// would otherwise be looked for wherever the user happens to be.
int find_program_dir(const char *program, const char *argv0);
// 1 when the program directory is an installed one (PREFIX/lib/radioprog/,
// as cmake --install and the package lay it out), which belongs to the
// system; 0 for a build tree or a copy of the user's own.
int program_is_installed();
// program_dir followed by filename, in the one shared default_path buffer.
char *default_dir(const char *filename);
// 1 when the program directory is an installed one (<prefix>/lib/radioprog/),
// which belongs to the system: nothing is written into it, also by root.
int program_dir_is_installed();
// No program directory, as at start-up (between tests).
void program_dir_reset();
