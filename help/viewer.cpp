// HELP: the viewer. A help call is a stack of chapters (one call of help
// per chapter on the way), each page a key loop over its links.
#include <strings.h>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "help/help.h"
#include "stdpanel/stdpanel.h"
#include "tuix/tuix.h"

_history_data hfile_history = {};

namespace {
const char VIEWER_MODULE[] = "C\\HELP";
constexpr int CHECK_FOLLOW_LINK = 60;

// Chapters on the way, over every help call open now. Each costs stack and
// heap; past this many a follow is refused as DOS refused it for memory.
constexpr int MAX_CHAPTERS = 64;
constexpr unsigned MIN_FREE_MEMORY = 4096;
int chapters_open = 0;

const char NO_MEMORY[] = "not enough free memory";
const char SPECIAL_CHARACTERS[] = "Special characters %,^,! and @ are prohibited in search strings";

bool can_afford_chapter() { return chapters_open < MAX_CHAPTERS && my_coreleft() >= MIN_FREE_MEMORY; }

// False, with the message, when one more chapter cannot be afforded.
bool room_for_chapter() {
  if (can_afford_chapter()) return true;
  error_panel(NO_MEMORY);
  return false;
}

char *new_link(const std::string &text) {
  char *link = static_cast<char *>(tuix_alloc(text.size() + 1, HELP_LIBRARY, VIEWER_MODULE, CHECK_FOLLOW_LINK));
  std::memcpy(link, text.c_str(), text.size() + 1);
  return link;
}

// ---- one page ---------------------------------------------------------------------

bool has_more_lines(int lines) { return lines > HELP_PAGE_LINES; }

struct page_state {
  int lines;
  int top;
  link_node *selected;
  int noted_row, noted_column;  // where the selection goes after a redrawing
  int *top_out, *link_row_out, *link_column_out;
  char *follow;          // the link the page is left for
  const char *found_by;  // the text the page's hit was searched for, or ""
};

void record_position(page_state &p) {
  *p.top_out = p.top;
  *p.link_row_out = p.selected != nullptr ? p.selected->row : 0;
  *p.link_column_out = p.selected != nullptr ? p.selected->column : 0;
}

void note(page_state &p, int row_change) {
  if (p.selected == nullptr) return;
  p.noted_row = p.selected->row + row_change;
  p.noted_column = p.selected->column;
}

enum class step { stay, redraw, leave };

step leave_for(page_state &p, const std::string &link) {
  p.follow = new_link(link);
  return step::leave;
}

step leave_page(page_state &p) {
  record_position(p);
  return step::leave;
}

step next_link(page_state &p) {
  if (start_link == nullptr) return step::stay;
  p.selected = p.selected != nullptr && p.selected->next != nullptr ? p.selected->next : start_link;
  return step::stay;
}

step previous_link(page_state &p) {
  if (end_link == nullptr) return step::stay;
  p.selected = p.selected != nullptr && p.selected->prev != nullptr ? p.selected->prev : end_link;
  return step::stay;
}

step scroll_to(page_state &p, int top) {
  if (!has_more_lines(p.lines)) return step::stay;
  int last = p.lines - HELP_PAGE_LINES;
  p.top = top < 0 ? 0 : top > last ? last : top;
  return step::redraw;
}

step line_down(page_state &p) {
  if (p.selected != nullptr)
    if (link_node *below = find_link_node_below(p.selected->row, p.selected->column)) {
      p.selected = below;
      return step::stay;
    }
  if (p.top + HELP_PAGE_LINES + 1 > p.lines) return step::stay;
  ++p.top;
  note(p, -1);
  return step::redraw;
}

step line_up(page_state &p) {
  if (p.selected != nullptr)
    if (link_node *above = find_link_node_above(p.selected->row, p.selected->column)) {
      p.selected = above;
      return step::stay;
    }
  if (p.top == 0) return step::stay;
  --p.top;
  note(p, +1);
  return step::redraw;
}

step follow_selected(page_state &p) {
  if (p.selected == nullptr) return step::stay;
  record_position(p);
  return leave_for(p, p.selected->target);
}

// F1, F2 and F3 keep the position only when a link is selected.
step jump(page_state &p, const char *link) {
  if (p.selected != nullptr) record_position(p);
  return leave_for(p, link);
}

step search_chapter(page_state &p) {
  record_position(p);
  // Offered again, so that F6 Enter goes on to the next hit.
  char text[HELP_SEARCH_SIZE - 1];
  std::snprintf(text, sizeof text, "%s", p.found_by);
  if (hsearch_panel(text) == KEY_ESC) return step::stay;
  return leave_for(p, std::string("%") + text);
}

// The help files beside the application's help file.
step load_file(page_state &p) {
  record_position(p);
  help_path base = split_help_path(help_file);
  char name[FILE_PATH_SIZE];
  std::snprintf(name, sizeof name, "%s%s", base.dir.c_str(), base.ext.c_str());
  char pattern[FILE_SPEC_SIZE] = "*.*";
  if (file_panel("SELECT HELP FILE", 2, name, pattern, &hfile_history, 0, nullptr) == KEY_ESC) return step::stay;
  return leave_for(p, std::string(name) + "^*");
}

struct page_key {
  unsigned key;
  step (*act)(page_state &p);
};
const page_key PAGE_KEYS[] = {
    {KEY_ESC, leave_page},
    {KEY_BACKSPACE, leave_page},
    {KEY_TAB, next_link},
    {KEY_RIGHT, next_link},
    {KEY_GREY_RIGHT, next_link},
    {KEY_SHIFT_TAB, previous_link},
    {KEY_LEFT, previous_link},
    {KEY_GREY_LEFT, previous_link},
    {KEY_DOWN, line_down},
    {KEY_GREY_DOWN, line_down},
    {KEY_UP, line_up},
    {KEY_GREY_UP, line_up},
    {KEY_PGDN, [](page_state &p) { return scroll_to(p, p.top + HELP_PAGE_LINES); }},
    {KEY_GREY_PGDN, [](page_state &p) { return scroll_to(p, p.top + HELP_PAGE_LINES); }},
    {KEY_PGUP, [](page_state &p) { return scroll_to(p, p.top - HELP_PAGE_LINES); }},
    {KEY_GREY_PGUP, [](page_state &p) { return scroll_to(p, p.top - HELP_PAGE_LINES); }},
    {KEY_HOME, [](page_state &p) { return scroll_to(p, 0); }},
    {KEY_GREY_HOME, [](page_state &p) { return scroll_to(p, 0); }},
    {KEY_END, [](page_state &p) { return scroll_to(p, p.lines - HELP_PAGE_LINES); }},
    {KEY_GREY_END, [](page_state &p) { return scroll_to(p, p.lines - HELP_PAGE_LINES); }},
    {KEY_ENTER, follow_selected},
    {KEY_KEYPAD_ENTER, follow_selected},
    {KEY_F1, [](page_state &p) { return jump(p, "HYPE^*"); }},
    {KEY_F2, [](page_state &p) { return jump(p, "*"); }},
    {KEY_F3, [](page_state &p) { return jump(p, "INDEX"); }},
    {KEY_F6, search_chapter},
    {KEY_F7, load_file},
};

step act_on(page_state &p, unsigned key) {
  for (const page_key &k : PAGE_KEYS)
    if (k.key == key) return k.act(p);
  if (my_isprint(key)) {
    int c = static_cast<unsigned char>(toasc(key));
    if (link_node *n = quick_key_link_node(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c)) p.selected = n;
  }
  return step::stay;
}

// ---- the mouse on a page ------------------------------------------------------------

// The two buttons under the page, and the function keys on row 24.
struct page_button {
  int x;
  const char *text;
  unsigned key;
};
constexpr page_button PAGE_BUTTONS[] = {{24, "Done|<ESC>|", KEY_ESC}, {36, "Back-track|<BackSpace>|", KEY_BACKSPACE}};
constexpr int BUTTON_ROW = 23;
constexpr unsigned FKEY_KEYS[] = {KEY_F1, KEY_F2, KEY_F3, 0, 0, KEY_F6, KEY_F7};
constexpr int FKEY_SLOT = 8;  // put_fkeys: a number and a label of six every eight columns

// A link's place in the chain, from 1; 0 for none.
int link_index(const link_node *link) {
  int index = 1;
  for (const link_node *n = start_link; n != nullptr; n = n->next, ++index)
    if (n == link) return index;
  return 0;
}

// A link is followed as Tab to it and Enter; the scroll bar and the wheel
// scroll as the cursor keys; the buttons and labels are their keys.
void record_page_clicks(int lines) {
  int count = link_index(end_link);
  int index = 1;
  for (const link_node *n = start_link; n != nullptr; n = n->next)
    click_ring(n->row, n->column, 1, n->width, index++, count, KEY_TAB, KEY_ENTER);
  if (has_more_lines(lines)) click_scroll_bar(1, SCREEN_COLS - 1, HELP_LAST_ROW, KEY_UP, KEY_DOWN, KEY_PGUP, KEY_PGDN);
  click_wheel(1, 1, HELP_LAST_ROW, HELP_LAST_COLUMN, KEY_UP, KEY_DOWN);
  for (const page_button &b : PAGE_BUTTONS) click_key(BUTTON_ROW, b.x, 1, text_length(b.text), b.key);
  for (int k = 0; k < static_cast<int>(std::size(FKEY_KEYS)); ++k)
    if (FKEY_KEYS[k] != 0) click_key(STATUS_ROW, FKEY_SLOT * k, 1, FKEY_SLOT - 1, FKEY_KEYS[k]);
}

// Waits for a key with the selected link lit and the cursor on it.
unsigned wait_on(const link_node *selected) {
  click_focus_on({.kind = click_kind::ring, .current = link_index(selected)});
  if (selected == nullptr) return my_getch();
  screen_element *cells = get_screen(selected->row, selected->column, 1, selected->width);
  put_area(selected->row, selected->column, 1, selected->width, WRITE_ATTR, 0, color_data.help_highlight_color);
  my_setcursor(insert_mode_cursor());
  unsigned key = my_getch_at(selected->row, selected->column);
  my_setcursor(CURSOR_HIDDEN);
  put_screen(cells, selected->row, selected->column, 1, selected->width);
  tuix_free(cells);
  return key;
}

// ---- one chapter ---------------------------------------------------------------------

void put_plain_centered(int row, const char *text, unsigned char attr) {
  int n = static_cast<int>(strnlen(text, HELP_LAST_COLUMN));
  int column = 1 + (HELP_LAST_COLUMN - n) / 2;
  for (int i = 0; i < n; ++i) put_char(row, column + i, static_cast<unsigned char>(text[i]), attr);
}

// The file's name as the frame has room for it: a long path gives up its
// left end to "...", as the main window's title does, and the corners stay.
std::string frame_title(const char *file) {
  static const char CUT_MARK[] = "...";
  constexpr std::size_t ROOM = SCREEN_COLS - 2;
  std::string name = file;
  if (name.size() <= ROOM) return name;
  return CUT_MARK + name.substr(name.size() - (ROOM - (sizeof CUT_MARK - 1)));
}

void draw_chapter_frame(const char *file, const char *title, int lines, int top) {
  std::string shown = frame_title(file);
  // A destructive window: the frame with the file's name, the inside cleared.
  remove_window(create_window(window_spec{.y = 0,
                                          .x = 0,
                                          .height = SCREEN_ROWS - 1,
                                          .width = SCREEN_COLS,
                                          .border_attr = color_data.help_border_color,
                                          .title_attr = color_data.help_border_color,
                                          .fill_attr = color_data.help_text_color,
                                          .title = shown.c_str(),
                                          .style = FRAME_DIALOG,
                                          .is_destructive = 1}));
  if (has_more_lines(lines))
    put_scroll_bar(1, SCREEN_COLS - 1, HELP_LAST_ROW, color_data.help_border_color, top, lines - HELP_PAGE_LINES);
  put_plain_centered(1, title, color_data.help_chapter_color);
  for (const page_button &b : PAGE_BUTTONS)
    put_text(BUTTON_ROW, b.x, b.text, color_data.button_color, color_data.button_key_color);
}

// What keeps a chapter from being shown; each has its message.
enum class refusal { no_file, no_chapter, no_search };

void refuse(refusal why, const char *file, const char *chapter, const char *search) {
  std::string message;
  if (why == refusal::no_file)
    message = std::string("cannot open help file \"") + file + "\"";
  else if (why == refusal::no_chapter)
    message = std::string("chapter \"") + chapter + "\" not found in file \"" + file + "\"";
  else
    message = std::string("search string \"") + search + "\" not found";
  error_panel(message.c_str());
}

// A link part too long for its buffer names nothing that could be found.
refusal refusal_of_split(int fit) {
  if (fit == LINK_FILE_TOO_LONG) return refusal::no_file;
  return fit == LINK_CHAPTER_TOO_LONG ? refusal::no_chapter : refusal::no_search;
}

// The first line shown for a hit: on the page's 11th row, or the chapter's end.
int top_for_hit(int hit_line, int lines) {
  if (hit_line <= 10) return 0;
  if (lines >= hit_line + 11) return hit_line - 10;
  return lines - HELP_PAGE_LINES > 0 ? lines - HELP_PAGE_LINES : 0;
}

}  // namespace

