#include "platform/program_dir.h"

#include <cstdio>
#include <cstring>

#include "platform/process.h"

char program_dir[PROGRAM_PATH_SIZE] = "";
char default_path[PROGRAM_PATH_SIZE] = "";

void set_program_dir(const char *program_path) {
  const char *slash = std::strrchr(program_path, '/');
  std::size_t len = slash ? static_cast<std::size_t>(slash - program_path) + 1 : 0;
  if (len >= sizeof program_dir) len = 0;  // cannot happen with a path that fits
  std::memcpy(program_dir, program_path, len);
  program_dir[len] = '\0';
}

int program_is_installed() {
  static const char INSTALLED[] = "/lib/radioprog/";
  std::size_t n = std::strlen(program_dir), tail = sizeof INSTALLED - 1;
  return n >= tail && std::strcmp(program_dir + n - tail, INSTALLED) == 0 ? 1 : 0;
}

char *default_dir(const char *filename) {
  int n = std::snprintf(default_path, sizeof default_path, "%s%s", program_dir, filename);
  // A cut name would be another file: give none, which fails to open.
  if (n < 0 || static_cast<std::size_t>(n) >= sizeof default_path) default_path[0] = '\0';
  return default_path;
}

int program_dir_is_installed() {
  // Where the install step puts the programs; a build tree keeps them in bin/.
  static const char INSTALLED_DIR[] = "/lib/radioprog/";
  std::size_t n = std::strlen(program_dir), m = sizeof INSTALLED_DIR - 1;
  return n >= m && std::strcmp(program_dir + n - m, INSTALLED_DIR) == 0 ? 1 : 0;
}

void program_dir_reset() {
  program_dir[0] = '\0';
  default_path[0] = '\0';
}

int find_program_dir(const char *program, const char *argv0) {
  char path[PROGRAM_PATH_SIZE];
  if (!platform_program_path(path, sizeof path, argv0)) {
    std::fprintf(stderr, "%s: cannot tell where its program file is (no /proc/self/exe, and %s is not found)\n",
                 program, argv0);
    return 0;
  }
  set_program_dir(path);
  return 1;
}
