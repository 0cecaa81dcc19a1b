// Help System: the hypertext help viewer.
#pragma once

extern char help_file[80];

// Opens the help viewer at link ("FILE%chapter" or "chapter").
void help_system(const char *link);