char *dialog_help(const char *file, long offset, int lines, int *top, int *link_row, int *link_column, int hit_line,
                  const char *search, unsigned *key) {
  page_state p{.lines = lines,
               .top = *top,
               .selected = nullptr,
               .noted_row = *link_row,
               .noted_column = *link_column,
               .top_out = top,
               .link_row_out = link_row,
               .link_column_out = link_column,
               .follow = nullptr,
               .found_by = hit_line >= 0 ? search : ""};
  bool first = true;
  unsigned last = 0;
  // One layer for the page however often it is drawn anew, so that the
  // keys of a click (the wheel's three lines) reach it across a redraw.
  click_open_layer(&p);
  for (;;) {
    put_help(file, offset, lines, p.top);
    if (first && hit_line >= p.top && hit_line - p.top + HELP_FIRST_ROW <= HELP_LAST_ROW)
      highlight_search_text(hit_line - p.top + HELP_FIRST_ROW, search);
    if (!first) {
      link_node *moved = nullptr;
      if (last == KEY_DOWN || last == KEY_GREY_DOWN) moved = find_link_node_below(p.noted_row, p.noted_column);
      if (last == KEY_UP || last == KEY_GREY_UP) moved = find_link_node_above(p.noted_row, p.noted_column);
      if (moved != nullptr) {
        p.noted_row = moved->row;
        p.noted_column = moved->column;
      }
    }
    p.selected = position_link_node(p.noted_row, p.noted_column);
    p.noted_row = p.noted_column = 0;
    first = false;

    step s = step::stay;
    click_clear_layer(&p);
    record_page_clicks(lines);
    while (s == step::stay) {
      if (has_more_lines(lines)) update_scroll_bar(1, SCREEN_COLS - 1, HELP_LAST_ROW, p.top, lines - HELP_PAGE_LINES);
      last = wait_on(p.selected);
      s = act_on(p, last);
    }
    if (s == step::redraw) continue;
    if (p.follow != nullptr && !can_afford_chapter()) {
      tuix_free(p.follow);
      p.follow = nullptr;
      error_panel(NO_MEMORY);
      note(p, 0);
      continue;
    }
    click_close_layer(&p);
    *key = last;
    return p.follow;
  }
}

