#include "platform/xdg.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

constexpr char PROGRAM_FOLDER[] = "/radioprog";

struct xdg_place {
  const char *variable;
  const char *in_home;  // the default, below the home
};
constexpr xdg_place XDG_PLACES[XDG_KIND_COUNT] = {
    {"XDG_CONFIG_HOME", "/.config"},
    {"XDG_STATE_HOME", "/.local/state"},
    {"XDG_CACHE_HOME", "/.cache"},
};

// A relative path would name a different place in every directory the
// program is started from, so the rules ignore it.
bool absolute(const char *path) { return path != nullptr && path[0] == '/'; }

std::string without_trailing_slashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

std::string xdg_home() {
  const char *home = std::getenv("HOME");
  if (absolute(home)) return without_trailing_slashes(home);
  const passwd *entry = getpwuid(getuid());
  if (entry != nullptr && absolute(entry->pw_dir)) return without_trailing_slashes(entry->pw_dir);
  return "";
}

std::string xdg_base(xdg_kind kind) {
  const xdg_place &place = XDG_PLACES[kind];
  const char *set = std::getenv(place.variable);
  if (absolute(set)) return without_trailing_slashes(set);
  std::string home = xdg_home();
  if (home.empty()) return "";
  // A home of "/" must not give "//.config".
  return (home == "/" ? "" : home) + place.in_home;
}

std::string xdg_program_dir(xdg_kind kind) {
  std::string base = xdg_base(kind);
  return base.empty() ? "" : (base == "/" ? "" : base) + PROGRAM_FOLDER;
}

int xdg_make_dir(const std::string &path) {
  if (path.empty()) {
    errno = ENOENT;
    return 0;
  }
  // Parents first: each missing one gets the same private mode.
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    std::string part = path.substr(0, slash);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return 0;
    if (slash == std::string::npos) break;
  }
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return 0;
  if (!S_ISDIR(st.st_mode)) {
    errno = ENOTDIR;
    return 0;
  }
  return 1;
}

std::string xdg_made_program_dir(xdg_kind kind) {
  std::string dir = xdg_program_dir(kind);
  if (dir.empty()) {
    errno = ENOENT;
    return "";
  }
  return xdg_make_dir(dir) ? dir : "";
}

bool entry_of_another_user(const char *path) {
  struct stat entry {
  }, dir{};
  if (lstat(path, &entry) != 0 || entry.st_uid == geteuid()) return false;
  std::string parent = path;
  std::size_t slash = parent.rfind('/');
  parent = slash == std::string::npos ? "." : slash == 0 ? "/" : parent.substr(0, slash);
  return stat(parent.c_str(), &dir) == 0 && (dir.st_mode & S_ISVTX) != 0;
}

int dir_is_writable(const char *path) {
  // access() answers for the real user and knows read-only mounts (EROFS).
  return access(path[0] != '\0' ? path : ".", W_OK | X_OK) == 0 ? 1 : 0;
}
