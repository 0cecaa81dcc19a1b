// PUTHELP: one page of a help chapter, drawn character by character from
// the help file, with its markup, globals and links.
#include <cctype>
#include <cstring>
#include <string>

#include "help/help.h"
#include "tuix/tuix.h"

namespace {
const char PUTHELP_MODULE[] = "C\\PUTHELP";
constexpr int CHECK_OPEN = 247;
constexpr int CHECK_SEEK = 248;
constexpr int CHECK_SKIP = 251;

constexpr int TAB_WIDTH = 8;
constexpr int END_OF_FILE = -1;

// What the routines of one page drawing share.
struct renderer {
  help_stream stream;
  int pushed[2];
  int pushed_count;
  bool at_end;
  int row;
  int column;
  unsigned char color;
};
renderer page;

int get_help_char(int *c) {
  if (page.pushed_count > 0) {
    *c = page.pushed[--page.pushed_count];
  } else if (page.at_end) {
    *c = END_OF_FILE;
  } else {
    *c = help_read_char(page.stream);
    if (*c == END_OF_FILE) page.at_end = true;
  }
  return *c;
}

void unget_help_char(int c) {
  if (c != END_OF_FILE && page.pushed_count < 2) page.pushed[page.pushed_count++] = c;
}

// The next character of a markup code. A line end is never part of one: it
// stays for the page to end its line, so the lines drawn and the lines the
// chapter search counted always agree.
int get_markup_char() {
  int c;
  get_help_char(&c);
  if (c == '\n') {
    unget_help_char(c);
    return END_OF_FILE;
  }
  return c;
}

// Reads up to stop, which is consumed; a line end or the end of the file
// stays unread and gives false.
bool get_help_char_until(int stop, std::string &text) {
  text.clear();
  for (;;) {
    int c = get_markup_char();
    if (c == END_OF_FILE) return false;
    if (c == stop) return true;
    text += static_cast<char>(c);
  }
}

void put_help_char(int c, unsigned char attr) {
  if (page.column > HELP_LAST_COLUMN) return;
  put_char(page.row, page.column, static_cast<unsigned char>(c), attr);
  ++page.column;
}

void put_help_newline() {
  while (page.column <= HELP_LAST_COLUMN) put_help_char(' ', color_data.help_text_color);
  page.column = 1;
  ++page.row;
}

void put_help_tab() {
  for (int n = TAB_WIDTH - (page.column - 1) % TAB_WIDTH; n > 0; --n) put_help_char(' ', page.color);
}

void put_help_justified(const char *s, unsigned char attr, int width, int pad_after, int pad_char,
                        unsigned char pad_attr) {
  int pad = width - static_cast<int>(std::strlen(s));
  if (!pad_after)
    for (int i = 0; i < pad; ++i) put_help_char(pad_char, pad_attr);
  for (const char *p = s; *p != '\0'; ++p) put_help_char(static_cast<unsigned char>(*p), attr);
  if (pad_after)
    for (int i = 0; i < pad; ++i) put_help_char(pad_char, pad_attr);
}

bool is_hex(int c) { return c >= 0 && c < 128 && std::isxdigit(c); }

int hexval(int c) { return c <= '9' ? c - '0' : std::toupper(c) - 55; }

// Two hex digits into value; what was read of a bad pair is lost.
bool get_hex_pair(int *value) {
  int high = get_markup_char();
  if (!is_hex(high)) return false;
  int low = get_markup_char();
  if (!is_hex(low)) return false;
  *value = 16 * hexval(high) + hexval(low);
  return true;
}

// Widths beyond the page would only pad past its edge.
constexpr int MAX_GLOBAL_WIDTH = HELP_LAST_COLUMN;

// After ^G: optional -, optional width, "name".
void put_help_global() {
  int c = get_markup_char();
  int pad_after = 1;
  if (c == '-')
    pad_after = 0;
  else
    unget_help_char(c);
  int width = 0;
  for (c = get_markup_char(); c >= '0' && c <= '9'; c = get_markup_char()) {
    width = 10 * width + (c - '0');
    if (width > MAX_GLOBAL_WIDTH) width = MAX_GLOBAL_WIDTH;
  }
  if (c != '"') {
    unget_help_char(c);
    return;
  }
  std::string name;
  if (!get_help_char_until('"', name)) return;
  char *value = get_global(name.c_str());
  put_help_justified(value != nullptr ? value : "", page.color, width, pad_after, ' ', page.color);
  tuix_free(value);
}

unsigned char reversed(unsigned char attr) {
  return static_cast<unsigned char>(((attr & 0x07) << 4) | ((attr & 0x70) >> 4));
}

// The codes that only change the current colour.
struct color_code {
  char code;
  unsigned char (*apply)(unsigned char current);
};
const color_code COLOR_CODES[] = {
    {'0', [](unsigned char) { return color_data.help_text_color; }},
    {'1', [](unsigned char) { return color_data.help_attr_1_color; }},
    {'2', [](unsigned char) { return color_data.help_attr_2_color; }},
    {'3', [](unsigned char) { return color_data.help_attr_3_color; }},
    {'B', [](unsigned char a) { return static_cast<unsigned char>(a | 0x08); }},
    {'b', [](unsigned char a) { return static_cast<unsigned char>(a & 0xF7); }},
    {'K', [](unsigned char a) { return static_cast<unsigned char>(a | 0x80); }},
    {'k', [](unsigned char a) { return static_cast<unsigned char>(a & 0x7F); }},
    {'R', reversed},
    {'r', reversed},
};

// After a ^.
void put_help_attribute() {
  int c = get_markup_char();
  for (const color_code &code : COLOR_CODES)
    if (c == code.code) {
      page.color = code.apply(page.color);
      return;
    }
  int value;
  switch (c) {
    case 'A':
      if (get_hex_pair(&value)) page.color = static_cast<unsigned char>(value);
      break;
    case 'C':
      if (get_hex_pair(&value)) put_help_char(value, page.color);
      break;
    case 'G': put_help_global(); break;
    case '^': put_help_char('^', page.color); break;
    default: break;  // unknown codes are dropped with their character
  }
}

// A ^ inside link text: fewer codes, all in the link colour.
void put_link_attribute() {
  int c = get_markup_char();
  int value;
  if (c == '^') {
    put_help_char('^', color_data.help_link_color);
  } else if (c == 'G') {
    unsigned char outside = page.color;
    page.color = color_data.help_link_color;
    put_help_global();
    page.color = outside;
  } else if (c == 'C' && get_hex_pair(&value)) {
    put_help_char(value, color_data.help_link_color);
  }
}

int upper(int c) { return c >= 0 && c < 128 ? std::toupper(c) : c; }

// After an @: @@, or @target[text].
void put_help_link() {
  int c = get_markup_char();
  if (c == '@') {
    put_help_char('@', page.color);
    return;
  }
  if (c == END_OF_FILE) return;
  unget_help_char(c);
  std::string target;
  if (!get_help_char_until('[', target)) return;

  int quick_key = 0;
  c = get_markup_char();
  if (c == '!') {
    // Only a character the link shows can be its key.
    int shown = get_markup_char();
    if (shown != END_OF_FILE && shown != ']') quick_key = shown;
    unget_help_char(shown);
  } else {
    unget_help_char(c);
  }

  // A link that starts beyond the page could never be seen or chosen.
  int start = page.column;
  link_node *node =
      start <= HELP_LAST_COLUMN ? create_link_node(target.c_str(), page.row, start, 1, upper(quick_key)) : nullptr;
  for (;;) {
    get_help_char(&c);
    if (c == ']' || c == END_OF_FILE) break;
    if (c == '\n') {
      unget_help_char(c);
      break;
    }
    if (c == '^') {
      put_link_attribute();
    } else if (c == '@') {
      if (get_markup_char() == '@') put_help_char('@', color_data.help_link_color);
    } else {
      put_help_char(c, color_data.help_link_color);
    }
  }
  if (node != nullptr && page.column > start) node->width = page.column - start;
}

}  // namespace

