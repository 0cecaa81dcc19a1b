// List boxes: a column of the caller's lines between two bars, one of them
// selected, with a scroll bar when they do not fit and a typed prefix search.
#include <algorithm>
#include <cstring>

#include "tuix/tuix.h"

namespace {
const char LIST_MODULE[] = "C\\LIST";
constexpr int CHECK_LIST_RECORD = 51;
constexpr int CHECK_LIST_WINDOW = 52;
constexpr int CHECK_CREATE_SEARCH = 54;
constexpr int CHECK_LOOP_SEARCH = 95;

constexpr unsigned char BAR_CHAR = 0xB3;
constexpr unsigned char SELECTED_MARK = 0x10;
const char NONE_AVAILABLE[] = "(none available)";
const char LIST_HELP_LINE[] = "|LIST BOX:| Next field<TAB>, Previous<ShftTAB>, \x18\x19<PgUp><PgDn><Home><End>";

enum class list_move { none, up, down, home, end, page_up, page_down };

struct list_key {
  unsigned key;
  list_move move;
};

// Both codes of every cursor key move alike.
constexpr list_key list_keys[] = {
    {KEY_UP, list_move::up},          {KEY_GREY_UP, list_move::up},
    {KEY_DOWN, list_move::down},      {KEY_GREY_DOWN, list_move::down},
    {KEY_HOME, list_move::home},      {KEY_GREY_HOME, list_move::home},
    {KEY_END, list_move::end},        {KEY_GREY_END, list_move::end},
    {KEY_PGUP, list_move::page_up},   {KEY_GREY_PGUP, list_move::page_up},
    {KEY_PGDN, list_move::page_down}, {KEY_GREY_PGDN, list_move::page_down},
    {KEY_SHIFT_UP, list_move::up},    {KEY_SHIFT_DOWN, list_move::down},
};

// Shift with an arrow marks lines; every other move leaves the mark.
bool marks(unsigned key) { return key == KEY_SHIFT_UP || key == KEY_SHIFT_DOWN; }

// The marked lines from the anchor to the selection; none (0, 0) without
// an anchor.
struct list_marks {
  int first = 0, last = 0;
};
list_marks marked(const int *anchor, int sel) {
  if (anchor == nullptr || *anchor == 0) return {};
  return {std::min(*anchor, sel), std::max(*anchor, sel)};
}

list_move move_of(unsigned key) {
  for (const list_key &k : list_keys)
    if (k.key == key) return k.move;
  return list_move::none;
}

// The window and its geometry as the loop sees it: first text cell, rows, text width.
struct list_view {
  int y, x, rows, width;
};

struct list_pos {
  int start;  // line on the first row
  int sel;    // selected line
};

void recolour(int y, int x, int height, int width, unsigned char attr) {
  put_area(y, x, height, width, WRITE_ATTR, 0, attr);
}

void put_none_available(int y, int x, int width, unsigned char attr) {
  int cells = std::min(static_cast<int>(sizeof NONE_AVAILABLE) - 1, width);
  put_part_text(y, x, NONE_AVAILABLE, cells, attr, ' ');
}

// A match outside the rows puts it on the last row.
void show_match(list_pos &p, int match, int rows) {
  p.sel = match;
  if (match < p.start || match - p.start > rows - 1) p.start = std::max(1, match - rows + 1);
}

// Line numbers that a caller set out of range are brought back onto the
// list, with the selected line on a row, so nothing is read or drawn
// outside it. Numbers in range are left as they are.
void keep_on_list(list_pos &p, int count, int rows) {
  if (count < 1) return;
  p.sel = std::clamp(p.sel, 1, count);
  if (p.start > p.sel) p.start = p.sel;
  if (p.sel - p.start > rows - 1) p.start = p.sel - rows + 1;
  p.start = std::max(p.start, 1);
}

void apply_move(list_move move, list_pos &p, int count, int rows) {
  switch (move) {
    case list_move::up:
      p.sel = std::max(p.sel - 1, 1);
      p.start = std::min(p.start, p.sel);
      break;
    case list_move::down:
      p.sel = std::min(p.sel + 1, count);
      if (p.sel - p.start > rows - 1) ++p.start;
      break;
    case list_move::home: p = {1, 1}; break;
    case list_move::end:
      p.sel = count;
      p.start = std::max(count - rows + 1, 1);
      break;
    case list_move::page_up:
      p.start = std::max(p.start - (rows - 1), 1);
      p.sel = std::max(p.sel - (rows - 1), 1);
      break;
    case list_move::page_down:
      p.start = std::max(std::min(p.start + (rows - 1), count - rows + 1), 1);
      p.sel = std::min(p.sel + (rows - 1), count);
      break;
    case list_move::none: break;
  }
}

// The typed search: its text in buf (capacity + 1 bytes), how much of it
// holds, and where in the selected line it stands.
struct list_search {
  char *buf;
  int capacity;
  int typed = 0;
  int shift = 0;
};

// A character that matches no line is dropped, so the next one takes its place.
void type_char(char c, list_search &s, list_pos &p, const char *const *list, int count, int rows) {
  int at = std::min(s.typed, s.capacity - 1);
  s.buf[at] = c;
  s.buf[at + 1] = '\0';
  int match = find_prefix(s.buf, list, count);
  if (match == 0) return;
  s.typed = std::min(at + 1, s.capacity - 1);
  s.shift = std::max(prefix_position(list[match - 1], s.buf), 0);
  show_match(p, match, rows);
}

// The search carried in from create_list: the typed characters of the
// selected line, from where find_prefix found them there.
void carry_search(list_search &s, const char *line, int typed, const char *const *list, int count, int sel) {
  int limit = std::min(typed, s.capacity - 1);
  auto take_from = [&](int at) {
    int n = 0;
    while (n < limit && line[at + n] != '\0') {
      s.buf[n] = line[at + n];
      ++n;
    }
    s.buf[n] = '\0';
    s.typed = n;
    s.shift = at;
  };
  int blanks = 0;
  while (line[blanks] == ' ') ++blanks;
  int zeros = blanks;
  while (line[zeros] == '0') ++zeros;
  for (int at : {0, blanks, zeros}) {
    take_from(at);
    if (prefix_position(line, s.buf) == at && find_prefix(s.buf, list, count) == sel) return;
  }
  take_from(0);  // found nowhere else: as typed from the line's start
}

void put_bars_and_list(const list_view &v, const char *const *list, int count, const list_pos &p, unsigned char attr,
                       list_marks m) {
  recolour(v.y, v.x - 1, v.rows, 1, attr);
  recolour(v.y, v.x + v.width, v.rows, 1, attr);
  if (count > v.rows) put_scroll_bar(v.y, v.x + v.width, v.rows, attr, p.sel, count);
  put_list(v.y, v.x, v.rows, v.width, list, count, p.start, p.sel, m.first, m.last);
}

void show_focus(const list_view &v, int count, const list_pos &p) {
  if (count > 0)
    recolour(v.y + p.sel - p.start, v.x - 1, 1, v.width + 1, color_data.menu_highlight_color);
  else if (count == 0)
    put_none_available(v.y, v.x, v.width, color_data.menu_highlight_color);
}

// The search buffer holds width characters and its terminator; a width
// below 1 still leaves room for one.
int search_capacity(int width) { return std::max(width, 1); }

char *new_search_buffer(int width, int check) {
  auto *buf = static_cast<char *>(
      tuix_alloc(static_cast<std::size_t>(search_capacity(width)) + 1, TUIX_LIBRARY, LIST_MODULE, check));
  buf[0] = '\0';
  return buf;
}
}  // namespace

