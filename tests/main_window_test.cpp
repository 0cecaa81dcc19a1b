// The desktop pieces, the STATUS box, the exit question and the command loop.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "radio/channel.h"
#include "radioprog/document.h"
#include "radioprog/file.h"
#include "radioprog/main.h"
#include "radioprog/menu.h"
#include "support/screen.h"
#include "support/support.h"
#include "tuix/tuix.h"

namespace {

struct MainWindowScreen : ScreenTest {
  std::string dir;
  void SetUp() override {
    ScreenTest::SetUp();
    dir = make_temp_dir();
    set_program_dir((dir + "/radioprog").c_str());
    new_channel_list();
  }
  void write_config(const char *text) { std::ofstream(dir + "/EEP.CFG", std::ios::binary) << text; }
};

TEST_F(MainWindowScreen, BarsCarryTheirTextsAndMarks) {
  display_menu_bar();
  display_status_line();
  EXPECT_EQ(screen_text(0, 0, 42), "  File  Edit  Radio  Options  Help        ");
  EXPECT_EQ(screen_attr(0, 8), color_data.menu_bold_color);   // E
  EXPECT_EQ(screen_attr(0, 2), color_data.menu_bold_color);   // F
  EXPECT_EQ(screen_attr(0, 3), color_data.menu_text_color);   // ile
  EXPECT_EQ(screen_attr(0, 79), color_data.menu_text_color);  // row filled out
  // 77 characters shown; the marks take no room.
  EXPECT_EQ(screen_row(24),
            " F1 Help  F2 Save  F3 Open  Del Blank Channel  \x11\xC4\xD9 Edit  Alt-X Exit  F10 Menu   ");
  EXPECT_EQ(screen_attr(24, 1), color_data.menu_bold_color);
}

TEST_F(MainWindowScreen, HeadingBoxStandsInTheDesktop) {
  heading();
  EXPECT_EQ(screen_char(15, 17), 0xC9);  // double frame
  EXPECT_EQ(screen_char(22, 60), 0xBC);
  EXPECT_EQ(screen_char(16, 18), 0x09);
  EXPECT_EQ(screen_char(21, 59), 0x09);
  EXPECT_EQ(screen_text(16, 26, 26), "EEPROM Programmer Software");
  EXPECT_EQ(screen_text(17, 27, 23), "For EEPROM Writer MZT-4");
  EXPECT_EQ(screen_text(19, 28, 20), "Version 1.0 (HB-731)");
  EXPECT_EQ(screen_text(21, 19, 40), " Copyright (C) Tesmar Products Co. Ltd. ");
  EXPECT_TRUE(screen_attr_is(18, 18, 42, color_data.menu_highlight_color));
  EXPECT_EQ(screen_attr(23, 19), 0x07);  // no shadow
}

TEST_F(MainWindowScreen, StatusBoxShowsTheDefaults) {
  status();
  EXPECT_EQ(screen_char(4, 55), 0xDA);
  EXPECT_EQ(screen_char(13, 78), 0xD9);
  EXPECT_NE(screen_row(4).find("STATUS"), std::string::npos);
  const struct {
    int row;
    const char *text;
  } rows[] = {
      {5, "Printer Port: LPT1"}, {6, "TOT:   0"},   {7, "Protect: No "},  {8, "Penalty:  0"},
      {9, "Channel Step: 12.5"}, {10, "BCLO: No "}, {11, "Monitor: Yes"}, {12, "Sql: Yes"},
  };
  for (const auto &r : rows) EXPECT_EQ(screen_text(r.row, 56, static_cast<int>(std::strlen(r.text))), r.text);
  EXPECT_EQ(screen_attr(5, 70), color_data.menu_bold_color);
  EXPECT_EQ(screen_attr(5, 56), color_data.menu_text_color);
}

TEST_F(MainWindowScreen, EveryValueHasOneWidthAndStrangeOnesShowQuestionMarks) {
  status();
  current_settings.write_protect = true;
  current_settings.bclo = true;
  current_settings.monitor = false;
  current_settings.tot = 15;
  update_status();
  EXPECT_EQ(screen_text(7, 65, 3), "Yes");
  EXPECT_EQ(screen_text(10, 62, 3), "Yes");
  EXPECT_EQ(screen_text(11, 65, 3), "No ");
  EXPECT_EQ(screen_text(6, 61, 3), "450");
  printer_port = 4;
  current_settings.tot = 16;
  update_status();
  EXPECT_EQ(screen_text(5, 70, 3), "???");
  EXPECT_EQ(screen_text(6, 61, 3), "???");
}

TEST_F(MainWindowScreen, PrinterPortComesFromTheConfigFile) {
  const struct {
    const char *config;  // null: no file
    int before;
    int after;
  } cases[] = {
      {"Default Printer Port: LPT2\r\n", 1, 2},
      {"Default Printer Port: LPT3", 1, 3},
      {"Default Printer Port: LPT7\r\n", 3, 1},
      {"Default Printer Port: COM2\r\n", 3, 3},
      {"Default Printer Port: LPT", 3, 1},
      {"Default Printer Port: LP", 3, 3},
      {"", 2, 2},
      {nullptr, 3, 3},
  };
  for (const auto &c : cases) {
    std::remove((dir + "/EEP.CFG").c_str());
    if (c.config) write_config(c.config);
    printer_port = c.before;
    status();
    EXPECT_EQ(printer_port, c.after) << (c.config ? c.config : "(none)");
  }
}

TEST_F(MainWindowScreen, ExitQuestionOnlyForUnsavedChannels) {
  EXPECT_EQ(are_you_sure_dialog(), 1);  // blank table, never saved: no question
  ASSERT_EQ(headless_pending_keys(), 0u);

  ASSERT_EQ(store_channel_line(5, "  005   \xB3 146.5200 \xB3 146.5200 \xB3  NONE \xB3  NONE", "TEST", 1), 1);
  is_saved = 0;
  queue_text("n");
  EXPECT_EQ(are_you_sure_dialog(), 0);
  EXPECT_EQ(is_saved, 0);
  queue_text("y");
  EXPECT_EQ(are_you_sure_dialog(), 1);
  EXPECT_EQ(is_saved, 1);
  EXPECT_EQ(are_you_sure_dialog(), 1);  // now counted as saved
}

TEST_F(MainWindowScreen, CommandLoopShowsTheTableAndEndsOnAltX) {
  channel_select = 1;
  channel_start = 1;
  queue_keys({KEY_DOWN, KEY_DOWN, KEY_ALT_X});
  run_app(nullptr);
  EXPECT_EQ(channel_select, 3);
  EXPECT_EQ(dialog_level, 0);
}

TEST_F(MainWindowScreen, MainWindowLayout) {
  // The list is drawn when the loop starts; look at it from inside a key wait.
  headless_set_empty_hook([] {
    EXPECT_NE(screen_row(1).find("UNTITLED"), std::string::npos);
    EXPECT_EQ(screen_text(2, 2, 47), CHANNEL_LIST_HEADER);
    EXPECT_EQ(screen_text(3, 3, 5), "  001");
    EXPECT_EQ(screen_text(11, 3, 5), "  009");
    EXPECT_EQ(screen_char(3, 11), 0xB3);
    EXPECT_EQ(screen_char(2, 11), 0xB3);  // header separators above the lines'
    // The eleven keys that end the list, Del with its one code only, then
    // the Edit menu's and a whole paste.
    const unsigned keys[] = {KEY_F1,      KEY_ENTER,     KEY_DEL,           KEY_F10,    KEY_ALT_F,
                             KEY_ALT_R,   KEY_ALT_O,     KEY_ALT_H,         KEY_F3,     KEY_F2,
                             KEY_ALT_X,   KEY_ALT_E,     KEY_ALT_BACKSPACE, KEY_CTRL_Y, KEY_SHIFT_DEL,
                             KEY_CTRL_X,  KEY_CTRL_INS,  KEY_SHIFT_INS,     KEY_INS,    KEY_CTRL_DEL,
                             KEY_CTRL_UP, KEY_CTRL_DOWN, KEY_PASTE};
    constexpr int COUNT = sizeof keys / sizeof keys[0];
    ASSERT_EQ(critical_key_count, COUNT);
    for (int i = 0; i < COUNT; ++i) EXPECT_EQ(critical_key_list[i], keys[i]) << i;
    headless_push_key(KEY_ALT_X);
  });
  run_app(nullptr);
}

TEST_F(MainWindowScreen, F1AsksForTheContentsAndTheLoopGoesOn) {
  static std::vector<std::string> links;
  links.clear();
  set_help_handler([](const char *link) { links.emplace_back(link); });
  queue_keys({KEY_F1, KEY_ALT_X});
  run_app(nullptr);
  set_help_handler(nullptr);
  EXPECT_EQ(links, std::vector<std::string>{""});
  EXPECT_EQ(headless_pending_keys(), 0u);
}

// A note stays on the bottom line until the next key, which then does what
// it always does and brings the keys back.
TEST_F(MainWindowScreen, ANoteStaysUntilTheNextKeyWhichActsAsUsual) {
  display_status_line();
  show_note("Read complete: 100 channels");
  EXPECT_EQ(screen_text(STATUS_ROW, 0, 29), " Read complete: 100 channels ");
  channel_select = 1;
  channel_start = 1;
  static std::string after_down;
  headless_set_empty_hook([] {
    static int waits = 0;
    if (waits++ == 0) {
      EXPECT_EQ(screen_text(STATUS_ROW, 1, 27), "Read complete: 100 channels") << "still there before a key";
      headless_push_key(KEY_DOWN);
      return;
    }
    after_down = screen_text(STATUS_ROW, 0, 9);
    headless_push_key(KEY_ALT_X);
  });
  run_app(nullptr);
  EXPECT_EQ(channel_select, 2);
  EXPECT_EQ(after_down, " F1 Help ");
}

}  // namespace
