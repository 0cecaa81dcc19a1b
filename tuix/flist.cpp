// File lists: a directory's files in two columns, the full entry of the
// selected one on an information line, and the directory plus the name
// under the cursor always in the dialog's file name field.
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/cp437.h"
#include "tuix/tuix.h"

namespace {
const char FLIST_MODULE[] = "C\\FLIST";
constexpr int CHECK_FLIST_RECORD = 46;
constexpr int CHECK_PLACEHOLDER_WINDOW = 50;
constexpr int CHECK_FLIST_WINDOW = 57;
constexpr int CHECK_SEARCH_BUFFER = 89;

const char NO_FILES[] = "No Files Found...";
const char PLACEHOLDER_TITLE[] = "|Directory List|";
const char PLACEHOLDER_LINE_1[] = "Select this field to get";
const char PLACEHOLDER_LINE_2[] = "a directory listing.";
const char FLIST_HELP_LINE[] = "|DIR LIST:| Next field<TAB>, Previous<ShftTAB>, Parent dir<CtrlBS>, Select<ENTER>";

// Cells: the left one starts at the first inner column, the right one 15
// further; a cell is 14 columns, its name the 12 after the first.
constexpr int CELL_WIDTH = 14;
constexpr int RIGHT_CELL = 15;
constexpr int SCROLL_COLUMN = 29;  // the right frame column, from the first inner one

// The search holds at most 12 typed characters, each up to 3 bytes once
// turned into the bytes names are made of.
constexpr int SEARCH_CHARS = FLIST_NAME_WIDTH;
constexpr int SEARCH_BYTES = SEARCH_CHARS * 3 + 1;

enum class flist_move { none, up, down, left, right, home, end, page_up, page_down };

struct flist_key {
  unsigned key;
  flist_move move;
};

// Both codes of every cursor key move alike.
constexpr flist_key flist_keys[] = {
    {KEY_UP, flist_move::up},          {KEY_GREY_UP, flist_move::up},
    {KEY_DOWN, flist_move::down},      {KEY_GREY_DOWN, flist_move::down},
    {KEY_LEFT, flist_move::left},      {KEY_GREY_LEFT, flist_move::left},
    {KEY_RIGHT, flist_move::right},    {KEY_GREY_RIGHT, flist_move::right},
    {KEY_HOME, flist_move::home},      {KEY_GREY_HOME, flist_move::home},
    {KEY_END, flist_move::end},        {KEY_GREY_END, flist_move::end},
    {KEY_PGUP, flist_move::page_up},   {KEY_GREY_PGUP, flist_move::page_up},
    {KEY_PGDN, flist_move::page_down}, {KEY_GREY_PGDN, flist_move::page_down},
};

flist_move move_of(unsigned key) {
  for (const flist_key &k : flist_keys)
    if (k.key == key) return k.move;
  return flist_move::none;
}

struct flist_pos {
  int start;  // entry in the top-left cell, always odd
  int sel;
};

int made_odd(int n) { return n % 2 == 0 ? n - 1 : n; }

// Each move keeps start odd and the selected entry in a visible cell.
void apply_move(flist_move move, flist_pos &p, int count, int rows) {
  const int page = 2 * (rows - 1);
  switch (move) {
    case flist_move::up:
    case flist_move::left:
      p.sel = std::max(p.sel - (move == flist_move::up ? 2 : 1), 1);
      if (p.sel < p.start) p.start -= 2;
      break;
    case flist_move::down:
    case flist_move::right:
      p.sel = std::min(p.sel + (move == flist_move::down ? 2 : 1), count);
      if (p.sel - p.start > 2 * rows - 1) p.start += 2;
      break;
    case flist_move::home: p = {1, 1}; break;
    case flist_move::end:
      p.sel = count;
      p.start = std::max(made_odd(count - page), 1);
      break;
    case flist_move::page_up:
      p.start = std::max(p.start - page, 1);
      p.sel = std::max(p.sel - page, 1);
      break;
    case flist_move::page_down:
      p.start = std::max(made_odd(std::min(p.start + page, count - page)), 1);
      p.sel = std::min(p.sel + page, count);
      break;
    case flist_move::none: break;
  }
  p.start = std::max(p.start, 1);
}

// Positions a caller set out of range are brought back onto the list.
void keep_on_list(flist_pos &p, int count, int rows) {
  p.sel = std::clamp(p.sel, 1, count);
  p.start = std::max(made_odd(p.start), 1);
  if (p.sel < p.start) p.start = made_odd(p.sel);
  if (p.sel - p.start > 2 * rows - 1) p.start = std::max(made_odd(p.sel - 2 * (rows - 1)), 1);
}

// The typed text as the bytes of a name: a code page 437 character typed
// on the keyboard is looked for in its UTF-8 form.
struct flist_search {
  char *buf;                 // SEARCH_BYTES bytes
  int offset[SEARCH_CHARS];  // where each typed character starts in buf
  int n = 0;                 // characters typed
  int shift = 0;             // where they stand in the selected name (blanks and zeros skipped)
};

const char *name_of(const char *const *list, const char *const *names, int k) {
  return names != nullptr ? names[k - 1] : list[k - 1];
}

// find_prefix over the real names, or over whole entries when there are none.
int find_name(const char *prefix, const char *const *list, const char *const *names, int count) {
  return find_prefix(prefix, names != nullptr ? names : list, count);
}

void show_match(flist_pos &p, int match, int rows) {
  p.sel = match;
  if (match < p.start || match - p.start > 2 * (rows - 1)) p.start = std::max(made_odd(match - 2 * (rows - 1)), 1);
}

// A character that matches no name is dropped; the last place takes every
// further character.
void type_char(flist_search &s, unsigned char c, flist_pos &p, const char *const *list, const char *const *names,
               int count, int rows) {
  int at = std::min(s.n, SEARCH_CHARS - 1);
  int offset = at == 0 ? 0 : s.offset[at];
  char bytes[4] = {static_cast<char>(c)};
  std::size_t length = c < 0x80 ? 1 : cp437_to_utf8(c, bytes);
  std::memcpy(s.buf + offset, bytes, length);
  s.buf[offset + static_cast<int>(length)] = '\0';
  int match = find_name(s.buf, list, names, count);
  if (match == 0) return;
  s.offset[at] = offset;
  if (at + 1 < SEARCH_CHARS) s.offset[at + 1] = offset + static_cast<int>(length);
  s.n = std::min(at + 1, SEARCH_CHARS - 1);
  s.shift = std::max(prefix_position(name_of(list, names, match), s.buf), 0);
  show_match(p, match, rows);
}

// The directory and the selected name as the PC shows them, whole or not
// at all: a name cut to fit would be another file's name.
void put_name_into_field(string_handle *field, const char *dir_prefix, const char *entry, bool is_real_name) {
  if (field == nullptr || field->field == nullptr || field->field_size < 0) return;
  std::string text = utf8_to_cp437_text(dir_prefix != nullptr ? dir_prefix : "");
  // An entry that is no real name is a list line, shown already.
  text += is_real_name ? utf8_to_cp437_text(entry) : std::string(entry, std::strcspn(entry, " "));
  if (text.size() > static_cast<std::size_t>(field->field_size)) text.clear();
  std::memcpy(field->field, text.c_str(), text.size() + 1);
  put_string(field);
}

void recolour(int y, int x, int height, int width, unsigned char attr) {
  put_area(y, x, height, width, WRITE_ATTR, 0, attr);
}

// The whole frame around the inner cells at (y, x).
void recolour_frame(int y, int x, int rows, unsigned char attr) {
  recolour(y - 1, x - 1, 1, FLIST_WIDTH, attr);
  recolour(y + rows, x - 1, 1, FLIST_WIDTH, attr);
  recolour(y, x - 1, rows, 1, attr);
  recolour(y, x + SCROLL_COLUMN, rows, 1, attr);
}

void put_no_files(int y, int x, unsigned char attr) { put_text(y, x, NO_FILES, attr, attr); }

int cell_column(int x, const flist_pos &p) { return x + ((p.sel - p.start) % 2 == 0 ? 0 : RIGHT_CELL); }
int cell_row(int y, const flist_pos &p) { return y + (p.sel - p.start) / 2; }

void put_frame_and_cells(int y, int x, int rows, const char *const *list, int count, const flist_pos &p, int info_y,
                         int info_x, unsigned char attr) {
  recolour_frame(y, x, rows, attr);
  if (count > 2 * rows) put_scroll_bar(y, x + SCROLL_COLUMN, rows, attr, p.sel, count);
  if (count > 0)
    put_flist(y, x, rows, list, count, p.start, p.sel, info_y, info_x);
  else
    put_no_files(y, x, attr);
}

window_handle *open_flist_window(int y, int x, int height, const char *title, unsigned char title_attr, int check) {
  window_handle *win = create_window(window_spec{.y = y,
                                                 .x = x,
                                                 .height = height,
                                                 .width = FLIST_WIDTH,
                                                 .border_attr = color_data.not_select_color,
                                                 .title_attr = title_attr,
                                                 .fill_attr = color_data.not_select_color,
                                                 .title = title,
                                                 .center = 1,
                                                 .style = FRAME_DOUBLE,
                                                 .mode = WINDOW_FRAME,
                                                 .is_destructive = 1,
                                                 .is_shadow = 0});
  if (win == nullptr) tuix_assertfail(TUIX_LIBRARY, FLIST_MODULE, check);
  return win;
}

// The footer stays inside the bottom frame row, corners excluded.
void put_footer(const window_handle *win, const char *footer) {
  if (footer == nullptr) return;
  char cut[FLIST_WIDTH - 1];
  std::size_t n = 0;
  for (const char *p = footer; *p != '\0' && n < sizeof cut - 1; ++p) cut[n++] = *p;
  cut[n] = '\0';
  put_text(win->y + win->height - 1, win->x + 1, cut, color_data.not_select_color, color_data.not_select_color);
}
}  // namespace

