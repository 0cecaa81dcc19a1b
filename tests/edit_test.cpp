// The Edit commands in the main window on the headless console: keys as
// typed, the table before and after, the questions and the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "radio/channel.h"
#include "radio/chirp.h"
#include "radio/table_ops.h"
#include "radioprog/document.h"
#include "radioprog/edit.h"
#include "radioprog/file.h"
#include "radioprog/main.h"
#include "radioprog/menu.h"
#include "radioprog/undo.h"
#include "stdpanel/stdpanel.h"
#include "support/messages.h"
#include "support/screen.h"
#include "support/support.h"
#include "support/waiting.h"
#include "tuix/tuix.h"

namespace {

using fixture = std::map<int, const char *>;  // programmed channels: number -> receive frequency

std::string filled(int number, const char *rev) {
  char line[CHANNEL_LINE_SIZE];
  merge_channel(line, number, rev, pair_select(rev + 6), rev, pair_select(rev + 6), 1, 1);
  return line;
}

void load(const fixture &channels) {
  new_channel_list();
  for (const auto &[number, rev] : channels) store_channel_line(number, filled(number, rev).c_str(), "TEST", 1);
}

::testing::AssertionResult table_is(const fixture &channels) {
  for (int n = 1; n <= CHANNEL_COUNT; ++n) {
    auto it = channels.find(n);
    std::string want;
    if (it != channels.end()) {
      want = filled(n, it->second);
    } else {
      char line[CHANNEL_LINE_SIZE];
      make_blank_channel(line, n);
      want = line;
    }
    if (want != channel_list[n - 1])
      return ::testing::AssertionFailure() << "channel " << n << ": \"" << channel_list[n - 1] << "\"";
  }
  return ::testing::AssertionSuccess();
}

constexpr unsigned KEY_Y_ = 0x1579, KEY_N_ = 0x316E;
const char A[] = "145.0000", B[] = "146.5200", C[] = "433.0125", D[] = "145.6000";

// Keys to select channel n from channel 1.
std::vector<unsigned> to(int n) {
  if (n == CHANNEL_COUNT) return {KEY_END};
  std::vector<unsigned> keys{KEY_HOME};
  keys.insert(keys.end(), static_cast<std::size_t>(n - 1), KEY_DOWN);
  return keys;
}

std::vector<unsigned> operator+(std::vector<unsigned> a, const std::vector<unsigned> &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<unsigned> times(int n, unsigned key) { return std::vector<unsigned>(static_cast<std::size_t>(n), key); }

// The CSV row that export writes for channel 1 on rev, without the header.
std::string csv_row_of_one(const char *rev) {
  channel_table table;
  table.set_line(1, filled(1, rev).c_str());
  return chirp_export(table).text.substr(chirp_header().size());
}

struct EditScreen : ScreenTest {
  void SetUp() override {
    ScreenTest::SetUp();
    exploding_boxes = 0;
    set_program_dir((make_temp_dir() + "/radioprog").c_str());
    set_error_panel_hook(keep_message);
    channel_start = channel_select = 1;
  }
  void TearDown() override {
    set_error_panel_hook(nullptr);
    forget_waiting_checks();
    ScreenTest::TearDown();
  }
  // The keys in the main window, then Alt-X, saying yes to leaving an
  // unsaved table.
  void run(const std::vector<unsigned> &keys) {
    headless_push_keys(keys.data(), keys.size());
    headless_push_key(KEY_ALT_X);
    headless_set_empty_hook([] { headless_push_key(KEY_Y_); });
    run_app(nullptr);
    headless_set_empty_hook(nullptr);
  }
};

struct edit_case {
  const char *what;
  fixture before;
  std::vector<unsigned> keys;
  fixture after;
  std::string message;  // the one refusal, or ""
};

void check_cases(EditScreen &t, const std::vector<edit_case> &cases) {
  for (const edit_case &c : cases) {
    SCOPED_TRACE(c.what);
    load(c.before);
    edit_reset();
    messages.clear();
    channel_start = channel_select = 1;
    t.run(c.keys);
    EXPECT_TRUE(table_is(c.after));
    EXPECT_EQ(messages, c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
  }
}

}  // namespace

TEST_F(EditScreen, CutBlanksTheMarkedChannelsAndTheRestStay) {
  check_cases(*this, {
                         {"a range at the top",
                          {{1, A}, {2, B}, {3, C}, {4, D}},
                          times(2, KEY_SHIFT_DOWN) + std::vector<unsigned>{KEY_SHIFT_DEL},
                          {{4, D}},
                          ""},
                         {"marked upwards, Ctrl-X",
                          {{1, A}, {2, B}, {3, C}},
                          to(3) + times(1, KEY_SHIFT_UP) + std::vector<unsigned>{KEY_CTRL_X},
                          {{1, A}},
                          ""},
                         {"the last channel alone",
                          {{199, A}, {200, B}},
                          to(200) + std::vector<unsigned>{KEY_SHIFT_DEL},
                          {{199, A}},
                          ""},
                         {"the whole table",
                          {{1, A}, {100, B}, {200, C}},
                          std::vector<unsigned>{KEY_HOME, KEY_SHIFT_DOWN} + times(198, KEY_SHIFT_DOWN) +
                              std::vector<unsigned>{KEY_SHIFT_DEL},
                          {},
                          ""},
                         {"a plain move drops the mark",
                          {{1, A}, {2, B}, {3, C}},
                          std::vector<unsigned>{KEY_SHIFT_DOWN, KEY_DOWN, KEY_SHIFT_DEL},
                          {{1, A}, {2, B}},
                          ""},
                     });
}

TEST_F(EditScreen, PasteAsksBeforeOverwritingAndGoesNoFurtherThanChannel200) {
  const std::vector<unsigned> copy_two = std::vector<unsigned>{KEY_SHIFT_DOWN, KEY_CTRL_INS};
  check_cases(
      *this, {
                 {"onto blank channels, no question",
                  {{1, A}, {2, B}},
                  copy_two + to(10) + std::vector<unsigned>{KEY_SHIFT_INS},
                  {{1, A}, {2, B}, {10, A}, {11, B}},
                  ""},
                 {"over programmed ones, No",
                  {{1, A}, {2, B}, {11, C}},
                  copy_two + to(10) + std::vector<unsigned>{KEY_SHIFT_INS, KEY_N_},
                  {{1, A}, {2, B}, {11, C}},
                  ""},
                 {"over programmed ones, Yes",
                  {{1, A}, {2, B}, {11, C}},
                  copy_two + to(10) + std::vector<unsigned>{KEY_SHIFT_INS, KEY_Y_},
                  {{1, A}, {2, B}, {10, A}, {11, B}},
                  ""},
                 {"up to channel 200",
                  {{1, A}, {2, B}},
                  copy_two + to(199) + std::vector<unsigned>{KEY_SHIFT_INS},
                  {{1, A}, {2, B}, {199, A}, {200, B}},
                  ""},
                 {"beyond channel 200",
                  {{1, A}, {2, B}},
                  copy_two + to(200) + std::vector<unsigned>{KEY_SHIFT_INS},
                  {{1, A}, {2, B}},
                  "Channels Would Go Past Channel 200"},
                 {"a cut moved elsewhere",
                  {{1, A}, {2, B}, {3, C}},
                  std::vector<unsigned>{KEY_SHIFT_DOWN, KEY_SHIFT_DEL} + to(5) + std::vector<unsigned>{KEY_SHIFT_INS},
                  {{3, C}, {5, A}, {6, B}},
                  ""},
                 {"an empty clipboard", {{1, A}}, std::vector<unsigned>{KEY_SHIFT_INS}, {{1, A}}, "Clipboard Is Empty"},
             });
}

TEST_F(EditScreen, TheOverwriteQuestionCountsTheProgrammedChannels) {
  load({{1, A}, {2, B}, {3, C}, {11, D}, {13, A}});
  edit_reset();
  std::vector<std::string> asked;
  when_waiting([] { queue_keys({KEY_HOME, KEY_SHIFT_DOWN, KEY_SHIFT_DOWN, KEY_CTRL_INS}); });
  when_waiting([] {
    std::vector<unsigned> keys = to(11) + std::vector<unsigned>{KEY_SHIFT_INS};
    headless_push_keys(keys.data(), keys.size());
  });
  when_waiting([&asked] {
    asked.push_back(screen_row(9));
    queue_keys({KEY_ESC, KEY_ALT_X, KEY_Y_});
  });
  run_app(nullptr);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_NE(asked[0].find("Overwrite 2 Channels?"), std::string::npos) << asked[0];
  EXPECT_TRUE(table_is({{1, A}, {2, B}, {3, C}, {11, D}, {13, A}})) << "Esc is No";
}

TEST_F(EditScreen, InsertDeleteAndMoveKeepTheOrderOfTheOthers) {
  check_cases(
      *this,
      {
          {"insert at the top", {{1, A}, {2, B}}, std::vector<unsigned>{KEY_INS}, {{2, A}, {3, B}}, ""},
          {"insert at 200", {{199, A}}, to(200) + std::vector<unsigned>{KEY_INS}, {{199, A}}, ""},
          {"insert with channel 200 programmed",
           {{1, A}, {200, B}},
           std::vector<unsigned>{KEY_INS},
           {{1, A}, {200, B}},
           "Channel 200 Is Not Blank"},
          {"delete a range",
           {{1, A}, {2, B}, {3, C}, {4, D}},
           to(2) + std::vector<unsigned>{KEY_SHIFT_DOWN, KEY_CTRL_DEL},
           {{1, A}, {2, D}},
           ""},
          {"delete the last", {{199, A}, {200, B}}, to(200) + std::vector<unsigned>{KEY_CTRL_DEL}, {{199, A}}, ""},
          {"move a range up twice",
           {{1, A}, {2, B}, {3, C}, {4, D}},
           to(3) + std::vector<unsigned>{KEY_SHIFT_DOWN, KEY_CTRL_UP, KEY_CTRL_UP},
           {{1, C}, {2, D}, {3, A}, {4, B}},
           ""},
          {"move up at the top does nothing",
           {{1, A}, {2, B}},
           std::vector<unsigned>{KEY_SHIFT_DOWN, KEY_CTRL_UP},
           {{1, A}, {2, B}},
           ""},
          {"move down to the bottom and no further",
           {{198, A}},
           to(198) + std::vector<unsigned>{KEY_CTRL_DOWN, KEY_CTRL_DOWN, KEY_CTRL_DOWN},
           {{200, A}},
           ""},
      });
}

TEST_F(EditScreen, SortAndCompactThroughTheMenu) {
  const std::vector<unsigned> sort = {KEY_ALT_E, 0x1F73};     // s
  const std::vector<unsigned> compact = {KEY_ALT_E, 0x1E61};  // a
  check_cases(*this,
              {
                  {"sort", {{3, C}, {7, B}, {150, A}}, sort, {{1, A}, {2, B}, {3, C}}, ""},
                  {"compact", {{3, C}, {7, B}, {150, A}}, compact, {{1, C}, {2, B}, {3, A}}, ""},
                  {"undo from the menu",
                   {{3, C}, {7, B}},
                   compact + std::vector<unsigned>{KEY_ALT_E, 0x1675},
                   {{3, C}, {7, B}},
                   ""},
                  {"nothing to undo", {{1, A}}, std::vector<unsigned>{KEY_ALT_BACKSPACE}, {{1, A}}, "Nothing To Undo"},
                  {"nothing to redo", {{1, A}}, std::vector<unsigned>{KEY_CTRL_Y}, {{1, A}}, "Nothing To Redo"},
              });
}

TEST_F(EditScreen, MarkedLinesStandOutUntilAPlainMove) {
  load({});
  edit_reset();
  when_waiting([] { queue_keys({KEY_SHIFT_DOWN, KEY_SHIFT_DOWN}); });
  when_waiting([] {
    // Channels 1 and 2 marked, 3 selected with the focus.
    EXPECT_EQ(screen_attr(3, 10), color_data.menu_highlight_color);
    EXPECT_EQ(screen_attr(4, 10), color_data.menu_highlight_color);
    EXPECT_EQ(screen_attr(6, 10), color_data.not_select_color);
    EXPECT_EQ(channel_anchor, 1);
    queue_keys({KEY_DOWN});
  });
  when_waiting([] {
    EXPECT_EQ(screen_attr(3, 10), color_data.not_select_color);
    EXPECT_EQ(channel_anchor, 0);
    queue_keys({KEY_ALT_X});
  });
  run_app(nullptr);
  EXPECT_EQ(channel_select, 4);
}

TEST_F(EditScreen, CopyPutsChannelFileLinesOnTheTerminalsClipboard) {
  load({{1, A}});
  edit_reset();
  run({KEY_SHIFT_DOWN, KEY_CTRL_INS});
  EXPECT_STREQ(headless_clipboard(),
               "  001   \u2502 145.0000 \u2502 145.0000 \u2502  NONE \u2502  NONE\n"
               "  002   \u2502          \u2502          \u2502       \u2502       \n");
}

TEST_F(EditScreen, APasteIntoTheListPlacesItsLines) {
  const std::string BEGIN = "\x1b[200~", END = "\x1b[201~";
  // What a terminal sends: UTF-8, the column bar as U+2502.
  auto pasted = [&](const std::string &text) {
    std::string bytes = BEGIN + text + END;
    return [bytes] { headless_push_bytes(bytes.data(), bytes.size()); };
  };
  const struct {
    const char *what;
    std::string text;
    fixture after;
    std::string message;
  } cases[] = {
      {"channel lines",
       "  050   \u2502 146.5200 \u2502 146.5200 \u2502  NONE \u2502  NONE\r\n"
       "  051   \u2502 433.0125 \u2502 433.0125 \u2502  NONE \u2502  NONE\r\n",
       {{4, D}, {5, B}, {6, C}},
       ""},
      {"a bad line",
       "  050   \u2502 146.5200 \u2502 146.5200 \u2502  NONE \u2502  NONE\n  051   \u2502 146.5200 \u2502 999.0000 "
       "\u2502  NONE \u2502  NONE",
       {{4, D}},
       "Illegal Send Frequency; Line 2"},
      {"CSV rows without the header", csv_row_of_one(A), {{4, D}, {5, A}}, ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    load({{4, D}});
    edit_reset();
    messages.clear();
    when_waiting([] { queue_keys({KEY_HOME, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN}); });
    when_waiting(pasted(c.text));
    when_waiting([] { queue_keys({KEY_ALT_X, KEY_Y_}); });
    run_app(nullptr);
    EXPECT_TRUE(table_is(c.after));
    EXPECT_EQ(messages, c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
  }
}

TEST_F(EditScreen, InsertFilePlacesAFilesChannelsFromTheSelectedOne) {
  std::string dir = make_temp_dir();
  std::string chn = dir + "/two.chn";
  load({{7, B}, {9, C}});
  std::snprintf(filename, sizeof filename, "%s", chn.c_str());
  ASSERT_EQ(save_it(), 1);
  std::string csv = dir + "/one.csv";
  load({{3, A}});
  std::snprintf(filename, sizeof filename, "%s", csv.c_str());
  ASSERT_EQ(save_it(), 1);
  std::ofstream(dir + "/bad.chn") << "nothing of a channel file\r\n";
  std::snprintf(filename, sizeof filename, "%s", "UNTITLED");

  const struct {
    const char *what;
    std::string file;
    fixture after;
    std::string message;
  } cases[] = {
      {"a channel file, gaps closed", chn, {{1, D}, {20, B}, {21, C}}, ""},
      {"a CSV file", csv, {{1, D}, {20, A}}, ""},
      {"a file that is none", dir + "/bad.chn", {{1, D}}, "File Is Not An EEP Type File"},
      {"a missing file", dir + "/none.chn", {{1, D}}, "File Not Found or Cannot Open File"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    load({{1, D}});
    edit_reset();
    messages.clear();
    std::vector<unsigned> keys = to(20) + std::vector<unsigned>{KEY_ALT_E, 0x2166};  // f
    headless_push_keys(keys.data(), keys.size());
    queue_text(c.file.c_str());
    queue_keys({KEY_ENTER, KEY_ALT_X});
    headless_set_empty_hook([] { headless_push_key(KEY_Y_); });
    run_app(nullptr);
    headless_set_empty_hook(nullptr);
    EXPECT_TRUE(table_is(c.after));
    EXPECT_EQ(messages, c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
  }
}

// The name of each channel's CSV row in the editor's table; "" for none.
std::map<int, std::string> names_in_document() {
  std::map<int, std::string> names;
  channel_table t = document_table();
  for (int n = 1; n <= CHANNEL_COUNT; ++n)
    for (const csv_field &field : t.rows[std::size_t(n - 1)].csv_fields())
      if (field.column == "Name") names[n] = field.value;
  return names;
}

// Through the keys: the rows go with their channels on the clipboard, and
// Undo brings each back with its channel.
TEST_F(EditScreen, CsvRowsGoWithTheirChannelsThroughTheClipboardAndUndo) {
  const std::string csv =
      "Location,Name,Frequency\r\n"
      "2,LOW,145.000000\r\n"
      "5,UHF,433.012500\r\n";
  const struct {
    const char *what;
    std::vector<unsigned> keys;
    std::map<int, std::string> after;
  } cases[] = {
      {"cut, paste, move down",
       to(5) + std::vector<unsigned>{KEY_SHIFT_DEL} + to(1) + std::vector<unsigned>{KEY_SHIFT_INS, KEY_CTRL_DOWN},
       {{1, "LOW"}, {2, "UHF"}}},
      {"copied over another",
       to(2) + std::vector<unsigned>{KEY_CTRL_INS, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_SHIFT_INS, KEY_Y_},
       {{2, "LOW"}, {5, "LOW"}}},
      {"each step undone",
       to(5) + std::vector<unsigned>{KEY_SHIFT_DEL} + to(1) +
           std::vector<unsigned>{KEY_SHIFT_INS, KEY_CTRL_DOWN, KEY_ALT_BACKSPACE, KEY_ALT_BACKSPACE, KEY_ALT_BACKSPACE},
       {{2, "LOW"}, {5, "UHF"}}},
      {"deleted and undone", to(2) + std::vector<unsigned>{KEY_CTRL_DEL, KEY_ALT_BACKSPACE}, {{2, "LOW"}, {5, "UHF"}}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    new_channel_list();
    take_table(chirp_import(csv, "named.csv", 0).channels, "TEST", 1);
    edit_reset();
    undo_reset();
    run(c.keys);
    EXPECT_EQ(names_in_document(), c.after);
  }
}

// CSV lines the radio cannot hold, from Insert File or a paste, are listed
// with the question Open asks; the rest is placed only on Yes, one after
// another from the selected channel.
TEST_F(EditScreen, CsvLinesTheRadioCannotHoldAreListedAndTheRestPlacedOnYes) {
  std::string dir = make_temp_dir();
  const std::string header = "Location,Frequency,Tone\r\n";
  const std::string some = header + "1,145.000000,\r\n2,146.520000,DTCS\r\n3,433.012500,\r\n";
  std::ofstream(dir + "/some.csv") << some;
  std::ofstream(dir + "/none.csv") << header << "1,146.520000,DTCS\r\n";
  const std::string BEGIN = "\x1b[200~", END = "\x1b[201~";
  // Pasted as a terminal sends it, a line feed at each line's end; rows
  // without the header in CHIRP's columns.
  std::string pasted = some;
  pasted.erase(std::remove(pasted.begin(), pasted.end(), '\r'), pasted.end());
  std::string dtcs = csv_row_of_one(B);
  dtcs.replace(dtcs.find(",0.000000,,"), 11, ",0.000000,DTCS,");
  dtcs[0] = '2';
  std::string headerless = csv_row_of_one(A) + dtcs;
  headerless.erase(std::remove(headerless.begin(), headerless.end(), '\r'), headerless.end());
  const struct {
    const char *what;
    std::string file;  // Insert File's; "" for a paste of pasted
    std::string pasted;
    const char *shown;   // the panel's question, or what it says for none
    const char *reason;  // the refused line as listed
    unsigned answer;
    fixture after;
  } cases[] = {
      {"Insert File, Yes",
       dir + "/some.csv",
       "",
       "Load The Rest?",
       "Line 3: DTCS",
       KEY_ALT_Y,
       {{1, D}, {20, A}, {21, C}}},
      {"Insert File, No", dir + "/some.csv", "", "Load The Rest?", "Line 3: DTCS", KEY_ALT_N, {{1, D}}},
      {"Insert File, nothing held",
       dir + "/none.csv",
       "",
       "No Channel Of This File Can Be Held",
       "Line 2: DTCS",
       KEY_ENTER,
       {{1, D}}},
      {"a paste, Yes", "", pasted, "Load The Rest?", "Line 3: DTCS", KEY_ALT_Y, {{1, D}, {20, A}, {21, C}}},
      {"a paste without the header, No", "", headerless, "Load The Rest?", "Line 2: DTCS", KEY_ALT_N, {{1, D}}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    load({{1, D}});
    edit_reset();
    messages.clear();
    when_waiting([] {
      std::vector<unsigned> keys = to(20);
      headless_push_keys(keys.data(), keys.size());
    });
    if (c.file.empty()) {
      std::string bytes = BEGIN + c.pasted + END;
      when_waiting([bytes] { headless_push_bytes(bytes.data(), bytes.size()); });
    } else {
      when_waiting([&c] {
        queue_keys({KEY_ALT_E, 0x2166});  // f
        queue_text(c.file.c_str());
        queue_keys({KEY_ENTER});
      });
    }
    when_waiting([&c] {
      std::string shown = screen_dump();
      EXPECT_NE(shown.find(c.shown), std::string::npos) << shown;
      EXPECT_NE(shown.find(c.reason), std::string::npos) << shown;
      queue_keys({c.answer});
    });
    when_waiting([] { queue_keys({KEY_ALT_X, KEY_Y_}); });
    run_app(nullptr);
    EXPECT_EQ(forget_waiting_checks(), 0);
    EXPECT_TRUE(table_is(c.after));
    EXPECT_TRUE(messages.empty()) << messages[0];
  }
}
