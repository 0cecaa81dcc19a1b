// The channel edit dialog and blanking a channel, on the headless screen.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/keydecode.h"
#include "radio/channel.h"
#include "radioprog/channel_panel.h"
#include "radioprog/document.h"
#include "radioprog/main.h"
#include "support/alloc_check.h"
#include "support/key_rounds.h"
#include "support/screen.h"
#include "tuix/tuix.h"

namespace {

// What the user types: keys and runs of text in one list.
struct stroke {
  std::vector<unsigned> keys;
  stroke(unsigned key) : keys{key} {}  // NOLINT: a key reads as a stroke
  stroke(const char *text) {           // NOLINT: so does text
    for (const char *p = text; *p != '\0'; ++p) keys.push_back(key_of_ascii(static_cast<unsigned char>(*p)));
  }
};

std::vector<unsigned> strokes(std::initializer_list<stroke> list) {
  std::vector<unsigned> keys;
  for (const stroke &s : list) keys.insert(keys.end(), s.keys.begin(), s.keys.end());
  return keys;
}

void type(const std::vector<unsigned> &keys) { headless_push_keys(keys.data(), keys.size()); }

// Where things stand on the screen while the dialog is open.
constexpr int REV_ROW = 15, SEND_ROW = 16, FIELD_COL = 26;
constexpr int TONE_ROW = 18, DEC_COL = 23, ENC_COL = 39;
constexpr int ERROR_MESSAGE_ROW = 10;

const char BLANK_5[] = "  005   \xB3          \xB3          \xB3       \xB3       ";

std::string filled_line(int number, const char *rev, const char *send, const char *dec, const char *enc) {
  char line[CHANNEL_LINE_SIZE];
  std::snprintf(line, sizeof line, "  %3.3d   \xB3 %s \xB3 %s \xB3 %s \xB3 %s", number, rev, send, dec, enc);
  return line;
}

bool shows(int row, const std::string &text) { return screen_row(row).find(text) != std::string::npos; }

// The fields the dialog works on, as edit_channel holds them.
struct panel_fields {
  char rev_frq[FRQ_TEXT_SIZE] = "145.0000";
  int rev_frq_select = 1;
  char send_frq[FRQ_TEXT_SIZE] = "145.0000";
  int send_frq_select = 1;
  int dec_select = 1;
  int enc_select = 1;
  int run(int number = 5) {
    return channel_panel(number, rev_frq, &rev_frq_select, send_frq, &send_frq_select, &dec_select, &enc_select);
  }
};

std::vector<std::string> help_links;

struct ChannelPanelScreen : ScreenTest {
  void SetUp() override {
    ScreenTest::SetUp();
    new_channel_list();
    display_status_line();
    help_links.clear();
    set_help_handler([](const char *link) { help_links.emplace_back(link); });
  }
  void TearDown() override {
    set_help_handler(nullptr);
    EXPECT_EQ(dialog_level, 0);
    EXPECT_EQ(headless_pending_keys(), 0u) << "keys left untyped";
    EXPECT_EQ(key_rounds_left(), 0) << "the dialog ended before all rounds";
    ScreenTest::TearDown();
  }
  void fill(int number, const std::string &line) {
    ASSERT_EQ(store_channel_line(number, line.c_str(), "TEST", 1), 1);
    is_saved = 1;
  }
};

TEST_F(ChannelPanelScreen, BlankChannelOpensWithDefaultsAndEnterStoresIt) {
  key_rounds({{[] {
                 EXPECT_TRUE(shows(14, "Channel Number: 005")) << screen_dump();
                 EXPECT_EQ(screen_text(REV_ROW, 15, 9), "Rev_Frq.:");
                 EXPECT_EQ(screen_attr(REV_ROW, 19), color_data.menu_bold_color);  // F
                 EXPECT_EQ(screen_text(SEND_ROW, 15, 10), "Send_Frq.:");
                 EXPECT_EQ(screen_attr(SEND_ROW, 15), color_data.menu_bold_color);  // S
                 EXPECT_EQ(screen_text(17, 15, 10), "CTCSS DEC:");
                 EXPECT_EQ(screen_text(17, 31, 10), "CTCSS ENC:");
                 EXPECT_EQ(screen_text(REV_ROW, FIELD_COL, 8), "145.0000");
                 EXPECT_EQ(screen_text(SEND_ROW, FIELD_COL, 8), "145.0000");
                 EXPECT_EQ(my_wherey(), REV_ROW);  // the focus is in the receive field
                 EXPECT_EQ(my_wherex(), FIELD_COL);
                 for (int col : {DEC_COL, ENC_COL}) {
                   EXPECT_EQ(screen_text(TONE_ROW, col, 5), " NONE");
                   EXPECT_EQ(screen_text(TONE_ROW + 3, col, 5), " 71.9");
                   EXPECT_EQ(screen_char(TONE_ROW, col - 1), 0x10);  // the selected tone
                   EXPECT_EQ(screen_char(TONE_ROW + 1, col - 1), 0xB3);
                 }
                 EXPECT_EQ(screen_text(16, 51, 9), "OK<ENTER>");
                 EXPECT_EQ(screen_text(18, 51, 11), "Cancel<ESC>");
                 EXPECT_EQ(screen_text(20, 51, 8), "Help<F1>");
                 EXPECT_EQ(screen_text(24, 0, 52), " F1 Help  Tab Next Field  Shift-Tab Previous Field  ");
                 EXPECT_EQ(screen_attr(24, 1), color_data.menu_bold_color);
                 EXPECT_EQ(screen_attr(24, 5), color_data.menu_text_color);
                 EXPECT_TRUE(screen_attr_is(24, 52, 28, color_data.menu_text_color));
               },
               {KEY_ENTER}}});
  screen_cells before = screen_save();
  edit_channel(5);
  EXPECT_EQ(channel_list[4], filled_line(5, "145.0000", "145.0000", " NONE", " NONE"));
  EXPECT_EQ(std::strlen(channel_list[4]), 45u);
  EXPECT_EQ(is_saved, 0);
  EXPECT_TRUE(screen_is(before)) << "the screen and row 24 are put back\n" << screen_dump();
}

// On a blank channel the send frequency follows the receive frequency.
TEST_F(ChannelPanelScreen, TabNormalisesTheReceiveTextAndMovesToTheSendField) {
  type(strokes({"146.52", KEY_TAB}));
  key_rounds({{[] {
                 EXPECT_EQ(screen_text(REV_ROW, FIELD_COL, 8), "146.5200");
                 EXPECT_EQ(screen_text(SEND_ROW, FIELD_COL, 8), "146.5200");
                 EXPECT_EQ(my_wherey(), SEND_ROW);
               },
               {KEY_ENTER}}});
  edit_channel(5);
  EXPECT_EQ(channel_list[4], filled_line(5, "146.5200", "146.5200", " NONE", " NONE"));
}

TEST_F(ChannelPanelScreen, OnAFilledChannelTheSendFrequencyStaysAsItWas) {
  fill(5, filled_line(5, "145.0000", "145.6000", " NONE", " NONE"));
  type(strokes({"146.52", KEY_ENTER}));
  edit_channel(5);
  EXPECT_EQ(channel_list[4], filled_line(5, "146.5200", "145.6000", " NONE", " NONE"));
}

TEST_F(ChannelPanelScreen, OkWithNothingChangedLeavesTheTableSaved) {
  fill(5, filled_line(5, "145.0000", "145.6000", " 67.0", " NONE"));
  is_saved = 1;
  const std::string line = channel_list[4];
  for (const std::vector<unsigned> &keys : {strokes({KEY_ENTER}), strokes({"145", KEY_TAB, KEY_ENTER})}) {
    type(keys);
    edit_channel(5);
    EXPECT_EQ(channel_list[4], line);
    EXPECT_EQ(is_saved, 1);
  }
  type(strokes({"145.5", KEY_ENTER}));
  edit_channel(5);
  EXPECT_EQ(is_saved, 0);
}

TEST_F(ChannelPanelScreen, ConfirmedTextsAreNormalised) {
  const struct {
    const char *what;
    std::vector<unsigned> keys;
    const char *rev, *send;
    int rev_select, send_select;
  } cases[] = {
      {"receive left unchecked with Alt-S", strokes({"146.52", KEY_ALT_S, KEY_ENTER}), "146.5200", "146.5200", 1, 1},
      {"a send frequency typed stops following", strokes({"146.52", KEY_TAB, "146.0", KEY_SHIFT_TAB, "147", KEY_ENTER}),
       "147.0000", "146.0000", 1, 1},
      {"send left unchecked with Alt-F", strokes({KEY_ALT_S, "145.6", KEY_ALT_F, KEY_ENTER}), "145.0000", "145.6000", 1,
       1},
      {"send confirmed from a button",
       strokes({KEY_ALT_S, "145.6", KEY_ALT_F, KEY_SHIFT_TAB, KEY_UP, KEY_UP, KEY_ENTER}), "145.0000", "145.6000", 1,
       1},
      {"whole megahertz", strokes({"50", KEY_TAB, "50.", KEY_ENTER}), "050.0000", "050.0000", 1, 1},
      {"12.5 kHz grid", strokes({"440.0125", KEY_TAB, "440.0375", KEY_ENTER}), "440.0125", "440.0375", 2, 4},
      {"5 kHz grid", strokes({"145.005", KEY_TAB, "145.105", KEY_ENTER}), "145.0050", "145.1050", 3, 3},
      {"lowest frequency", strokes({"25", KEY_TAB, "25.", KEY_ENTER}), "025.0000", "025.0000", 1, 1},
      {"highest frequency", strokes({"519.995", KEY_TAB, "519.995", KEY_ENTER}), "519.9950", "519.9950", 3, 3},
  };
  for (const auto &c : cases) {
    panel_fields f;
    type(c.keys);
    EXPECT_EQ(f.run(), 1) << c.what;
    EXPECT_STREQ(f.rev_frq, c.rev) << c.what;
    EXPECT_STREQ(f.send_frq, c.send) << c.what;
    EXPECT_EQ(f.rev_frq_select, c.rev_select) << c.what;
    EXPECT_EQ(f.send_frq_select, c.send_select) << c.what;
  }
}

// Each message, then the field the user is back in, with the text typed.
TEST_F(ChannelPanelScreen, EveryErrorKeepsTheFocusInItsField) {
  const char EXPECTING[] = "Expecting <digit><digit><digit>.<digit><digit><digit><digit>";
  const char RANGE[] = "Frequency Range: 25.0000-519.9950 in 5/12.5KHz Steps";
  const char OFFSET[] = "Offset Range: -15.9950 to +15.9950";
  const char COMBINATION[] = "Offset Combination Invalid";
  const struct {
    std::vector<unsigned> keys;
    const char *message;
    int focus_row;
    const char *rev_shown, *send_shown;  // what the fields hold afterwards
  } cases[] = {
      {strokes({"145.0.0", KEY_TAB}), EXPECTING, REV_ROW, "145.0.0", "145.0000"},
      {strokes({"abc", KEY_ENTER}), EXPECTING, REV_ROW, "abc", "145.0000"},
      {strokes({"1450", KEY_TAB}), EXPECTING, REV_ROW, "1450", "145.0000"},
      {strokes({"600", KEY_TAB}), RANGE, REV_ROW, "600", "145.0000"},
      {strokes({"24.995", KEY_ALT_O}), RANGE, REV_ROW, "24.995", "145.0000"},
      {strokes({"145.001", KEY_SHIFT_TAB}), RANGE, REV_ROW, "145.001", "145.0000"},
      {strokes({KEY_ALT_S, "1x", KEY_TAB}), EXPECTING, SEND_ROW, "145.0000", "1x"},
      {strokes({KEY_ALT_S, "520", KEY_SHIFT_TAB}), RANGE, SEND_ROW, "145.0000", "520"},
      {strokes({KEY_ALT_S, "161", KEY_TAB}), OFFSET, SEND_ROW, "145.0000", "161"},
      {strokes({KEY_ALT_S, "161", KEY_ENTER}), OFFSET, SEND_ROW, "145.0000", "161"},
      {strokes({KEY_ALT_S, "129", KEY_ALT_N}), OFFSET, SEND_ROW, "145.0000", "129"},
      {strokes({"145.0125", KEY_TAB, "145.005", KEY_TAB}), COMBINATION, SEND_ROW, "145.0125", "145.005"},
      // Enter anywhere but in the send field: the message, then the receive field.
      {strokes({KEY_ALT_S, "161", KEY_ALT_F, KEY_ENTER}), OFFSET, REV_ROW, "145.0000", "161"},
      {strokes({KEY_ALT_S, "161", KEY_ALT_F, KEY_SHIFT_TAB, KEY_SHIFT_TAB, KEY_SHIFT_TAB, KEY_SHIFT_TAB, KEY_ENTER}),
       OFFSET, REV_ROW, "145.0000", "161"},
      {strokes({KEY_ALT_S, "161", KEY_ALT_F, KEY_SHIFT_TAB, KEY_SHIFT_TAB, KEY_UP, KEY_SPACE}), OFFSET, REV_ROW,
       "145.0000", "161"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.message);
    fill(5, filled_line(5, "145.0000", "145.0000", " 67.0", " 67.0"));
    const std::string line = channel_list[4];
    const std::string message = c.message;
    const int row = c.focus_row;
    const std::string rev = c.rev_shown, send = c.send_shown;
    type(c.keys);
    key_rounds({{[&] { EXPECT_TRUE(shows(ERROR_MESSAGE_ROW, message)) << screen_dump(); }, {KEY_SPACE}},
                {[&] {
                   EXPECT_FALSE(shows(ERROR_MESSAGE_ROW, message)) << "the message is gone";
                   EXPECT_EQ(my_wherey(), row) << screen_dump();
                   EXPECT_EQ(screen_text(REV_ROW, FIELD_COL, static_cast<int>(rev.size())), rev);
                   EXPECT_EQ(screen_text(SEND_ROW, FIELD_COL, static_cast<int>(send.size())), send);
                 },
                 {KEY_ESC}}});
    edit_channel(5);
    EXPECT_EQ(channel_list[4], line) << "cancelled";
    EXPECT_EQ(is_saved, 1);
  }
}

TEST_F(ChannelPanelScreen, OffsetKeysSetTheSendFrequencyFromTheReceiveOne) {
  constexpr unsigned PAD_PLUS = 0x4E2B, PAD_MINUS = 0x4A2D;
  const struct {
    const char *rev;
    std::vector<unsigned> keys;  // in the send field, before Enter
    const char *send;            // stored; null: refused with message, then cancelled
    const char *message;
  } cases[] = {
      {"145.6000", strokes({"-"}), "145.0000", nullptr},
      {"145.0000", strokes({"+"}), "145.6000", nullptr},
      {"146.0125", strokes({PAD_PLUS}), "146.6125", nullptr},
      {"223.0000", strokes({"-"}), "221.4000", nullptr},
      {"442.1000", strokes({"+"}), "447.1000", nullptr},
      {"433.0000", strokes({PAD_MINUS}), "428.0000", nullptr},
      {"145.6000", strokes({"+", "="}), "145.6000", nullptr},
      {"145.6000", strokes({"146", "="}), "145.6000", nullptr},
      {"145.6000", strokes({"-", "145.1", KEY_TAB}), "145.1000", nullptr},  // the next key types anew
      {"052.8700", strokes({"-"}), "051.8700", nullptr},
      {"433.0000", strokes({"-", "-"}), "425.4000", nullptr},       // the band's second offset
      {"433.0000", strokes({"-", "-", "-"}), "428.0000", nullptr},  // and round again
      {"433.0000", strokes({"+", "-"}), "428.0000", nullptr},
      {"145.6000", strokes({"-", "-"}), "145.0000", nullptr},  // a band of one offset
      {"050.0000", strokes({"+"}), nullptr, "Repeater Offsets Only In 51-54, 144-148, 222-225 And 420-450 MHz"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.rev);
    fill(5, filled_line(5, c.rev, c.rev, " NONE", " NONE"));
    type(strokes({KEY_ALT_S}));
    type(c.keys);
    if (c.send == nullptr) {
      const std::string message = c.message;
      key_rounds({{[message] { EXPECT_TRUE(shows(ERROR_MESSAGE_ROW, message)) << screen_dump(); }, {KEY_SPACE}},
                  {nullptr, {KEY_ESC}}});
      edit_channel(5);
      continue;
    }
    type({KEY_ENTER});
    edit_channel(5);
    EXPECT_EQ(channel_list[4], filled_line(5, c.rev, c.send, " NONE", " NONE"));
  }
}

TEST_F(ChannelPanelScreen, OffsetKeysTypeNothingInTheReceiveField) {
  fill(5, filled_line(5, "145.6000", "145.6000", " NONE", " NONE"));
  type(strokes({"+", "-", "=", KEY_ENTER}));
  edit_channel(5);
  EXPECT_EQ(channel_list[4], filled_line(5, "145.6000", "145.6000", " NONE", " NONE"));
}

TEST_F(ChannelPanelScreen, AltSLeavesTheReceiveFieldUncheckedForTheSendField) {
  type(strokes({"1x5", KEY_ALT_S}));
  auto in_send_field_with = [](const char *rev) {
    const std::string shown = rev;
    return [shown] {
      EXPECT_FALSE(shows(ERROR_MESSAGE_ROW, "Expecting")) << "no check\n" << screen_dump();
      EXPECT_EQ(my_wherey(), SEND_ROW);
      EXPECT_EQ(my_wherex(), FIELD_COL);
      EXPECT_EQ(screen_text(REV_ROW, FIELD_COL, 8), shown + std::string(8 - shown.size(), '\xF9'));
    };
  };
  key_rounds({{in_send_field_with("1x5"), strokes({KEY_ALT_F, "146.52", KEY_ALT_S})},
              {in_send_field_with("146.52"), {KEY_ENTER}}});
  edit_channel(5);
  EXPECT_EQ(channel_list[4], filled_line(5, "146.5200", "146.5200", " NONE", " NONE"));
  EXPECT_EQ(is_saved, 0);
}

// Send follows only a receive text that is a frequency on the grid.
TEST_F(ChannelPanelScreen, SendFollowsTheReceiveFieldOnlyWhileItHoldsAFrequency) {
  type(strokes({"146.52", KEY_ALT_S}));
  auto send_shows = [](const char *send) {
    const std::string shown = send;
    return [shown] { EXPECT_EQ(screen_text(SEND_ROW, FIELD_COL, shown.size()), shown) << screen_dump(); };
  };
  key_rounds({{send_shows("146.52"), strokes({KEY_ALT_F, "1x5", KEY_ALT_S})},
              {send_shows("146.52"), strokes({KEY_ALT_F, "147.1", KEY_ALT_S})},
              {send_shows("147.1"), strokes({KEY_ALT_F, "600", KEY_ALT_S})},
              {send_shows("147.1"), {KEY_ESC}}});
  edit_channel(5);
  EXPECT_EQ(channel_list[4], std::string(BLANK_5));
}

TEST_F(ChannelPanelScreen, PassKeysLeaveAFieldWithoutAnyCheck) {
  // A check would show its message and wait for a key that never comes.
  const std::vector<unsigned> cases[] = {
      strokes({"zz", KEY_ESC}),
      strokes({"zz", KEY_F1, KEY_ESC}),
      strokes({"zz", KEY_ALT_S, KEY_ESC}),
      strokes({"zz", KEY_ALT_S, "yy", KEY_ALT_F, KEY_ALT_S, KEY_ESC}),
      strokes({KEY_ALT_S, "yy", KEY_F1, KEY_ESC}),
  };
  for (const auto &keys : cases) {
    panel_fields f;
    type(keys);
    EXPECT_EQ(f.run(), 0);
    EXPECT_EQ(headless_pending_keys(), 0u);
  }
}

TEST_F(ChannelPanelScreen, CancellingLeavesTheLineAsItWas) {
  const struct {
    const char *what;
    std::vector<unsigned> keys;
  } cases[] = {
      {"Esc", strokes({"150", KEY_TAB, "151", KEY_TAB, KEY_DOWN, KEY_TAB, KEY_END, KEY_ESC})},
      {"Space on Cancel",
       strokes({"150", KEY_TAB, "151", KEY_TAB, KEY_DOWN, KEY_TAB, KEY_END, KEY_TAB, KEY_TAB, KEY_SPACE})},
      {"Enter on Cancel", strokes({"150", KEY_SHIFT_TAB, KEY_SHIFT_TAB, KEY_ENTER})},
      {"Esc on a list", strokes({KEY_TAB, KEY_TAB, KEY_TAB, KEY_HOME, KEY_ESC})},
  };
  for (const auto &c : cases) {
    fill(7, filled_line(7, "146.0000", "146.6000", "123.0", " 88.5"));
    const std::string line = channel_list[6];
    screen_cells before = screen_save();
    type(c.keys);
    edit_channel(7);
    EXPECT_EQ(channel_list[6], line) << c.what;
    EXPECT_EQ(is_saved, 1) << c.what;
    EXPECT_TRUE(screen_is(before)) << c.what;
  }
}

TEST_F(ChannelPanelScreen, ArrowsCycleAmongTheButtons) {
  const struct {
    const char *what;
    std::vector<unsigned> keys;
    int result;
  } cases[] = {
      {"Up from OK reaches Help, then Cancel",
       strokes({KEY_SHIFT_TAB, KEY_SHIFT_TAB, KEY_SHIFT_TAB, KEY_UP, KEY_UP, KEY_SPACE}), 0},
      {"Down from Help reaches OK", strokes({KEY_SHIFT_TAB, KEY_DOWN, KEY_SPACE}), 1},
      {"Right from Help reaches OK", strokes({KEY_SHIFT_TAB, KEY_GREY_RIGHT, KEY_ENTER}), 1},
      {"Left from Cancel reaches OK", strokes({KEY_SHIFT_TAB, KEY_SHIFT_TAB, KEY_LEFT, KEY_SPACE}), 1},
      {"Grey Left from OK reaches Help",
       strokes({KEY_SHIFT_TAB, KEY_SHIFT_TAB, KEY_SHIFT_TAB, KEY_GREY_LEFT, KEY_GREY_UP, KEY_SPACE}), 0},
      {"Down from Cancel reaches Help", strokes({KEY_SHIFT_TAB, KEY_SHIFT_TAB, KEY_GREY_DOWN, KEY_RIGHT, KEY_SPACE}),
       1},
      {"Tab after Help comes back to the receive field", strokes({KEY_SHIFT_TAB, KEY_TAB, "150", KEY_ENTER}), 1},
      {"a letter on a button is its Alt key", strokes({KEY_SHIFT_TAB, "s", "146", KEY_ENTER}), 1},
      {"Alt-O, Alt-N and Alt-T do nothing", strokes({KEY_SHIFT_TAB, "ont", KEY_SPACE, KEY_SHIFT_TAB, KEY_SPACE}), 0},
  };
  for (const auto &c : cases) {
    panel_fields f;
    type(c.keys);
    EXPECT_EQ(f.run(), c.result) << c.what;
  }
}

TEST_F(ChannelPanelScreen, HelpKeepsTheDialog) {
  // F1 in a field and Space on Help open help; the dialog goes on where it was.
  panel_fields f;
  type(strokes({KEY_F1, KEY_SHIFT_TAB, KEY_SPACE, KEY_DOWN, KEY_SPACE}));
  EXPECT_EQ(f.run(), 1);
  EXPECT_EQ(help_links, (std::vector<std::string>{"CHANNEL_EDIT", "CHANNEL_EDIT"}));
}

TEST_F(ChannelPanelScreen, ToneListsOpenWithTheToneOnTheLastRowShown) {
  const struct {
    int select;
    int first_shown;
  } cases[] = {{1, 1}, {4, 1}, {5, 2}, {20, 17}, {51, 48}};
  for (const auto &c : cases) {
    panel_fields f;
    f.dec_select = c.select;
    f.enc_select = c.select;
    const int select = c.select, first = c.first_shown;
    key_rounds({{[=] {
                   for (int col : {DEC_COL, ENC_COL}) {
                     EXPECT_EQ(screen_text(TONE_ROW, col, 5), dec_list[first - 1]) << select;
                     int row = TONE_ROW + select - first;
                     EXPECT_EQ(screen_text(row, col, 5), dec_list[select - 1]) << select;
                     EXPECT_EQ(screen_char(row, col - 1), 0x10) << select;
                   }
                 },
                 {KEY_ESC}}});
    EXPECT_EQ(f.run(), 0);
    EXPECT_EQ(f.dec_select, c.select);
  }
}

TEST_F(ChannelPanelScreen, TonesChosenInTheListsAreStored) {
  type(strokes({KEY_TAB, KEY_TAB, KEY_DOWN, KEY_DOWN, KEY_TAB, KEY_END, KEY_ENTER}));
  edit_channel(5);
  EXPECT_EQ(channel_list[4], filled_line(5, "145.0000", "145.0000", " 69.3", "254.1"));

  // The 20th tone opens scrolled so that it is the bottom row.
  key_rounds({{[] {
                 EXPECT_EQ(screen_text(TONE_ROW, DEC_COL, 5), "110.9");
                 EXPECT_EQ(screen_text(TONE_ROW + 3, DEC_COL, 5), "123.0");
               },
               {KEY_TAB, KEY_TAB, KEY_UP, KEY_ENTER}}});
  fill(9, filled_line(9, "146.0000", "146.6000", "123.0", " NONE"));
  edit_channel(9);
  EXPECT_EQ(channel_list[8], filled_line(9, "146.0000", "146.6000", "118.8", " NONE"));
}

TEST_F(ChannelPanelScreen, EditingAFilledChannelStartsFromItsLine) {
  fill(200, filled_line(200, "439.0125", "431.4125", "250.3", " 67.0"));
  key_rounds({{[] {
                 EXPECT_TRUE(shows(14, "Channel Number: 200"));
                 EXPECT_EQ(screen_text(REV_ROW, FIELD_COL, 8), "439.0125");
                 EXPECT_EQ(screen_text(SEND_ROW, FIELD_COL, 8), "431.4125");
                 EXPECT_EQ(screen_text(TONE_ROW + 3, DEC_COL, 5), "250.3");
                 EXPECT_EQ(screen_text(TONE_ROW + 1, ENC_COL, 5), " 67.0");
               },
               strokes({KEY_ALT_S, "431.45", KEY_ENTER})}});
  edit_channel(200);
  EXPECT_EQ(channel_list[199], filled_line(200, "439.0125", "431.4500", "250.3", " 67.0"));
  EXPECT_EQ(is_saved, 0);
}

TEST_F(ChannelPanelScreen, NumbersOffTheTableAreIgnored) {
  for (int number : {0, -1, 201}) {
    edit_channel(number);
    blank_channel(number);
  }
  EXPECT_EQ(is_saved, 1);
  EXPECT_EQ(is_blank_channel_list(), 1);
}

TEST_F(ChannelPanelScreen, DelOnABlankChannelAsksNothing) {
  screen_cells before = screen_save();
  blank_channel(5);  // a question would wait for a key that never comes
  EXPECT_STREQ(channel_list[4], BLANK_5);
  EXPECT_EQ(is_saved, 1);
  EXPECT_TRUE(screen_is(before));
}

TEST_F(ChannelPanelScreen, DelOnAFilledChannelAsksFirst) {
  const struct {
    unsigned answer;
    bool blanked;
  } cases[] = {{key_of_ascii('y'), true}, {key_of_ascii('n'), false}, {KEY_ESC, false}, {KEY_SPACE, true}};
  for (const auto &c : cases) {
    const std::string filled = filled_line(5, "146.5200", "146.5200", " NONE", " NONE");
    fill(5, filled);
    key_rounds({{[] {
                   EXPECT_TRUE(shows(9, "Blank Channel?")) << screen_dump();
                   EXPECT_TRUE(shows(8, "CONFIRMATION"));
                 },
                 {c.answer}}});
    blank_channel(5);
    EXPECT_EQ(channel_list[4], c.blanked ? std::string(BLANK_5) : filled) << c.answer;
    EXPECT_EQ(is_saved, c.blanked ? 0 : 1) << c.answer;
  }
}

TEST_F(ChannelPanelScreen, NewLineThatCannotBeAllocatedStopsTheProgram) {
  EXPECT_EXIT(
      {
        key_rounds({{[] {
                       expect_the_assertion_handler();
                       tuix_fail_allocation(1);
                     },
                     {KEY_ENTER}}});
        edit_channel(5);
      },
      ::testing::ExitedWithCode(3), "ARDEVON SAA/CUA Library Assertion Failed.*\n.*" + check_pattern("channel", 102));
}

TEST_F(ChannelPanelScreen, BlankLineThatCannotBeAllocatedStopsTheProgram) {
  fill(5, filled_line(5, "146.5200", "146.5200", " NONE", " NONE"));
  EXPECT_EXIT(
      {
        key_rounds({{[] {
                       expect_the_assertion_handler();
                       tuix_fail_allocation(1);
                     },
                     {key_of_ascii('y')}}});
        blank_channel(5);
      },
      ::testing::ExitedWithCode(3), "ARDEVON SAA/CUA Library Assertion Failed.*\n.*" + check_pattern("channel", 103));
}

}  // namespace
