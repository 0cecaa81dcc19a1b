// ERROR: the one-line message that waits for a key.
#include <cstdio>
#include <cstring>

#include "stdpanel/stdpanel.h"
#include "tuix/tuix.h"

const char STDPANEL_LIBRARY[] = "Standard Panel Library";

namespace {
const char ERROR_MODULE[] = "C\\ERROR";
constexpr int CHECK_MESSAGE_COPY = 30;

constexpr int MIN_LENGTH = 29;  // room for the prompt below the message
constexpr int MAX_LENGTH = 68;
constexpr int TOP_ROW = 9;
constexpr int WINDOW_HEIGHT = 4;
constexpr unsigned BEEP_HZ = 100;
constexpr unsigned BEEP_MS = 250;

const char PROMPT[] = "<Press ANY key to continue>";

error_panel_hook hook = nullptr;

bool interface_up() { return screen != nullptr && console_active() != console_kind::none; }

int clamp_length(int length) {
  if (length < MIN_LENGTH) return MIN_LENGTH;
  return length > MAX_LENGTH ? MAX_LENGTH : length;
}
}  // namespace

void set_error_panel_hook(error_panel_hook h) { hook = h; }

int error_panel(const char *message) {
  if (message == nullptr) message = "";
  if (hook != nullptr) {
    hook(message);
    return 0;
  }
  // Before the screen is up (or after it is gone) the message still reaches
  // the user.
  if (!interface_up()) {
    std::fprintf(stderr, "%s\n", message);
    return 0;
  }
  char *copy = tuix_strdup(message, STDPANEL_LIBRARY, ERROR_MODULE, CHECK_MESSAGE_COPY);
  unsigned shape = my_getcursor();
  my_setcursor(CURSOR_HIDDEN);

  if (std::strlen(copy) > MAX_LENGTH) copy[MAX_LENGTH] = '\0';
  int length = clamp_length(static_cast<int>(std::strlen(copy)));
  int x = (SCREEN_COLS - (length + 2)) / 2;
  unsigned char attr = color_data.error_color;
  window_handle *win = create_window({.y = TOP_ROW,
                                      .x = x,
                                      .height = WINDOW_HEIGHT,
                                      .width = length + 2,
                                      .border_attr = attr,
                                      .title_attr = attr,
                                      .fill_attr = attr,
                                      .title = "ERROR",
                                      .style = FRAME_DIALOG,
                                      .mode = opening_mode(),
                                      .is_shadow = 1});
  // The message is plain text: a '|' in a file name is shown, not taken as markup.
  put_part_text(TOP_ROW + 1, x + 1, copy, length, attr, ' ');
  my_beep(BEEP_HZ, BEEP_MS);
  center_text(TOP_ROW + 2, x + 1, length + 1, PROMPT, attr, attr);
  // A click on the message is a key too; one beside it reaches nothing below.
  click_open_layer(win);
  click_key(TOP_ROW, x, WINDOW_HEIGHT, length + 2, KEY_ENTER);
  my_getch();
  click_close_layer(win);

  remove_window(win);
  my_setcursor(shape);
  tuix_free(copy);
  return 0;
}

void stdpanel_reset() { hook = nullptr; }
