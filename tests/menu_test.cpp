// The menu bar, the five command menus and the dispatcher.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "help/help.h"
#include "platform/lpt.h"
#include "radio/channel.h"
#include "radioprog/document.h"
#include "radioprog/file.h"
#include "radioprog/main.h"
#include "radioprog/menu.h"
#include "stdpanel/stdpanel.h"
#include "support/key_rounds.h"
#include "support/screen.h"
#include "support/support.h"
#include "tuix/tuix.h"

namespace {

std::vector<std::string> chapters;
std::vector<std::string> screens_at_errors;

void record_chapter(const char *chapter) { chapters.emplace_back(chapter); }

struct MenuBarScreen : ScreenTest {
  void SetUp() override {
    ScreenTest::SetUp();
    set_program_dir((make_temp_dir() + "/radioprog").c_str());
    new_channel_list();
    chapters.clear();
    screens_at_errors.clear();
    set_help_handler(record_chapter);
    set_error_panel_hook([](const char *message) { screens_at_errors.push_back(message + ("\n" + screen_dump())); });
    clear_screen(0xB0, 0x1E);
    display_menu_bar();
    display_status_line();
    status();
  }
  void TearDown() override {
    set_help_handler(nullptr);
    set_error_panel_hook(nullptr);
    ScreenTest::TearDown();
  }
};

// Letters as typed.
constexpr unsigned KEY_A_ = 0x1E61, KEY_B_ = 0x3062, KEY_E_ = 0x1265, KEY_F_ = 0x2166, KEY_H_ = 0x2368, KEY_I_ = 0x1769,
                   KEY_M_ = 0x326D, KEY_N_ = 0x316E, KEY_O_ = 0x186F, KEY_P_ = 0x1970, KEY_Q_ = 0x1071, KEY_R_ = 0x1372,
                   KEY_S_ = 0x1F73, KEY_T_ = 0x1474, KEY_U_ = 0x1675, KEY_V_ = 0x2F76, KEY_W_ = 0x1177, KEY_X_ = 0x2D78,
                   KEY_Y_ = 0x1579;

// Highlight bars of the bar titles: one cell either side of the text.
struct title_place {
  int x, width;
};
const title_place TITLES[] = {{1, 6}, {7, 6}, {13, 7}, {20, 9}, {29, 6}};

// The highlighted bar title, 0..4 in bar order; -1 for none.
int highlighted_title() {
  int found = -1;
  for (int i = 0; i < 5; ++i)
    if (screen_attr_is(0, TITLES[i].x, TITLES[i].width, color_data.menu_highlight_color)) found = found == -1 ? i : 9;
  return found;
}

// Which pull-down is open, told by its first item; "" for none.
std::string open_menu() {
  const struct {
    int x;
    const char *text;
    const char *menu;
  } firsts[] = {{2, "New", "File"},
                {8, "Undo", "Edit"},
                {14, "Read", "Radio"},
                {21, "Printer Port...", "Options"},
                {30, "Help on Help", "Help"}};
  for (const auto &f : firsts)
    if (screen_text(2, f.x, static_cast<int>(std::string(f.text).size())) == f.text) return f.menu;
  return "";
}

key_round expect_open(const char *menu, int title, unsigned key) {
  return {[menu, title] {
            EXPECT_EQ(open_menu(), menu) << screen_dump();
            EXPECT_EQ(highlighted_title(), title);
          },
          {key}};
}

}  // namespace

