// The programs as a package installs them: the test build's own tree put
// into a temporary prefix (nothing is built), and programs run with
// directories they may not write, as users meet an installed program.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Environment variables set (a null value: unset) while the record lives,
// then put back as they were.
struct scoped_env {
  std::vector<std::pair<std::string, std::optional<std::string>>> saved;
  explicit scoped_env(std::initializer_list<std::pair<const char *, const char *>> settings);
  ~scoped_env();
  scoped_env(const scoped_env &) = delete;
  scoped_env &operator=(const scoped_env &) = delete;
};

// The build directory the tests belong to.
std::string build_dir();
// A tool the build was configured with, by its name in the build's cache
// ("CMAKE_COMMAND", "CMAKE_CPACK_COMMAND"); empty when it is not there.
std::string build_tool(const std::string &cache_name);

// cmake --install of the build into prefix. On failure the tool's output
// goes to *output.
bool install_into(const std::string &prefix, std::string *output = nullptr);

// The words that, put before a program and its arguments, run it in
// directory cwd with every directory of read_only unwritable for it, as an
// installed program directory is for its users. Where we are root (whom
// permissions do not stop) the directories are mounted read-only in a mount
// namespace of the program's own (unshare -m), so nothing outside sees it;
// where the system refuses that, the program runs as the unprivileged user
// nobody (setpriv), and the directories of writable become his. A plain
// user's read_only directories lose their write bits now (give_back_write
// restores them). false, with the reason in *why, when none of this can be
// done here.
bool read_only_command(const std::vector<std::string> &read_only, const std::vector<std::string> &writable,
                       const std::string &cwd, std::vector<std::string> &words, std::string *why);
// Whether this system gives a root process a mount namespace with a
// read-only bind mount in it; why not in *why.
bool mount_namespaces_work(std::string *why);
// The unprivileged user the tests run a program as where no mount
// namespace is to be had.
struct plain_user {
  unsigned uid, gid;
};
plain_user nobody_user();
// Gives the directories their write bits back, so that they can be removed.
void give_back_write(const std::vector<std::string> &dirs);

// A program found in PATH, or empty.
std::string find_in_path(const std::string &name);
