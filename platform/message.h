// One-line messages that name a file or a device.
#pragma once

#include <cstddef>

// What the error panel shows of a line.
constexpr std::size_t MESSAGE_COLUMNS = 68;

// "reason: path" into out (size bytes), or with another separator. The
// reason comes first and is never cut; when the line would be wider than
// MESSAGE_COLUMNS, the path loses its left end to "...", since its last
// names tell which file it is.
void path_message(char *out, std::size_t size, const char *reason, const char *path, const char *separator = ": ");

// A device or file that another program holds locked (file_lock).
constexpr char MSG_IN_USE[] = "In Use By Another Program";
