// The file selection panel on a real directory tree the test makes,
// driven by keys on the headless screen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "stdpanel/stdpanel.h"
#include "support/file_tree.h"
#include "support/key_rounds.h"
#include "support/messages.h"
#include "support/screen.h"
#include "support/support.h"
#include "tuix/tuix.h"

namespace {

// Screen places of the panel: the dialog at (2, 7).
constexpr int FIELD_Y = 3, FIELD_X = 14;
constexpr int FILES_FRAME_Y = 5, FILES_FRAME_X = 8;
constexpr int FILES_Y = 6, FILES_X = 9;  // first inner cell
constexpr int STATUS_Y = 18;
constexpr int DIRS_Y = 6, DIRS_X = 42;  // first text cell of the directory list
constexpr int INFO_Y = 19, INFO_X = 9;

std::vector<std::string> help_links;

struct FilePanel : ScreenTest {
  file_tree t;
  char path[FILE_PATH_SIZE] = {};
  char spec[FILE_SPEC_SIZE] = "*.*";
  _history_data history{};
  void SetUp() override {
    ScreenTest::SetUp();
    exploding_boxes = 0;
    help_links.clear();
    messages.clear();
    set_error_panel_hook(keep_message);
    set_help_handler([](const char *link) { help_links.emplace_back(link); });
  }
  void TearDown() override {
    set_help_handler(nullptr);
    set_error_panel_hook(nullptr);
    // The program's histories live for good; this one goes with its test.
    free_history(&history);
    ScreenTest::TearDown();
  }
  void set_path(const std::string &p) { std::strcpy(path, p.c_str()); }
  unsigned run(int item = 1) { return file_panel("OPEN FILE", item, path, spec, &history, 0, nullptr); }
};

std::string field_text(std::size_t length) { return screen_text(FIELD_Y, FIELD_X, static_cast<int>(length)); }
std::string file_cell(int cell) { return screen_text(FILES_Y + cell / 2, FILES_X + 1 + (cell % 2 == 0 ? 0 : 15), 12); }
std::string status_row() { return screen_text(STATUS_Y, FILES_FRAME_X + 1, 29); }
std::string files_title() { return screen_text(FILES_FRAME_Y, FILES_FRAME_X + 1, 29); }

}  // namespace

TEST_F(FilePanel, OpenedInTheFileFieldKeepsTheTextAndSelectsTheFileItBegins) {
  make_file(t.dir + "untitled.eep");
  set_path(t.dir + "UNTITLED");
  key_rounds({{[&] {
                 EXPECT_EQ(field_text(t.dir.size() + 8), t.dir + "UNTITLED");
                 // root/*.* is longer than 29 characters: the pattern alone.
                 EXPECT_NE(files_title().find("*.*"), std::string::npos);
                 EXPECT_EQ(file_cell(5), "untitled.eep");
                 EXPECT_EQ(screen_attr(FILES_Y + 2, FILES_X + 16), color_data.checkbox_bold_color);
                 EXPECT_EQ(screen_text(INFO_Y, INFO_X, 12), "untitled.eep");
                 EXPECT_EQ(screen_text(DIRS_Y, DIRS_X, 3), "../");
                 EXPECT_EQ(screen_text(0, 69, 9), std::string(9, ' ')) << "WORKING is gone";
               },
               {KEY_ESC}}});
  EXPECT_EQ(run(), KEY_ESC);
  EXPECT_EQ(path, t.dir + "UNTITLED");
}

