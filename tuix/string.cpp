// String fields: a one-line view onto the caller's text buffer, edited in
// place, scrolling sideways, with an optional pop-up on Down.
#include <algorithm>
#include <cstring>
#include <string>

#include "tuix/tuix.h"

namespace {
const char STRING_MODULE[] = "C\\STRING";
constexpr int CHECK_STRING_RECORD = 26;

constexpr unsigned char REST_FILL = 0xF9;  // small centred dot
constexpr unsigned char EDIT_FILL = 0xB0;  // light shade
constexpr unsigned char DOWN_ARROW = 0x19;
constexpr unsigned char HALF_LEFT = 0xDE;   // right half block: the left edge of the marker
constexpr unsigned char HALF_RIGHT = 0xDD;  // left half block: its right edge
constexpr int HELP_LINE_MORE_COLUMN = 48;

const char STRING_HELP_LINE[] = "|STRING INPUT:| Next field<TAB>, Previous<ShftTAB>";
const char HISTORY_HELP_MORE[] = ", History list<\x19>";
const char SUPPORT_HELP_MORE[] = ", Support<\x19>";

enum class edit_key { none, left, right, up, down, del, ins, home, end, backspace };

struct edit_key_code {
  unsigned key;
  edit_key what;
};

// Both codes of each key; the keypad's 0 and point codes are Ins and Del
// here, so they never type a digit or a point.
constexpr edit_key_code edit_keys[] = {
    {KEY_LEFT, edit_key::left},
    {KEY_GREY_LEFT, edit_key::left},
    {KEY_RIGHT, edit_key::right},
    {KEY_GREY_RIGHT, edit_key::right},
    {KEY_UP, edit_key::up},
    {KEY_GREY_UP, edit_key::up},
    {KEY_DOWN, edit_key::down},
    {KEY_GREY_DOWN, edit_key::down},
    {KEY_HOME, edit_key::home},
    {KEY_GREY_HOME, edit_key::home},
    {KEY_END, edit_key::end},
    {KEY_GREY_END, edit_key::end},
    {KEY_DEL, edit_key::del},
    {KEY_KEYPAD_DEL, edit_key::del},
    {KEY_INS, edit_key::ins},
    {KEY_KEYPAD_INS, edit_key::ins},
    {KEY_BACKSPACE, edit_key::backspace},
};

edit_key edit_key_of(unsigned key) {
  for (const edit_key_code &k : edit_keys)
    if (k.key == key) return k.what;
  return edit_key::none;
}

bool is_critical(unsigned key) { return is_member(key, critical_key_list, critical_key_count) != 0; }

// At most field_size characters of the buffer are ever read, terminated or not.
void draw_text(int y, int x, int view_size, const char *text, int available, unsigned char attr, unsigned char fill) {
  int shown = std::min(view_size, std::max(available, 0));
  std::string part(text, strnlen(text, static_cast<std::size_t>(shown)));
  put_part_text(y, x, part.c_str(), view_size, attr, fill);
}

// The editing state: cur the character under the cursor, end the highest
// place the cursor may take, vo the first visible character, vc the
// cursor's column in the view (cur - vo).
struct edit_state {
  char *field;
  int field_size;
  int view_size;
  int cur = 0, end = 0, vo = 0, vc = 0;
};

int text_end(const edit_state &e) {
  return std::max(std::min(static_cast<int>(std::strlen(e.field)), e.field_size - 1), 0);
}

void step_right(edit_state &e) {
  ++e.cur;
  if (e.vc >= e.view_size - 1)
    ++e.vo;
  else
    ++e.vc;
}

bool step_left(edit_state &e) {
  if (e.cur <= 0) return false;
  --e.cur;
  if (e.vc > 0)
    --e.vc;
  else
    e.vo = std::max(e.vo - 1, 0);
  return true;
}

void delete_at_cursor(edit_state &e) {
  int length = static_cast<int>(std::strlen(e.field));
  if (e.cur < length) std::memmove(e.field + e.cur, e.field + e.cur + 1, static_cast<std::size_t>(length - e.cur));
  e.end = text_end(e);
}

void go_end(edit_state &e) {
  e.cur = e.end;
  if (e.end < e.vo + e.view_size) {
    e.vc = e.end - e.vo;
  } else {
    e.vo = e.end - e.view_size + 1;
    e.vc = e.view_size - 1;
  }
}

void type_char(edit_state &e, char c) {
  if (e.field_size < 1) return;
  if (insert_status && e.cur < e.end) {
    // The character in the last place falls off a full field.
    int length = static_cast<int>(std::strlen(e.field));
    int last = std::min(length, e.field_size - 2);
    std::memmove(e.field + e.cur + 1, e.field + e.cur, static_cast<std::size_t>(last - e.cur + 1));
    if (e.end < e.field_size - 1) ++e.end;
  }
  bool at_end = e.cur == e.end;
  e.field[e.cur] = c;
  if (e.cur >= e.field_size - 1) return;  // the last place: replaced, the cursor stays
  if (at_end) {
    e.field[e.cur + 1] = '\0';
    ++e.end;
  }
  step_right(e);
}

// Returns true when the down-key function replaced the contents.
bool act(edit_state &e, unsigned key, _history_data *history, down_key_function_type down_key_function) {
  switch (edit_key_of(key)) {
    case edit_key::left: step_left(e); break;
    case edit_key::backspace:
      if (step_left(e)) delete_at_cursor(e);
      break;
    case edit_key::del: delete_at_cursor(e); break;
    case edit_key::right:
      if (e.cur < e.end) step_right(e);
      break;
    case edit_key::home: e.cur = e.vo = e.vc = 0; break;
    case edit_key::end: go_end(e); break;
    case edit_key::down: return down_key_function != nullptr && down_key_function(e.field, e.field_size, history) != 0;
    case edit_key::ins:
      insert_status = !insert_status;
      my_setcursor(insert_mode_cursor());
      break;
    case edit_key::up: break;
    case edit_key::none:
      if (my_isprint(key)) type_char(e, toasc(key));
      break;
  }
  return false;
}

void draw_editing(const edit_state &e, int y, int x, unsigned char fill) {
  draw_text(y, x, e.view_size, e.field + e.vo, e.field_size - e.vo, color_data.menu_highlight_color, fill);
}

void put_string_at_rest(int y, int x, int view_size, const char *field, int field_size) {
  draw_text(y, x, view_size, field, field_size, color_data.menu_bold_color, REST_FILL);
}

bool has_history_marker(const _history_data *history, down_key_function_type down_key_function) {
  return down_key_function == history_panel && history != nullptr;
}

// The history marker looks like a small button: the arrow in the button's
// colours, the half blocks in the button's green on the dialog's background.
void put_marker(const string_handle *s) {
  if (s->down_key_function == nullptr) return;
  unsigned char key_attr = color_data.button_key_color;
  if (has_history_marker(s->history, s->down_key_function)) {
    auto half = static_cast<unsigned char>((color_data.menu_text_color & 0xF0) | (key_attr >> 4));
    int x = s->x + s->view_size;
    put_char(s->y, x, HALF_LEFT, half);
    put_char(s->y, x + 1, DOWN_ARROW, key_attr);
    put_char(s->y, x + 2, HALF_RIGHT, half);
  } else {
    put_char(s->y, s->x + s->view_size + 1, DOWN_ARROW, key_attr);
  }
}
}  // namespace

