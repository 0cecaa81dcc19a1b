#include "support/installed.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/run.h"
#include "support/support.h"

namespace {

// One word for the shell, whatever it holds.
std::string quoted(const std::string &word) {
  std::string text = "'";
  for (char c : word) text += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return text + "'";
}

std::string mount_read_only(const std::string &dir) {
  return "mount --bind " + quoted(dir) + " " + quoted(dir) + " && mount -o remount,bind,ro " + quoted(dir) + " && ";
}

// Containers may refuse mount namespaces: tried once on a directory of
// our own.
bool mount_namespaces_work(std::string *why) {
  static int works = -1;
  static std::string reason;
  if (works < 0) {
    std::string unshare = find_in_path("unshare");
    std::string probe = make_temp_dir();
    if (unshare.empty()) {
      reason = "unshare is not installed";
      works = 0;
    } else {
      run_result r = run_program(unshare, {"-m", "--", "sh", "-c", mount_read_only(probe) + "! touch " + quoted(probe + "/x") + " 2>/dev/null"}, probe);
      works = r.status == 0;
      if (!works) reason = "no read-only mount in a mount namespace here (unshare -m: " + r.err + ")";
    }
  }
  if (!works && why != nullptr) *why = reason;
  return works == 1;
}

}  // namespace

scoped_env::scoped_env(std::initializer_list<std::pair<const char *, const char *>> settings) {
  for (const auto &[name, value] : settings) {
    const char *old = std::getenv(name);
    saved.emplace_back(name, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
    if (value != nullptr)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
}

scoped_env::~scoped_env() {
  for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
    if (it->second)
      setenv(it->first.c_str(), it->second->c_str(), 1);
    else
      unsetenv(it->first.c_str());
  }
}

std::string build_dir() {
  std::string bin = BIN_DIR;
  return bin.substr(0, bin.rfind('/'));
}

std::string build_tool(const std::string &cache_name) {
  std::ifstream cache(build_dir() + "/CMakeCache.txt");
  std::string line;
  std::string key = cache_name + ":INTERNAL=";
  while (std::getline(cache, line))
    if (line.rfind(key, 0) == 0) return line.substr(key.size());
  return "";
}

bool install_into(const std::string &prefix, std::string *output) {
  std::string cmake = build_tool("CMAKE_COMMAND");
  if (cmake.empty()) {
    if (output != nullptr) *output = "no CMAKE_COMMAND in the build's cache";
    return false;
  }
  run_result r = run_program(cmake, {"--install", build_dir(), "--prefix", prefix}, build_dir(), 60);
  if (output != nullptr) *output = r.out + r.err;
  return r.status == 0;
}

bool read_only_command(const std::vector<std::string> &read_only, const std::string &cwd,
                       std::vector<std::string> &words, std::string *why) {
  std::string script;
  if (geteuid() == 0) {
    if (!mount_namespaces_work(why)) return false;
    for (const std::string &dir : read_only) script += mount_read_only(dir);
  } else {
    for (const std::string &dir : read_only)
      if (chmod(dir.c_str(), 0555) != 0) {
        if (why != nullptr) *why = "cannot take the write bits of " + dir;
        return false;
      }
  }
  // Only a directory entered after the mount shows it read-only.
  script += "cd " + quoted(cwd) + " && exec \"$@\"";
  words = {find_in_path("sh"), "-c", script, "sh"};
  if (geteuid() == 0) words.insert(words.begin(), {find_in_path("unshare"), "-m", "--"});
  return true;
}

void give_back_write(const std::vector<std::string> &dirs) {
  for (const std::string &dir : dirs) chmod(dir.c_str(), 0755);
}

std::string find_in_path(const std::string &name) {
  const char *path = std::getenv("PATH");
  std::stringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}