TEST_F(MenuBarScreen, KeysChooseTheCommandValues) {
  using cmd = command;
  const struct {
    int item;
    std::vector<unsigned> keys;
    command value;
  } cases[] = {
      {0,
       {KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_ENTER, KEY_ENTER},
       cmd::help_on_help},  // F10, Right x 4, Enter: Help
      {0, {KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_ENTER, KEY_ENTER}, cmd::printer_port},
      {0, {KEY_RIGHT, KEY_ENTER, KEY_ENTER}, cmd::undo},         // Edit stands between File and Radio
      {0, {KEY_LEFT, KEY_ENTER, KEY_ENTER}, cmd::help_on_help},  // File wraps to Help
      {0, {KEY_GREY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_DOWN, KEY_ENTER}, cmd::new_file},
      {0, {KEY_E_, KEY_ENTER}, cmd::undo},  // E on the bar is Edit
      {0, {KEY_H_, KEY_DOWN, KEY_ENTER}, cmd::contents},
      {0, {KEY_O_, KEY_ENTER}, cmd::printer_port},
      {0, {KEY_ALT_O, KEY_T_}, cmd::tot},
      {0, {KEY_R_, KEY_ENTER}, cmd::read},  // R on the bar is Radio
      {0, {KEY_GREY_DOWN, KEY_ENTER}, cmd::new_file},
      {0, {0x0231, KEY_F5, KEY_TAB, KEY_ENTER, KEY_ENTER}, cmd::new_file},  // keys of no title are ignored
      {0, {KEY_ESC}, cmd::none},
      {0, {KEY_ENTER, KEY_ESC}, cmd::none},  // Esc in a pull-down does not go back to the bar
      {1, {KEY_F3}, cmd::open},
      {1, {KEY_DOWN, KEY_DOWN, KEY_ALT_X}, cmd::exit},
      {1, {KEY_X_}, cmd::exit},
      {1, {KEY_F2}, cmd::save},
      {1, {KEY_A_}, cmd::save_as},
      {1, {KEY_UP, KEY_ENTER}, cmd::exit},
      {1, {KEY_LEFT, KEY_ENTER}, cmd::help_on_help},  // File's left neighbour is Help
      {1, {KEY_RIGHT, KEY_ENTER}, cmd::undo},         // and its right one Edit
      {5, {KEY_ALT_BACKSPACE}, cmd::undo},
      {5, {KEY_U_}, cmd::undo},
      {5, {KEY_CTRL_Y}, cmd::redo},
      {5, {KEY_DOWN, KEY_DOWN, KEY_ENTER}, cmd::cut},  // over the separator
      {5, {KEY_SHIFT_DEL}, cmd::cut},
      {5, {KEY_CTRL_INS}, cmd::copy},
      {5, {KEY_SHIFT_INS}, cmd::paste},
      {5, {KEY_INS}, cmd::insert},
      {5, {KEY_CTRL_DEL}, cmd::delete_channels},
      {5, {KEY_CTRL_UP}, cmd::move_up},
      {5, {KEY_CTRL_DOWN}, cmd::move_down},
      {5, {KEY_W_}, cmd::move_down},
      {5, {KEY_S_}, cmd::sort},
      {5, {KEY_A_}, cmd::compact},
      {5, {KEY_F_}, cmd::insert_file},
      {5, {KEY_UP, KEY_ENTER}, cmd::insert_file},
      {5, {KEY_LEFT, KEY_ENTER}, cmd::new_file},
      {5, {KEY_RIGHT, KEY_ENTER}, cmd::read},
      {5, {KEY_ESC}, cmd::none},
      {2, {KEY_W_}, cmd::write},
      {2, {KEY_DOWN, KEY_DOWN, KEY_ENTER}, cmd::verify},
      {2, {KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_ENTER}, cmd::backup},  // over the separator
      {2, {KEY_V_}, cmd::verify},
      {2, {KEY_B_}, cmd::backup},
      {2, {KEY_E_}, cmd::restore_backup},
      {2, {KEY_UP, KEY_ENTER}, cmd::information},
      {2, {KEY_I_}, cmd::information},
      {2, {KEY_ESC}, cmd::none},
      {3, {KEY_R_}, cmd::protect},  // R in Options is Protect
      {3, {KEY_P_}, cmd::printer_port},
      {3, {KEY_E_}, cmd::penalty},
      {3, {KEY_S_}, cmd::channel_step},
      {3, {KEY_B_}, cmd::bclo},
      {3, {KEY_M_}, cmd::monitor},
      {3, {KEY_Q_}, cmd::sql},
      {3, {KEY_UP, KEY_ENTER}, cmd::sql},
      {3, {KEY_RIGHT, KEY_ENTER}, cmd::help_on_help},
      {3, {KEY_RIGHT, KEY_RIGHT, KEY_ENTER}, cmd::new_file},
      {3, {KEY_LEFT, KEY_N_, KEY_ESC}, cmd::none},  // N is nothing in Radio
      {4, {KEY_T_}, cmd::contents},
      {4, {KEY_I_}, cmd::index},
      {4, {KEY_RIGHT, KEY_N_}, cmd::new_file},
  };
  for (const auto &c : cases) {
    headless_push_keys(c.keys.data(), c.keys.size());
    EXPECT_EQ(dialog_menu_bar(c.item), c.value) << "item " << c.item << ", first key " << std::hex << c.keys[0];
    EXPECT_EQ(headless_pending_keys(), 0u);
    EXPECT_EQ(highlighted_title(), -1);
    EXPECT_EQ(open_menu(), "");
  }
}