void put_help(const char *file, long offset, int lines, int top) {
  if (!help_open(page.stream, file)) tuix_assertfail(HELP_LIBRARY, PUTHELP_MODULE, CHECK_OPEN);
  if (!help_seek(page.stream, offset)) tuix_assertfail(HELP_LIBRARY, PUTHELP_MODULE, CHECK_SEEK);
  std::string skipped;
  for (int i = 0; i < top; ++i)
    if (!help_read_line(page.stream, skipped)) tuix_assertfail(HELP_LIBRARY, PUTHELP_MODULE, CHECK_SKIP);

  destroy_link_chain(start_link);
  start_link = nullptr;
  end_link = nullptr;

  page.pushed_count = 0;
  page.at_end = false;
  page.color = color_data.help_text_color;
  page.row = HELP_FIRST_ROW;
  page.column = 1;

  // A chapter of no lines (or a top past its end) draws nothing, not the
  // header of the chapter after it.
  int c;
  if (top < lines) {
    while (get_help_char(&c) != END_OF_FILE) {
      if (c == '\n') {
        put_help_newline();
        if (page.row > HELP_LAST_ROW || top + page.row - HELP_FIRST_ROW >= lines) break;
      } else if (c == '\t') {
        put_help_tab();
      } else if (c == '^') {
        put_help_attribute();
      } else if (c == '@') {
        put_help_link();
      } else {
        put_help_char(c, page.color);
      }
    }
  }
  help_close(page.stream);
}

void highlight_search_text(int row, const char *text) {
  if (screen == nullptr || text == nullptr || row < 0 || row >= SCREEN_ROWS) return;
  int n = static_cast<int>(std::strlen(text));
  if (n == 0) return;
  unsigned char hit = static_cast<unsigned char>(reversed(color_data.help_text_color) | 0x80);
  for (int column = 1; column + n - 1 <= HELP_LAST_COLUMN; ++column) {
    int i = 0;
    while (i < n &&
           std::tolower(screen[row * SCREEN_COLS + column + i].ch) == std::tolower(static_cast<unsigned char>(text[i])))
      ++i;
    if (i == n) {
      put_area(row, column, 1, n, WRITE_ATTR, 0, hit);
      return;
    }
  }
}