void put_list(int y, int x, int height, int width, const char *const *list, int count, int start, int selected,
              int mark_first, int mark_last) {
  for (int i = 0; i < height; ++i) {
    put_area(y + i, x - 1, 1, 1, WRITE_CHAR, BAR_CHAR, 0);
    int line = start + i;
    if (line < 1 || line > count || list == nullptr) continue;
    bool is_selected = line == selected;
    bool is_marked = line >= mark_first && line <= mark_last;
    unsigned char attr = is_selected ? color_data.checkbox_bold_color
                         : is_marked ? color_data.menu_highlight_color
                                     : color_data.not_select_color;
    put_part_text(y + i, x, list[line - 1], width, attr, ' ');
    if (is_selected) put_char(y + i, x - 1, SELECTED_MARK, color_data.checkbox_bold_color);
  }
  if (count > height) update_scroll_bar(y, x + width, height, selected, count);
  if (count == 0) put_none_available(y, x, width, color_data.checkbox_bold_color);
}

list_handle *create_list(const dialog_handle *d, int y, int x, int height, int width, const char *const *list,
                         int count, int *start, int *element_selected, const char *prefix) {
  auto *l = static_cast<list_handle *>(tuix_alloc(sizeof(list_handle), TUIX_LIBRARY, LIST_MODULE, CHECK_LIST_RECORD));
  l->win = create_window({.y = d->win->y + y - 1,
                          .x = d->win->x + x,
                          .height = height + 2,
                          .width = width,
                          .border_attr = color_data.not_select_color,
                          .title_attr = color_data.checkbox_bold_color,
                          .fill_attr = color_data.not_select_color,
                          .center = 0,
                          .style = FRAME_SINGLE,
                          .mode = WINDOW_SIDES,
                          .is_destructive = 1});
  if (l->win == nullptr) tuix_assertfail(TUIX_LIBRARY, LIST_MODULE, CHECK_LIST_WINDOW);

  // The initial search stops at the first character that matches nothing,
  // and at the end of its buffer.
  list_pos p{*start, *element_selected};
  int counted = 0;
  char *buf = new_search_buffer(width, CHECK_CREATE_SEARCH);
  int capacity = search_capacity(width);
  int limit = std::max(width - 3, 0);
  for (int i = 0; prefix != nullptr && prefix[i] != '\0' && i < capacity; ++i) {
    buf[i] = prefix[i];
    buf[i + 1] = '\0';
    int match = find_prefix(buf, list, count);
    if (match == 0) break;
    counted = std::min(counted + 1, limit);
    show_match(p, match, height);
  }
  tuix_free(buf);
  *start = p.start;
  *element_selected = p.sel;

  l->list = list;
  l->count = count;
  l->start = start;
  l->element_selected = element_selected;
  l->view_x = counted;
  l->anchor = nullptr;
  if (count > height)
    put_scroll_bar(l->win->y + 1, l->win->x + width - 1, height, color_data.not_select_color, p.sel, count);
  put_list(l->win->y + 1, l->win->x + 1, height, width - 2, list, count, p.start, p.sel);
  click_add_list(l);
  return l;
}