void put_flist(int y, int x, int rows, const char *const *list, int count, int start, int selected, int info_y,
               int info_x) {
  for (int i = 0; i < 2 * rows; ++i) {
    int k = start + i;
    int row = y + i / 2;
    int column = x + 1 + (i % 2 == 0 ? 0 : RIGHT_CELL);
    if (k < 1 || k > count || list == nullptr) {
      put_area(row, column, 1, FLIST_NAME_WIDTH, WRITE_CELL, ' ', color_data.not_select_color);
      continue;
    }
    unsigned char attr = k == selected ? color_data.checkbox_bold_color : color_data.not_select_color;
    put_part_text(row, column, list[k - 1], FLIST_NAME_WIDTH, attr, ' ');
  }
  if (count > 2 * rows) update_scroll_bar(y, x + SCROLL_COLUMN, rows, selected, count);
  if (count > 0 && list != nullptr && selected >= 1 && selected <= count)
    put_part_text(info_y, info_x, list[selected - 1], FLIST_INFO_WIDTH, color_data.menu_text_color, ' ');
  else if (count == 0)
    put_area(info_y, info_x, 1, FLIST_INFO_WIDTH, WRITE_CHAR, ' ', 0);
}

flist_handle *create_flist(const dialog_handle *d, int y, int x, int height, const char *title, const char *footer,
                           const char *const *list, const char *const *names, int count, int *start,
                           int *element_selected, int info_y, int info_x, const char *dir_prefix,
                           string_handle *name_field) {
  auto *f =
      static_cast<flist_handle *>(tuix_alloc(sizeof(flist_handle), TUIX_LIBRARY, FLIST_MODULE, CHECK_FLIST_RECORD));
  *f = flist_handle{};
  int wy = d->win->y + y;
  int wx = d->win->x + x;
  if (count < 0) {
    f->win = open_flist_window(wy, wx, height, PLACEHOLDER_TITLE, color_data.button_color, CHECK_PLACEHOLDER_WINDOW);
    f->count = -1;
    put_text(wy + 1, wx + 1, PLACEHOLDER_LINE_1, color_data.not_select_color, color_data.not_select_color);
    put_text(wy + 2, wx + 1, PLACEHOLDER_LINE_2, color_data.not_select_color, color_data.not_select_color);
    click_add_flist(f);
    return f;
  }
  f->win = open_flist_window(wy, wx, height, title, color_data.checkbox_bold_color, CHECK_FLIST_WINDOW);
  put_footer(f->win, footer);
  f->list = list;
  f->names = names;
  f->count = count;
  f->start = start;
  f->element_selected = element_selected;
  f->info_y = d->win->y + info_y;
  f->info_x = d->win->x + info_x;
  f->dir_prefix = dir_prefix;
  f->name_field = name_field;

  int rows = height - 2;
  flist_pos p{*start, *element_selected};
  if (count > 0) keep_on_list(p, count, rows);
  if (count > 2 * rows) put_scroll_bar(wy + 1, wx + 1 + SCROLL_COLUMN, rows, color_data.not_select_color, p.sel, count);
  put_flist(wy + 1, wx + 1, rows, list, count, p.start, p.sel, f->info_y, f->info_x);
  if (count == 0) put_no_files(wy + 1, wx + 1, color_data.not_select_color);
  click_add_flist(f);
  return f;
}

