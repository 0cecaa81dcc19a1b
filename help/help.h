// Help System: the hypertext help viewer.
#pragma once

#include <cstddef>

// Room for a full path: the help file lives in the program directory.
constexpr std::size_t HELP_FILE_SIZE = 4096;
extern char help_file[HELP_FILE_SIZE];

// Opens the help viewer at link ("FILE%chapter" or "chapter").
void help_system(const char *link);

// Test seam, the one for every F1 of the program: while a hook is set,
// help_system hands it the link instead of opening the viewer.
using help_system_hook = void (*)(const char *link);
void set_help_system_hook(help_system_hook hook);
