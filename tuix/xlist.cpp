// Boxed lists: a list box inside a full frame with a title.
#include <algorithm>

#include "tuix/tuix.h"

namespace {
const char XLIST_MODULE[] = "C\\XLIST";
constexpr int CHECK_TITLE_ROW = 35;

void recolour_row(int y, int x, int width, unsigned char attr) { put_area(y, x, 1, width, WRITE_ATTR, 0, attr); }

// The frame row with the title, taken as put_screen will want it back:
// clipped at column 79, nothing when its first cell is off the screen.
screen_element *save_row(int y, int x, int width) {
  int cells = std::max(width, 1);
  auto *row = static_cast<screen_element *>(tuix_alloc(static_cast<std::size_t>(cells) * sizeof(screen_element),
                                                       TUIX_LIBRARY, XLIST_MODULE, CHECK_TITLE_ROW));
  if (screen == nullptr || y < 0 || y >= SCREEN_ROWS || x < 0 || x >= SCREEN_COLS) return row;
  int on_screen = std::min(width, SCREEN_COLS - x);
  for (int i = 0; i < on_screen; ++i) row[i] = screen[y * SCREEN_COLS + x + i];
  return row;
}
}  // namespace

// The frame is drawn once and its record dropped at once; the list's own
// window then covers the same rectangle and keeps the frame's top and
// bottom rows as they are.
list_handle *create_xlist(const dialog_handle *d, int y, int x, int height, int width, const char *title,
                          const char *const *list, int count, int *start, int *element_selected, const char *prefix) {
  remove_window(create_window({.y = d->win->y + y,
                               .x = d->win->x + x,
                               .height = height,
                               .width = width,
                               .border_attr = color_data.not_select_color,
                               .title_attr = color_data.checkbox_bold_color,
                               .fill_attr = color_data.not_select_color,
                               .title = title,
                               .center = 0,
                               .style = FRAME_SINGLE,
                               .is_destructive = 1}));
  return create_list(d, y + 1, x, height - 2, width, list, count, start, element_selected, prefix);
}

// With the focus the whole frame takes the focus colour; the title row is
// put back afterwards so that its marked part regains its own colour.
unsigned dialog_xlist(list_handle *l) {
  const window_handle *w = l->win;
  int bottom = w->y + w->height - 1;
  screen_element *top = save_row(w->y, w->x, w->width);
  recolour_row(w->y, w->x, w->width, color_data.checkbox_bold_color);
  recolour_row(bottom, w->x, w->width, color_data.checkbox_bold_color);
  unsigned key = dialog_list(l);
  put_screen(top, w->y, w->x, 1, w->width);
  recolour_row(bottom, w->x, w->width, color_data.not_select_color);
  tuix_free(top);
  return key;
}

void remove_xlist(list_handle *l) { remove_list(l); }
