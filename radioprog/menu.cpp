// The menu bar and its five pull-downs, whose items are the registry's commands.
#include "radioprog/menu.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "platform/keydecode.h"
#include "radioprog/commands.h"
#include "tuix/tuix.h"

namespace {

constexpr int MENU_ROW = 0;
// The titles stand two blanks apart, the first two blanks in; a pull-down's
// items stand under its title's text, inside a box that starts two columns
// to the left.
constexpr int TITLE_GAP = 2;

// A title of the bar and the menu it pulls down; the items are the
// commands whose menu is this one's opener.
struct pull_down {
  int item;           // menu_system's number of it
  command opener;     // its key opens the menu in the main window and chooses the title on the bar
  const char *title;  // marked up
  const char *description;
  int width;  // of the items
  const char *help_prefix;
};
// In bar order: Edit came last, and File, Radio, Options and Help kept
// their numbers.
constexpr pull_down PULL_DOWNS[] = {
    {MENU_FILE, command::file_menu, "|F|ile", "File management commands.", 12, "FILE_MENU"},
    {MENU_EDIT, command::edit_menu, "|E|dit", "Channel editing commands.", 27, "EDIT_MENU"},
    {MENU_RADIO, command::radio_menu, "|R|adio", "Radio interface commands.", 17, "RADIO_MENU"},
    {MENU_OPTIONS, command::options_menu, "|O|ptions", "Set defaults for the EEP software package.", 15, "OPTION_MENU"},
    {MENU_HELP, command::help_menu, "|H|elp", "Access online help.", 17, "HELP_MENU"},
};
constexpr int TITLE_COUNT = sizeof PULL_DOWNS / sizeof PULL_DOWNS[0];

int title_x(int title) {
  int x = TITLE_GAP;
  for (int i = 0; i < title; ++i) x += text_length(PULL_DOWNS[i].title) + TITLE_GAP;
  return x;
}

unsigned title_key(int title) { return find_command(PULL_DOWNS[title].opener)->keys[0]; }

// What a letter typed in a menu counts as: the Alt key of the marked one.
unsigned marked_letter_key(const char *text) {
  const char *bar = std::strchr(text, '|');
  if (bar == nullptr || bar[1] == '\0') return 0;
  return toalt(key_of_ascii(static_cast<unsigned char>(bar[1])));
}

// Each command of the menu at its place; the places no command takes are
// separators.
std::vector<menu_handle> menu_items(int title) {
  const pull_down &m = PULL_DOWNS[title];
  int x = title_x(title);
  std::size_t count = 0;
  for (const command_row &row : command_rows())
    if (row.item.menu == m.opener) count = std::max(count, static_cast<std::size_t>(row.item.place));
  std::vector<menu_handle> items;
  for (std::size_t i = 0; i < count; ++i) items.push_back({MENU_ROW + 2 + static_cast<int>(i), x, "", "", 0, 0, 0, ""});
  for (const command_row &row : command_rows()) {
    if (row.item.menu != m.opener) continue;
    menu_handle &item = items[static_cast<std::size_t>(row.item.place - 1)];
    item.text = row.item.text;
    item.hot_key = row.item.hot_key;
    item.key1 = marked_letter_key(row.item.text);
    item.key2 = row.keys[0];
    item.return_value = static_cast<int>(row.id);
    item.status_line = row.item.description;
  }
  return items;
}

menu_choice run_pull_down(int title) {
  const pull_down &m = PULL_DOWNS[title];
  std::vector<menu_handle> items = menu_items(title);
  int count = static_cast<int>(items.size());
  window_handle *win = create_menu(MENU_ROW + 1, title_x(title) - TITLE_GAP, count + 2, m.width, items.data(), count);
  menu_choice choice = dialog_selector(items.data(), count, m.width, m.help_prefix);
  remove_window(win);
  return choice;
}

// The title whose menu menu_system's item opens, or -1 for the bar.
int title_of_item(int item) {
  for (int i = 0; i < TITLE_COUNT; ++i)
    if (PULL_DOWNS[i].item == item) return i;
  return -1;
}

// Titles are counted from 0 here, from 1 in the ring.
int previous_title(int title) { return ring_step(title + 1, TITLE_COUNT, -1) - 1; }
int next_title(int title) { return ring_step(title + 1, TITLE_COUNT, +1) - 1; }

void highlight_title(int title) { select_menu_item(MENU_ROW, title_x(title), text_length(PULL_DOWNS[title].title)); }

void unhighlight_title(int title) {
  const char *text = PULL_DOWNS[title].title;
  put_menu_item(MENU_ROW, title_x(title), text_length(text), text, nullptr);
}

// What a key does on the bar.
enum class bar_move { none, close, open, help, left, right };
struct bar_key {
  unsigned key;
  bar_move move;
};
constexpr bar_key BAR_KEYS[] = {
    {KEY_ESC, bar_move::close},      {KEY_ENTER, bar_move::open},  {KEY_DOWN, bar_move::open},
    {KEY_GREY_DOWN, bar_move::open}, {KEY_F1, bar_move::help},     {KEY_LEFT, bar_move::left},
    {KEY_GREY_LEFT, bar_move::left}, {KEY_RIGHT, bar_move::right}, {KEY_GREY_RIGHT, bar_move::right},
};

bar_move bar_move_of(unsigned key) {
  for (const bar_key &k : BAR_KEYS)
    if (k.key == key) return k.move;
  return bar_move::none;
}

int title_of_key(unsigned key) {
  if (my_isalpha(key)) key = toalt(key);
  for (int i = 0; i < TITLE_COUNT; ++i)
    if (title_key(i) == key) return i;
  return -1;
}

// A click on a title: where it is highlighted.
void click_title(int title, void (*record)(int y, int x, int height, int width, unsigned key), unsigned key) {
  record(MENU_ROW, title_x(title) - 1, 1, text_length(PULL_DOWNS[title].title) + 2, key);
}

// With no menu pulled down a title is chosen by its letter; a click
// anywhere else leaves the bar.
void record_bar_clicks() {
  for (int i = 0; i < TITLE_COUNT; ++i) click_title(i, click_key, title_key(i));
}

// Under a pulled-down menu the others are reached by Left and Right; the
// open one's title takes the click and does nothing.
void record_title_steps(int open) {
  for (int i = 0; i < TITLE_COUNT; ++i)
    click_title(i, click_step, i < open ? unsigned{KEY_LEFT} : i > open ? unsigned{KEY_RIGHT} : 0u);
}

// Moves along the bar from title; false when the user left with Esc, else
// title is the one to pull down.
bool bar_loop(int &title) {
  for (;;) {
    highlight_title(title);
    put_menu_status_line(PULL_DOWNS[title].description);
    unsigned key = my_getch_at(MENU_ROW, title_x(title));
    unhighlight_title(title);
    switch (bar_move_of(key)) {
      case bar_move::close: return false;
      case bar_move::open: return true;
      case bar_move::help: ask_help("MENU"); break;
      case bar_move::left: title = previous_title(title); break;
      case bar_move::right: title = next_title(title); break;
      case bar_move::none: {
        int chosen = title_of_key(key);
        if (chosen >= 0) {
          title = chosen;
          return true;
        }
        break;
      }
    }
  }
}

bool run_bar(int &title) {
  click_open_layer(&title, CLICK_POPUP, KEY_ESC);
  record_bar_clicks();
  bool open = bar_loop(title);
  click_close_layer(&title);
  return open;
}

menu_choice open_pull_down(int title) {
  click_open_layer(&PULL_DOWNS[title], CLICK_POPUP, KEY_ESC);
  record_title_steps(title);
  menu_choice choice = run_pull_down(title);
  click_close_layer(&PULL_DOWNS[title]);
  return choice;
}

}  // namespace

