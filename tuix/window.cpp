// Framed windows over saved screen rectangles, and the rectangle copies
// that panels also use on their own.
#include "tuix/tuix.h"

namespace {
const char WINDOW_MODULE[] = "C\\WINDOW";
constexpr int CHECK_SAVED_CELLS = 33;
constexpr int CHECK_WINDOW_RECORD = 71;
constexpr unsigned ANIMATION_STEP_MS = 10;

window_pause_hook pause_hook = nullptr;

// The part of a rectangle that lies on the screen; false when nothing of it
// does. A rectangle whose top-left cell is off the screen counts as nothing,
// so that get_screen and put_screen always agree on the cells.
struct clipped_rect {
  int y, x, height, width;
};

bool clip_rect(int y, int x, int height, int width, clipped_rect &out) {
  if (screen == nullptr || height < 1 || width < 1) return false;
  if (y < 0 || y >= SCREEN_ROWS || x < 0 || x >= SCREEN_COLS) return false;
  out = {y, x, height, width};
  if (y + height > SCREEN_ROWS) out.height = SCREEN_ROWS - y;
  if (x + width > SCREEN_COLS) out.width = SCREEN_COLS - x;
  return true;
}

screen_element &cell(int y, int x) { return screen[y * SCREEN_COLS + x]; }

void pause_between_frames() {
  if (pause_hook != nullptr)
    pause_hook();
  else
    my_delay(ANIMATION_STEP_MS);
}

void draw_frame(int y, int x, int height, int width, int style, unsigned char border_attr, unsigned char fill_attr) {
  put_box(y, x, height, width, style, border_attr);
  put_area(y + 1, x + 1, height - 2, width - 2, WRITE_CELL, ' ', fill_attr);
}

// Ever larger frames around the window's centre: the short side grows by
// two cells a step, the long side in proportion.
void animate_opening(const window_spec &s) {
  if (s.height <= s.width) {
    for (int i = 3; i <= s.height - 2; i += 2) {
      int w = s.width * i / s.height;
      draw_frame(s.y + s.height / 2 - i / 2, s.x + s.width / 2 - w / 2, i, w, s.style, s.border_attr, s.fill_attr);
      pause_between_frames();
    }
  } else {
    for (int i = 3; i <= s.width - 2; i += 2) {
      int h = s.height * i / s.width;
      draw_frame(s.y + s.height / 2 - h / 2, s.x + s.width / 2 - i / 2, h, i, s.style, s.border_attr, s.fill_attr);
      pause_between_frames();
    }
  }
}

// A title never reaches past the window, whose saved area would not cover
// what it wrote there.
constexpr int TITLE_BUFFER = 256;

const char *fit_title(const char *title, int visible, char (&cut)[TITLE_BUFFER]) {
  int n = 0;
  for (const char *p = title; *p != '\0' && visible > 0 && n < TITLE_BUFFER - 1; ++p) {
    cut[n++] = *p;
    if (*p != '|') --visible;
  }
  cut[n] = '\0';
  return cut;
}

// Attributes only, so whatever lies under the shadow stays readable.
void put_shadow(int y, int x, int height, int width) {
  put_area(y + 1, x + width, height, 2, WRITE_ATTR, 0, color_data.shadow_color);
  put_area(y + height, x + 2, 1, width, WRITE_ATTR, 0, color_data.shadow_color);
}
}  // namespace

void set_window_pause_hook(window_pause_hook hook) { pause_hook = hook; }

screen_element *get_screen(int y, int x, int height, int width) {
  clipped_rect r;
  if (!clip_rect(y, x, height, width, r)) return nullptr;
  std::size_t count = static_cast<std::size_t>(r.height) * static_cast<std::size_t>(r.width);
  auto *cells = static_cast<screen_element *>(
      tuix_alloc(count * sizeof(screen_element), TUIX_LIBRARY, WINDOW_MODULE, CHECK_SAVED_CELLS));
  for (int row = 0; row < r.height; ++row)
    for (int col = 0; col < r.width; ++col) cells[row * r.width + col] = cell(r.y + row, r.x + col);
  return cells;
}

void put_screen(const screen_element *cells, int y, int x, int height, int width) {
  clipped_rect r;
  if (cells == nullptr || !clip_rect(y, x, height, width, r)) return;
  for (int row = 0; row < r.height; ++row)
    for (int col = 0; col < r.width; ++col) cell(r.y + row, r.x + col) = cells[row * r.width + col];
}

window_handle *create_window(const window_spec &w) {
  auto *win =
      static_cast<window_handle *>(tuix_alloc(sizeof(window_handle), TUIX_LIBRARY, WINDOW_MODULE, CHECK_WINDOW_RECORD));
  win->y = w.y;
  win->x = w.x;
  win->height = w.height;
  win->width = w.width;
  win->is_destructive = w.is_destructive;
  win->is_shadow = w.is_shadow ? 1 : 0;
  win->screen =
      w.is_destructive ? nullptr : get_screen(w.y, w.x, w.height + win->is_shadow, w.width + 2 * win->is_shadow);

  if (w.mode == WINDOW_EXPLODE) animate_opening(w);
  if (w.mode == WINDOW_SIDES)
    put_sides(w.y, w.x, w.height, w.width, w.style, w.border_attr);
  else
    put_box(w.y, w.x, w.height, w.width, w.style, w.border_attr);
  put_area(w.y + 1, w.x + 1, w.height - 2, w.width - 2, WRITE_CELL, ' ', w.fill_attr);
  if (win->is_shadow) put_shadow(w.y, w.x, w.height, w.width);

  if (w.title != nullptr && w.title[0] != '\0') {
    char cut[TITLE_BUFFER];
    if (w.center)
      center_text(w.y, w.x, w.width, fit_title(w.title, w.width, cut), w.border_attr, w.title_attr);
    else
      put_text(w.y, w.x + 1, fit_title(w.title, w.width - 1, cut), w.border_attr, w.title_attr);
  }
  return win;
}

int opening_mode() { return exploding_boxes ? WINDOW_EXPLODE : WINDOW_FRAME; }

const char FIELD_HELP_LINE[] = " |F1| Help  |Tab| Next Field  |Shift-Tab| Previous Field";

screen_element *push_status_line(const char *text) {
  screen_element *saved = get_screen(STATUS_ROW, 0, 1, SCREEN_COLS);
  if (text != nullptr) put_status_line(text);
  return saved;
}

void pop_status_line(screen_element *saved) {
  if (saved == nullptr) return;
  put_screen(saved, STATUS_ROW, 0, 1, SCREEN_COLS);
  tuix_free(saved);
}

namespace {
constexpr int WORKING_ROW = 0, WORKING_COLUMN = 69, WORKING_WIDTH = 9;
}  // namespace

screen_element *show_working() {
  screen_element *saved = get_screen(WORKING_ROW, WORKING_COLUMN, 1, WORKING_WIDTH);
  if (saved == nullptr) return nullptr;
  put_part_text(WORKING_ROW, WORKING_COLUMN, " WORKING ", WORKING_WIDTH, color_data.working_color, ' ');
  console_flush();
  return saved;
}

void hide_working(screen_element *saved) {
  if (saved == nullptr) return;
  put_screen(saved, WORKING_ROW, WORKING_COLUMN, 1, WORKING_WIDTH);
  tuix_free(saved);
}

void remove_window(window_handle *win) {
  if (win == nullptr) return;
  if (!win->is_destructive) {
    put_screen(win->screen, win->y, win->x, win->height + win->is_shadow, win->width + 2 * win->is_shadow);
    tuix_free(win->screen);
  }
  tuix_free(win);
}