TEST_F(MenuBarScreen, BarModeHighlightsTheTitleAndDescribesIt) {
  key_rounds({
      {[] {
         EXPECT_EQ(highlighted_title(), 0);
         EXPECT_EQ(open_menu(), "");
         EXPECT_EQ(screen_text(24, 0, 36), " F1 Help \xB3 File management commands.");
         EXPECT_EQ(console_cursor_y(), 0);
         EXPECT_EQ(console_cursor_x(), 2);
       },
       {KEY_LEFT}},
      {[] {
         EXPECT_EQ(highlighted_title(), 4);  // Left from File highlights Help
         EXPECT_EQ(screen_text(24, 11, 19), "Access online help.");
         EXPECT_EQ(screen_text(0, 0, 36), "  File  Edit  Radio  Options  Help  ");
         EXPECT_EQ(screen_attr(0, 2), color_data.menu_bold_color);  // File back at rest
       },
       {KEY_RIGHT}},
      {[] { EXPECT_EQ(highlighted_title(), 0); }, {KEY_F1}},
      {[] { EXPECT_EQ(highlighted_title(), 0); }, {KEY_ESC}},
  });
  EXPECT_EQ(dialog_menu_bar(0), command::none);
  EXPECT_EQ(key_rounds_left(), 0);
  EXPECT_EQ(chapters, std::vector<std::string>{"MENU"});
}

TEST_F(MenuBarScreen, PullDownsMoveAlongTheBar) {
  key_rounds({
      expect_open("Options", 3, KEY_RIGHT),  // Alt-O opens Options at once
      expect_open("Help", 4, KEY_RIGHT),
      expect_open("File", 0, KEY_LEFT),
      expect_open("Help", 4, KEY_LEFT),
      expect_open("Options", 3, KEY_LEFT),
      expect_open("Radio", 2, KEY_LEFT),
      expect_open("Edit", 1, KEY_ESC),
  });
  EXPECT_EQ(dialog_menu_bar(3), command::none);
  EXPECT_EQ(key_rounds_left(), 0);
  EXPECT_EQ(open_menu(), "");
}

TEST_F(MenuBarScreen, PullDownsHaveTheirPlacesAndTexts) {
  key_rounds({
      {[] {
         EXPECT_EQ(screen_char(1, 0), 0xDA);
         EXPECT_EQ(screen_char(8, 15), 0xD9);
         EXPECT_EQ(screen_text(3, 2, 12), "Open... <F3>");
         EXPECT_EQ(screen_text(4, 2, 12), "Save    <F2>");
         EXPECT_EQ(screen_text(6, 0, 3), "\xC3\xC4\xC4");
         EXPECT_EQ(screen_text(7, 2, 12), "Exit <ALT-X>");
         EXPECT_EQ(screen_text(24, 11, 27), "Create a new channel table.");
       },
       {KEY_RIGHT}},
      {[] {
         EXPECT_EQ(screen_char(1, 6), 0xDA);
         EXPECT_EQ(screen_char(18, 36), 0xD9);
         EXPECT_EQ(screen_text(2, 8, 27), "Undo             <ALT-BKSP>");
         EXPECT_EQ(screen_text(14, 8, 27), "Sort by Receive Frequency  ");
         EXPECT_EQ(screen_text(24, 11, 42), "Undo the last change of the channel table.");
       },
       {KEY_RIGHT}},
      {[] {
         EXPECT_EQ(screen_char(1, 12), 0xDA);
         EXPECT_EQ(screen_char(10, 32), 0xD9);
         EXPECT_EQ(screen_text(5, 12, 2), "\xC3\xC4");
         EXPECT_EQ(screen_text(7, 14, 17), "Restore Backup...");
         EXPECT_EQ(screen_text(9, 14, 11), "Information");
       },
       {KEY_RIGHT}},
      {[] {
         EXPECT_EQ(screen_char(1, 19), 0xDA);
         EXPECT_EQ(screen_char(10, 37), 0xD9);
         EXPECT_EQ(screen_text(9, 21, 6), "Sql...");
         EXPECT_EQ(screen_text(24, 11, 56), "Specify the printer port that the MZT-4 is connected to.");
       },
       {KEY_RIGHT}},
      {[] {
         EXPECT_EQ(screen_char(1, 28), 0xDA);
         EXPECT_EQ(screen_char(5, 48), 0xD9);
         EXPECT_EQ(screen_text(3, 30, 17), "Table of Contents");
         EXPECT_EQ(screen_text(4, 30, 5), "Index");
       },
       {KEY_ESC}},
  });
  EXPECT_EQ(dialog_menu_bar(1), command::none);
  EXPECT_EQ(key_rounds_left(), 0);
}

