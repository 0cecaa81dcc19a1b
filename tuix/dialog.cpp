// Dialogs: a shadowed window, the cursor and insert mode around it, and the
// critical key list of the innermost one.
#include <cstdarg>
#include <cstdio>

#include "tuix/tuix.h"

int dialog_level = 0;

namespace {
const char DIALOG_MODULE[] = "C\\DIALOG";
constexpr int CHECK_DIALOG_RECORD = 68;
constexpr int FORMAT_BUFFER = 256;  // the formatted text holds at most 255 characters

// Formats into buf; the result is what the format produced before any cut,
// so a caller can tell that its text did not fit.
int format_text(char (&buf)[FORMAT_BUFFER], const char *format, std::va_list args) {
  int n = std::vsnprintf(buf, sizeof buf, format, args);
  if (n < 0) {
    buf[0] = '\0';
    return 0;
  }
  return n;
}
}  // namespace

unsigned insert_mode_cursor() {
  const video_info &v = video_data[video_adapter];
  return insert_status ? v.insert_cursor : v.overwrite_cursor;
}

// Each widget loop starts with its key summary on row 24 while the help line is on.
void put_widget_help_line(const char *text) {
  put_line_text(STATUS_ROW, text, color_data.fkey_labels_color, color_data.fkey_numbers_color);
}

window_handle *open_dialog_window(int y, int x, int height, int width, const char *title) {
  return create_window({.y = y,
                        .x = x,
                        .height = height,
                        .width = width,
                        .border_attr = color_data.menu_border_color,
                        .title_attr = color_data.menu_highlight_color,
                        .fill_attr = color_data.menu_text_color,
                        .title = title,
                        .style = FRAME_DIALOG,
                        .mode = opening_mode(),
                        .is_shadow = 1});
}

dialog_handle *create_dialog(int y, int x, int height, int width, const char *title, const unsigned *keys,
                             int key_count) {
  auto *d =
      static_cast<dialog_handle *>(tuix_alloc(sizeof(dialog_handle), TUIX_LIBRARY, DIALOG_MODULE, CHECK_DIALOG_RECORD));
  d->cursor_y = my_wherey();
  d->cursor_x = my_wherex();
  d->cursor_type = my_getcursor();
  d->win = open_dialog_window(y, x, height, width, title);
  if (dialog_level == 0) insert_status = default_insert_mode;
  ++dialog_level;
  my_setcursor(insert_mode_cursor());
  d->save_line = is_help_line ? push_status_line() : nullptr;
  d->save_critical_key_list = critical_key_list;
  d->save_critical_key_count = critical_key_count;
  set_critical_key_list(keys, key_count);
  click_open_layer(d);
  return d;
}

void remove_dialog(dialog_handle *d) {
  if (d == nullptr) return;
  click_close_layer(d);
  --dialog_level;
  if (dialog_level > 0)
    my_setcursor(d->cursor_type == CURSOR_HIDDEN ? CURSOR_HIDDEN : insert_mode_cursor());
  else
    my_setcursor(d->cursor_type);
  remove_window(d->win);
  clear_critical_key_list();
  critical_key_list = d->save_critical_key_list;
  critical_key_count = d->save_critical_key_count;
  pop_status_line(d->save_line);
  my_gotoyx(d->cursor_y, d->cursor_x);
  tuix_free(d);
}

void put_dialog(const dialog_handle *d, int y, int x, const char *text) {
  put_text(d->win->y + y, d->win->x + x, text, color_data.menu_text_color, color_data.menu_bold_color);
}

void center_dialog(const dialog_handle *d, int y, int x1, int x2, const char *text) {
  center_text(d->win->y + y, d->win->x + x1, x2 - x1, text, color_data.menu_text_color, color_data.menu_bold_color);
}

int printf_dialog(const dialog_handle *d, int y, int x, const char *format, ...) {
  char buf[FORMAT_BUFFER];
  std::va_list args;
  va_start(args, format);
  int n = format_text(buf, format, args);
  va_end(args);
  put_dialog(d, y, x, buf);
  return n;
}

int printf_center_dialog(const dialog_handle *d, int y, int x1, int x2, const char *format, ...) {
  char buf[FORMAT_BUFFER];
  std::va_list args;
  va_start(args, format);
  int n = format_text(buf, format, args);
  va_end(args);
  int cut = x2 - x1;
  if (cut < 0) cut = 0;
  if (cut < FORMAT_BUFFER) buf[cut] = '\0';
  center_dialog(d, y, x1, x2, buf);
  return n;
}
