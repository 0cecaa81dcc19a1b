// BUTTON: push buttons that stand out of their shadow and sink into it
// when pressed.
#include "tuix/tuix.h"

namespace {
const char BUTTON_MODULE[] = "C\\BUTTON";
constexpr int CHECK_BUTTON_RECORD = 53;

constexpr unsigned char SHADOW_RIGHT = 0xDC;  // lower half block
constexpr unsigned char SHADOW_BELOW = 0xDF;  // upper half block

const char BUTTON_HELP_LINE[] = "|BUTTON:| Next field<TAB>, Previous<ShftTAB>, Select<Spacebar>";

// Keys that leave a button whether or not the dialog lists them: the panel
// moves between buttons with the arrows and presses with Space or Enter.
constexpr unsigned button_exit_keys[] = {
    KEY_LEFT, KEY_GREY_LEFT, KEY_RIGHT, KEY_GREY_RIGHT, KEY_UP,           KEY_GREY_UP,
    KEY_DOWN, KEY_GREY_DOWN, KEY_SPACE, KEY_ENTER,      KEY_KEYPAD_ENTER,
};
constexpr int BUTTON_EXIT_COUNT = sizeof button_exit_keys / sizeof button_exit_keys[0];

bool ends_button(unsigned key) {
  return is_member(key, button_exit_keys, BUTTON_EXIT_COUNT) != 0 ||
         is_member(key, critical_key_list, critical_key_count) != 0;
}

void put_label(int y, int x, const char *text, unsigned char attr) { put_text(y, x, text, attr, attr); }
}  // namespace

void put_button(int y, int x, const char *text) {
  int length = text_length(text);
  put_text(y, x, text, color_data.button_color, color_data.button_key_color);
  put_char(y, x + length, SHADOW_RIGHT, color_data.button_shadow_color);
  put_area(y + 1, x + 1, 1, length, WRITE_CELL, SHADOW_BELOW, color_data.button_shadow_color);
}

button_handle *create_button(const dialog_handle *d, int y, int x, const char *text) {
  auto *b =
      static_cast<button_handle *>(tuix_alloc(sizeof(button_handle), TUIX_LIBRARY, BUTTON_MODULE, CHECK_BUTTON_RECORD));
  b->y = d->win->y + y;
  b->x = d->win->x + x;
  b->text = text;
  put_button(b->y, b->x, b->text);
  click_add_button(b);
  return b;
}

// The label moves one column right over its own right shadow, the shadow
// below goes: the button sits in the hole it cast.
void push_button(const button_handle *b) {
  put_area(b->y + 1, b->x + 1, 1, text_length(b->text), WRITE_CELL, ' ', color_data.menu_text_color);
  put_char(b->y, b->x, ' ', color_data.menu_text_color);
  put_label(b->y, b->x + 1, b->text, color_data.menu_highlight_color);
}

void pull_button(const button_handle *b) { put_button(b->y, b->x, b->text); }

void skip_button(const button_handle *b) { put_label(b->y, b->x, b->text, color_data.menu_skip_color); }

unsigned dialog_button(const button_handle *b) {
  if (is_help_line) put_widget_help_line(BUTTON_HELP_LINE);
  put_label(b->y, b->x, b->text, color_data.menu_highlight_color);
  unsigned key;
  do {
    click_focus_on({.kind = click_kind::button, .y = b->y, .x = b->x});
    key = my_getch_at(b->y, b->x);
    if (my_isalpha(key)) key = toalt(key);
  } while (!ends_button(key));
  put_button(b->y, b->x, b->text);
  return key == KEY_ENTER || key == KEY_KEYPAD_ENTER ? KEY_SPACE : key;
}

void remove_button(button_handle *b) {
  click_forget(b);
  tuix_free(b);
}