namespace {

// What each pull-down shows inside its frame, one row an item: its text
// after one blank, its hot key ending one blank before the right side; an
// empty text is a separator.
struct item_row {
  std::string text, hot_key;
};
struct pull_down_rows {
  int menu;  // dialog_menu_bar's number of it
  int left;  // column of the frame's left side
  std::vector<item_row> rows;
};
const pull_down_rows PULL_DOWN_ROWS[] = {
    {1, 0, {{"New", ""}, {"Open...", "<F3>"}, {"Save", "<F2>"}, {"Save as...", ""}, {"", ""}, {"Exit", "<ALT-X>"}}},
    {5,
     6,
     {{"Undo", "<ALT-BKSP>"},
      {"Redo", "<CTRL-Y>"},
      {"", ""},
      {"Cut", "<SHIFT-DEL>"},
      {"Copy", "<CTRL-INS>"},
      {"Paste", "<SHIFT-INS>"},
      {"", ""},
      {"Insert", "<INS>"},
      {"Delete", "<CTRL-DEL>"},
      {"Move Up", "<CTRL-UP>"},
      {"Move Down", "<CTRL-DOWN>"},
      {"", ""},
      {"Sort by Receive Frequency", ""},
      {"Compact", ""},
      {"", ""},
      {"Insert File...", ""}}},
    {2,
     12,
     {{"Read", ""},
      {"Write", ""},
      {"Verify", ""},
      {"", ""},
      {"Backup...", ""},
      {"Restore Backup...", ""},
      {"", ""},
      {"Information", ""}}},
    {3,
     19,
     {{"Printer Port...", ""},
      {"TOT...", ""},
      {"Protect...", ""},
      {"Penalty...", ""},
      {"Channel Step...", ""},
      {"BCLO...", ""},
      {"Monitor...", ""},
      {"Sql...", ""}}},
    {4, 28, {{"Help on Help", ""}, {"Table of Contents", ""}, {"Index", ""}}},
};

constexpr unsigned char TOP_LEFT = 0xDA, TOP_RIGHT = 0xBF, BOTTOM_LEFT = 0xC0, BOTTOM_RIGHT = 0xD9;
constexpr unsigned char SIDE = 0xB3, LINE = 0xC4, TEE_LEFT = 0xC3, TEE_RIGHT = 0xB4;

// The frame is found from its top side, which no item can reach, so an
// item that runs into the right side shows as a broken side.
void expect_items_inside_frame(const pull_down_rows &m) {
  constexpr int TOP = 1;
  int bottom = TOP + static_cast<int>(m.rows.size()) + 1;
  ASSERT_EQ(screen_char(TOP, m.left), TOP_LEFT) << screen_dump();
  int right = m.left + 1;
  while (right < 79 && screen_char(TOP, right) == LINE) ++right;
  ASSERT_EQ(screen_char(TOP, right), TOP_RIGHT) << screen_dump();
  int inner = right - m.left - 1;
  EXPECT_EQ(screen_char(bottom, m.left), BOTTOM_LEFT) << screen_dump();
  EXPECT_EQ(screen_text(bottom, m.left + 1, inner), std::string(inner, static_cast<char>(LINE))) << screen_dump();
  EXPECT_EQ(screen_char(bottom, right), BOTTOM_RIGHT) << screen_dump();
  for (std::size_t i = 0; i < m.rows.size(); ++i) {
    const item_row &r = m.rows[i];
    int y = TOP + 1 + static_cast<int>(i);
    bool separator = r.text.empty();
    EXPECT_EQ(screen_char(y, m.left), separator ? TEE_LEFT : SIDE) << "row " << y << "\n" << screen_dump();
    EXPECT_EQ(screen_char(y, right), separator ? TEE_RIGHT : SIDE) << "row " << y << "\n" << screen_dump();
    if (separator) {
      EXPECT_EQ(screen_text(y, m.left + 1, inner), std::string(inner, static_cast<char>(LINE))) << screen_dump();
      continue;
    }
    int gap = inner - 2 - static_cast<int>(r.text.size() + r.hot_key.size());
    ASSERT_GE(gap, r.hot_key.empty() ? 0 : 1) << r.text << " does not fit in " << inner << " columns";
    EXPECT_EQ(screen_text(y, m.left + 1, inner), " " + r.text + std::string(gap, ' ') + r.hot_key + " ")
        << screen_dump();
  }
}

}  // namespace