namespace {
// A chapter found in its file, as it is shown.
struct chapter_view {
  char chapter[HELP_CHAPTER_SIZE] = "";
  char title[HELP_TITLE_SIZE] = "";
  long offset = 0;
  int lines = 0;
  int hit_line = -1;
};

int search_onward(int depth, const char *file, const chapter_view &page, const char *page_search, const char *text);

// The chapter's pages, and the chapters followed from them.
int browse(int depth, const char *file, const chapter_view &c, const char *search) {
  int top = top_for_hit(c.hit_line, c.lines);
  int link_row = 0, link_column = 0;
  int last_key;
  char *follow;
  do {
    draw_chapter_frame(file, c.title, c.lines, top);
    unsigned key = 0;
    do {
      follow = dialog_help(file, c.offset, c.lines, &top, &link_row, &link_column, c.hit_line, search, &key);
    } while (depth == 0 && follow == nullptr && key == KEY_BACKSPACE);
    last_key = static_cast<int>(key);
    if (follow != nullptr) {
      // F6 leaves the page for % and the text to find.
      const char *text = follow + 1;
      if (key == KEY_F6 && text[0] != '\0')
        last_key = search_onward(depth + 1, file, c, search, text);
      else
        last_key = help(depth + 1, follow, file, c.chapter);
      tuix_free(follow);
    }
  } while (follow != nullptr && last_key != static_cast<int>(KEY_ESC));
  return last_key;
}

// A help call opened from inside another counts with it.
int enter(int depth, const char *file, const chapter_view &c, const char *search) {
  ++chapters_open;
  int last_key = browse(depth, file, c, search);
  --chapters_open;
  return last_key;
}

int refused(int found, const char *file, const char *chapter, const char *search) {
  refusal why = found == -1 ? refusal::no_file : found == 0 ? refusal::no_chapter : refusal::no_search;
  refuse(why, file, chapter, search);
  return -1;
}

// The text the page was found by goes on after the page's hit, a new one
// from the chapter's first line; past the chapter's end into the next.
int search_onward(int depth, const char *file, const chapter_view &page, const char *page_search, const char *text) {
  if (!room_for_chapter()) return -1;
  int from = page.hit_line >= 0 && strcasecmp(text, page_search) == 0 ? page.hit_line + 1 : 0;
  chapter_view c;
  int found = find_help_hit(file, page.chapter, text, from, c.chapter, c.title, &c.offset, &c.lines, &c.hit_line);
  if (found != 1 || c.hit_line < 0) return refused(found, file, page.chapter, text);
  return enter(depth, file, c, text);
}
}  // namespace

