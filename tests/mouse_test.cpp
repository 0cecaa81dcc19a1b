// The mouse and pasting on the headless screen: every kind of widget
// clicked, each click run beside the keys that do the same, and what a
// click must never do (act on a release, stop a transfer, reach a
// dialog below, press anything twice).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "help/help.h"
#include "platform/keydecode.h"
#include "radio/channel.h"
#include "radioprog/channel_panel.h"
#include "radioprog/document.h"
#include "radioprog/file.h"
#include "radioprog/main.h"
#include "radioprog/menu.h"
#include "stdpanel/stdpanel.h"
#include "support/messages.h"
#include "support/screen.h"
#include "support/support.h"
#include "support/waiting.h"
#include "tuix/tuix.h"

namespace {

// ---- input --------------------------------------------------------------------------

unsigned click(int row, int col) { return mouse_click(row, col); }
unsigned double_click(int row, int col) { return mouse_click(row, col, true); }

unsigned mouse(int row, int col, mouse_button button, mouse_action action = MOUSE_PRESS) {
  mouse_report r;
  r.row = row;
  r.col = col;
  r.button = button;
  r.action = action;
  return mouse_code(r);
}
unsigned wheel_up(int row, int col) { return mouse(row, col, MOUSE_WHEEL_UP); }
unsigned wheel_down(int row, int col) { return mouse(row, col, MOUSE_WHEEL_DOWN); }

// Printable ASCII as the keys that type it.
std::vector<unsigned> typed(const char *text) {
  std::vector<unsigned> keys;
  for (const char *p = text; *p != '\0'; ++p) keys.push_back(key_of_ascii(static_cast<unsigned char>(*p)));
  return keys;
}

std::vector<unsigned> operator+(std::vector<unsigned> a, const std::vector<unsigned> &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

void queue(const std::vector<unsigned> &input) { headless_push_keys(input.data(), input.size()); }

// A paste as the terminal sends it.
void queue_paste(const std::string &text) {
  std::string bytes = "\x1b[200~" + text + "\x1b[201~";
  headless_push_bytes(bytes.data(), bytes.size());
}

// What a run left: its result, and the screen and cursor at the wait
// before the keys that end it.
struct outcome {
  long result = 0;
  std::string screen;
  int cursor_y = -1, cursor_x = -1;
  std::string text;  // a field or a path the run filled in
  bool operator==(const outcome &) const = default;
};

std::ostream &operator<<(std::ostream &os, const outcome &o) {
  return os << "result " << o.result << ", cursor " << o.cursor_y << "," << o.cursor_x << ", text \"" << o.text
            << "\"\n"
            << o.screen;
}

// At the next wait: the screen is noted into o, then ending is typed.
void note_then(outcome &o, const std::vector<unsigned> &ending) {
  when_waiting([&o, ending] {
    o.screen = screen_dump();
    o.cursor_y = console_cursor_y();
    o.cursor_x = console_cursor_x();
    queue(ending);
  });
}

struct ClickScreen : ScreenTest {
  std::vector<std::string> chapters;
  void SetUp() override {
    ScreenTest::SetUp();
    exploding_boxes = 0;
    clear_screen(0xB0, 0x17);
  }
  void TearDown() override {
    EXPECT_EQ(headless_pending_keys(), 0u) << "input left unread";
    forget_waiting_checks();
    set_help_handler(nullptr);
    set_error_panel_hook(nullptr);
    ScreenTest::TearDown();
  }
  // Each run on the screen as the test found it, with nothing left of the one before.
  outcome twice_fresh(const std::function<outcome()> &run) {
    open_test_screen();
    exploding_boxes = 0;
    clear_screen(0xB0, 0x17);
    click_reset();
    return run();
  }
};

// ---- list boxes ---------------------------------------------------------------------

// A dialog at (2, 5) with a list of "Line 001".. at its row 2, column 2,
// 9 rows of 38 columns: the text on screen rows 4..12 from column 8, the
// right bar (the scroll bar) in column 46; and an OK button below it.
constexpr int LIST_TOP = 4, LIST_TEXT = 8, LIST_BAR = 46, LIST_ROWS = 9;
constexpr int OK_ROW = 14, OK_COL = 10;
const unsigned LIST_KEYS[] = {KEY_ENTER, KEY_ESC, KEY_TAB, KEY_SHIFT_TAB};

outcome run_list(const std::vector<unsigned> &input, int lines = 20, int first_item = 1) {
  std::vector<std::string> text;
  std::vector<const char *> ptr;
  for (int i = 1; i <= lines; ++i) {
    char line[16];
    std::snprintf(line, sizeof line, "Line %03d", i);
    text.emplace_back(line);
  }
  for (const std::string &t : text) ptr.push_back(t.c_str());
  dialog_handle *d = create_dialog(2, 5, 16, 60, "LIST", LIST_KEYS, 4);
  int start = 1, sel = 1;
  list_handle *l = create_list(d, 2, 2, LIST_ROWS, 40, ptr.data(), lines, &start, &sel, nullptr);
  button_handle *ok = create_button(d, OK_ROW - 2, OK_COL - 5, "OK|<ENTER>|");
  outcome o;
  queue(input);
  note_then(o, {KEY_ESC});
  // The list and the button take turns as Tab and Shift-Tab say.
  int item = first_item;
  unsigned key;
  for (;;) {
    key = item == 1 ? dialog_list(l) : dialog_button(ok);
    if (key == KEY_ESC || key == KEY_ENTER || key == KEY_SPACE) break;
    item = ring_step(item, 2, focus_step(key));
  }
  o.result = key;
  o.text = "start " + std::to_string(start) + " sel " + std::to_string(sel) + " item " + std::to_string(item);
  forget_waiting_checks();
  remove_button(ok);
  remove_list(l);
  remove_dialog(d);
  return o;
}

}  // namespace

TEST_F(ClickScreen, AListClickIsTheCursorKeysToTheLine) {
  struct row {
    const char *what;
    std::vector<unsigned> clicks, keys;
    int lines = 20;
  };
  const row rows[] = {
      {"a line", {click(LIST_TOP + 4, LIST_TEXT + 3)}, {KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN}},
      {"the left bar", {click(LIST_TOP + 2, LIST_TEXT - 1)}, {KEY_DOWN, KEY_DOWN}},
      {"a line above",
       {KEY_DOWN, KEY_DOWN, KEY_DOWN, click(LIST_TOP, LIST_TEXT)},
       {KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_UP, KEY_UP, KEY_UP}},
      {"after scrolling",
       {KEY_END, click(LIST_TOP + 1, LIST_TEXT)},
       {KEY_END, KEY_UP, KEY_UP, KEY_UP, KEY_UP, KEY_UP, KEY_UP, KEY_UP}},
      {"a double click",
       {click(LIST_TOP + 3, LIST_TEXT), double_click(LIST_TOP + 3, LIST_TEXT)},
       {KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_ENTER}},
      {"the down arrow", {click(LIST_TOP + LIST_ROWS - 1, LIST_BAR)}, {KEY_DOWN}},
      {"the up arrow", {KEY_DOWN, KEY_DOWN, click(LIST_TOP, LIST_BAR)}, {KEY_DOWN, KEY_DOWN, KEY_UP}},
      {"the track below the thumb", {click(LIST_TOP + 6, LIST_BAR)}, {KEY_PGDN}},
      {"the track above the thumb", {KEY_END, click(LIST_TOP + 1, LIST_BAR)}, {KEY_END, KEY_PGUP}},
      {"the wheel", {wheel_down(LIST_TOP + 2, LIST_TEXT + 5)}, {KEY_DOWN, KEY_DOWN, KEY_DOWN}},
      {"the wheel up", {KEY_END, wheel_up(LIST_TOP, LIST_BAR)}, {KEY_END, KEY_UP, KEY_UP, KEY_UP}},
      {"no scroll bar: a line", {click(LIST_TOP + 3, LIST_BAR)}, {KEY_DOWN, KEY_DOWN, KEY_DOWN}, 5},
      {"a row past the last line", {click(LIST_TOP + 6, LIST_TEXT)}, {}, 5},
      {"the button below", {click(OK_ROW, OK_COL + 2)}, {KEY_TAB, KEY_SPACE}},
      {"the dialog's text", {click(3, 20)}, {}},
      {"outside the dialog", {click(20, 70)}, {}},
      {"other buttons, releases, drags",
       {mouse(LIST_TOP + 3, LIST_TEXT, MOUSE_RIGHT), mouse(LIST_TOP + 3, LIST_TEXT, MOUSE_MIDDLE),
        mouse(LIST_TOP + 3, LIST_TEXT, MOUSE_LEFT, MOUSE_RELEASE),
        mouse(LIST_TOP + 5, LIST_TEXT, MOUSE_LEFT, MOUSE_DRAG)},
       {}},
      {"a click past the screen", {click(MOUSE_BEYOND, MOUSE_BEYOND)}, {}},
  };
  for (const row &r : rows) {
    outcome by_click = twice_fresh([&] { return run_list(r.clicks, r.lines); });
    outcome by_keys = twice_fresh([&] { return run_list(r.keys, r.lines); });
    EXPECT_EQ(by_click, by_keys) << r.what;
  }
}

TEST_F(ClickScreen, AClickOnAListFromAButtonGoesThereFirst) {
  outcome by_click = twice_fresh([] { return run_list({click(LIST_TOP + 2, LIST_TEXT)}, 20, 2); });
  outcome by_keys = twice_fresh([] { return run_list({KEY_TAB, KEY_DOWN, KEY_DOWN}, 20, 2); });
  EXPECT_EQ(by_click, by_keys);
  outcome wheel = twice_fresh([] { return run_list({wheel_down(LIST_TOP, LIST_TEXT)}, 20, 2); });
  outcome wheel_keys = twice_fresh([] { return run_list({KEY_TAB, KEY_DOWN, KEY_DOWN, KEY_DOWN}, 20, 2); });
  EXPECT_EQ(wheel, wheel_keys);
}

TEST_F(ClickScreen, PastedTextIsNoSearchInAList) {
  outcome pasted = twice_fresh([] {
    queue_paste("Line 015");
    return run_list({});
  });
  outcome nothing = twice_fresh([] { return run_list({}); });
  EXPECT_EQ(pasted, nothing);
}

// ---- a list and buttons: the history panel --------------------------------------------

namespace {

// The panel over three entries: the list's text on rows 8..10 from column
// 23; OK at (12, 22), Cancel at (12, 33), Help at (12, 46).
outcome run_history(const std::vector<unsigned> &input, const std::vector<unsigned> &ending = {KEY_ESC}) {
  _history_data h{};
  for (const char *entry : {"first.chn", "second.chn", "third.chn"}) add_history(&h, entry);
  char field[81] = "";
  outcome o;
  queue(input);
  note_then(o, ending);
  o.result = history_panel(field, 80, &h);
  o.text = field;
  forget_waiting_checks();
  for (int i = 0; i < h.count; ++i) tuix_free(h.list[i]);
  tuix_free(h.list);
  return o;
}

}  // namespace

TEST_F(ClickScreen, ButtonsAndListLinesOfAPanel) {
  struct row {
    const char *what;
    std::vector<unsigned> clicks, keys;
  };
  const row rows[] = {
      {"OK", {click(12, 24)}, {KEY_TAB, KEY_SPACE}},
      {"a line, then OK", {click(10, 30), click(12, 22)}, {KEY_DOWN, KEY_DOWN, KEY_TAB, KEY_SPACE}},
      {"Cancel", {click(12, 35)}, {KEY_TAB, KEY_TAB, KEY_SPACE}},
      {"a button's shadow", {click(12, 31)}, {KEY_TAB, KEY_SPACE}},
      {"a double click picks", {click(9, 25), double_click(9, 25)}, {KEY_DOWN, KEY_ENTER}},
      {"from a button to a line", {KEY_TAB, KEY_TAB, click(9, 40)}, {KEY_TAB, KEY_TAB, KEY_TAB, KEY_TAB, KEY_DOWN}},
      {"beside the buttons", {click(12, 45), click(13, 50)}, {}},
  };
  for (const row &r : rows) {
    outcome by_click = twice_fresh([&] { return run_history(r.clicks); });
    outcome by_keys = twice_fresh([&] { return run_history(r.keys); });
    EXPECT_EQ(by_click, by_keys) << r.what;
  }
}

TEST_F(ClickScreen, HelpButtonAsksForHelpAndThePanelGoesOn) {
  static std::vector<std::string> asked;
  asked.clear();
  set_help_handler([](const char *link) { asked.emplace_back(link); });
  outcome o = twice_fresh([] { return run_history({click(12, 47)}); });
  EXPECT_EQ(asked, std::vector<std::string>{""});
  EXPECT_EQ(o.result, 0) << "left with Esc after the help";
}

TEST_F(ClickScreen, TheSecondPressOfADoubleClickActsOnlyWhereTheFirstDid) {
  // Yes closes the question; the second press lands on the next one's Yes.
  queue({click(11, 30), double_click(11, 30)});
  EXPECT_EQ(confirmation_panel(8, "Blank Channel?"), 1);
  queue({KEY_ESC});
  EXPECT_EQ(confirmation_panel(8, "Blank Channel?"), 0) << "the second press answered another question";
}

TEST_F(ClickScreen, QuestionButtons) {
  static std::vector<std::string> asked;
  asked.clear();
  set_help_handler([](const char *link) { asked.emplace_back(link); });
  struct row {
    std::vector<unsigned> input;
    int answer;
  };
  // Yes at (11, 29), No at (11, 35), Help at (11, 41); the question on row 9.
  const row rows[] = {
      {{click(11, 31)}, 1},
      {{click(11, 36)}, 0},
      {{click(11, 29), KEY_ESC}, 1},
      {{click(9, 35), click(11, 45), KEY_ALT_Y}, 1},
  };
  for (const row &r : rows) {
    queue(r.input);
    EXPECT_EQ(confirmation_panel(8, "Blank Channel?"), r.answer);
    if (headless_pending_keys() > 0) {
      EXPECT_EQ(console_wait_key(), static_cast<unsigned>(KEY_ESC));
    }
  }
  EXPECT_EQ(asked, std::vector<std::string>{"CONFIRM%Blank Channel?"});
}

// ---- string fields: the search panel ---------------------------------------------------

namespace {

// The field on row 9 from column 25, 40 columns; OK at (12, 23), Cancel
// at (12, 34), Help at (12, 47).
outcome run_search(const std::vector<unsigned> &input, const std::vector<unsigned> &ending = {KEY_ESC}) {
  char text[HELP_SEARCH_SIZE] = "";
  outcome o;
  queue(input);
  note_then(o, ending);
  o.result = hsearch_panel(text);
  o.text = text;
  forget_waiting_checks();
  return o;
}

}  // namespace

TEST_F(ClickScreen, AClickInAFieldPutsTheCursorThere) {
  struct row {
    const char *what;
    std::vector<unsigned> clicks, keys;
  };
  const row rows[] = {
      {"between letters", typed("abcdef") + std::vector<unsigned>{click(9, 27)} + typed("X"),
       typed("abcdef") + std::vector<unsigned>{KEY_LEFT, KEY_LEFT, KEY_LEFT, KEY_LEFT} + typed("X")},
      {"past the text", typed("ab") + std::vector<unsigned>{KEY_HOME, click(9, 50)} + typed("X"),
       typed("ab") + std::vector<unsigned>{KEY_HOME, KEY_RIGHT, KEY_RIGHT} + typed("X")},
      {"at rest: the old text stays", typed("abc") + std::vector<unsigned>{KEY_TAB, click(9, 26)} + typed("X"),
       typed("abc") + std::vector<unsigned>{KEY_TAB, KEY_SHIFT_TAB, KEY_RIGHT} + typed("X")},
      {"OK from the field", typed("abc") + std::vector<unsigned>{click(12, 25)},
       typed("abc") + std::vector<unsigned>{KEY_TAB, KEY_SPACE}},
      {"Cancel", typed("abc") + std::vector<unsigned>{click(12, 36)},
       typed("abc") + std::vector<unsigned>{KEY_TAB, KEY_TAB, KEY_SPACE}},
      {"the label", {click(9, 16)}, {}},
  };
  for (const row &r : rows) {
    outcome by_click = twice_fresh([&] { return run_search(r.clicks, {KEY_ENTER}); });
    outcome by_keys = twice_fresh([&] { return run_search(r.keys, {KEY_ENTER}); });
    EXPECT_EQ(by_click, by_keys) << r.what;
  }
}

TEST_F(ClickScreen, PasteTypesIntoTheFieldAndALineEndPressesNothing) {
  outcome pasted = twice_fresh([] {
    queue_paste("146.52\r\nzzz");
    return run_search({}, {KEY_ENTER});
  });
  outcome by_keys = twice_fresh([] { return run_search(typed("146.52"), {KEY_ENTER}); });
  EXPECT_EQ(pasted, by_keys);
  EXPECT_EQ(pasted.text, "146.52");
  EXPECT_FALSE(pasted.screen.empty()) << "the panel waited after the paste: the line end pressed no OK";
}

TEST_F(ClickScreen, PasteOnAButtonOrInAListIsDropped) {
  outcome on_button = twice_fresh([] {
    queue({KEY_TAB});
    queue_paste(" x");  // Space would press the button, x is nothing there
    return run_search({});
  });
  outcome nothing = twice_fresh([] { return run_search({KEY_TAB}); });
  EXPECT_EQ(on_button, nothing);
  EXPECT_EQ(on_button.result, static_cast<long>(KEY_ESC));
}

// ---- radio sets: an option panel ---------------------------------------------------------

namespace {

// MONITOR: Yes on row 11, No on row 12, their marks at column 36, labels
// from 40; OK at (14, 23), Cancel at (14, 34).
outcome run_monitor(const std::vector<unsigned> &input) {
  current_settings.monitor = true;
  outcome o;
  queue(input);
  note_then(o, {KEY_ESC});
  monitor_panel();
  o.result = current_settings.monitor ? 1 : 0;
  forget_waiting_checks();
  return o;
}

}  // namespace

TEST_F(ClickScreen, ARadioChoiceIsChosenAsSpaceWould) {
  struct row {
    const char *what;
    std::vector<unsigned> clicks, keys;
  };
  const row rows[] = {
      {"No's mark", {click(12, 37)}, {KEY_SPACE}},
      {"No's label, then OK", {click(12, 41), click(14, 25)}, {KEY_SPACE, KEY_TAB, KEY_SPACE}},
      {"the chosen one", {click(11, 41)}, {}},
      {"round the set", {KEY_DOWN, click(11, 36)}, {KEY_DOWN, KEY_SPACE}},
      {"from a button", {KEY_TAB, click(12, 38)}, {KEY_TAB, KEY_TAB, KEY_TAB, KEY_TAB, KEY_SPACE}},
      {"beside the labels", {click(12, 46)}, {}},
  };
  for (const row &r : rows) {
    outcome by_click = twice_fresh([&] { return run_monitor(r.clicks); });
    outcome by_keys = twice_fresh([&] { return run_monitor(r.keys); });
    EXPECT_EQ(by_click, by_keys) << r.what;
  }
  outcome chosen = twice_fresh([] { return run_monitor({click(12, 41), click(14, 25)}); });
  EXPECT_EQ(chosen.result, 0) << "No stored";
}

// ---- file lists: the file panel ------------------------------------------------------------

namespace {

// Five files A.CHN .. E.CHN: the list's cells on rows 6.. from column 9
// (left) and 24 (right), its frame columns 8 and 38; OK at (6, 57).
outcome run_files(const std::string &dir, const std::vector<unsigned> &input) {
  char path[FILE_PATH_SIZE];
  std::snprintf(path, sizeof path, "%s/", dir.c_str());
  char spec[FILE_SPEC_SIZE] = "*.*";
  outcome o;
  queue(input);
  note_then(o, {KEY_ESC});
  o.result = file_panel("OPEN FILE", 1, path, spec, nullptr, 0, nullptr);
  o.text = path;
  o.screen = std::regex_replace(o.screen, std::regex("[0-9]+K"), "#K");  // the disk's free space moves on
  forget_waiting_checks();
  return o;
}

}  // namespace

TEST_F(ClickScreen, AFileIsChosenAsTheArrowsWouldAndOpenedByADoubleClick) {
  std::string dir = make_temp_dir();
  for (const char *name : {"A.CHN", "B.CHN", "C.CHN", "D.CHN", "E.CHN"}) std::ofstream(dir + "/" + name) << "x";
  struct row {
    const char *what;
    std::vector<unsigned> clicks, keys;
  };
  const row rows[] = {
      {"right cell, first row", {KEY_TAB, click(6, 26)}, {KEY_TAB, KEY_RIGHT}},
      {"left cell, row below", {KEY_TAB, click(7, 10)}, {KEY_TAB, KEY_DOWN}},
      {"from the right cell down to the left",
       {KEY_TAB, KEY_RIGHT, click(8, 12)},
       {KEY_TAB, KEY_RIGHT, KEY_LEFT, KEY_DOWN, KEY_DOWN}},
      {"up from the last", {KEY_TAB, KEY_END, click(6, 30)}, {KEY_TAB, KEY_END, KEY_UP, KEY_UP, KEY_RIGHT}},
      {"from the field", {click(7, 27)}, {KEY_TAB, KEY_DOWN, KEY_RIGHT}},
      {"a double click opens", {KEY_TAB, click(7, 27), double_click(7, 27)}, {KEY_TAB, KEY_DOWN, KEY_RIGHT, KEY_ENTER}},
      {"an empty cell", {KEY_TAB, click(8, 27), click(10, 12)}, {KEY_TAB}},
      {"between the cells", {KEY_TAB, click(6, 23)}, {KEY_TAB}},
      {"OK", {KEY_TAB, click(7, 12), click(6, 59)}, {KEY_TAB, KEY_DOWN, KEY_TAB, KEY_TAB, KEY_SPACE}},
  };
  for (const row &r : rows) {
    outcome by_click = twice_fresh([&] { return run_files(dir, r.clicks); });
    outcome by_keys = twice_fresh([&] { return run_files(dir, r.keys); });
    EXPECT_EQ(by_click, by_keys) << r.what;
  }
  outcome opened = twice_fresh([&] { return run_files(dir, {click(7, 27), double_click(7, 27)}); });
  EXPECT_EQ(opened.result, static_cast<long>(KEY_ENTER));
  EXPECT_EQ(opened.text, dir + "/D.CHN");
}

// ---- menus --------------------------------------------------------------------------------

namespace {

// The desktop as the editor shows it, for the menus and the main window.
void paint_editor() {
  clear_screen(0xB0, 0x17);
  display_menu_bar();
  display_status_line();
  status();
}

struct MenuClicks : ClickScreen {
  void SetUp() override {
    ClickScreen::SetUp();
    set_program_dir((make_temp_dir() + "/").c_str());
    new_channel_list();
  }
};

// The File menu's items on rows 2..7 from column 2 (a separator on row 6),
// its box over rows 1..8 and columns 0..15; the titles on row 0: File
// 2..5, Edit 8..11, Radio 14..18, Options 21..27, Help 30..33; the Options
// items on rows 2..9 from column 21, the Radio items on rows 2..9 from 14
// (separators on rows 5 and 8).
outcome run_menu_bar(int item, const std::vector<unsigned> &input) {
  paint_editor();
  outcome o;
  queue(input);
  note_then(o, {KEY_ESC});
  o.result = static_cast<long>(dialog_menu_bar(item));
  forget_waiting_checks();
  return o;
}

}  // namespace

TEST_F(MenuClicks, TitlesOpenMenusAndItemsAreChosen) {
  struct row {
    const char *what;
    int item;
    std::vector<unsigned> clicks, keys;
  };
  const row rows[] = {
      {"an item", 1, {click(5, 4)}, {KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_ENTER}},
      {"the last item, past a separator", 1, {click(7, 10)}, {KEY_UP, KEY_ENTER}},
      {"the highlight beside the text", 1, {click(3, 1)}, {KEY_DOWN, KEY_ENTER}},
      {"a separator and the frame", 1, {click(6, 5), click(1, 0), click(8, 15), KEY_DOWN}, {KEY_DOWN}},
      {"outside: closed", 1, {click(15, 40)}, {KEY_ESC}},
      {"the channel table under it: closed", 1, {click(10, 30)}, {KEY_ESC}},
      {"the open menu's title", 1, {click(0, 3), KEY_DOWN}, {KEY_DOWN}},
      {"another title, then its item",
       1,
       {click(0, 22), click(3, 23)},
       {KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_DOWN, KEY_ENTER}},
      {"a title to the left, round", 3, {click(0, 15), click(9, 16)}, {KEY_LEFT, KEY_UP, KEY_ENTER}},
      {"the bar: a title", 0, {click(0, 15), click(3, 16)}, {KEY_RIGHT, KEY_RIGHT, KEY_ENTER, KEY_DOWN, KEY_ENTER}},
      {"the bar: Edit", 0, {click(0, 9), click(5, 10)}, {KEY_RIGHT, KEY_ENTER, KEY_DOWN, KEY_DOWN, KEY_ENTER}},
      {"the bar: outside", 0, {click(12, 3)}, {KEY_ESC}},
      {"the wheel", 1, {wheel_down(3, 4), KEY_DOWN}, {KEY_DOWN}},
  };
  for (const row &r : rows) {
    outcome by_click = twice_fresh([&] { return run_menu_bar(r.item, r.clicks); });
    outcome by_keys = twice_fresh([&] { return run_menu_bar(r.item, r.keys); });
    EXPECT_EQ(by_click, by_keys) << r.what;
  }
}

// ---- the main window --------------------------------------------------------------------

namespace {

// The channel lines on rows 3..11 from column 3, the scroll bar in column
// 49; the function-key line: F1 Help 1..7, F2 Save 10..16, F3 Open 19..25,
// Del Blank Channel 28..44, the Enter sign and Edit 47..54, Alt-X Exit
// 57..66, F10 Menu 69..76.
outcome run_main(const std::vector<unsigned> &input, const std::vector<unsigned> &ending = {KEY_ALT_X}) {
  channel_start = channel_select = 1;
  paint_editor();
  outcome o;
  queue(input);
  note_then(o, ending);
  run_app(nullptr);
  o.result = channel_select;
  forget_waiting_checks();
  return o;
}

}  // namespace

TEST_F(MenuClicks, TheMainWindowsLabelsLinesAndTitles) {
  static std::vector<std::string> asked;
  asked.clear();
  set_help_handler([](const char *link) { asked.emplace_back(link); });
  struct row {
    const char *what;
    std::vector<unsigned> clicks, keys;
  };
  const row rows[] = {
      {"a channel", {click(6, 10)}, {KEY_DOWN, KEY_DOWN, KEY_DOWN}},
      {"the wheel", {wheel_down(5, 20)}, {KEY_DOWN, KEY_DOWN, KEY_DOWN}},
      {"the scroll bar", {click(8, 49)}, {KEY_PGDN}},
      {"Exit", {click(24, 60)}, {KEY_ALT_X}},
      {"Help", {click(24, 2)}, {KEY_F1}},
      {"Menu", {click(24, 73), click(20, 20)}, {KEY_F10, KEY_ESC}},
      {"a title", {click(0, 23), click(20, 20)}, {KEY_ALT_O, KEY_ESC}},
      {"Edit", {click(0, 9), click(20, 20)}, {KEY_ALT_E, KEY_ESC}},
      {"Blank Channel on a blank one", {click(24, 40)}, {KEY_DEL}},
      {"the header and the heading", {click(2, 10), click(17, 30)}, {}},
      {"between two labels", {click(24, 8)}, {}},
  };
  for (const row &r : rows) {
    outcome by_click = twice_fresh([&] { return run_main(r.clicks); });
    outcome by_keys = twice_fresh([&] { return run_main(r.keys); });
    EXPECT_EQ(by_click, by_keys) << r.what;
  }
  EXPECT_EQ(asked, (std::vector<std::string>{"", ""})) << "F1 by click and by key";
}

TEST_F(MenuClicks, ADoubleClickOnAChannelEditsIt) {
  outcome edited = twice_fresh([] { return run_main({click(6, 10), double_click(6, 10)}, {KEY_ESC, KEY_ALT_X}); });
  outcome by_keys = twice_fresh([] {
    return run_main({KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_ENTER}, {KEY_ESC, KEY_ALT_X});
  });
  EXPECT_EQ(edited, by_keys);
  EXPECT_NE(edited.screen.find("Channel Number: 004"), std::string::npos) << edited.screen;
}

TEST_F(MenuClicks, TheTerminalTitleNamesTheFile) {
  queue({KEY_ALT_X});
  paint_editor();
  run_app(nullptr);
  EXPECT_STREQ(headless_title(), "radioprog - UNTITLED");
  std::snprintf(filename, sizeof filename, "%s", "/home/user/radio/REPEATER.CHN");
  update_title();
  EXPECT_STREQ(headless_title(), "radioprog - REPEATER.CHN") << "the base name";
  std::snprintf(filename, sizeof filename, "%s",
                "/tmp/\x1b]2;x\a\xff"
                "A.CHN");
  update_title();
  EXPECT_STREQ(headless_title(), "radioprog - ]2;xA.CHN") << "no control character, nothing but UTF-8";
}

// ---- pasting into the channel dialog -----------------------------------------------------

TEST_F(MenuClicks, AFrequencyPastedFromAWebPageLandsInTheField) {
  // The receive field on row 15 from column 26; the dialog stays open
  // after the pasted line end, and Enter then takes the channel.
  when_waiting([] { queue_paste("146.52\r\n"); });
  when_waiting([] {
    EXPECT_EQ(screen_text(14, 14, 36).find("Channel Number: 005") != std::string::npos, true) << screen_dump();
    EXPECT_EQ(screen_text(15, 26, 8), "146.52\xB0\xB0");
    queue({KEY_ENTER});
  });
  edit_channel(5);
  EXPECT_STREQ(channel_list[4], "  005   \xB3 146.5200 \xB3 146.5200 \xB3  NONE \xB3  NONE");
}

// ---- help pages ---------------------------------------------------------------------------

namespace {

std::string help_chapter(const std::string &name, const std::string &title, int lines,
                         const std::vector<std::pair<int, std::string>> &special = {}) {
  std::string text = "\f" + name + " " + title + "\r\n";
  for (int i = 0; i < lines; ++i) {
    std::string line = "line " + std::to_string(i);
    for (const auto &s : special)
      if (s.first == i) line = s.second;
    text += line + "\r\n";
  }
  return text;
}

struct HelpClicks : ClickScreen {
  std::string dir = make_temp_dir();
  void SetUp() override {
    ClickScreen::SetUp();
    set_error_panel_hook(keep_message);
    std::snprintf(help_file, sizeof help_file, "%s/TESMAR.HLP", dir.c_str());
    // Contents: 40 lines, the links A at (5, 1) and B at (5, 9), C at
    // (7, 1); the scroll bar in column 79 over rows 1..22.
    std::ofstream(help_file, std::ios::binary)
        << help_chapter("*", "Contents", 40, {{3, "@A[!Alpha]   @B[!beta]"}, {5, "@C[!Another]"}})
        << help_chapter("A", "Chapter A", 3) << help_chapter("B", "Chapter B", 3) << help_chapter("C", "Chapter C", 3);
  }
  void TearDown() override {
    help_reset();
    ClickScreen::TearDown();
  }
};

outcome run_help(const std::vector<unsigned> &input) {
  outcome o;
  queue(input);
  note_then(o, {KEY_ESC});
  help_system("");
  forget_waiting_checks();
  return o;
}

}  // namespace

TEST_F(HelpClicks, LinksScrollingAndTheKeysUnderThePage) {
  struct row {
    const char *what;
    std::vector<unsigned> clicks, keys;
  };
  const row rows[] = {
      {"a link", {click(5, 10)}, {KEY_TAB, KEY_ENTER}},
      {"the selected link", {click(5, 3)}, {KEY_ENTER}},
      {"a link before the selected one",
       {KEY_TAB, KEY_TAB, click(5, 11)},
       {KEY_TAB, KEY_TAB, KEY_TAB, KEY_TAB, KEY_ENTER}},
      {"the wheel", {wheel_down(12, 40)}, {KEY_DOWN, KEY_DOWN, KEY_DOWN}},
      {"the wheel up", {KEY_END, wheel_up(3, 3)}, {KEY_END, KEY_UP, KEY_UP, KEY_UP}},
      {"the down arrow", {click(22, 79)}, {KEY_DOWN}},
      {"the track", {click(15, 79)}, {KEY_PGDN}},
      {"Back-track on the first page", {click(23, 40)}, {KEY_BACKSPACE}},
      {"Contents on the key line", {KEY_TAB, click(24, 10)}, {KEY_TAB, KEY_F2}},
      {"plain text and the frame", {click(10, 10), click(0, 30)}, {}},
  };
  for (const row &r : rows) {
    outcome by_click = twice_fresh([&] { return run_help(r.clicks); });
    outcome by_keys = twice_fresh([&] { return run_help(r.keys); });
    EXPECT_EQ(by_click, by_keys) << r.what;
  }
  outcome followed = twice_fresh([] { return run_help({click(5, 12)}); });
  EXPECT_NE(followed.screen.find("Chapter B"), std::string::npos) << followed.screen;
  outcome done = twice_fresh([] { return run_help({click(23, 26)}); });
  EXPECT_TRUE(done.screen.empty()) << "Done left the help at once";
}

// ---- messages and transfers ------------------------------------------------------------

TEST_F(ClickScreen, OnlyAKeyOrAClickOnItDismissesAMessage) {
  // The message stands on rows 9..12 over columns 25..55.
  queue({mouse(10, 40, MOUSE_LEFT, MOUSE_RELEASE), mouse(10, 41, MOUSE_LEFT, MOUSE_DRAG), mouse(10, 40, MOUSE_RIGHT),
         wheel_down(10, 40), click(5, 5), click(20, 40)});
  when_waiting([] { queue({KEY_SPACE}); });
  error_panel("Something went wrong");
  EXPECT_EQ(forget_waiting_checks(), 0) << "the message waited for the key";
  queue({click(10, 40)});
  error_panel("Something went wrong");
}

TEST_F(ClickScreen, AClickOrAPasteNeverStopsATransfer) {
  // What the transfer polls with: clicks and pasted text waiting are dropped, a key counts.
  queue({click(5, 5), mouse(5, 5, MOUSE_LEFT, MOUSE_RELEASE), wheel_up(5, 5)});
  queue_paste("x");
  EXPECT_EQ(my_poll_keyboard(), 0u);
  EXPECT_EQ(headless_pending_keys(), 0u);
  queue({click(5, 5), KEY_SPACE});
  EXPECT_EQ(my_poll_keyboard(), static_cast<unsigned>(KEY_SPACE));
  EXPECT_EQ(GETKEY(), static_cast<unsigned>(KEY_SPACE));
  queue({click(5, 5), KEY_GREY_UP});
  EXPECT_EQ(GETKEY(), static_cast<unsigned>(KEY_GREY_UP));
}