TEST_F(FilePanel, TypedTextAppliedOnTabIntoTheFileList) {
  make_dir(t.dir + "empty");
  struct {
    std::string text;
    std::string want_path, want_spec;
  } cases[] = {
      {"*.EEP", t.dir + "alpha.eep", "*.EEP"},
      {"sub", t.dir + "sub/inner.eep", "*.*"},
      {"sub dir", t.dir + "sub dir/in space.eep", "*.*"},
      {"v1.2", t.dir + "v1.2/versioned.eep", "*.*"},
      {"na", t.dir + "name with spaces.eep", "na*.*"},
      {".txt", t.dir + "notes.txt", "*.txt"},
      {"nothing", t.dir, "nothing*.*"},  // no files: the directory alone
      {"empty", t.dir + "empty/", "*.*"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    set_path(t.dir);
    std::strcpy(spec, "*.*");
    key_rounds({{[&] { headless_push_text(c.text.c_str()); }, {KEY_TAB}},
                {[&] { EXPECT_EQ(field_text(c.want_path.size()), c.want_path); }, {KEY_ENTER}}});
    EXPECT_EQ(run(), KEY_ENTER);
    EXPECT_EQ(path, c.want_path);
    EXPECT_EQ(spec, c.want_spec);
    EXPECT_EQ(history.count > 0 ? std::string(history.list[0]) : "", c.want_path);
    EXPECT_EQ(key_rounds_left(), 0);
  }
  EXPECT_TRUE(messages.empty());
}

// Enter on a pattern filters the list as Tab does; no file is named "*.eep".
TEST_F(FilePanel, EnterOnAPatternFiltersTheListInsteadOfClosing) {
  for (const char *pattern : {"*.EEP", "alph?.eep"}) {
    SCOPED_TRACE(pattern);
    set_path(t.dir);
    std::strcpy(spec, "*.*");
    const std::string want = t.dir + "alpha.eep";
    key_rounds({{[&] { headless_push_text(pattern); }, {KEY_ENTER}},
                {[&] {
                   EXPECT_EQ(field_text(want.size()), want);
                   EXPECT_NE(files_title().find(pattern), std::string::npos) << files_title();
                 },
                 {KEY_ENTER}}});
    EXPECT_EQ(run(), KEY_ENTER);
    EXPECT_EQ(path, want);
    EXPECT_EQ(spec, std::string(pattern));
    EXPECT_EQ(key_rounds_left(), 0);
  }
}

TEST_F(FilePanel, ClimbingAboveTheRootIsRefusedAndTheFocusReturnsToTheField) {
  set_path(t.dir);
  std::string climb;
  for (int i = 0; i < 40; ++i) climb += "../";
  key_rounds({{[&] { headless_push_text(climb.c_str()); }, {KEY_TAB}},
              {[&] {
                 EXPECT_EQ(messages, std::vector<std::string>{"Invalid Path Specification"});
                 EXPECT_EQ(console_cursor_y(), FIELD_Y) << "back in the File field";
                 EXPECT_EQ(screen_text(DIRS_Y + 1, DIRS_X, 4), "sub/") << "the tree is still shown\n" << screen_dump();
                 headless_push_text("missing/");
               },
               {KEY_TAB}},
              {[&] {
                 EXPECT_EQ(messages.back(), "Invalid Directory Specified");
                 EXPECT_EQ(console_cursor_y(), FIELD_Y);
               },
               {KEY_ESC}}});
  EXPECT_EQ(run(), KEY_ESC);
}

TEST_F(FilePanel, StatusCountsTheFilesWithoutADriveLetter) {
  std::string one = make_temp_dir() + "/";
  make_file(one + "only.eep");
  std::string none = make_temp_dir() + "/";
  struct {
    std::string dir, tail;
    bool no_files;
  } cases[] = {{one,
                "K\xCD"
                "1 file",
                false},
               {none,
                "K\xCD"
                "0 files",
                true},
               {t.dir,
                "K\xCD"
                "5 files",
                false}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.dir);
    set_path(c.dir);
    key_rounds({{[&] {
                   std::string status = status_row();
                   std::size_t k = status.find('K');
                   ASSERT_NE(k, std::string::npos) << status;
                   EXPECT_GT(k, 0u);
                   for (std::size_t i = 0; i < k; ++i) EXPECT_TRUE(status[i] >= '0' && status[i] <= '9') << status;
                   EXPECT_EQ(status.substr(k, c.tail.size()), c.tail);
                   EXPECT_EQ(screen_text(FILES_Y, FILES_X, 17) == "No Files Found...", c.no_files);
                 },
                 {KEY_ESC}}});
    run();
  }
}

TEST_F(FilePanel, TheInformationLineShowsTheTwelveHourTime) {
  std::string dir = make_temp_dir() + "/";
  make_file(dir + "late.eep", "12345");
  set_changed(dir + "late.eep", 1993, 3, 15, 13, 5);
  set_path(dir);
  key_rounds({{[&] { EXPECT_EQ(screen_text(INFO_Y, INFO_X, 44), "late.eep             5  03-15-93 01:05p A   "); },
               {KEY_ESC}}});
  run();
}

