// Inside the library: the texts and copies that the file selection panel
// shares with the path toolkit behind it (stdpanel.h has the toolkit).
#pragma once

#include <cstddef>
#include <string>

namespace path_text {

inline constexpr char ALL_FILES[] = "*.*";
inline constexpr char PARENT[] = "..";
// A path that the File field, the directory or the pattern cannot hold is
// refused whole: cut, it would name some other file.
inline constexpr char PATH_TOO_LONG[] = "Path Too Long";

// The text as the PC can show it: code page 437 where it has the glyph,
// '?' for anything else. Markup bars become the box-drawing bar, which
// looks the same but switches no colour.
std::string shown(const std::string &text);

// Copies into fixed buffers of size bytes, terminator included.
bool fits(const std::string &text, std::size_t size);
void copy_into(char *buffer, std::size_t size, const std::string &text);
// A caller's buffer as text, never read past size - 1 characters.
std::string bounded(const char *text, std::size_t size);

}  // namespace path_text
