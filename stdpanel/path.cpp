// PATH: the path toolkit behind the file selection panel: typed text
// applied to a directory and a pattern, DOS patterns, and the panel's two
// lists read from the file system.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/file.h"
#include "stdpanel/path_text.h"
#include "stdpanel/stdpanel.h"
#include "tuix/tuix.h"

using path_text::ALL_FILES;
using path_text::bounded;
using path_text::copy_into;
using path_text::fits;
using path_text::PARENT;
using path_text::PATH_TOO_LONG;
using path_text::shown;

namespace {
// The allocation checks report the module under the name it always had.
const char FILEHELP_MODULE[] = "..\\STDPANEL\\C\\FILEHELP";
constexpr int CHECK_FILE_ARRAY = 70;
constexpr int CHECK_FILE_LINE = 75;
constexpr int CHECK_DIR_ARRAY = 138;
constexpr int CHECK_DIR_ENTRY = 147;

const char INVALID_PATH[] = "Invalid Path Specification";
const char INVALID_DIRECTORY[] = "Invalid Directory Specified";

}  // namespace

namespace path_text {

std::string shown(const std::string &text) {
  std::string out = utf8_to_cp437_text(text);
  std::replace(out.begin(), out.end(), '|', '\xB3');
  return out;
}

// ---- Copies into fixed buffers -----------------------------------------------

bool fits(const std::string &text, std::size_t size) { return text.size() < size; }

void copy_into(char *buffer, std::size_t size, const std::string &text) {
  std::size_t n = std::min(text.size(), size - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
}

std::string bounded(const char *text, std::size_t size) {
  return text != nullptr ? std::string(text, strnlen(text, size - 1)) : std::string();
}

}  // namespace path_text

namespace {

// ---- Paths -------------------------------------------------------------------

enum class path_result { ok, above_root };

path_result normalize(std::string &path) {
  bool absolute = !path.empty() && path[0] == '/';
  std::vector<std::string> parts;
  std::size_t from = 0;
  while (from <= path.size()) {
    std::size_t to = path.find('/', from);
    if (to == std::string::npos) to = path.size();
    std::string part = path.substr(from, to - from);
    from = to + 1;
    if (part.empty() || part == ".") continue;
    if (part == PARENT) {
      if (parts.empty()) return path_result::above_root;
      parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string out = absolute ? "/" : "";
  for (const std::string &part : parts) out += part + "/";
  path = out;
  return path_result::ok;
}

bool has_wildcard(const std::string &text) { return text.find_first_of("*?") != std::string::npos; }

// Typed text split the DOS way: the directory part runs to the last '/'
// (a last part "." or ".." belongs to it), the extension is the last dot
// of the name and what follows.
struct typed_path {
  std::string dir, name, ext;
};

typed_path split_typed(const std::string &text) {
  typed_path t;
  std::size_t slash = text.rfind('/');
  std::string rest = slash == std::string::npos ? text : text.substr(slash + 1);
  t.dir = slash == std::string::npos ? "" : text.substr(0, slash + 1);
  if (rest == "." || rest == PARENT) {
    t.dir += rest + "/";
    return t;
  }
  std::size_t dot = rest.rfind('.');
  t.name = dot == std::string::npos ? rest : rest.substr(0, dot);
  t.ext = dot == std::string::npos ? "" : rest.substr(dot);
  return t;
}

// A name without wildcards that is a subdirectory is entered; otherwise
// what was typed becomes the pattern. Linux names have no 8-character
// stem, so a bare name always gets its '*'.
std::string new_pattern(std::string &dir, const typed_path &t) {
  std::string whole = t.name + t.ext;
  if (!whole.empty() && !has_wildcard(whole) && file_is_dir((dir + whole).c_str())) {
    dir += whole + "/";
    return ALL_FILES;
  }
  if (!t.name.empty() && !t.ext.empty()) return whole;
  if (!t.name.empty()) return t.name + (has_wildcard(t.name) ? "" : "*") + ".*";
  if (!t.ext.empty()) return "*" + t.ext;
  return ALL_FILES;
}

// ---- Patterns ----------------------------------------------------------------

char fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool glob(const char *p, const char *pe, const char *n, const char *ne) {
  while (p < pe) {
    if (*p == '*') {
      for (const char *rest = n;; ++rest) {
        if (glob(p + 1, pe, rest, ne)) return true;
        if (rest == ne) return false;
      }
    }
    if (n == ne) return false;
    if (*p != '?' && fold(*p) != fold(*n)) return false;
    // '?' stands for one character of the name, however many bytes it has.
    bool lead = *p == '?' && (static_cast<unsigned char>(*n) & 0xC0) == 0xC0;
    ++p;
    ++n;
    while (lead && n != ne && (static_cast<unsigned char>(*n) & 0xC0) == 0x80) ++n;
  }
  return n == ne;
}

// ---- Lists -------------------------------------------------------------------

bool name_before(const file_entry &a, const file_entry &b) {
  std::size_t n = std::min(a.name.size(), b.name.size());
  for (std::size_t i = 0; i < n; ++i) {
    char x = fold(a.name[i]), y = fold(b.name[i]);
    if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  }
  if (a.name.size() != b.name.size()) return a.name.size() < b.name.size();
  return a.name < b.name;
}

struct attribute_letter {
  unsigned bit;
  char letter;
};
constexpr attribute_letter attribute_letters[] = {
    {FILE_ATTR_READ_ONLY, 'R'},
    {FILE_ATTR_HIDDEN, 'H'},
    {FILE_ATTR_SYSTEM, 'S'},
    {FILE_ATTR_ARCHIVE, 'A'},
};

// The name in 12 columns (what fits of it), the size, the date with the
// year in two digits (26 for 2026), the time in 12-hour form (a up to 12 o'clock,
// p after), the attribute letters.
std::string file_line(const file_entry &e) {
  std::string name = shown(e.name);
  name.resize(FLIST_NAME_WIDTH, ' ');
  std::tm tm{};
  auto t = static_cast<std::time_t>(e.modified);
  if (localtime_r(&t, &tm) == nullptr) tm = std::tm{};
  int hour = tm.tm_hour > 12 ? tm.tm_hour - 12 : tm.tm_hour;
  char half = tm.tm_hour > 12 ? 'p' : 'a';
  std::string letters;
  for (const attribute_letter &a : attribute_letters)
    if ((e.attributes & a.bit) != 0) letters += a.letter;
  char rest[96];
  std::snprintf(rest, sizeof rest, " %9lld  %02d-%02d-%02d %02d:%02d%c %s", e.size, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_year % 100, hour, tm.tm_min, half, letters.c_str());
  return name + rest;
}

char *heap_copy(const std::string &text, int check) {
  auto *copy = static_cast<char *>(tuix_alloc(text.size() + 1, STDPANEL_LIBRARY, FILEHELP_MODULE, check));
  std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

char **heap_array(std::size_t count, int check) {
  std::size_t bytes = std::max<std::size_t>(count, 1) * sizeof(char *);
  return static_cast<char **>(tuix_alloc(bytes, STDPANEL_LIBRARY, FILEHELP_MODULE, check));
}

struct shown_entry {
  std::string line, name;
};

void fill_entries(file_entries *out, const std::vector<shown_entry> &entries, int array_check, int entry_check) {
  out->count = static_cast<int>(entries.size());
  out->lines = heap_array(entries.size(), array_check);
  out->names = heap_array(entries.size(), array_check);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    out->lines[i] = heap_copy(entries[i].line, entry_check);
    out->names[i] = heap_copy(entries[i].name, entry_check);
  }
}

std::vector<file_entry> sorted(std::vector<file_entry> entries, unsigned want, unsigned leave_out) {
  std::vector<file_entry> kept;
  for (file_entry &e : entries)
    if ((e.attributes & want) != 0 && (e.attributes & leave_out) == 0) kept.push_back(std::move(e));
  std::sort(kept.begin(), kept.end(), name_before);
  return kept;
}

constexpr unsigned ANY_FILE = FILE_ATTR_ARCHIVE | FILE_ATTR_SYSTEM | FILE_ATTR_READ_ONLY | FILE_ATTR_HIDDEN;
}  // namespace

void free_file_entries(file_entries *entries) {
  if (entries == nullptr) return;
  for (int i = 0; i < entries->count; ++i) {
    tuix_free(entries->lines[i]);
    tuix_free(entries->names[i]);
  }
  tuix_free(entries->lines);
  tuix_free(entries->names);
  *entries = file_entries{};
}

int normalize_path(char *path, std::size_t size) {
  if (path == nullptr || size == 0) return 0;
  std::string p = bounded(path, size);
  if (normalize(p) != path_result::ok || !fits(p, size)) return 0;
  copy_into(path, size, p);
  return 1;
}

int modify_path(char *dir, char *spec, const char *text) {
  std::string copy = bounded(dir, FILE_PATH_SIZE);
  typed_path t = split_typed(bounded(text, FILE_PATH_SIZE));
  if (!t.dir.empty()) copy = t.dir[0] == '/' ? t.dir : copy + t.dir;
  if (normalize(copy) != path_result::ok) {
    error_panel(INVALID_PATH);
    return 0;
  }
  std::string pattern = new_pattern(copy, t);
  if (!file_is_dir(copy.c_str())) {
    error_panel(INVALID_DIRECTORY);
    return 0;
  }
  if (!fits(copy, FILE_PATH_SIZE) || !fits(pattern, FILE_SPEC_SIZE)) {
    error_panel(PATH_TOO_LONG);
    return 0;
  }
  copy_into(dir, FILE_PATH_SIZE, copy);
  copy_into(spec, FILE_SPEC_SIZE, pattern);
  return 1;
}

int match_pattern(const char *pattern, const char *name) {
  auto halves = [](const char *s, const char *&stem_end, const char *&ext) {
    const char *dot = std::strrchr(s, '.');
    stem_end = dot != nullptr ? dot : s + std::strlen(s);
    ext = dot != nullptr ? dot + 1 : stem_end;
  };
  const char *p_stem, *p_ext, *n_stem, *n_ext;
  halves(pattern, p_stem, p_ext);
  halves(name, n_stem, n_ext);
  bool stems = glob(pattern, p_stem, name, n_stem);
  return stems && glob(p_ext, p_ext + std::strlen(p_ext), n_ext, n_ext + std::strlen(n_ext)) ? 1 : 0;
}

int load_file_list(const char *pattern, file_entries *files) {
  *files = file_entries{};
  std::string full = pattern != nullptr ? pattern : "";
  std::size_t slash = full.rfind('/');
  std::string dir = slash == std::string::npos ? "." : full.substr(0, slash + 1);
  std::string wanted = slash == std::string::npos ? full : full.substr(slash + 1);
  std::vector<file_entry> entries;
  if (file_list_dir(dir.c_str(), entries) == FILE_PATH_NOT_FOUND) return 0;
  std::vector<shown_entry> lines;
  for (const file_entry &e : sorted(std::move(entries), ANY_FILE, FILE_ATTR_DIRECTORY))
    if (match_pattern(wanted.c_str(), e.name.c_str())) lines.push_back({file_line(e), e.name});
  fill_entries(files, lines, CHECK_FILE_ARRAY, CHECK_FILE_LINE);
  return 1;
}

int load_dir_list(const char *dir, file_entries *dirs) {
  *dirs = file_entries{};
  std::vector<file_entry> entries;
  bool found = file_list_dir(dir, entries) == FILE_LISTED;
  std::vector<shown_entry> lines;
  std::string normal = dir;
  if (found && normalize(normal) == path_result::ok && normal != "/") lines.push_back({"../", "../"});
  for (const file_entry &e : sorted(std::move(entries), FILE_ATTR_DIRECTORY, 0))
    lines.push_back({shown(e.name) + "/", e.name + "/"});
  fill_entries(dirs, lines, CHECK_DIR_ARRAY, CHECK_DIR_ENTRY);
  return found ? 1 : 0;
}

long long disk_free(const char *dir) {
  long long bytes = file_free_bytes(dir);
  return bytes > 0 ? bytes : 0;
}
