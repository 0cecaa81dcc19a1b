// RADIO: sets of "( )" choices of which exactly one is chosen; moving the
// cursor is choosing.
#include "tuix/tuix.h"

namespace {
const char RADIO_MODULE[] = "C\\RADIO";
constexpr int CHECK_RADIOSET_RECORD = 34;

constexpr unsigned char BULLET = 0x07;
constexpr int MARK_WIDTH = 3;    // "( )"
constexpr int LABEL_OFFSET = 4;  // from the "(" to the label

const char RADIO_HELP_LINE[] =
    "|RADIO BUTTON:| Next field<TAB>, Previous<ShftTAB>, Next selection<Spacebar> <\x18\x19>";

// How a key moves the choice: +1, -1, or not at all.
struct radio_move {
  unsigned key;
  int step;
};
constexpr radio_move radio_moves[] = {
    {KEY_SPACE, +1}, {KEY_RIGHT, +1},   {KEY_GREY_RIGHT, +1}, {KEY_DOWN, +1},      {KEY_GREY_DOWN, +1},
    {KEY_UP, -1},    {KEY_GREY_UP, -1}, {KEY_LEFT, -1},       {KEY_GREY_LEFT, -1},
};

int step_of(unsigned key) {
  for (const radio_move &m : radio_moves)
    if (m.key == key) return m.step;
  return 0;
}

int row_of(int y, const radio_handle &r) { return y + r.relative_y - 1; }
int mark_of(int x, const radio_handle &r) { return x + r.relative_x - 1; }

void put_choice(int y, int x, const radio_handle &r, bool chosen, unsigned char attr) {
  int row = row_of(y, r);
  int mark = mark_of(x, r);
  put_text(row, mark, "( )", attr, attr);
  if (chosen) put_char(row, mark + 1, BULLET, attr);
  put_text(row, mark + LABEL_OFFSET, r.text, attr, color_data.checkbox_bold_color);
}

// The choice under the cursor: its mark recoloured, its label redrawn.
void put_focus(int y, int x, const radio_handle &r) {
  int row = row_of(y, r);
  int mark = mark_of(x, r);
  put_area(row, mark, 1, MARK_WIDTH, WRITE_ATTR, 0, color_data.select_color);
  put_text(row, mark + LABEL_OFFSET, r.text, color_data.select_color, color_data.checkbox_bold_color);
}
}  // namespace

void put_radioset(int y, int x, const radio_handle *list, int count, int selected) {
  for (int i = 0; i < count; ++i) put_choice(y, x, list[i], i + 1 == selected, color_data.not_select_color);
}

radioset_handle *create_radioset(const dialog_handle *d, int y, int x, int height, int width, const radio_handle *list,
                                 int count, int *element_selected) {
  auto *r = static_cast<radioset_handle *>(
      tuix_alloc(sizeof(radioset_handle), TUIX_LIBRARY, RADIO_MODULE, CHECK_RADIOSET_RECORD));
  r->y = d->win->y + y;
  r->x = d->win->x + x;
  r->list = list;
  r->count = count;
  r->element_selected = element_selected;
  put_area(r->y, r->x, height, width, WRITE_CELL, ' ', color_data.not_select_color);
  put_radioset(r->y, r->x, list, count, *element_selected);
  click_add_radioset(r);
  return r;
}

unsigned dialog_radioset_help(int y, int x, const radio_handle *list, int count, int *selected) {
  // A chosen number outside the set (the caller's variable was never set)
  // starts on the first choice rather than off the set.
  int sel = *selected >= 1 && *selected <= count ? *selected : 1;
  put_radioset(y, x, list, count, sel);
  unsigned key;
  do {
    click_focus_on({.kind = click_kind::radioset, .y = y, .x = x, .current = sel, .count = count});
    if (count < 1) {
      key = my_getch();
    } else {
      const radio_handle &r = list[sel - 1];
      put_focus(y, x, r);
      key = my_getch_at(row_of(y, r), mark_of(x, r) + 1);
      sel = ring_step(sel, count, step_of(key));
    }
    if (my_isalpha(key)) key = toalt(key);
    put_radioset(y, x, list, count, sel);
  } while (is_member(key, critical_key_list, critical_key_count) == 0);
  if (count >= 1) *selected = sel;
  return key;
}

unsigned dialog_radioset(const radioset_handle *r) {
  if (is_help_line) put_widget_help_line(RADIO_HELP_LINE);
  return dialog_radioset_help(r->y, r->x, r->list, r->count, r->element_selected);
}

void remove_radioset(radioset_handle *r) {
  click_forget(r);
  tuix_free(r);
}
