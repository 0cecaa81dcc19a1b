// Standard Panel Library: the one-line question and message panels, the
// critical-error panel and the file selection panel.
#pragma once

#include <climits>
#include <cstddef>

#include "tuix/tuix.h"

extern const char STDPANEL_LIBRARY[];  // "Standard Panel Library"

// Shows message and waits for a key. Always returns 0.
int error_panel(const char *message);
// While a hook is set, error_panel hands the message to it instead of
// drawing: radioctl says the messages on standard error, and logic tests
// keep them (they need no screen or keys).
using error_panel_hook = void (*)(const char *message);
void set_error_panel_hook(error_panel_hook hook);
// No hook, as at start-up (between tests).
void stdpanel_reset();

// Yes/no question; 1 for Yes, 0 for No or Esc. row is the dialog's top row.
// A question whose Yes costs data starts on No, so that Enter keeps it.
enum class confirm_focus { yes, no };
int confirmation_panel(int row, const char *question, confirm_focus focus = confirm_focus::yes);

// The device-error handler (install it with harderr, platform/file.h).
// error: the DOS device-error number; the high byte of ax holds the allowed
// answers (0x08 Fail, 0x10 Retry, 0x20 Ignore); bp and si are not used.
// Asks the user and hands the answer on with hardresume, whose value it
// returns. With no answer allowed it shows why it cannot go on, waits for a
// key and ends the program.
int cerror_panel(int error, int ax, int bp, int si);

// ===== File selection panel ==================================================

// A full Linux path with its terminator, and a file name pattern (one name).
constexpr std::size_t FILE_PATH_SIZE = PATH_MAX;
constexpr std::size_t FILE_SPEC_SIZE = NAME_MAX + 1;

// The modal file picker. path (FILE_PATH_SIZE bytes) and spec
// (FILE_SPEC_SIZE bytes) are the File field's text and the pattern, in and
// out; item 1 starts in the File field, 2 in the file list. Returns Esc,
// Enter, keypad Enter or extra_key (0: no extra button); after Esc path,
// spec and history are untouched.
unsigned file_panel(const char *title, int item, char *path, char *spec, _history_data *history, unsigned extra_key,
                    const char *extra_text);

// The path toolkit behind the panel. Directories are full paths that end
// in '/'; the root is "/". Names keep their case.

// One list of the panel: the lines it shows (code page 437, the name in the
// first 12 columns) beside the real names, which go into the File field or
// are entered. Heap arrays; free_file_entries gives them back.
struct file_entries {
  char **lines;
  char **names;
  int count;
};
void free_file_entries(file_entries *entries);

// In place: "." and empty parts dropped, ".." takes back the part before
// it, every part followed by '/'. 1; 0 with path unchanged when a ".."
// climbs above the root or the result needs more than size bytes.
int normalize_path(char *path, std::size_t size);
// Applies typed text (a name, a pattern, a directory, a relative or full
// path) to the panel's directory (FILE_PATH_SIZE bytes) and pattern
// (FILE_SPEC_SIZE bytes). 1 with both replaced; 0 with both untouched,
// after its message.
int modify_path(char *dir, char *spec, const char *text);
// 1 when name matches pattern the DOS way: name and pattern each split at
// their last dot, each half matched on its own ('*' any run, '?' one
// character), letter case ignored; so "*.*" matches every name.
int match_pattern(const char *pattern, const char *name);
// The files of a full pattern (a directory followed by a pattern), in name
// order. 1 (perhaps none), 0 when the directory does not exist.
int load_file_list(const char *pattern, file_entries *files);
// The subdirectories of dir in name order, after "../" (not at the root).
// 1, or 0 with an empty list when dir does not exist.
int load_dir_list(const char *dir, file_entries *dirs);
// Free bytes for the user on the file system of dir; 0 when the system
// cannot tell.
long long disk_free(const char *dir);
