// MISCHELP: reading help files, links, the chapter search, the globals and
// the link chain of the page on screen.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "help/help.h"
#include "platform/file.h"
#include "tuix/tuix.h"

const char HELP_LIBRARY[] = "Help System";

const char INITIAL_HELP_FILE[] = "ARDEVON.HLP";
const char INITIAL_HELP_GLOBAL_FILE[] = "HELP.GLB";
char help_file[HELP_FILE_SIZE] = "ARDEVON.HLP";
char help_global_file[HELP_GLOBAL_FILE_SIZE] = "HELP.GLB";
help_global *global_list = nullptr;
link_node *start_link = nullptr;
link_node *end_link = nullptr;

namespace {
const char MISCHELP_MODULE[] = "C\\MISCHELP";
constexpr int CHECK_GLOBAL_RECORD = 182;
constexpr int CHECK_GLOBAL_NAME = 183;
constexpr int CHECK_GLOBAL_VALUE = 185;
constexpr int CHECK_GLOBAL_COPY = 190;
constexpr int CHECK_LINK_NODE = 236;
constexpr int CHECK_LINK_TARGET = 237;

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

// ---- the " WORKING " sign while a file is searched -------------------------

constexpr int WORKING_ROW = 0;
constexpr int WORKING_COLUMN = 69;
constexpr int WORKING_WIDTH = 9;

screen_element *show_working() {
  screen_element *saved = get_screen(WORKING_ROW, WORKING_COLUMN, 1, WORKING_WIDTH);
  if (saved != nullptr)
    put_text(WORKING_ROW, WORKING_COLUMN, " WORKING ", color_data.working_color, color_data.working_color);
  return saved;
}

void hide_working(screen_element *saved) {
  if (saved == nullptr) return;
  put_screen(saved, WORKING_ROW, WORKING_COLUMN, 1, WORKING_WIDTH);
  tuix_free(saved);
}

// ---- links --------------------------------------------------------------------

// Copies text into a buffer of size bytes; false (and as much as fits) when
// it does not fit.
bool copy_bounded(char *buffer, std::size_t size, const std::string &text) {
  std::snprintf(buffer, size, "%s", text.c_str());
  return text.size() < size;
}

// The file part of a link with what it lacks taken from help_file.
bool complete_file_name(const std::string &given, char *file) {
  help_path part = split_help_path(given.c_str());
  help_path base = split_help_path(help_file);
  std::string full = (part.dir.empty() ? base.dir : part.dir) + (part.name.empty() ? base.name : part.name) +
                     (part.ext.empty() ? base.ext : part.ext);
  return copy_bounded(file, HELP_FILE_SIZE, full);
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

// ---- globals --------------------------------------------------------------------

// The globals file of the current directory, else the one beside help_file.
bool open_global_file(help_stream &s) {
  if (help_open(s, help_global_file)) return true;
  if (std::strchr(help_global_file, '/') != nullptr) return false;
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

// ===== links ====================================================================

help_path split_help_path(const char *path) {
  std::string text = path != nullptr ? path : "";
  help_path part;
  std::size_t slash = text.rfind('/');
  std::size_t base = slash == std::string::npos ? 0 : slash + 1;
  part.dir = text.substr(0, base);
  std::string name = text.substr(base);
  if (name == "." || name == "..") {
    part.dir += name + "/";
    return part;
  }
  std::size_t dot = name.rfind('.');
  part.name = name.substr(0, dot);
  if (dot != std::string::npos) part.ext = name.substr(dot);
  return part;
}

int split_hypertext_link(const char *link, char *file, char *chapter, char *search, const char *default_file,
                         const char *default_chapter) {
  int result = LINK_SPLIT;
  if (!copy_bounded(file, HELP_FILE_SIZE, default_file != nullptr ? default_file : "")) result = LINK_FILE_TOO_LONG;
  std::string chapter_text;
  bool chapter_given = false;
  std::string collected;
  for (const char *p = link != nullptr ? link : ""; *p != '\0'; ++p) {
    if (*p == '^') {
      if (!complete_file_name(collected, file))
        result = LINK_FILE_TOO_LONG;
      else if (result == LINK_FILE_TOO_LONG)
        result = LINK_SPLIT;  // a later file part replaces the default
      collected.clear();
    } else if (*p == '%') {
      chapter_text = collected;
      chapter_given = true;
      collected.clear();
    } else {
      collected += *p;
    }
  }
  std::string search_text;
  if (chapter_given)
    search_text = collected;
  else
    chapter_text = collected;
  if (chapter_text.empty()) chapter_text = default_chapter != nullptr ? default_chapter : "";

  if (!copy_bounded(chapter, HELP_CHAPTER_SIZE, chapter_text) && result == LINK_SPLIT) result = LINK_CHAPTER_TOO_LONG;
  if (!copy_bounded(search, HELP_SEARCH_SIZE, search_text) && result == LINK_SPLIT) result = LINK_SEARCH_TOO_LONG;
  return result;
}

// ===== the chapter search ===========================================================

int get_help_info(const char *file, const char *chapter, const char *search, char *title, long *offset, int *lines,
                  int *hit_line) {
  help_stream s;
  if (!help_open(s, file)) return -1;
  screen_element *sign = show_working();

  std::string line;
  bool found = false;
  while (!found && help_read_line(s, line)) found = is_header_of(line, chapter);
  if (found) {
    *offset = help_tell(s);
    std::size_t n = std::strlen(chapter);
    if (line.size() >= n + 2) copy_bounded(title, HELP_TITLE_SIZE, line.substr(n + 2));
    int count = 0;
    int hit = -1;
    bool searching = search != nullptr && search[0] != '\0';
    while (help_read_line(s, line) && (line.empty() || line[0] != FORM_FEED)) {
      if (searching && hit < 0 && line_has_text(line, search)) hit = count;
      ++count;
    }
    *lines = count;
    if (hit_line != nullptr) *hit_line = hit;
  }

  help_close(s);
  hide_working(sign);
  return found ? 1 : 0;
}

// ===== globals ======================================================================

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

// ===== the link chain ===============================================================

link_node *create_link_node(const char *target, int row, int column, int width, int quick_key) {
  auto *node = static_cast<link_node *>(tuix_alloc(sizeof(link_node), HELP_LIBRARY, MISCHELP_MODULE, CHECK_LINK_NODE));
  node->target = tuix_strdup(target, HELP_LIBRARY, MISCHELP_MODULE, CHECK_LINK_TARGET);
  node->row = row;
  node->column = column;
  node->width = width;
  node->quick_key = quick_key;
  node->prev = end_link;
  node->next = nullptr;
  if (start_link == nullptr) start_link = node;
  if (end_link != nullptr) end_link->next = node;
  end_link = node;
  return node;
}

void destroy_link_chain(link_node *first) {
  while (first != nullptr) {
    link_node *next = first->next;
    tuix_free(first->target);
    tuix_free(first);
    first = next;
  }
}

link_node *position_link_node(int row, int column) {
  for (link_node *n = start_link; n != nullptr; n = n->next)
    if (n->row >= row && n->column >= column) return n;
  return nullptr;
}

link_node *find_link_node(int row, int column) {
  link_node *n = position_link_node(row, column);
  return n != nullptr && n->row == row && n->column == column ? n : nullptr;
}

link_node *find_link_node_below(int row, int column) {
  if (link_node *n = find_link_node(row + 1, column)) return n;
  if (link_node *n = find_link_node(row + 2, column)) return n;
  link_node *here = find_link_node(row, column);
  return here != nullptr ? here->next : nullptr;
}

link_node *find_link_node_above(int row, int column) {
  if (link_node *n = find_link_node(row - 1, column)) return n;
  if (link_node *n = find_link_node(row - 2, column)) return n;
  link_node *here = find_link_node(row, column);
  return here != nullptr ? here->prev : nullptr;
}

link_node *quick_key_link_node(int key) {
  if (key == 0) return nullptr;
  for (link_node *n = start_link; n != nullptr; n = n->next)
    if (n->quick_key == key) return n;
  return nullptr;
}
