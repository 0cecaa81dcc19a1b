// History lists: the entries a panel accepted before, newest first, and the
// pop-up that offers them to a string field.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "tuix/tuix.h"

namespace {
const char HISTORY_MODULE[] = "C\\HISTORY";
constexpr int CHECK_FIRST_ARRAY = 24;
constexpr int CHECK_FIRST_ENTRY = 25;
constexpr int CHECK_GROWN_ARRAY = 31;
constexpr int CHECK_NEW_ENTRY = 33;

constexpr int MIN_WIDTH = 32;
constexpr int MAX_WIDTH = 66;
constexpr int MIN_ROWS = 1;
constexpr int MAX_ROWS = 14;

const unsigned panel_keys[] = {KEY_ENTER, KEY_KEYPAD_ENTER, KEY_ESC, KEY_F1, KEY_TAB, KEY_SHIFT_TAB};

// The items in focus order.
enum item : int { ITEM_LIST = 1, ITEM_OK, ITEM_CANCEL, ITEM_HELP };
constexpr int ITEM_COUNT = ITEM_HELP;

char **new_entry_array(int entries, int check) {
  return static_cast<char **>(
      tuix_alloc(static_cast<std::size_t>(entries) * sizeof(char *), TUIX_LIBRARY, HISTORY_MODULE, check));
}

// A button that was pressed stands for the key its label names.
unsigned button_meaning(int current) {
  switch (current) {
    case ITEM_OK: return KEY_ENTER;
    case ITEM_CANCEL: return KEY_ESC;
    default: return KEY_F1;
  }
}

}  // namespace

void add_history(_history_data *h, const char *text) {
  if (h == nullptr || text == nullptr) return;
  int length = static_cast<int>(std::strlen(text));
  if (h->count == 0) {
    h->list = new_entry_array(1, CHECK_FIRST_ARRAY);
    h->list[0] = tuix_strdup(text, TUIX_LIBRARY, HISTORY_MODULE, CHECK_FIRST_ENTRY);
    h->max_strlen = length;
    h->count = 1;
    return;
  }
  // Only the newest entry is compared: an older duplicate stays.
  if (std::strcmp(text, h->list[0]) == 0) return;
  char **grown = new_entry_array(h->count + 1, CHECK_GROWN_ARRAY);
  std::memcpy(grown + 1, h->list, static_cast<std::size_t>(h->count) * sizeof(char *));
  tuix_free(h->list);
  h->list = grown;
  h->list[0] = tuix_strdup(text, TUIX_LIBRARY, HISTORY_MODULE, CHECK_NEW_ENTRY);
  h->max_strlen = std::max(h->max_strlen, length);
  ++h->count;
}

void free_history(_history_data *h) {
  for (int i = 0; i < h->count; ++i) tuix_free(h->list[i]);
  tuix_free(h->list);
  *h = {};
}

int history_panel(char *field, int field_size, _history_data *h) {
  static _history_data no_history{};
  if (h == nullptr) h = &no_history;

  int w = std::clamp(h->max_strlen + 1, MIN_WIDTH, MAX_WIDTH);
  int r = std::clamp(h->count, MIN_ROWS, MAX_ROWS);
  dialog_handle *d = create_dialog((23 - (r + 5)) / 2, (78 - (w + 3)) / 2, r + 5, w + 3, "HISTORY", panel_keys,
                                   static_cast<int>(std::size(panel_keys)));
  int start = 1;
  int selected = 1;
  list_handle *list = create_list(d, 1, 1, r, w + 1, h->list, h->count, &start, &selected, "");
  int left = (w - 32) / 2;
  button_handle *ok = create_button(d, r + 2, left + 1, "OK|<ENTER>|");
  button_handle *cancel = create_button(d, r + 2, left + 12, "Cancel|<ESC>|");
  button_handle *help = create_button(d, r + 2, left + 25, "Help|<F1>|");
  button_handle *buttons[] = {ok, cancel, help};

  int current = ITEM_LIST;
  unsigned key;
  for (;;) {
    if (current == ITEM_LIST) {
      key = dialog_list(list);
    } else {
      key = dialog_button(buttons[current - ITEM_OK]);
      if (key == KEY_SPACE) key = button_meaning(current);
    }
    if (key == KEY_ESC || key == KEY_ENTER || key == KEY_KEYPAD_ENTER) break;
    if (key == KEY_F1) {
      push_button(help);
      ask_help("");
      pull_button(help);
      continue;
    }
    current = move_focus(current, ITEM_COUNT, ITEM_OK, key);
  }

  bool picked = h->count > 0 && key != KEY_ESC;
  if (picked && field != nullptr && field_size > 0) {
    const char *entry = h->list[selected - 1];
    std::size_t n = strnlen(entry, static_cast<std::size_t>(field_size));
    std::memcpy(field, entry, n);
    field[n] = '\0';
  }
  remove_button(help);
  remove_button(cancel);
  remove_button(ok);
  remove_list(list);
  remove_dialog(d);
  return picked ? 1 : 0;
}