int help(int depth, const char *link, const char *default_file, const char *default_chapter) {
  char file[HELP_FILE_SIZE], search[HELP_SEARCH_SIZE];
  chapter_view c;
  int fit = split_hypertext_link(link, file, c.chapter, search, default_file, default_chapter);
  if (fit != LINK_SPLIT) {
    refuse(refusal_of_split(fit), file, c.chapter, search);
    return -1;
  }
  if (!room_for_chapter()) return -1;
  int found = get_help_info(file, c.chapter, search, c.title, &c.offset, &c.lines, &c.hit_line);
  if (found != 1 || (search[0] != '\0' && c.hit_line < 0)) return refused(found, file, c.chapter, search);
  return enter(depth, file, c, search);
}

void help_system(const char *link) {
  if (screen == nullptr) return;  // no screen to show help on
  help_global *outer_globals = global_list;
  link_node *outer_start = start_link, *outer_end = end_link;
  global_list = nullptr;
  start_link = end_link = nullptr;
  load_help_global_file();

  int y = my_wherey(), x = my_wherex();
  unsigned shape = my_getcursor();
  my_setcursor(CURSOR_HIDDEN);
  window_handle *win = create_window(window_spec{.y = 0,
                                                 .x = 0,
                                                 .height = SCREEN_ROWS - 1,
                                                 .width = SCREEN_COLS,
                                                 .border_attr = color_data.help_border_color,
                                                 .title_attr = color_data.help_border_color,
                                                 .fill_attr = color_data.help_text_color,
                                                 .style = FRAME_DIALOG,
                                                 .mode = exploding_boxes ? WINDOW_EXPLODE : WINDOW_FRAME});
  screen_element *status_line = push_status_line();
  put_fkeys(color_data.fkey_numbers_color, color_data.help_f_keys_color, "Help", "Contns", "Index", "", "", "Search",
            "LdFile", "", "", "");

  help(0, link, help_file, "*");

  remove_window(win);
  pop_status_line(status_line);
  my_gotoyx(y, x);
  if (dialog_level > 0)
    my_setcursor(shape == CURSOR_HIDDEN ? CURSOR_HIDDEN : insert_mode_cursor());
  else
    my_setcursor(shape);

  unload_help_global_file();
  destroy_link_chain(start_link);
  global_list = outer_globals;
  start_link = outer_start;
  end_link = outer_end;
}

