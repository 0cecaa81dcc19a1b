// GLOBALS: the definitions of the globals file (HELP.GLB), read at the
// start of every help call.
#include <cstring>
#include <string>

#include "help/help.h"
#include "platform/program_dir.h"
#include "tuix/tuix.h"

const char INITIAL_HELP_GLOBAL_FILE[] = "HELP.GLB";
char help_global_file[HELP_GLOBAL_FILE_SIZE] = "HELP.GLB";
help_global *global_list = nullptr;

namespace {
constexpr int CHECK_GLOBAL_RECORD = 182;
constexpr int CHECK_GLOBAL_NAME = 183;
constexpr int CHECK_GLOBAL_VALUE = 185;
constexpr int CHECK_GLOBAL_COPY = 190;

// The globals file of the current directory, else the one beside help_file.
// An installed program's help says what its own globals file says: one in
// whatever directory the user is in is no part of it.
bool open_global_file(help_stream &s) {
  bool bare = std::strchr(help_global_file, '/') == nullptr;
  if (!(bare && program_is_installed()) && help_open(s, help_global_file)) return true;
  if (!bare) return false;
  std::string beside = split_help_path(help_file).dir;
  return !beside.empty() && help_open(s, (beside + help_global_file).c_str());
}

// name,type,value with all three present; the value keeps its commas.
bool add_global(const std::string &line) {
  std::size_t first = line.find(',');
  if (first == std::string::npos || first == 0) return false;
  std::size_t second = line.find(',', first + 1);
  if (second == std::string::npos || second == first + 1 || second + 1 >= line.size()) return false;
  auto *g =
      static_cast<help_global *>(tuix_alloc(sizeof(help_global), HELP_LIBRARY, MISCHELP_MODULE, CHECK_GLOBAL_RECORD));
  g->name = tuix_strdup(line.substr(0, first).c_str(), HELP_LIBRARY, MISCHELP_MODULE, CHECK_GLOBAL_NAME);
  g->type = line[first + 1];
  g->value = tuix_strdup(line.c_str() + second + 1, HELP_LIBRARY, MISCHELP_MODULE, CHECK_GLOBAL_VALUE);
  g->next = global_list;
  global_list = g;
  return true;
}

}  // namespace

void load_help_global_file() {
  help_stream s;
  if (!open_global_file(s)) return;
  std::string line;
  // Lines without all three fields define nothing.
  while (help_read_line(s, line)) add_global(line);
  help_close(s);
}

void unload_help_global_file() {
  destory_global_chain(global_list);
  global_list = nullptr;
}

char *get_global(const char *name) {
  for (help_global *g = global_list; g != nullptr; g = g->next)
    if (std::strcmp(g->name, name) == 0) return tuix_strdup(g->value, HELP_LIBRARY, MISCHELP_MODULE, CHECK_GLOBAL_COPY);
  return nullptr;
}

void destory_global_chain(help_global *first) {
  while (first != nullptr) {
    help_global *next = first->next;
    tuix_free(first->name);
    tuix_free(first->value);
    tuix_free(first);
    first = next;
  }
}