TEST_F(FilePanel, EscLeavesPathSpecAndHistoryAlone) {
  add_history(&history, "/earlier/choice.eep");
  set_path(t.dir + "alpha.eep");
  std::strcpy(spec, "*.EEP");
  key_rounds({{[] { headless_push_text("sub"); }, {KEY_TAB}},  // the panel moves into sub
              {nullptr, {KEY_DOWN, KEY_ALT_D, KEY_ENTER}},
              {nullptr, {KEY_ESC}}});
  EXPECT_EQ(run(), KEY_ESC);
  EXPECT_EQ(path, t.dir + "alpha.eep");
  EXPECT_STREQ(spec, "*.EEP");
  ASSERT_EQ(history.count, 1);
  EXPECT_STREQ(history.list[0], "/earlier/choice.eep");
  EXPECT_EQ(key_rounds_left(), 0);
}

TEST_F(FilePanel, TheDirectoryListGoesUpAndCtrlBackspaceToo) {
  set_path(t.dir + "sub/");
  key_rounds({{[&] { EXPECT_EQ(file_cell(0), "inner.eep   "); }, {KEY_ALT_D}},
              {[&] { EXPECT_EQ(screen_text(DIRS_Y, DIRS_X, 3), "../"); }, {KEY_ENTER}},
              {[&] {
                 EXPECT_EQ(file_cell(0), "alpha.eep   ") << screen_dump();
                 EXPECT_EQ(console_cursor_y(), DIRS_Y) << "still in the directory list";
               },
               {KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_ENTER}},  // ../ sub/ sub dir/ v1.2/
              {[&] { EXPECT_EQ(file_cell(0), "versioned.ee"); }, {KEY_CTRL_BACKSPACE}},
              {[&] { EXPECT_EQ(file_cell(0), "alpha.eep   "); }, {0x2004 /* Ctrl-D */, KEY_ALT_F}},
              {[&] { EXPECT_EQ(console_cursor_y(), FIELD_Y); }, {KEY_ENTER}}});
  EXPECT_EQ(run(2), KEY_ENTER);
  EXPECT_EQ(path, t.dir + "alpha.eep");
  EXPECT_TRUE(messages.empty());
}

TEST_F(FilePanel, OpenedInTheFileListTakesItsFirstFile) {
  set_path(t.dir + "*.txt");
  std::strcpy(spec, "*.EEP");  // the pattern comes from the path
  key_rounds({{[&] { EXPECT_EQ(field_text(t.dir.size() + 9), t.dir + "notes.txt"); }, {KEY_ENTER}}});
  EXPECT_EQ(run(2), KEY_ENTER);
  EXPECT_EQ(path, t.dir + "notes.txt");
  EXPECT_STREQ(spec, "*.txt");
}

TEST_F(FilePanel, ButtonsHelpAndTheWayRound) {
  set_path(t.dir);
  // Field, Shift-Tab to Help, F1 there and Space on it; arrows between the
  // buttons; Space on Cancel.
  key_rounds({{nullptr, {KEY_SHIFT_TAB}},
              {[&] { EXPECT_EQ(console_cursor_y(), 12); }, {KEY_SPACE, KEY_F1}},
              {[&] {
                 EXPECT_EQ(help_links, (std::vector<std::string>{"FILE_PROMPT", "FILE_PROMPT"}));
                 EXPECT_EQ(console_cursor_y(), 12) << "the focus stays on Help";
               },
               {KEY_DOWN}},
              {[&] { EXPECT_EQ(console_cursor_y(), 6) << "after the last button comes OK"; }, {KEY_UP}},
              {[&] { EXPECT_EQ(console_cursor_y(), 12); }, {KEY_LEFT}},
              {nullptr, {KEY_SPACE}}});
  EXPECT_EQ(run(), KEY_ESC);
  EXPECT_EQ(key_rounds_left(), 0);
}

TEST_F(FilePanel, TheRootListsNoParent) {
  set_path("/");
  key_rounds({{[&] {
                 EXPECT_EQ(files_title().find("/*.*"), 12u) << files_title();
                 EXPECT_NE(screen_text(DIRS_Y, DIRS_X, 3), "../");
               },
               {KEY_ESC}}});
  run();
}

TEST_F(FilePanel, AnInvalidStartNeverOpensThePanel) {
  set_path(t.dir + "missing/x.eep");
  screen_state before = backdrop(10, 10, 0x0607);
  EXPECT_EQ(run(), KEY_ESC);
  EXPECT_EQ(messages, std::vector<std::string>{"Invalid Directory Specified"});
  EXPECT_TRUE(screen_state_is(before));
}

