// TUIXMENU: pull-down menus below the menu bar and their selection loop.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "tuix/tuix.h"

namespace {
constexpr unsigned char BAR = '|';
constexpr unsigned char SEPARATOR_LEFT = 0xC3;
constexpr unsigned char SEPARATOR_RIGHT = 0xB4;
constexpr unsigned char SEPARATOR_LINE = 0xC4;

constexpr int STATUS_BUFFER = 128;  // " |F1| Help \xB3 " and at most 114 characters
constexpr int CHAPTER_BUFFER = 80;  // chapter names of at most 79 characters

bool is_separator(const menu_handle &item) { return item.text == nullptr || item.text[0] == '\0'; }

// The next item in direction step (+1 or -1) that is not a separator,
// wrapping at both ends; the item itself when there is no other. Items are
// counted from 0 here, from 1 in the ring.
int next_item(const menu_handle *menu, int count, int current, int step) {
  int i = current;
  for (int tries = 0; tries < count; ++tries) {
    i = ring_step(i + 1, count, step) - 1;
    if (!is_separator(menu[i])) return i;
  }
  return current;
}

// The first item that lists key; a key field of 0 never matches.
int item_of_key(const menu_handle *menu, int count, unsigned key) {
  for (int i = 0; i < count; ++i)
    if ((menu[i].key1 != 0 && menu[i].key1 == key) || (menu[i].key2 != 0 && menu[i].key2 == key)) return i;
  return -1;
}

// help_prefix, '%' and the item's text without its bars.
void chapter_of(const char *help_prefix, const char *text, char (&chapter)[CHAPTER_BUFFER]) {
  int n = std::snprintf(chapter, sizeof chapter, "%s%%", help_prefix != nullptr ? help_prefix : "");
  if (n < 0) n = 0;
  if (n > CHAPTER_BUFFER - 1) n = CHAPTER_BUFFER - 1;  // cut like the rest
  for (const char *p = text; *p != '\0' && n < CHAPTER_BUFFER - 1; ++p)
    if (static_cast<unsigned char>(*p) != BAR) chapter[n++] = *p;
  chapter[n] = '\0';
}

// What the loop does with a key besides choosing an item.
enum class menu_move { none, up, down, choose, help, close, left, right };
struct menu_key {
  unsigned key;
  menu_move move;
};
constexpr menu_key menu_keys[] = {
    {KEY_ESC, menu_move::close},      {KEY_ENTER, menu_move::choose},     {KEY_F1, menu_move::help},
    {KEY_UP, menu_move::up},          {KEY_GREY_UP, menu_move::up},       {KEY_DOWN, menu_move::down},
    {KEY_GREY_DOWN, menu_move::down}, {KEY_LEFT, menu_move::left},        {KEY_GREY_LEFT, menu_move::left},
    {KEY_RIGHT, menu_move::right},    {KEY_GREY_RIGHT, menu_move::right},
};

menu_move move_of(unsigned key) {
  for (const menu_key &k : menu_keys)
    if (k.key == key) return k.move;
  return menu_move::none;
}

// The items in their order round Down (separators are no stop), counted from 1.
int ring_index(const menu_handle *menu, int item) {
  int index = 0;
  for (int i = 0; i <= item; ++i)
    if (!is_separator(menu[i])) ++index;
  return index;
}

// A click on an item chooses it; one on the box (a separator, the frame)
// does nothing; one elsewhere is handed to the menu bar below, or closes.
void record_clicks(const menu_handle *menu, int count, int width) {
  int stops = ring_index(menu, count - 1);
  int top = menu[0].y, bottom = menu[0].y, left = menu[0].x;
  for (int i = 0; i < count; ++i) {
    const menu_handle &item = menu[i];
    top = std::min(top, item.y), bottom = std::max(bottom, item.y), left = std::min(left, item.x);
    if (!is_separator(item))
      click_ring(item.y, item.x - 1, 1, width + 2, ring_index(menu, i), stops, KEY_DOWN, KEY_ENTER);
  }
  click_key(top - 1, left - 2, bottom - top + 3, width + 4, 0);
}

menu_choice selector_loop(const menu_handle *menu, int count, int width, const char *help_prefix) {
  int current = is_separator(menu[0]) ? next_item(menu, count, 0, +1) : 0;
  for (;;) {
    const menu_handle &item = menu[current];
    select_menu_item(item.y, item.x, width);
    put_menu_status_line(item.status_line);
    click_focus_on({.kind = click_kind::ring, .current = ring_index(menu, current)});
    unsigned key = my_getch_at(item.y, item.x);
    put_menu_item(item.y, item.x, width, item.text, item.hot_key);
    switch (move_of(key)) {
      case menu_move::close: return {menu_exit::closed, 0};
      case menu_move::choose: return {menu_exit::chosen, item.return_value};
      case menu_move::left: return {menu_exit::left, 0};
      case menu_move::right: return {menu_exit::right, 0};
      case menu_move::up: current = next_item(menu, count, current, -1); break;
      case menu_move::down: current = next_item(menu, count, current, +1); break;
      case menu_move::help: {
        char chapter[CHAPTER_BUFFER];
        chapter_of(help_prefix, item.text, chapter);
        ask_help(chapter);
        break;
      }
      case menu_move::none: {
        int chosen = item_of_key(menu, count, my_isalpha(key) ? toalt(key) : key);
        if (chosen >= 0) return {menu_exit::chosen, menu[chosen].return_value};
        break;
      }
    }
  }
}
}  // namespace