string_handle *create_string(const dialog_handle *d, int y, int x, int view_size, char *field, int field_size,
                             _history_data *history, down_key_function_type down_key_function) {
  auto *s =
      static_cast<string_handle *>(tuix_alloc(sizeof(string_handle), TUIX_LIBRARY, STRING_MODULE, CHECK_STRING_RECORD));
  s->y = d->win->y + y;
  s->x = d->win->x + x;
  s->view_size = view_size;
  s->field = field;
  s->field_size = field_size;
  s->history = history;
  s->down_key_function = down_key_function;
  put_string(s);
  click_add_string(s);
  return s;
}

void put_string(const string_handle *s) {
  put_string_at_rest(s->y, s->x, s->view_size, s->field, s->field_size);
  put_marker(s);
}

unsigned dialog_string(const string_handle *s) {
  if (is_help_line) {
    put_widget_help_line(STRING_HELP_LINE);
    if (s->down_key_function != nullptr)
      put_text(STATUS_ROW, HELP_LINE_MORE_COLUMN,
               has_history_marker(s->history, s->down_key_function) ? HISTORY_HELP_MORE : SUPPORT_HELP_MORE,
               color_data.fkey_labels_color, 0);
  }
  return dialog_string_help(s->y, s->x, s->view_size, s->field, s->field_size, s->history, s->down_key_function);
}

unsigned dialog_string_help(int y, int x, int view_size, char *field, int field_size, _history_data *history,
                            down_key_function_type down_key_function) {
  if (field_size < 0) field_size = 0;
  unsigned key;
  for (;;) {
    edit_state e{field, field_size, view_size};
    my_setcursor(insert_mode_cursor());
    field[field_size] = '\0';
    draw_editing(e, y, x, ' ');
    click_focus_on({.kind = click_kind::string, .y = y, .x = x});
    key = my_getch_at(y, x);
    if (is_critical(key)) break;

    // The first key decides: an edit key keeps the old text, anything else
    // replaces it with what is typed.
    draw_editing(e, y, x, EDIT_FILL);
    if (edit_key_of(key) != edit_key::none)
      e.end = text_end(e);
    else
      field[0] = '\0';

    bool replaced;
    for (;;) {
      replaced = act(e, key, history, down_key_function);
      draw_editing(e, y, x, EDIT_FILL);
      if (replaced) break;
      click_focus_on({.kind = click_kind::string, .y = y, .x = x});
      key = my_getch_at(y, x + e.vc);
      if (is_critical(key)) break;
    }
    if (!replaced) break;
  }
  put_string_at_rest(y, x, view_size, field, field_size);
  return key;
}

void remove_string(string_handle *s) {
  click_forget(s);
  tuix_free(s);
}