TEST_F(MenuBarScreen, EveryItemLiesInsideItsPullDownsFrame) {
  for (const pull_down_rows &m : PULL_DOWN_ROWS) {
    SCOPED_TRACE("menu " + std::to_string(m.menu));
    key_rounds({{[&m] { expect_items_inside_frame(m); }, {KEY_ESC}}});
    EXPECT_EQ(dialog_menu_bar(m.menu), command::none);
    EXPECT_EQ(key_rounds_left(), 0);
  }
}

TEST_F(MenuBarScreen, F1InAPullDownAsksForTheItemsChapter) {
  queue_keys({KEY_DOWN, KEY_F1, KEY_ESC});
  EXPECT_EQ(dialog_menu_bar(1), command::none);
  queue_keys({KEY_DOWN, KEY_DOWN, KEY_F1, KEY_ESC});
  EXPECT_EQ(dialog_menu_bar(4), command::none);
  EXPECT_EQ(chapters, (std::vector<std::string>{"FILE_MENU%Open...", "HELP_MENU%Index"}));
}

TEST_F(MenuBarScreen, EscGivesTheScreenBack) {
  std::string before = screen_dump();
  for (int item = 0; item <= 5; ++item) {
    if (item == 0)
      queue_keys({KEY_RIGHT, KEY_ENTER, KEY_ESC});
    else
      queue_keys({KEY_ESC});
    EXPECT_EQ(menu_system(item), 1);
    EXPECT_EQ(screen_dump(), before) << "item " << item;
    EXPECT_EQ(screen_attr(24, 1), color_data.menu_bold_color);
  }
}

TEST_F(MenuBarScreen, ExitIsTheOnlyValueThatEndsTheProgram) {
  queue_keys({KEY_X_});
  EXPECT_EQ(menu_system(1), 0);
  queue_keys({KEY_F_, KEY_UP, KEY_ENTER});
  EXPECT_EQ(menu_system(0), 0);
  EXPECT_EQ(headless_pending_keys(), 0u);
}

TEST_F(MenuBarScreen, EveryOptionItemOpensItsPanel) {
  const struct {
    unsigned letter;
    const char *title;
    int row;
  } cases[] = {
      {KEY_P_, "PRINTER PORT", 7}, {KEY_T_, "TOT", 8},  {KEY_R_, "PROTECT", 8}, {KEY_E_, "Penalty", 8},
      {KEY_S_, "Channel Step", 8}, {KEY_B_, "BCLO", 8}, {KEY_M_, "MONITOR", 8}, {KEY_Q_, "SQL", 8},
  };
  for (const auto &c : cases) {
    key_rounds({{nullptr, {c.letter}},
                {[&c] {
                   EXPECT_NE(screen_row(c.row).find(c.title), std::string::npos) << screen_dump();
                   EXPECT_EQ(open_menu(), "");
                 },
                 {KEY_ESC}}});
    EXPECT_EQ(menu_system(3), 1);
    EXPECT_EQ(key_rounds_left(), 0) << c.title;
    EXPECT_EQ(dialog_level, 0);
  }
}