unsigned dialog_list_help(int y, int x, int height, int width, const char *const *list, int count, int *start,
                          int *selected, int typed, int *anchor) {
  const list_view v{y, x, height, width};
  const bool hidden = count < 0;
  list_pos p{*start, *selected};
  keep_on_list(p, count, height);

  list_search s{new_search_buffer(width, CHECK_LOOP_SEARCH), search_capacity(width)};
  if (typed > 0 && count > 0 && list != nullptr && list[p.sel - 1] != nullptr)
    carry_search(s, list[p.sel - 1], typed, list, count, p.sel);

  if (hidden) my_setcursor(CURSOR_HIDDEN);
  put_bars_and_list(v, list, count, p, color_data.checkbox_bold_color, marked(anchor, p.sel));
  typed_pause pause = typed_pause_from_now();
  unsigned key;
  do {
    show_focus(v, count, p);
    click_focus_on({.kind = click_kind::list, .y = y, .x = x, .first = p.start, .current = p.sel, .count = count});
    key = my_getch_at(count > 0 ? y + p.sel - p.start : y, x + std::min(s.shift + s.typed, std::max(width - 1, 0)));
    if (count > 0) {
      put_area(y + p.sel - p.start, x - 1, 1, 1, WRITE_ATTR, 0, color_data.checkbox_bold_color);
      list_move move = move_of(key);
      if (anchor != nullptr && (move != list_move::none || my_isprint(key)))
        *anchor = !marks(key) ? 0 : *anchor != 0 ? *anchor : p.sel;
      if (move != list_move::none) {
        s.typed = s.shift = 0;
        apply_move(move, p, count, height);
      } else if (my_isprint(key)) {
        if (pause.starts_anew()) s.typed = s.shift = 0;
        type_char(toasc(key), s, p, list, count, height);
      }
    }
    list_marks m = marked(anchor, p.sel);
    put_list(y, x, height, width, list, count, p.start, p.sel, m.first, m.last);
  } while (!is_member(key, critical_key_list, critical_key_count));

  put_bars_and_list(v, list, count, p, color_data.not_select_color, marked(anchor, p.sel));
  if (hidden) my_setcursor(insert_mode_cursor());
  *start = p.start;
  *selected = p.sel;
  tuix_free(s.buf);
  return key;
}

namespace {
// The text rows inside the list's bars.
list_view view_of(const list_handle *l) {
  return {l->win->y + 1, l->win->x + 1, l->win->height - 2, l->win->width - 2};
}
}  // namespace

unsigned dialog_list(list_handle *l) {
  if (is_help_line) put_widget_help_line(LIST_HELP_LINE);
  const list_view v = view_of(l);
  unsigned key = dialog_list_help(v.y, v.x, v.rows, v.width, l->list, l->count, l->start, l->element_selected,
                                  l->view_x, l->anchor);
  l->view_x = 0;
  return key;
}

void show_list(const list_handle *l) {
  const list_view v = view_of(l);
  put_list(v.y, v.x, v.rows, v.width, l->list, l->count, *l->start, *l->element_selected);
}

void remove_list(list_handle *l) {
  if (l == nullptr) return;
  click_forget(l);
  remove_window(l->win);
  tuix_free(l);
}