void put_menu_item(int y, int x, int width, const char *text, const char *hot_key) {
  put_area(y, x - 1, 1, width + 2, WRITE_ATTR, 0, color_data.menu_text_color);
  put_text(y, x, text, color_data.menu_text_color, color_data.menu_bold_color);
  if (hot_key == nullptr) return;
  int length = static_cast<int>(std::strlen(hot_key));
  for (int i = 0; i < length; ++i)
    put_char(y, x + width - length + i, static_cast<unsigned char>(hot_key[i]), color_data.menu_bold_color);
}

void select_menu_item(int y, int x, int width) {
  put_area(y, x - 1, 1, width + 2, WRITE_ATTR, 0, color_data.menu_highlight_color);
}

void put_menu_status_line(const char *text) {
  char line[STATUS_BUFFER];
  std::snprintf(line, sizeof line, " |F1| Help \xB3 %s", text != nullptr ? text : "");
  put_status_line(line);
}

window_handle *create_menu(int y, int x, int height, int width, const menu_handle *menu, int count) {
  window_handle *win = create_window({.y = y,
                                      .x = x,
                                      .height = height,
                                      .width = width + 4,
                                      .border_attr = color_data.menu_border_color,
                                      .fill_attr = color_data.menu_text_color,
                                      .center = 0,
                                      .style = FRAME_SINGLE,
                                      .is_shadow = 1});
  for (int i = 0; i < count; ++i) {
    const menu_handle &item = menu[i];
    if (is_separator(item)) {
      put_char(item.y, x, SEPARATOR_LEFT, color_data.menu_border_color);
      put_char(item.y, x + width + 3, SEPARATOR_RIGHT, color_data.menu_border_color);
      put_area(item.y, x + 1, 1, width + 2, WRITE_CHAR, SEPARATOR_LINE, 0);
    } else {
      put_menu_item(item.y, item.x, width, item.text, item.hot_key);
    }
  }
  return win;
}

menu_choice dialog_selector(const menu_handle *menu, int count, int width, const char *help_prefix) {
  if (count < 1) return {menu_exit::closed, 0};
  click_open_layer(menu, CLICK_POPUP, KEY_ESC);
  record_clicks(menu, count, width);
  menu_choice result = selector_loop(menu, count, width, help_prefix);
  click_close_layer(menu);
  return result;
}