TEST_F(MenuBarScreen, TotChosenThroughTheMenusReachesTheStatusBox) {
  current_settings.tot = 0;
  queue_keys({KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_ENTER, KEY_DOWN, KEY_ENTER});  // F10 ... Options, TOT
  queue_keys({KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_ENTER});
  EXPECT_EQ(menu_system(0), 1);
  EXPECT_EQ(current_settings.tot, 4);
  EXPECT_EQ(screen_text(6, 56, 8), "TOT: 120");
  EXPECT_EQ(screen_text(24, 0, 9), " F1 Help ");
  EXPECT_EQ(screen_text(24, 10, 7), "F2 Save");  // the status line of the main window
}

TEST_F(MenuBarScreen, HelpItemsAskForTheirChapters) {
  for (unsigned key : {KEY_H_, KEY_T_, KEY_I_}) {
    queue_keys({key});
    EXPECT_EQ(menu_system(4), 1);
  }
  EXPECT_EQ(chapters, (std::vector<std::string>{"HYPE^*", "*", "INDEX"}));
}

TEST_F(MenuBarScreen, NewAsksOnlyAboutUnsavedChannels) {
  const char FILLED[] = "  005   \xB3 146.5200 \xB3 146.5200 \xB3  NONE \xB3  NONE";
  ASSERT_EQ(store_channel_line(5, FILLED, "TEST", 1), 1);
  is_saved = 0;
  queue_keys({KEY_N_, KEY_N_});  // New, then No to the question
  EXPECT_EQ(menu_system(1), 1);
  EXPECT_STREQ(channel_list[4], FILLED);
  EXPECT_EQ(is_saved, 0);

  queue_keys({KEY_N_, KEY_Y_});
  EXPECT_EQ(menu_system(1), 1);
  EXPECT_EQ(is_blank_channel_list(), 1);
  EXPECT_EQ(is_saved, 1);

  ASSERT_EQ(store_channel_line(5, FILLED, "TEST", 1), 1);  // saved: no question
  queue_keys({KEY_N_});
  EXPECT_EQ(menu_system(1), 1);
  EXPECT_EQ(is_blank_channel_list(), 1);
  EXPECT_EQ(headless_pending_keys(), 0u);
}

// New gives a table of no file's, so that no Save can write it over the
// file that was open.
TEST_F(MenuBarScreen, NewIsUntitledAndKeepsTheSettings) {
  const char FILLED[] = "  005   \xB3 146.5200 \xB3 146.5200 \xB3  NONE \xB3  NONE";
  std::snprintf(filename, sizeof filename, "%s", "REPEATER.CHN");
  current_settings.tot = 5;
  current_settings.bclo = true;
  ASSERT_EQ(store_channel_line(5, FILLED, "TEST", 1), 1);
  is_saved = 0;
  queue_keys({KEY_N_, KEY_Y_});
  EXPECT_EQ(menu_system(1), 1);
  EXPECT_EQ(is_blank_channel_list(), 1);
  EXPECT_STREQ(filename, "UNTITLED");
  EXPECT_EQ(current_settings.tot, 5);
  EXPECT_TRUE(current_settings.bclo);
}

TEST_F(MenuBarScreen, RadioItemsRunTheRadioCommands) {
  ASSERT_EQ(lpt_configure(1, "none"), 1);
  printer_port = 1;
  const struct {
    unsigned letter;
    const char *window;
  } cases[] = {{KEY_R_, "READ"}, {KEY_W_, "WRITE"}, {KEY_I_, "INFORMATION"}};
  for (const auto &c : cases) {
    screens_at_errors.clear();
    queue_keys({c.letter});
    EXPECT_EQ(menu_system(2), 1);
    ASSERT_FALSE(screens_at_errors.empty()) << c.window;
    EXPECT_NE(screens_at_errors[0].find(c.window), std::string::npos) << screens_at_errors[0];
    EXPECT_EQ(dialog_level, 0);
  }
}
