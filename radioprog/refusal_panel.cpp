// CANNOT BE HELD: the lines of a file the radio cannot hold, in a list the
// user can scroll, and what to do with the rest.
#include <algorithm>
#include <string>
#include <vector>

#include "radioprog/file.h"
#include "radioprog/questions.h"
#include "stdpanel/stdpanel.h"
#include "tuix/tuix.h"

namespace {

const char TITLE[] = "CANNOT BE HELD";
const char NOTHING_HELD[] = "No Channel Of This File Can Be Held";
const char HELP_LINK[] = "CONFIRM%";

constexpr int PANEL_Y = 4, PANEL_X = 1, PANEL_HEIGHT = 16, PANEL_WIDTH = 78;
constexpr int LIST_Y = 1, LIST_X = 1, LIST_ROWS = 10, LIST_WIDTH = PANEL_WIDTH - 2;
constexpr int TEXT_WIDTH = LIST_WIDTH - 2;  // within the list's bars
constexpr int QUESTION_ROW = 12, BUTTON_ROW = 14;
const char CONTINUED[] = "  ";

constexpr unsigned panel_keys[] = {KEY_ESC, KEY_F1, KEY_TAB, KEY_SHIFT_TAB, KEY_ALT_Y, KEY_ALT_N, KEY_ENTER};

struct panel_button {
  const char *text;
  int column;
  unsigned key;
};
constexpr panel_button question_buttons[] = {
    {" |Y|es ", 28, KEY_ALT_Y},
    {" |N|o ", 35, KEY_ALT_N},
    {"Help|<F1>|", 41, KEY_F1},
};
constexpr panel_button ok_button[] = {{"OK|<ENTER>|", 33, KEY_ENTER}};

// Each reason in rows of the list; a long one goes on in the rows below it.
std::vector<std::string> list_rows(const std::vector<std::string> &reasons) {
  std::vector<std::string> rows;
  for (const std::string &reason : reasons) {
    std::string rest = reason;
    for (bool first = true; first || !rest.empty(); first = false) {
      std::string lead = first ? "" : CONTINUED;
      std::size_t room = std::size_t(TEXT_WIDTH) - lead.size();
      std::size_t cut = rest.size() <= room ? rest.size() : rest.rfind(' ', room);
      if (cut == std::string::npos || cut == 0) cut = std::min(room, rest.size());
      rows.push_back(lead + rest.substr(0, cut));
      rest.erase(0, cut < rest.size() && rest[cut] == ' ' ? cut + 1 : cut);
    }
  }
  return rows;
}

bool ends_panel(unsigned key) { return key == KEY_ESC || key == KEY_ALT_Y || key == KEY_ALT_N || key == KEY_ENTER; }

}  // namespace

int refusal_panel(const std::vector<std::string> &reasons, const char *question) {
  std::vector<std::string> rows = list_rows(reasons);
  std::vector<const char *> lines;
  for (const std::string &row : rows) lines.push_back(row.c_str());
  const panel_button *buttons = question != nullptr ? question_buttons : ok_button;
  int button_count = question != nullptr ? 3 : 1;

  dialog_handle *d = create_dialog(PANEL_Y, PANEL_X, PANEL_HEIGHT, PANEL_WIDTH, TITLE, panel_keys,
                                   sizeof panel_keys / sizeof panel_keys[0]);
  int start = 1, selected = 1;
  list_handle *list = create_list(d, LIST_Y, LIST_X, LIST_ROWS, LIST_WIDTH, lines.data(), int(lines.size()), &start,
                                  &selected, nullptr);
  center_dialog(d, QUESTION_ROW, 1, PANEL_WIDTH - 1, question != nullptr ? question : NOTHING_HELD);
  std::vector<button_handle *> handles;
  for (int i = 0; i < button_count; ++i)
    handles.push_back(create_button(d, BUTTON_ROW, buttons[i].column, buttons[i].text));

  // Y and N answer at once, as in every question; Tab reaches the list.
  int item = 2;
  int item_count = 1 + button_count;
  unsigned key = 0;
  for (;;) {
    key = item == 1 ? dialog_list(list) : dialog_button(handles[std::size_t(item - 2)]);
    if (item > 1 && (key == KEY_SPACE || key == KEY_ENTER)) key = buttons[item - 2].key;
    // Under a question the answer is a button's, never Enter in the list.
    if (key == KEY_ENTER && question != nullptr) continue;
    if (ends_panel(key)) break;
    if (key == KEY_F1 && question != nullptr)
      ask_help((std::string(HELP_LINK) + question).c_str());
    else
      item = move_focus(item, item_count, 2, key);
  }

  for (int i = button_count - 1; i >= 0; --i) remove_button(handles[std::size_t(i)]);
  remove_list(list);
  remove_dialog(d);
  return question != nullptr && key == KEY_ALT_Y ? 1 : 0;
}
