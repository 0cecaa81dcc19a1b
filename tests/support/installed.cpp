#include "support/installed.h"

#include <pwd.h>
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

// A fresh test directory is its maker's alone; another user must be able to
// pass through it to reach what a test gives him.
void open_way_to(const std::string &path) {
  for (std::string dir = path; dir.size() > 1; dir = dir.substr(0, dir.rfind('/'))) {
    if (dir.rfind("/tmp/radioprog-test-", 0) != 0) continue;
    struct stat st;
    if (stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) chmod(dir.c_str(), (st.st_mode & 07777) | 0055);
  }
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
      run_result r = run_program(
          unshare,
          {"-m", "--", "sh", "-c", mount_read_only(probe) + "! touch " + quoted(probe + "/x") + " 2>/dev/null"}, probe);
      works = r.status == 0;
      if (!works) reason = "no read-only mount in a mount namespace here (unshare -m: " + r.err + ")";
    }
  }
  if (!works && why != nullptr) *why = reason;
  return works == 1;
}

plain_user nobody_user() {
  const passwd *entry = getpwnam("nobody");
  return entry != nullptr ? plain_user{entry->pw_uid, entry->pw_gid} : plain_user{65534, 65534};
}

bool read_only_command(const std::vector<std::string> &read_only, const std::vector<std::string> &writable,
                       const std::string &cwd, std::vector<std::string> &words, std::string *why) {
  // Only a directory entered after the mount shows it read-only.
  std::string enter = "cd " + quoted(cwd) + " && exec \"$@\"";
  words = {find_in_path("sh"), "-c", enter, "sh"};
  if (geteuid() != 0) {
    for (const std::string &dir : read_only)
      if (chmod(dir.c_str(), 0555) != 0) {
        if (why != nullptr) *why = "cannot take the write bits of " + dir;
        return false;
      }
    return true;
  }
  std::string no_namespace;
  if (mount_namespaces_work(&no_namespace)) {
    std::string mounts;
    for (const std::string &dir : read_only) mounts += mount_read_only(dir);
    words[2] = mounts + enter;
    words.insert(words.begin(), {find_in_path("unshare"), "-m", "--"});
    return true;
  }
  std::string setpriv = find_in_path("setpriv");
  if (setpriv.empty()) {
    if (why != nullptr) *why = no_namespace + ", and setpriv is not installed";
    return false;
  }
  // As nobody: ours stays unwritable to him, his own directories are his.
  plain_user user = nobody_user();
  for (const std::string &dir : writable)
    if (chown(dir.c_str(), user.uid, user.gid) != 0) {
      if (why != nullptr) *why = "cannot give " + dir + " to nobody";
      return false;
    }
  for (const std::string &dir : read_only) open_way_to(dir);
  for (const std::string &dir : writable) open_way_to(dir);
  open_way_to(cwd);
  words.insert(words.begin(), {setpriv, "--reuid=" + std::to_string(user.uid), "--regid=" + std::to_string(user.gid),
                               "--clear-groups", "--"});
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
