// The option panels of the radio settings and the printer port's EEP.CFG.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "models/file_model.h"
#include "platform/file.h"
#include "platform/lpt.h"
#include "radioprog/eeprom.h"
#include "radioprog/main.h"
#include "radioprog/menu.h"
#include "stdpanel/stdpanel.h"
#include "support/installed.h"
#include "support/key_rounds.h"
#include "support/radio.h"
#include "support/screen.h"
#include "support/support.h"
#include "tuix/tuix.h"

namespace {

std::vector<std::string> chapters;
int error_panels = 0;

struct OptionScreen : ScreenTest {
  std::string dir;
  std::unique_ptr<scoped_env> env;  // the user's own directories in dir, never the real home
  void SetUp() override {
    ScreenTest::SetUp();
    dir = make_temp_dir();
    env = std::make_unique<scoped_env>(std::initializer_list<std::pair<const char *, const char *>>{
        {"HOME", (dir + "/home").c_str()}, {"XDG_CONFIG_HOME", (dir + "/config").c_str()}});
    set_program_dir((dir + "/radioprog").c_str());
    chapters.clear();
    error_panels = 0;
    set_help_handler([](const char *chapter) { chapters.emplace_back(chapter); });
    set_error_panel_hook([](const char *) { ++error_panels; });
    status();
  }
  void TearDown() override {
    set_help_handler(nullptr);
    set_error_panel_hook(nullptr);
    env.reset();
    ScreenTest::TearDown();
  }
  std::string config_path() const { return dir + "/EEP.CFG"; }
  // What a rewrite left beside EEP.CFG under a temporary name.
  std::vector<std::string> hidden_files() const {
    std::vector<std::string> names;
    for (const auto &e : std::filesystem::directory_iterator(dir))
      if (e.path().filename().string()[0] == '.') names.push_back(e.path().filename());
    return names;
  }
  std::string user_config_path() const { return dir + "/config/radioprog/EEP.CFG"; }
  std::string read_config() const {
    std::ifstream in(config_path(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void write_config(const std::string &text) const { std::ofstream(config_path(), std::ios::binary) << text; }
};

// A setting as a number: its index, or 1 for Yes and 0 for No.
struct panel_case {
  const char *name;
  void (*panel)();
  int (*get)();
  void (*set)(int value);
};
radio_settings &in_use = current_settings;
const panel_case PANELS[] = {
    {"printer port", printer_port_panel, [] { return printer_port; }, [](int v) { printer_port = v; }},
    {"tot", [] { tot_setting_panel(0); }, [] { return in_use.tot; }, [](int v) { in_use.tot = v; }},
    {"protect", write_protect_panel, [] { return int(in_use.write_protect); },
     [](int v) { in_use.write_protect = v != 0; }},
    {"penalty", [] { penalty_panel(0); }, [] { return in_use.penalty; }, [](int v) { in_use.penalty = v; }},
    {"channel step", [] { ch_step_panel(0); }, [] { return in_use.ch_step; }, [](int v) { in_use.ch_step = v; }},
    {"bclo", bclo_panel, [] { return int(in_use.bclo); }, [](int v) { in_use.bclo = v != 0; }},
    {"monitor", monitor_panel, [] { return int(in_use.monitor); }, [](int v) { in_use.monitor = v != 0; }},
    {"sql", sql_panel, [] { return int(in_use.sql); }, [](int v) { in_use.sql = v != 0; }},
};
const panel_case &panel_named(const std::string &name) {
  for (const panel_case &p : PANELS)
    if (name == p.name) return p;
  ADD_FAILURE() << "no panel " << name;
  return PANELS[0];
}

constexpr unsigned KEY_Y = 0x1579, KEY_N = 0x316E, KEY_3 = 0x0433;

// The buttons on a panel's row: OK, Cancel, Help.
struct button_place {
  int x, width;
};
const button_place BUTTON_PLACES[] = {{23, 9}, {34, 11}, {47, 8}};
constexpr int BUTTON_ROW = 14;

bool button_focused(int button) {
  const button_place &b = BUTTON_PLACES[button];
  return screen_attr_is(BUTTON_ROW, b.x, b.width, color_data.menu_highlight_color);
}

// The current item of the TOT panel, 1..4, seen from the focus looks.
int tot_item() {
  int found = 0;
  auto see = [&found](int item) { found = found == 0 ? item : -1; };
  for (int row : {11, 12})
    if (screen_attr(row, 34) == color_data.menu_highlight_color) see(1);
  for (int b = 0; b < 3; ++b)
    if (button_focused(b)) see(b + 2);
  return found;
}

key_round expect_item(int item, unsigned key) {
  return {[item] { EXPECT_EQ(tot_item(), item) << screen_dump(); }, {key}};
}

}  // namespace

TEST_F(OptionScreen, EnterStoresTheChoiceEscAndCancelDoNot) {
  const struct {
    const char *panel;
    int before;
    std::vector<unsigned> keys;
    int after;
  } cases[] = {
      {"tot", 0, {KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_ENTER}, 4},
      {"tot", 15, {KEY_HOME, KEY_ENTER}, 0},
      {"tot", 0, {KEY_3, KEY_ENTER}, 10},  // typed: the first line beginning "3" is "300"
      {"tot", 3, {KEY_UP, KEY_ESC}, 3},
      {"tot", 3, {KEY_DOWN, KEY_TAB, KEY_TAB, KEY_ENTER}, 3},  // Enter on Cancel cancels
      {"tot", 3, {KEY_DOWN, KEY_TAB, KEY_TAB, KEY_SPACE}, 3},
      {"tot", 3, {KEY_DOWN, KEY_TAB, KEY_ENTER}, 4},  // Enter on OK accepts
      {"tot", 3, {KEY_DOWN, KEY_TAB, KEY_SPACE}, 4},
      {"tot", 3, {KEY_DOWN, KEY_SHIFT_TAB, KEY_SHIFT_TAB, KEY_SHIFT_TAB, KEY_ENTER}, 4},
      {"penalty", 0, {KEY_END, KEY_ENTER}, 15},
      {"penalty", 7, {KEY_PGUP, KEY_ENTER}, 6},
      {"channel step", 2, {KEY_DOWN, KEY_ENTER}, 3},
      {"channel step", 2, {KEY_END, KEY_ESC}, 2},
      {"printer port", 1, {KEY_ALT_3, KEY_ENTER}, 3},
      {"printer port", 1, {KEY_DOWN, KEY_ENTER}, 2},
      {"printer port", 2, {KEY_TAB, KEY_ALT_3, KEY_ENTER}, 3},
      {"printer port", 3, {KEY_ALT_1, KEY_ESC}, 3},
      {"protect", 0, {KEY_Y, KEY_ENTER}, 1},
      {"protect", 1, {KEY_ALT_N, KEY_ENTER}, 0},
      {"bclo", 0, {KEY_Y, KEY_ENTER}, 1},
      {"bclo", 1, {KEY_N, KEY_ENTER}, 0},
      {"bclo", 0, {KEY_UP, KEY_ENTER}, 1},
      {"monitor", 1, {KEY_N, KEY_ENTER}, 0},
      {"monitor", 0, {KEY_Y, KEY_ENTER}, 1},
      {"monitor", 0, {KEY_SPACE, KEY_ENTER}, 1},
      {"sql", 1, {KEY_N, KEY_TAB, KEY_ENTER}, 0},
      {"sql", 1, {KEY_N, KEY_ESC}, 1},
      {"sql", 0, {KEY_TAB, KEY_TAB, KEY_ALT_Y, KEY_TAB, KEY_TAB, KEY_ENTER}, 0},  // Cancel
  };
  for (const auto &c : cases) {
    const panel_case &p = panel_named(c.panel);
    p.set(c.before);
    headless_push_keys(c.keys.data(), c.keys.size());
    p.panel();
    EXPECT_EQ(p.get(), c.after) << c.panel << " from " << c.before << ", first key " << std::hex << c.keys[0];
    EXPECT_EQ(headless_pending_keys(), 0u);
    EXPECT_EQ(dialog_level, 0);
  }
  EXPECT_EQ(error_panels, 0);
}

TEST_F(OptionScreen, TotListPutsTheSelectionOnItsSecondRow) {
  const struct {
    int tot;
    const char *first, *second;
    int selected_row;
  } cases[] = {
      {15, "420", "450", 12},
      {0, "  0", " 30", 11},
      {1, "  0", " 30", 12},
      {2, " 30", " 60", 12},
  };
  for (const auto &c : cases) {
    current_settings.tot = c.tot;
    key_rounds({{[&c] {
                   EXPECT_EQ(screen_text(11, 35, 5), std::string(c.first) + "  ");
                   EXPECT_EQ(screen_text(12, 35, 5), std::string(c.second) + "  ");
                   EXPECT_EQ(screen_attr(c.selected_row, 35), color_data.menu_highlight_color);
                   EXPECT_NE(screen_attr(23 - c.selected_row, 35), color_data.menu_highlight_color);
                 },
                 {KEY_ESC}}});
    tot_setting_panel(0);
    EXPECT_EQ(key_rounds_left(), 0) << c.tot;
    EXPECT_EQ(current_settings.tot, c.tot);
  }
}

TEST_F(OptionScreen, TotPanelLayoutAndItsHelpLine) {
  current_settings.tot = 0;
  put_area(STATUS_ROW, 0, 1, SCREEN_COLS, WRITE_CELL, '=', 0x1E);
  key_rounds({{[] {
                 EXPECT_NE(screen_row(8).find("TOT"), std::string::npos) << screen_row(8);
                 EXPECT_EQ(screen_char(8, 22), 0xDA);  // the dialogs' frame, 9 x 35
                 EXPECT_EQ(screen_char(16, 56), 0xBC);
                 EXPECT_EQ(screen_text(9, 26, 18), "Select TOT option:");
                 EXPECT_EQ(screen_char(11, 34), 0x10);  // tot 0 selected on the first row
                 EXPECT_EQ(screen_char(12, 34), 0xB3);  // the list's bars, five text columns between
                 EXPECT_EQ(screen_char(11, 40), 0xB3);
                 EXPECT_EQ(screen_text(BUTTON_ROW, 23, 9), "OK<ENTER>");
                 EXPECT_EQ(screen_text(BUTTON_ROW, 34, 11), "Cancel<ESC>");
                 EXPECT_EQ(screen_text(BUTTON_ROW, 47, 8), "Help<F1>");
                 EXPECT_EQ(screen_row(24), " F1 Help  Tab Next Field  Shift-Tab Previous Field" + std::string(30, ' '));
                 EXPECT_EQ(screen_attr(24, 1), color_data.menu_bold_color);
                 EXPECT_EQ(screen_attr(24, 4), color_data.menu_text_color);
                 EXPECT_EQ(screen_attr(24, 79), color_data.menu_text_color);
               },
               {KEY_ESC}}});
  tot_setting_panel(0);
  EXPECT_EQ(key_rounds_left(), 0);
  EXPECT_EQ(screen_row(24), std::string(80, '='));
  EXPECT_EQ(screen_attr(24, 40), 0x1E);
  EXPECT_EQ(screen_row(11).find("  0"), std::string::npos);  // the dialog is gone
}

TEST_F(OptionScreen, EveryPanelHasItsFrameTitlePromptSelectorAndButtons) {
  const struct {
    const char *panel;
    int top;  // the dialog's first row; every dialog spans columns 22..56 and ends on row 16
    const char *title;
    int prompt_x;
    const char *prompt;
    int list_width;  // 0: a radio set at dialog column selector_x
    int selector_x;
    std::vector<std::string> entries;  // list rows or choices, as shown
  } cases[] = {
      {"printer port",
       7,
       "PRINTER PORT",
       2,
       "Select the MZT-4 printer port:",
       0,
       5,
       {"Printer Port 1 (LPT1)", "Printer Port 2 (LPT2)", "Printer Port 3 (LPT3)"}},
      {"tot", 8, "TOT", 4, "Select TOT option:", 7, 12, {"  0", " 30"}},
      {"protect", 8, "PROTECT", 6, "Select protect option:", 0, 14, {"Yes", "No"}},
      {"penalty", 8, "Penalty", 4, "Select Penalty option:", 5, 12, {" 0", " 1"}},
      {"channel step", 8, "Channel Step", 4, "Select Channel Step option:", 6, 12, {" 5.0", "10.0"}},
      {"bclo", 8, "BCLO", 6, "Select BCLO option:", 0, 14, {"Yes", "No"}},
      {"monitor", 8, "MONITOR", 6, "Select MONITOR option:", 0, 14, {"Yes", "No"}},
      {"sql", 8, "SQL", 6, "Select SQL option:", 0, 14, {"Yes", "No"}},
  };
  current_settings.tot = current_settings.penalty = current_settings.ch_step = 0;
  for (const auto &c : cases) {
    key_rounds(
        {{[&c] {
            EXPECT_EQ(screen_char(c.top, 22), 0xDA) << screen_dump();
            EXPECT_EQ(screen_char(16, 56), 0xBC);
            EXPECT_NE(screen_text(c.top, 23, 33).find(c.title), std::string::npos) << screen_row(c.top);
            int prompt_length = static_cast<int>(std::string(c.prompt).size());
            // The prompt alone at its column: blanks on both sides.
            EXPECT_EQ(screen_text(c.top + 1, 22 + c.prompt_x - 1, prompt_length + 2), " " + std::string(c.prompt) + " ")
                << c.title;
            for (std::size_t i = 0; i < c.entries.size(); ++i) {
              int row = c.top + 3 + static_cast<int>(i);
              const std::string &e = c.entries[i];
              if (c.list_width > 0) {
                EXPECT_EQ(screen_text(row, 22 + c.selector_x + 1, static_cast<int>(e.size())), e) << c.title;
                EXPECT_EQ(screen_char(row, 22 + c.selector_x + c.list_width - 1), 0xB3) << c.title;
              } else {
                EXPECT_EQ(screen_char(row, 22 + c.selector_x), '(') << c.title;
                EXPECT_EQ(screen_text(row, 22 + c.selector_x + 4, static_cast<int>(e.size())), e) << c.title;
              }
            }
            int buttons = c.top + (c.top == 7 ? 7 : 6);
            EXPECT_EQ(screen_text(buttons, 23, 9), "OK<ENTER>") << c.title;
            EXPECT_EQ(screen_text(buttons, 34, 11), "Cancel<ESC>") << c.title;
            EXPECT_EQ(screen_text(buttons, 47, 8), "Help<F1>") << c.title;
          },
          {KEY_ESC}}});
    panel_named(c.panel).panel();
    EXPECT_EQ(key_rounds_left(), 0) << c.panel;
  }
}

TEST_F(OptionScreen, RadioPanelsShowTheirChoices) {
  printer_port = 2;
  current_settings.bclo = false;
  key_rounds({{[] {
                 EXPECT_NE(screen_row(7).find("PRINTER PORT"), std::string::npos);
                 EXPECT_EQ(screen_text(8, 24, 30), "Select the MZT-4 printer port:");
                 EXPECT_EQ(screen_text(10, 27, 25), "( ) Printer Port 1 (LPT1)");
                 EXPECT_EQ(screen_text(11, 27, 3), "(\x07)");
                 EXPECT_EQ(screen_text(12, 31, 21), "Printer Port 3 (LPT3)");
                 EXPECT_EQ(screen_text(BUTTON_ROW, 23, 9), "OK<ENTER>");
                 EXPECT_EQ(screen_text(BUTTON_ROW, 47, 8), "Help<F1>");
               },
               {KEY_ESC}},
              {[] {
                 EXPECT_NE(screen_row(8).find("BCLO"), std::string::npos);
                 EXPECT_EQ(screen_text(9, 28, 19), "Select BCLO option:");
                 EXPECT_EQ(screen_text(11, 36, 7), "( ) Yes");
                 EXPECT_EQ(screen_text(12, 36, 6), "(\x07) No");
               },
               {KEY_ESC}}});
  printer_port_panel();
  bclo_panel();
  EXPECT_EQ(key_rounds_left(), 0);
}

TEST_F(OptionScreen, TabCyclesAllItemsArrowsOnlyTheButtons) {
  current_settings.tot = 0;
  key_rounds({
      expect_item(1, KEY_TAB),
      expect_item(2, KEY_LEFT),   // Left from OK goes to Help
      expect_item(4, KEY_RIGHT),  // Right from Help goes to OK
      expect_item(2, KEY_GREY_DOWN),
      expect_item(3, KEY_GREY_UP),
      expect_item(2, KEY_SHIFT_TAB),
      expect_item(1, KEY_SHIFT_TAB),  // Shift-Tab from the list goes to Help
      expect_item(4, KEY_TAB),        // Tab from Help goes to the list
      expect_item(1, KEY_DOWN),       // in the list Down moves the selection
      {[] {
         EXPECT_EQ(tot_item(), 1);
         EXPECT_EQ(screen_attr(12, 35), color_data.menu_highlight_color);
       },
       {KEY_ENTER}},
  });
  tot_setting_panel(0);
  EXPECT_EQ(key_rounds_left(), 0);
  EXPECT_EQ(current_settings.tot, 1);
}

TEST_F(OptionScreen, ChoiceKeySelectsWithoutVisitingTheSet) {
  printer_port = 1;
  key_rounds({
      {nullptr, {KEY_TAB, KEY_TAB}},
      {[] {
         EXPECT_TRUE(button_focused(1));
         EXPECT_EQ(screen_char(10, 28), 0x07);
       },
       {KEY_ALT_3}},
      {[] {
         EXPECT_EQ(screen_char(12, 28), 0x07);  // LPT3 chosen, the set has the focus again
         EXPECT_EQ(screen_char(10, 28), ' ');
         EXPECT_EQ(screen_attr(12, 27), color_data.select_color);
         EXPECT_FALSE(button_focused(1));
       },
       {KEY_ENTER}},
  });
  printer_port_panel();
  EXPECT_EQ(key_rounds_left(), 0);
  EXPECT_EQ(printer_port, 3);
}

TEST_F(OptionScreen, F1AndTheHelpButtonAskForThePanelsChapter) {
  const struct {
    const char *panel, *chapter;
  } cases[] = {
      {"printer port", "PRINTER_PORT"}, {"tot", "TOT"},   {"protect", "PROTECT"}, {"penalty", "PENALTY"},
      {"channel step", "CHANNEL_STEP"}, {"bclo", "BCLO"}, {"monitor", "MONITOR"}, {"sql", "SQL"},
  };
  for (const auto &c : cases) {
    const panel_case &p = panel_named(c.panel);
    int before = p.get();
    chapters.clear();
    queue_keys({KEY_F1, KEY_SHIFT_TAB, KEY_SPACE, KEY_ENTER, KEY_LEFT, KEY_F1, KEY_ESC});
    p.panel();
    EXPECT_EQ(chapters, (std::vector<std::string>{c.chapter, c.chapter, c.chapter, c.chapter})) << c.panel;
    EXPECT_EQ(p.get(), before) << c.panel;
    EXPECT_EQ(headless_pending_keys(), 0u);
  }
}

TEST_F(OptionScreen, StatusBoxFollowsAnAcceptedChoice) {
  current_settings.tot = 0;
  queue_keys({KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_ENTER});
  tot_setting_panel(0);
  EXPECT_EQ(screen_text(6, 56, 8), "TOT: 120");
  queue_keys({KEY_Y, KEY_ENTER});
  bclo_panel();
  EXPECT_EQ(screen_text(10, 56, 9), "BCLO: Yes");
  queue_keys({KEY_N, KEY_ENTER});
  sql_panel();
  EXPECT_EQ(screen_text(12, 56, 8), "Sql: No ");
  queue_keys({KEY_ALT_2, KEY_ENTER});
  printer_port_panel();
  EXPECT_EQ(screen_text(5, 56, 18), "Printer Port: LPT2");
}

// An owner of a USB programmer or an I2C adapter sees it named where a
// printer port would be; printer ports, emulated writers and absent ports
// keep their printer port words.
TEST_F(OptionScreen, PortsThatAreNoPrinterPortAreNamedByTheirDevice) {
  const struct {
    const char *device;
    const char *status;  // the STATUS box's row, its 22 columns
    const char *choice;  // the panel's choice for the port
  } cases[] = {
      {"ch341a", "LPT1: CH341A          ", "( ) LPT1: CH341A         "},
      {"ch341a:3-7", "LPT1: CH341A 003-007  ", "( ) LPT1: CH341A 003-007 "},
      {"i2c:/dev/i2c-1", "LPT1: i2c-1           ", "( ) LPT1: i2c-1          "},
      {"i2c:/dev/i2c-adapters/usb-ft260-0", "LPT1: usb-ft260-0     ", "( ) LPT1: usb-ft260-0    "},
      {"i2c:/dev/i2c-a-name-longer-than-the-box", "LPT1: i2c-a-name-longe", "( ) LPT1: i2c-a-name-longe "},
      {"none", "Printer Port: LPT1    ", "( ) Printer Port 1 (LPT1)"},
      {"emulator:radio.eep", "Printer Port: LPT1    ", "( ) Printer Port 1 (LPT1)"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.device);
    ASSERT_EQ(lpt_configure(1, c.device), 1);
    printer_port = 2;
    update_status();
    queue_keys({KEY_ALT_1, KEY_ENTER});
    printer_port_panel();
    EXPECT_EQ(screen_text(5, 56, 22), c.status);
    printer_port = 2;
    key_rounds({{[&c] { EXPECT_EQ(screen_text(10, 27, int(std::strlen(c.choice))), c.choice); }, {KEY_ESC}}});
    printer_port_panel();
    EXPECT_EQ(key_rounds_left(), 0);
  }
  lpt_reset();
}

TEST_F(OptionScreen, PrinterPortIsWrittenToTheConfigAndReadBack) {
  write_config("Default Printer Port: LPT2\r\nsomething else\r\n");
  printer_port = 2;
  queue_keys({KEY_ALT_3, KEY_ENTER});
  printer_port_panel();
  EXPECT_EQ(read_config(), "Default Printer Port: LPT3\r\n");
  EXPECT_FALSE(std::filesystem::exists(config_path() + ".new"));
  // As at the next start.
  printer_port = 1;
  status();
  EXPECT_EQ(printer_port, 3);

  const struct {
    int port;
    const char *line;
  } cases[] = {{1, "Default Printer Port: LPT1\r\n"},
               {2, "Default Printer Port: LPT2\r\n"},
               {3, "Default Printer Port: LPT3\r\n"},
               {4, "Default Printer Port: LPT1\r\n"}};
  for (const auto &c : cases) {
    printer_port = c.port;
    EXPECT_EQ(write_printer_port_config(printer_port), 1);
    EXPECT_EQ(read_config(), c.line) << c.port;
  }
  EXPECT_EQ(error_panels, 0);
}

TEST_F(OptionScreen, CancelLeavesTheConfigAlone) {
  write_config("Default Printer Port: LPT2\r\n");
  printer_port = 2;
  queue_keys({KEY_ALT_1, KEY_ESC});
  printer_port_panel();
  EXPECT_EQ(printer_port, 2);
  EXPECT_EQ(read_config(), "Default Printer Port: LPT2\r\n");
}

TEST_F(OptionScreen, ConfigLineNamesThePortOrGivesLpt1) {
  const struct {
    const char *config;
    int port;
  } cases[] = {{"Default Printer Port: LPT2\r\n", 2}, {"Default Printer Port: LPT4\r\n", 1}};
  for (const auto &c : cases) {
    write_config(c.config);
    printer_port = 3;
    status();
    EXPECT_EQ(printer_port, c.port) << c.config;
    // The panel starts from the port read.
    key_rounds({{[&c] { EXPECT_EQ(screen_char(10 + c.port - 1, 28), 0x07) << screen_dump(); }, {KEY_ESC}}});
    printer_port_panel();
    EXPECT_EQ(key_rounds_left(), 0);
  }
}

TEST_F(OptionScreen, AFailedWriteKeepsTheOldFileAndSaysNothing) {
  // The user's own configuration directory cannot be made either.
  std::ofstream(dir + "/config") << "in the way";
  write_config("Default Printer Port: LPT2\r\n");
  printer_port = 2;
  // The new file cannot be made (the open after the one that locks the old).
  file_inject_errors(EACCES, 1, 1, file_call::open);
  queue_keys({KEY_ALT_3, KEY_ENTER});
  printer_port_panel();
  file_inject_errors(0, 0);
  EXPECT_EQ(printer_port, 3);  // still holds for this run
  EXPECT_EQ(screen_text(5, 70, 4), "LPT3");
  EXPECT_EQ(read_config(), "Default Printer Port: LPT2\r\n");
  EXPECT_EQ(hidden_files(), std::vector<std::string>{});

  // The new file cannot take the old one's place.
  std::filesystem::remove(config_path());
  std::filesystem::create_directories(config_path() + "/keep");
  EXPECT_EQ(write_printer_port_config(printer_port), 0);
  EXPECT_TRUE(std::filesystem::exists(config_path() + "/keep"));
  EXPECT_FALSE(std::filesystem::exists(config_path() + ".new"));

  // No program directory at all.
  set_program_dir((dir + "/gone/radioprog").c_str());
  EXPECT_EQ(write_printer_port_config(printer_port), 0);
  EXPECT_EQ(error_panels, 0);
  EXPECT_EQ(headless_pending_keys(), 0u);
}

std::string file_text(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST_F(OptionScreen, TheUsersOwnConfigComesFirstAndIsWrittenBackThere) {
  write_config("Default Printer Port: LPT3\r\n");
  std::filesystem::create_directories(dir + "/config/radioprog");
  std::ofstream(user_config_path(), std::ios::binary) << "Default Printer Port: LPT2\r\n";
  printer_port = 1;
  status();
  EXPECT_EQ(printer_port, 2);
  queue_keys({KEY_ALT_1, KEY_ENTER});
  printer_port_panel();
  EXPECT_EQ(file_text(user_config_path()), "Default Printer Port: LPT1\r\n");
  EXPECT_EQ(read_config(), "Default Printer Port: LPT3\r\n") << "the program directory's is left alone";
}

TEST_F(OptionScreen, TheProgramDirectorysConfigIsWrittenBackThere) {
  write_config("Default Printer Port: LPT3\r\n");
  status();
  EXPECT_EQ(printer_port, 3);
  queue_keys({KEY_ALT_2, KEY_ENTER});
  printer_port_panel();
  EXPECT_EQ(read_config(), "Default Printer Port: LPT2\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir + "/config")) << "nothing made in the user's directories";
}

TEST_F(OptionScreen, AFirstConfigGoesBesideTheProgramWhereItMayBeWrittenElseToTheUser) {
  struct first_case {
    const char *program_dir;  // below dir
    bool beside_program;
  };
  const first_case cases[] = {
      {"/radioprog", true},        // a build tree or a portable copy
      {"/gone/radioprog", false},  // a directory this user cannot write in
  };
  for (const first_case &c : cases) {
    SCOPED_TRACE(c.program_dir);
    options_reset();
    std::filesystem::remove_all(dir + "/config");
    std::filesystem::remove(config_path());
    set_program_dir((dir + c.program_dir).c_str());
    status();  // finds none
    queue_keys({KEY_ALT_3, KEY_ENTER});
    printer_port_panel();
    const std::string written = c.beside_program ? config_path() : user_config_path();
    const std::string not_written = c.beside_program ? user_config_path() : config_path();
    EXPECT_EQ(file_text(written), "Default Printer Port: LPT3\r\n");
    EXPECT_FALSE(std::filesystem::exists(not_written));
    if (!c.beside_program) {
      struct stat st;
      ASSERT_EQ(stat((dir + "/config/radioprog").c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 0777, 0700u);
      // The next start finds it there.
      printer_port = 1;
      status();
      EXPECT_EQ(printer_port, 3);
    }
  }
}

// The new EEP.CFG is made under a name of its own, never through a link
// planted where a fixed name would have been (a group-writable program
// directory): the file the link names stays as it was.
TEST_F(OptionScreen, ALinkPlantedBesideEEPCFGIsNotWrittenThrough) {
  write_config("Default Printer Port: LPT2\r\n");
  std::string victim = make_temp_dir() + "/victim";
  std::ofstream(victim) << "the victim's own";
  ASSERT_EQ(symlink(victim.c_str(), (config_path() + ".new").c_str()), 0);
  status();
  queue_keys({KEY_ALT_3, KEY_ENTER});
  printer_port_panel();
  EXPECT_EQ(read_config(), "Default Printer Port: LPT3\r\n");
  EXPECT_EQ(file_text(victim), "the victim's own");
  EXPECT_EQ(hidden_files(), std::vector<std::string>{});
}

TEST_F(OptionScreen, AConfigThatCannotBeRewrittenGivesWayToTheUsersOwn) {
  write_config("Default Printer Port: LPT2\r\n");
  status();
  // Nothing new can be made beside the old one, as beside an installed
  // program (the open after the one that locks the old).
  file_inject_errors(EACCES, 1, 1, file_call::open);
  queue_keys({KEY_ALT_3, KEY_ENTER});
  printer_port_panel();
  file_inject_errors(0, 0);
  EXPECT_EQ(read_config(), "Default Printer Port: LPT2\r\n");
  EXPECT_EQ(file_text(user_config_path()), "Default Printer Port: LPT3\r\n");
  // From now on the user's own is the one.
  printer_port = 1;
  status();
  EXPECT_EQ(printer_port, 3);
  EXPECT_EQ(error_panels, 0);
}

TEST(OptionTables, TextsOfTheIndexedSettings) {
  const char *const tot_texts[] = {"  0", " 30", " 60", " 90", "120", "150", "180", "210",
                                   "240", "270", "300", "330", "360", "390", "420", "450"};
  for (int i = 0; i < TOT_COUNT; ++i) {
    EXPECT_STREQ(tot_list[i], tot_texts[i]);
  }
  for (int i = 0; i < PENALTY_COUNT; ++i) {
    char text[3];
    std::snprintf(text, sizeof text, "%2d", i);
    EXPECT_STREQ(penalty_list[i], text);
  }
  const char *const step_texts[] = {" 5.0", "10.0", "12.5", "15.0", "20.0", "25.0"};
  for (int i = 0; i < CH_STEP_COUNT; ++i) {
    EXPECT_STREQ(ch_step_list[i], step_texts[i]);
  }
}

TEST(OptionDefaults, HoldAtStartUp) {
  EXPECT_EQ(printer_port, 1);
  const radio_settings &s = current_settings;
  EXPECT_EQ(s.tot, 0);
  EXPECT_FALSE(s.write_protect);
  EXPECT_EQ(s.penalty, 0);
  EXPECT_EQ(s.ch_step, 2);
  EXPECT_FALSE(s.bclo);
  EXPECT_TRUE(s.monitor);
  EXPECT_TRUE(s.sql);
}

// The editor's printer port: set_port takes the port table's word for
// LPTn, and leaves port as it was for a number off the table.
TEST(PrinterPortChoice, SetPortTakesTheTableWordOrLeavesPort) {
  ASSERT_NE(radio_attach(radio_path(), 1), nullptr);
  std::string other = radio_path();
  char message[160];
  ASSERT_EQ(lpt_configure(2, "none", message, sizeof message), 1);
  ASSERT_EQ(lpt_configure(3, ("emulator:" + other).c_str(), message, sizeof message), 1);
  struct port_case {
    int printer_port;
    std::uint16_t port;
  };
  const port_case cases[] = {{3, 0x3BC}, {0, 0x3BC}, {1, 0x378}, {4, 0x378}, {2, 0}, {0, 0}};
  for (const port_case &c : cases) {
    printer_port = c.printer_port;
    set_port();
    EXPECT_EQ(port, c.port) << "printer_port " << c.printer_port;
  }
  printer_port = 1;
}
