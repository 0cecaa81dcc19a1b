// HELP_FILE: reading help files the way DOS read text, and the search of
// a chapter in one.
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "help/help.h"
#include "platform/file.h"
#include "tuix/tuix.h"

const char HELP_LIBRARY[] = "Help System";
const char MISCHELP_MODULE[] = "C\\MISCHELP";

const char INITIAL_HELP_FILE[] = "ARDEVON.HLP";
char help_file[HELP_FILE_SIZE] = "ARDEVON.HLP";

namespace {
constexpr int CTRL_Z = 0x1A;
constexpr char FORM_FEED = '\f';

// ---- the stream --------------------------------------------------------------

bool refill(help_stream &s) {
  if (s.ended || s.fd < 0) return false;
  s.start += s.length;
  s.next = 0;
  long n = file_read(s.fd, s.buffer, sizeof s.buffer);
  s.length = n > 0 ? static_cast<int>(n) : 0;
  // A read that fails ends the file as its end would: what was read stands.
  if (n <= 0) s.ended = true;
  return n > 0;
}

int raw_byte(help_stream &s) {
  if (s.next >= s.length && !refill(s)) return -1;
  return s.buffer[s.next++];
}

int peek_byte(help_stream &s) {
  if (s.next >= s.length && !refill(s)) return -1;
  return s.buffer[s.next];
}

// ---- the chapter search ---------------------------------------------------------

bool is_header_of(const std::string &line, const char *chapter) {
  std::size_t n = std::strlen(chapter);
  if (line.empty() || line[0] != FORM_FEED || line.compare(1, n, chapter) != 0) return false;
  return line.size() == n + 1 || line[n + 1] == ' ';
}

bool same_ignoring_case(const std::string &line, std::size_t at, const char *text, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(line[at + i])) != std::tolower(static_cast<unsigned char>(text[i])))
      return false;
  return true;
}

// Whether text starts somewhere in line outside link targets and "@@".
bool line_has_text(const std::string &line, const char *text) {
  std::size_t n = std::strlen(text);
  std::size_t i = 0;
  while (i + n <= line.size()) {
    if (line[i] == '@') {
      if (i + 1 < line.size() && line[i + 1] == '@') {
        i += 2;
        continue;
      }
      i = line.find('[', i);
      if (i == std::string::npos) return false;
      continue;
    }
    if (same_ignoring_case(line, i, text, n)) return true;
    ++i;
  }
  return false;
}

}  // namespace

// ===== the stream ===============================================================

bool help_open(help_stream &s, const char *path) {
  s.fd = -1;
  s.start = 0;
  s.length = 0;
  s.next = 0;
  s.ended = false;
  if (path == nullptr || path[0] == '\0') return false;
  // Only a regular file: a directory holds no text, and a FIFO or a device
  // would hang the viewer.
  s.fd = file_open_regular(path, FILE_READ);
  return s.fd >= 0;
}

void help_close(help_stream &s) {
  if (s.fd >= 0) file_close(s.fd);
  s.fd = -1;
}

bool help_seek(help_stream &s, long offset) {
  if (s.fd < 0 || offset < 0 || file_seek(s.fd, offset) != offset) return false;
  s.start = offset;
  s.length = 0;
  s.next = 0;
  s.ended = false;
  return true;
}

long help_tell(const help_stream &s) { return s.start + s.next; }

int help_read_char(help_stream &s) {
  int c = raw_byte(s);
  if (c == CTRL_Z) {
    s.next = s.length;
    s.ended = true;
    return -1;
  }
  if (c == '\r' && peek_byte(s) == '\n') c = raw_byte(s);
  return c;
}

bool help_read_line(help_stream &s, std::string &line) {
  line.clear();
  int c = help_read_char(s);
  if (c < 0) return false;
  for (; c >= 0 && c != '\n'; c = help_read_char(s)) line += static_cast<char>(c);
  return true;
}

// ===== the chapter search ===========================================================

namespace {
std::string header_name(const std::string &header) {
  std::size_t end = header.find(' ', 1);
  return header.substr(1, end == std::string::npos ? std::string::npos : end - 1);
}

void take_title(const std::string &header, std::size_t name_length, char *title) {
  if (header.size() >= name_length + 2) std::snprintf(title, HELP_TITLE_SIZE, "%s", header.c_str() + name_length + 2);
}

// Reads the lines of the chapter whose header was just read: their number,
// and the first hit from line from on. Leaves the next header in line and
// says whether there is one.
bool read_chapter(help_stream &s, std::string &line, const char *search, int from, int *lines, int *hit_line) {
  bool searching = search != nullptr && search[0] != '\0';
  int count = 0;
  int hit = -1;
  bool more;
  while ((more = help_read_line(s, line)) && (line.empty() || line[0] != FORM_FEED)) {
    if (searching && hit < 0 && count >= from && line_has_text(line, search)) hit = count;
    ++count;
  }
  *lines = count;
  *hit_line = hit;
  return more;
}

// Reads up to the header of chapter; the names of the headers passed on the
// way go into seen.
bool find_header(help_stream &s, std::string &line, const char *chapter, std::set<std::string> *seen) {
  while (help_read_line(s, line)) {
    if (is_header_of(line, chapter)) return true;
    if (seen != nullptr && !line.empty() && line[0] == FORM_FEED) seen->insert(header_name(line));
  }
  return false;
}
}  // namespace

int get_help_info(const char *file, const char *chapter, const char *search, char *title, long *offset, int *lines,
                  int *hit_line) {
  help_stream s;
  if (!help_open(s, file)) return -1;
  screen_element *sign = show_working();

  std::string line;
  bool found = find_header(s, line, chapter, nullptr);
  if (found) {
    *offset = help_tell(s);
    take_title(line, std::strlen(chapter), title);
    int hit;
    read_chapter(s, line, search, 0, lines, &hit);
    if (hit_line != nullptr) *hit_line = hit;
  }

  help_close(s);
  hide_working(sign);
  return found ? 1 : 0;
}

int find_help_hit(const char *file, const char *chapter, const char *search, int from, char *hit_chapter, char *title,
                  long *offset, int *lines, int *hit_line) {
  help_stream s;
  if (!help_open(s, file)) return -1;
  screen_element *sign = show_working();

  std::string line;
  std::set<std::string> seen;
  bool found = find_header(s, line, chapter, &seen);
  if (found) {
    std::string untitled = title;
    std::string name = chapter;
    // A chapter a link cannot name could be shown only as another one.
    constexpr int NO_HITS = INT_MAX;
    for (;;) {
      seen.insert(name);
      *offset = help_tell(s);
      take_title(line, name.size(), title);
      bool more = read_chapter(s, line, search, from, lines, hit_line);
      if (*hit_line >= 0 || !more) break;
      name = header_name(line);
      bool nameable = !name.empty() && name.size() < HELP_CHAPTER_SIZE && seen.count(name) == 0;
      from = nameable ? 0 : NO_HITS;
      std::snprintf(title, HELP_TITLE_SIZE, "%s", untitled.c_str());
    }
    std::snprintf(hit_chapter, HELP_CHAPTER_SIZE, "%s", name.c_str());
  }

  help_close(s);
  hide_working(sign);
  return found ? 1 : 0;
}
