// Where a user's own files live: the XDG base directories.
//
// An installed program directory belongs to the system, so what a user
// changes (the printer port), what is kept for him (backups of radios) and
// what is made again at will (the speed report) goes to his own directories
// instead, each in a folder of ours named "radioprog".
#pragma once

#include <string>

enum xdg_kind : int {
  XDG_CONFIG,  // $XDG_CONFIG_HOME, else ~/.config
  XDG_STATE,   // $XDG_STATE_HOME, else ~/.local/state
  XDG_CACHE,   // $XDG_CACHE_HOME, else ~/.cache
  XDG_KIND_COUNT
};

// The user's home: $HOME when it is an absolute path, else the password
// database's entry for the user. Empty when neither gives one.
std::string xdg_home();
// The base directory of kind. A variable that is empty or not an absolute
// path counts as unset. Empty when there is no home to fall back on.
std::string xdg_base(xdg_kind kind);
// Our folder in the base directory of kind ("<base>/radioprog"), not made.
// Empty when there is no base.
std::string xdg_program_dir(xdg_kind kind);

// Makes directory path with every missing parent, each with mode 0700 (the
// user's mask may take bits away, never add them). An existing directory is
// success. 1, or 0 with errno.
int xdg_make_dir(const std::string &path);
// Our folder of kind, made when missing; empty with errno when it cannot be.
std::string xdg_made_program_dir(xdg_kind kind);

// 1 when this user may make files in directory path (its permissions, and
// a file system mounted read-only), else 0.
int dir_is_writable(const char *path);
// Whether path names another user's entry in a directory with the sticky
// bit (/tmp and its kin): this user may neither trust it nor put his own
// in its place; root could overwrite it. False when there is none.
bool entry_of_another_user(const char *path);