// ---- the SEARCH dialog ---------------------------------------------------------------

namespace {
constexpr unsigned SEARCH_KEYS[] = {KEY_ENTER, KEY_KEYPAD_ENTER, KEY_ESC, KEY_F1, KEY_TAB, KEY_SHIFT_TAB, KEY_ALT_S};
constexpr int SEARCH_FIELD_SIZE = HELP_SEARCH_SIZE - 2;  // 80 characters

enum : int { ITEM_FIELD = 1, ITEM_OK, ITEM_CANCEL, ITEM_HELP };
constexpr int ITEM_COUNT = ITEM_HELP;

struct search_button {
  int x;
  const char *text;
  unsigned means;
};
constexpr search_button SEARCH_BUTTONS[] = {
    {11, "OK|<ENTER>|", KEY_ENTER},
    {22, "Cancel|<ESC>|", KEY_ESC},
    {35, "Help|<F1>|", KEY_F1},
};
constexpr int BUTTON_COUNT = 3;

constexpr unsigned PREVIOUS_BUTTON_KEYS[] = {KEY_UP, KEY_GREY_UP, KEY_LEFT, KEY_GREY_LEFT};
constexpr unsigned NEXT_BUTTON_KEYS[] = {KEY_DOWN, KEY_GREY_DOWN, KEY_RIGHT, KEY_GREY_RIGHT};

template <std::size_t N>
bool is_one_of(unsigned key, const unsigned (&keys)[N]) {
  return is_member(key, keys, static_cast<int>(N)) != 0;
}

// Link syntax and markup: a search text holding them could never be asked for.
bool has_special_character(const char *text) { return std::strpbrk(text, "%^!@") != nullptr; }

// The buttons ring among themselves; from the field the arrows enter it.
int button_step(int item, int step) {
  if (item == ITEM_FIELD) return step < 0 ? ITEM_HELP : ITEM_OK;
  return ITEM_OK + ring_step(item - ITEM_OK + 1, BUTTON_COUNT, step) - 1;
}

int next_search_item(int item, unsigned key) {
  if (key == KEY_TAB) return ring_step(item, ITEM_COUNT, 1);
  if (key == KEY_SHIFT_TAB) return ring_step(item, ITEM_COUNT, -1);
  if (key == KEY_ALT_S) return ITEM_FIELD;
  if (is_one_of(key, PREVIOUS_BUTTON_KEYS)) return button_step(item, -1);
  if (is_one_of(key, NEXT_BUTTON_KEYS)) return button_step(item, 1);
  return item;
}
}  // namespace

