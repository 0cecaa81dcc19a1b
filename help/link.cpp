// LINK: the syntax of a link, file^chapter%search, and the file part
// completed from the application's help file.
#include <cstdio>
#include <string>

#include "help/help.h"

namespace {

// Copies text into a buffer of size bytes; false (and as much as fits) when
// it does not fit.
bool copy_bounded(char *buffer, std::size_t size, const std::string &text) {
  std::snprintf(buffer, size, "%s", text.c_str());
  return text.size() < size;
}

// The file part of a link with what it lacks taken from help_file.
bool complete_file_name(const std::string &given, char *file) {
  help_path part = split_help_path(given.c_str());
  help_path base = split_help_path(help_file);
  std::string full = (part.dir.empty() ? base.dir : part.dir) + (part.name.empty() ? base.name : part.name) +
                     (part.ext.empty() ? base.ext : part.ext);
  return copy_bounded(file, HELP_FILE_SIZE, full);
}

}  // namespace

help_path split_help_path(const char *path) {
  std::string text = path != nullptr ? path : "";
  help_path part;
  std::size_t slash = text.rfind('/');
  std::size_t base = slash == std::string::npos ? 0 : slash + 1;
  part.dir = text.substr(0, base);
  std::string name = text.substr(base);
  if (name == "." || name == "..") {
    part.dir += name + "/";
    return part;
  }
  std::size_t dot = name.rfind('.');
  part.name = name.substr(0, dot);
  if (dot != std::string::npos) part.ext = name.substr(dot);
  return part;
}

int split_hypertext_link(const char *link, char *file, char *chapter, char *search, const char *default_file,
                         const char *default_chapter) {
  int result = LINK_SPLIT;
  if (!copy_bounded(file, HELP_FILE_SIZE, default_file != nullptr ? default_file : "")) result = LINK_FILE_TOO_LONG;
  std::string chapter_text;
  bool chapter_given = false;
  std::string collected;
  for (const char *p = link != nullptr ? link : ""; *p != '\0'; ++p) {
    if (*p == '^') {
      if (!complete_file_name(collected, file))
        result = LINK_FILE_TOO_LONG;
      else if (result == LINK_FILE_TOO_LONG)
        result = LINK_SPLIT;  // a later file part replaces the default
      collected.clear();
    } else if (*p == '%') {
      chapter_text = collected;
      chapter_given = true;
      collected.clear();
    } else {
      collected += *p;
    }
  }
  std::string search_text;
  if (chapter_given)
    search_text = collected;
  else
    chapter_text = collected;
  if (chapter_text.empty()) chapter_text = default_chapter != nullptr ? default_chapter : "";

  if (!copy_bounded(chapter, HELP_CHAPTER_SIZE, chapter_text) && result == LINK_SPLIT) result = LINK_CHAPTER_TOO_LONG;
  if (!copy_bounded(search, HELP_SEARCH_SIZE, search_text) && result == LINK_SPLIT) result = LINK_SEARCH_TOO_LONG;
  return result;
}
