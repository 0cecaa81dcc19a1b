// CONFIRM: the yes/no question.
#include <cstring>

#include "stdpanel/stdpanel.h"
#include "tuix/tuix.h"

namespace {
const char CONFIRM_MODULE[] = "C\\CONFIRM";
constexpr int CHECK_QUESTION_COPY = 37;
constexpr int CHECK_HELP_LINK = 82;

constexpr int MIN_WIDTH = 25;  // room for the three buttons
constexpr int MAX_WIDTH = 68;
constexpr int HEIGHT = 6;
constexpr int BUTTON_ROW = 3;
constexpr int BUTTONS_WIDTH = 21;

const char HELP_CHAPTER[] = "CONFIRM%";

constexpr unsigned confirm_keys[] = {KEY_ESC, KEY_F1, KEY_TAB, KEY_SHIFT_TAB, KEY_ALT_Y, KEY_ALT_N};

// The buttons in focus order, each with its column after the centring
// offset and the key a press on it stands for.
struct confirm_button {
  const char *text;
  int column;
  unsigned key;
};
constexpr confirm_button confirm_buttons[] = {
    {" |Y|es ", 1, KEY_ALT_Y},
    {" |N|o ", 8, KEY_ALT_N},
    {"Help|<F1>|", 14, KEY_F1},
};
constexpr int BUTTON_COUNT = 3;
constexpr int NO_ITEM = 2;
constexpr int HELP_ITEM = 3;

int inner_width(int length) {
  int w = length + 2;
  if (w < MIN_WIDTH) return MIN_WIDTH;
  return w > MAX_WIDTH ? MAX_WIDTH : w;
}

// The help chapter of the panel, searched for the whole question as asked.
void show_help(const button_handle *help, const char *question) {
  std::size_t size = sizeof HELP_CHAPTER - 1 + std::strlen(question) + 1;
  char *link = static_cast<char *>(tuix_alloc(size, STDPANEL_LIBRARY, CONFIRM_MODULE, CHECK_HELP_LINK));
  std::strcpy(link, HELP_CHAPTER);
  std::strcat(link, question);
  push_button(help);
  ask_help(link);
  pull_button(help);
  tuix_free(link);
}
}  // namespace

int confirmation_panel(int row, const char *question, confirm_focus focus) {
  if (question == nullptr) question = "";
  // Without a screen there is no one to say yes.
  if (screen == nullptr || console_active() == console_kind::none) return 0;

  char *copy = tuix_strdup(question, STDPANEL_LIBRARY, CONFIRM_MODULE, CHECK_QUESTION_COPY);
  if (std::strlen(copy) > MAX_WIDTH) copy[MAX_WIDTH] = '\0';
  int w = inner_width(static_cast<int>(std::strlen(question)));
  dialog_handle *d = create_dialog(row, (SCREEN_COLS - (w + 2)) / 2, HEIGHT, w + 2, "CONFIRMATION", confirm_keys,
                                   sizeof confirm_keys / sizeof confirm_keys[0]);
  center_dialog(d, 1, 1, w + 1, copy);
  tuix_free(copy);

  int k = (w - BUTTONS_WIDTH) / 2;
  button_handle *buttons[BUTTON_COUNT];
  for (int i = 0; i < BUTTON_COUNT; ++i)
    buttons[i] = create_button(d, BUTTON_ROW, k + confirm_buttons[i].column, confirm_buttons[i].text);

  int item = focus == confirm_focus::no ? NO_ITEM : 1;
  unsigned key;
  for (;;) {
    key = dialog_button(buttons[item - 1]);
    if (key == KEY_SPACE) key = confirm_buttons[item - 1].key;
    if (key == KEY_ESC || key == KEY_ALT_Y || key == KEY_ALT_N) break;
    if (key == KEY_F1)
      show_help(buttons[HELP_ITEM - 1], question);
    else
      item = move_focus(item, BUTTON_COUNT, 1, key);
  }

  for (int i = BUTTON_COUNT - 1; i >= 0; --i) remove_button(buttons[i]);
  remove_dialog(d);
  return key == KEY_ALT_Y ? 1 : 0;
}