menu_choice dialog_file_menu() { return run_pull_down(title_of_item(MENU_FILE)); }
menu_choice dialog_edit_menu() { return run_pull_down(title_of_item(MENU_EDIT)); }
menu_choice dialog_radio_menu() { return run_pull_down(title_of_item(MENU_RADIO)); }
menu_choice dialog_options_menu() { return run_pull_down(title_of_item(MENU_OPTIONS)); }
menu_choice dialog_help_menu() { return run_pull_down(title_of_item(MENU_HELP)); }

command dialog_menu_bar(int item) {
  int title = title_of_item(item);
  if (title < 0) {
    title = 0;
    if (!run_bar(title)) return command::none;
  }
  for (;;) {
    highlight_title(title);
    menu_choice choice = open_pull_down(title);
    unhighlight_title(title);
    switch (choice.exit) {
      case menu_exit::chosen: return static_cast<command>(choice.value);
      case menu_exit::closed: return command::none;
      case menu_exit::left: title = previous_title(title); break;
      case menu_exit::right: title = next_title(title); break;
    }
  }
}

int menu_system(int item) {
  // The menus write their descriptions on row 24.
  screen_element *line = push_status_line();
  command chosen = dialog_menu_bar(item);
  pop_status_line(line);
  return run_command(chosen) == after_command::exit ? 0 : 1;
}

std::string menu_bar_text() {
  std::string text;
  for (const pull_down &m : PULL_DOWNS) text += std::string(TITLE_GAP, ' ') + m.title;
  return text;
}

std::vector<unsigned> menu_bar_keys() {
  std::vector<unsigned> keys;
  for (int i = 0; i < TITLE_COUNT; ++i) keys.push_back(title_key(i));
  return keys;
}
