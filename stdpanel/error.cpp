// ERROR: the message that waits for a key.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "stdpanel/stdpanel.h"
#include "tuix/tuix.h"

const char STDPANEL_LIBRARY[] = "Standard Panel Library";

namespace {
const char ERROR_MODULE[] = "C\\ERROR";
constexpr int CHECK_MESSAGE_COPY = 30;

constexpr int MIN_LENGTH = 29;  // room for the prompt below the message
constexpr int MAX_LENGTH = 68;
constexpr int TOP_ROW = 9;
constexpr int FRAME_ROWS = 3;  // the top, the prompt and the bottom
// The panel grows downwards, and upwards once it would reach the status line.
constexpr int MAX_LINES = STATUS_ROW - 1 - FRAME_ROWS;
constexpr unsigned BEEP_HZ = 100;
constexpr unsigned BEEP_MS = 250;

const char PROMPT[] = "<Press ANY key to continue>";

error_panel_hook hook = nullptr;

bool interface_up() { return screen != nullptr && console_active() != console_kind::none; }

int clamp_length(int length) {
  if (length < MIN_LENGTH) return MIN_LENGTH;
  return length > MAX_LENGTH ? MAX_LENGTH : length;
}

// The message in lines of at most MAX_LENGTH characters: each line end
// begins a line, and a longer line is broken after its last blank that
// fits (a word longer than a line is broken where the line ends), so that
// nothing of it is lost.
std::vector<std::string> wrapped(const char *message) {
  std::vector<std::string> lines;
  std::string rest;
  for (const char *p = message;; ++p) {
    if (*p != '\n' && *p != '\0') {
      rest += *p;
      continue;
    }
    while (rest.size() > std::size_t(MAX_LENGTH)) {
      std::size_t blank = rest.rfind(' ', MAX_LENGTH);
      std::size_t cut = blank == std::string::npos || blank == 0 ? MAX_LENGTH : blank;
      lines.push_back(rest.substr(0, cut));
      rest.erase(0, rest[cut] == ' ' ? cut + 1 : cut);
    }
    lines.push_back(rest);
    rest.clear();
    if (*p == '\0') break;
  }
  if (lines.size() > std::size_t(MAX_LINES)) lines.resize(MAX_LINES);
  return lines;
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

  std::vector<std::string> lines = wrapped(copy);
  std::size_t longest = 0;
  for (const std::string &line : lines) longest = std::max(longest, line.size());
  int length = clamp_length(static_cast<int>(longest));
  int x = (SCREEN_COLS - (length + 2)) / 2;
  int rows = static_cast<int>(lines.size());
  int height = rows + FRAME_ROWS;
  int top = std::min(TOP_ROW, STATUS_ROW - 1 - height);
  unsigned char attr = color_data.error_color;
  window_handle *win = create_window({.y = top,
                                      .x = x,
                                      .height = height,
                                      .width = length + 2,
                                      .border_attr = attr,
                                      .title_attr = attr,
                                      .fill_attr = attr,
                                      .title = "ERROR",
                                      .style = FRAME_DIALOG,
                                      .mode = opening_mode(),
                                      .is_shadow = 1});
  // The message is plain text: a '|' in a file name is shown, not taken as markup.
  for (int i = 0; i < rows; ++i) put_part_text(top + 1 + i, x + 1, lines[std::size_t(i)].c_str(), length, attr, ' ');
  my_beep(BEEP_HZ, BEEP_MS);
  center_text(top + 1 + rows, x + 1, length + 1, PROMPT, attr, attr);
  // A click on the message is a key too; one beside it reaches nothing below.
  click_open_layer(win);
  click_key(top, x, height, length + 2, KEY_ENTER);
  my_getch();
  click_close_layer(win);

  remove_window(win);
  my_setcursor(shape);
  tuix_free(copy);
  return 0;
}

void stdpanel_reset() { hook = nullptr; }