TEST_F(FilePanel, ThePanelPutsBackWhatItCovered) {
  set_path(t.dir);
  screen_state before = backdrop(10, 10, 0x0607);
  key_rounds({{nullptr, {KEY_TAB}}, {nullptr, {KEY_ENTER}}});
  EXPECT_EQ(run(), KEY_ENTER);
  EXPECT_EQ(path, t.dir + "alpha.eep");
  EXPECT_TRUE(screen_state_is(before));
}

TEST_F(FilePanel, ARelativeNameStartsInTheCurrentDirectory) {
  char was[PATH_MAX];
  ASSERT_NE(getcwd(was, sizeof was), nullptr);
  ASSERT_EQ(chdir(t.dir.c_str()), 0);
  set_path("al");
  key_rounds({{nullptr, {KEY_TAB}}, {nullptr, {KEY_ENTER}}});
  unsigned key = run();
  ASSERT_EQ(chdir(was), 0);
  EXPECT_EQ(key, KEY_ENTER);
  EXPECT_EQ(path, t.dir + "alpha.eep");
}

TEST_F(FilePanel, AnExtraButtonClosesWithItsKey) {
  set_path(t.dir);
  key_rounds({{[&] { EXPECT_EQ(screen_text(14, 59, 7), "Preview"); }, {KEY_SHIFT_TAB}},
              {[&] { EXPECT_EQ(console_cursor_y(), 14); }, {KEY_SPACE}}});
  EXPECT_EQ(file_panel("SELECT", 1, path, spec, &history, KEY_F5, " |P|review "), KEY_F5);
  EXPECT_EQ(path, t.dir);
  ASSERT_EQ(history.count, 1);
}

// The File field shows names in the list's characters and gives back the
// real name: chosen in the list, found by a pattern, or edited there.
TEST_F(FilePanel, TheFileFieldShowsNamesAsTheListDoesAndGivesBackTheRealName) {
  const std::string dir = t.dir + "u/";
  make_dir(dir);
  make_file(dir + "Ünïcφdé.chn");
  make_file(dir + "日本€.chn");
  const std::string unicode =
      "\x9An\x8B"
      "c\xED"
      "d\x82";  // Ünïcφdé in code page 437
  struct name_case {
    const char *typed;     // after dir, then Tab
    std::string listed;    // what the list and the field show of the selected file
    const char *edit;      // typed in place of the field's last three characters; null: Enter at once
    std::string kept;      // what the field shows at the end, the history's entry
    std::string accepted;  // the path given back
  } cases[] = {
      {"", unicode + ".chn", nullptr, unicode + ".chn", "Ünïcφdé.chn"},
      {"?n*", unicode + ".chn", nullptr, unicode + ".chn", "Ünïcφdé.chn"},  // '?' is a character of any length
      {"???.chn", "???.chn", nullptr, "???.chn", "日本€.chn"},              // characters the PC lacks
      {"", unicode + ".chn", "csv", unicode + ".csv", "Ünïcφdé.csv"},       // a new name, as Save As makes it
  };
  for (const name_case &c : cases) {
    SCOPED_TRACE(c.accepted);
    set_path(dir);
    std::strcpy(spec, "*.*");
    const std::string typed = dir + c.typed;
    std::vector<key_round> rounds = {
        {[&] { headless_push_text(typed.c_str()); }, {KEY_TAB}},
        {[&] {
           EXPECT_EQ(field_text(dir.size() + c.listed.size()), dir + c.listed);
           EXPECT_EQ(file_cell(0).substr(0, c.listed.size()), c.listed) << "as the list shows it";
         },
         c.edit != nullptr ? std::vector<unsigned>{KEY_ALT_F, KEY_END, KEY_BACKSPACE, KEY_BACKSPACE, KEY_BACKSPACE}
                           : std::vector<unsigned>{KEY_ENTER}}};
    if (c.edit != nullptr) rounds.push_back({[&] { headless_push_text(c.edit); }, {KEY_ENTER}});
    key_rounds(rounds);
    EXPECT_EQ(run(), KEY_ENTER);
    EXPECT_EQ(path, dir + c.accepted);
    ASSERT_GT(history.count, 0);
    EXPECT_EQ(history.list[0], dir + c.kept) << "the history shows what the field showed";
    EXPECT_EQ(key_rounds_left(), 0);
  }
  EXPECT_TRUE(messages.empty());
}