unsigned hsearch_panel(char *text) {
  char field[SEARCH_FIELD_SIZE + 1];
  std::snprintf(field, sizeof field, "%s", text);
  dialog_handle *d = create_dialog(8, 12, 7, 54, "SEARCH", SEARCH_KEYS, static_cast<int>(std::size(SEARCH_KEYS)));
  put_dialog(d, 1, 1, "|S|earch For:");
  string_handle *s = create_string(d, 1, 13, 40, field, SEARCH_FIELD_SIZE, nullptr, nullptr);
  button_handle *buttons[BUTTON_COUNT];
  for (int i = 0; i < BUTTON_COUNT; ++i) buttons[i] = create_button(d, 4, SEARCH_BUTTONS[i].x, SEARCH_BUTTONS[i].text);

  int item = ITEM_FIELD;
  unsigned key;
  for (;;) {
    if (item == ITEM_FIELD) {
      key = dialog_string(s);
      if (key != KEY_ESC && key != KEY_F1 && has_special_character(field)) {
        error_panel(SPECIAL_CHARACTERS);
        continue;
      }
    } else {
      key = dialog_button(buttons[item - ITEM_OK]);
      if (key == KEY_SPACE) key = SEARCH_BUTTONS[item - ITEM_OK].means;
    }
    if (key == KEY_ESC || key == KEY_ENTER || key == KEY_KEYPAD_ENTER) break;
    if (key == KEY_F1) {
      button_handle *help_button = buttons[ITEM_HELP - ITEM_OK];
      push_button(help_button);
      help_system("");
      pull_button(help_button);
      continue;
    }
    item = next_search_item(item, key);
  }

  for (int i = BUTTON_COUNT - 1; i >= 0; --i) remove_button(buttons[i]);
  remove_string(s);
  remove_dialog(d);
  if (key != KEY_ESC) std::snprintf(text, HELP_SEARCH_SIZE - 1, "%s", field);
  return key;
}

void help_reset() {
  std::snprintf(help_file, sizeof help_file, "%s", INITIAL_HELP_FILE);
  std::snprintf(help_global_file, sizeof help_global_file, "%s", INITIAL_HELP_GLOBAL_FILE);
  unload_help_global_file();
  destroy_link_chain(start_link);
  start_link = end_link = nullptr;
  free_history(&hfile_history);
  chapters_open = 0;
}