unsigned dialog_flist_help(int y, int x, int rows, const char *const *list, const char *const *names, int count,
                           int *start, int *selected, int info_y, int info_x, const char *dir_prefix,
                           string_handle *name_field) {
  const bool has_entries = count > 0 && list != nullptr;
  if (!has_entries) count = 0;
  flist_pos p{*start, *selected};
  if (has_entries) keep_on_list(p, count, rows);
  flist_search s{};
  s.buf = static_cast<char *>(tuix_alloc(SEARCH_BYTES, TUIX_LIBRARY, FLIST_MODULE, CHECK_SEARCH_BUFFER));
  s.buf[0] = '\0';

  put_frame_and_cells(y, x, rows, list, count, p, info_y, info_x, color_data.checkbox_bold_color);
  typed_pause pause = typed_pause_from_now();
  unsigned key;
  do {
    int row = cell_row(y, p);
    int column = cell_column(x, p);
    if (has_entries) {
      put_name_into_field(name_field, dir_prefix, name_of(list, names, p.sel), names != nullptr);
      recolour(row, column, 1, CELL_WIDTH, color_data.menu_highlight_color);
    }
    click_focus_on({.kind = click_kind::flist, .y = y, .x = x, .first = p.start, .current = p.sel, .count = count});
    key = my_getch_at(row, column + std::min(s.shift + s.n + 1, CELL_WIDTH - 1));
    if (!has_entries) continue;
    recolour(row, column, 1, 1, color_data.not_select_color);
    recolour(row, column + CELL_WIDTH - 1, 1, 1, color_data.not_select_color);
    flist_move move = move_of(key);
    if (move != flist_move::none) {
      s.n = s.shift = 0;
      apply_move(move, p, count, rows);
    } else if (my_isprint(key)) {
      if (pause.starts_anew()) s.n = s.shift = 0;
      type_char(s, static_cast<unsigned char>(toasc(key)), p, list, names, count, rows);
    }
    put_flist(y, x, rows, list, count, p.start, p.sel, info_y, info_x);
  } while (!is_member(key, critical_key_list, critical_key_count));

  put_frame_and_cells(y, x, rows, list, count, p, info_y, info_x, color_data.not_select_color);
  if (has_entries) {
    *start = p.start;
    *selected = p.sel;
  }
  tuix_free(s.buf);
  return key;
}

unsigned dialog_flist(flist_handle *f) {
  if (is_help_line) put_widget_help_line(FLIST_HELP_LINE);
  return dialog_flist_help(f->win->y + 1, f->win->x + 1, f->win->height - 2, f->list, f->names, f->count, f->start,
                           f->element_selected, f->info_y, f->info_x, f->dir_prefix, f->name_field);
}

void remove_flist(flist_handle *f) {
  if (f == nullptr) return;
  click_forget(f);
  remove_window(f->win);
  tuix_free(f);
}
