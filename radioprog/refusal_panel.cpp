// CANNOT BE HELD: the lines of a file the radio cannot hold, in a list the
// user can scroll, and what to do with the rest. The same panel lists what
// the radio commands found (Verify's differences) and offers a choice of
// lines (the backups to restore).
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
// owner: the reason (from 1) each row shows.
std::vector<std::string> list_rows(const std::vector<std::string> &reasons, std::vector<int> &owner) {
  std::vector<std::string> rows;
  for (std::size_t r = 0; r < reasons.size(); ++r) {
    std::string rest = reasons[r];
    for (bool first = true; first || !rest.empty(); first = false) {
      std::string lead = first ? "" : CONTINUED;
      std::size_t room = std::size_t(TEXT_WIDTH) - lead.size();
      std::size_t cut = rest.size() <= room ? rest.size() : rest.rfind(' ', room);
      if (cut == std::string::npos || cut == 0) cut = std::min(room, rest.size());
      rows.push_back(lead + rest.substr(0, cut));
      owner.push_back(int(r) + 1);
      rest.erase(0, cut < rest.size() && rest[cut] == ' ' ? cut + 1 : cut);
    }
  }
  return rows;
}

bool ends_panel(unsigned key) { return key == KEY_ESC || key == KEY_ALT_Y || key == KEY_ALT_N || key == KEY_ENTER; }

// What makes one use of the panel.
struct panel_kind {
  const char *title;
  const char *text;      // centred under the list
  const char *question;  // asked with Yes, No and Help; null for OK alone
  bool choosing;         // the list has the focus first, Enter in it chooses its line
};

// The key that ended the panel; chosen gets the reason of the selected row.
unsigned run_panel(const panel_kind &kind, const std::vector<std::string> &reasons, int &chosen) {
  std::vector<int> owner;
  std::vector<std::string> rows = list_rows(reasons, owner);
  std::vector<const char *> lines;
  for (const std::string &row : rows) lines.push_back(row.c_str());
  bool asks = kind.question != nullptr;
  const panel_button *buttons = asks ? question_buttons : ok_button;
  int button_count = asks ? 3 : 1;

  dialog_handle *d = create_dialog(PANEL_Y, PANEL_X, PANEL_HEIGHT, PANEL_WIDTH, kind.title, panel_keys,
                                   sizeof panel_keys / sizeof panel_keys[0]);
  int start = 1, selected = 1;
  list_handle *list = create_list(d, LIST_Y, LIST_X, LIST_ROWS, LIST_WIDTH, lines.data(), int(lines.size()), &start,
                                  &selected, nullptr);
  center_dialog(d, QUESTION_ROW, 1, PANEL_WIDTH - 1, asks ? kind.question : kind.text);
  std::vector<button_handle *> handles;
  for (int i = 0; i < button_count; ++i)
    handles.push_back(create_button(d, BUTTON_ROW, buttons[i].column, buttons[i].text));

  // Y and N answer at once, as in every question; Tab reaches the list.
  int item = kind.choosing ? 1 : 2;
  int item_count = 1 + button_count;
  unsigned key = 0;
  for (;;) {
    key = item == 1 ? dialog_list(list) : dialog_button(handles[std::size_t(item - 2)]);
    if (item > 1 && (key == KEY_SPACE || key == KEY_ENTER)) key = buttons[item - 2].key;
    // Under a question the answer is a button's, never Enter in the list.
    if (key == KEY_ENTER && asks) continue;
    if (ends_panel(key)) break;
    if (key == KEY_F1 && asks)
      ask_help((std::string(HELP_LINK) + kind.question).c_str());
    else
      item = move_focus(item, item_count, 2, key);
  }
  chosen = selected >= 1 && selected <= int(owner.size()) ? owner[std::size_t(selected - 1)] : 0;

  for (int i = button_count - 1; i >= 0; --i) remove_button(handles[std::size_t(i)]);
  remove_list(list);
  remove_dialog(d);
  return key;
}

}  // namespace

int refusal_panel(const std::vector<std::string> &reasons, const char *question) {
  int chosen = 0;
  unsigned key = run_panel({TITLE, NOTHING_HELD, question, false}, reasons, chosen);
  return question != nullptr && key == KEY_ALT_Y ? 1 : 0;
}

void list_panel(const char *title, const std::vector<std::string> &lines, const char *text) {
  int chosen = 0;
  run_panel({title, text, nullptr, false}, lines, chosen);
}

int choice_panel(const char *title, const std::vector<std::string> &lines, const char *text) {
  int chosen = 0;
  unsigned key = run_panel({title, text, nullptr, true}, lines, chosen);
  return key == KEY_ENTER ? chosen : 0;
}
