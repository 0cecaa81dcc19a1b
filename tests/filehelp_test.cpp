// The file selection panel and its path toolkit on a real directory tree
// the test makes: paths, patterns, the two lists with their lines, and the
// panel driven by keys on the headless screen.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/file.h"
#include "stdpanel/stdpanel.h"
#include "support/alloc_check.h"
#include "support/key_rounds.h"
#include "support/messages.h"
#include "support/screen.h"
#include "support/support.h"
#include "tuix/tuix.h"

namespace {

void make_file(const std::string &path, const std::string &text = "x") {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0) << path;
  ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  close(fd);
}

void make_dir(const std::string &path) { ASSERT_EQ(mkdir(path.c_str(), 0755), 0) << path; }

// Changed at the local time given.
void set_changed(const std::string &path, int year, int month, int day, int hour, int minute) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_isdst = -1;
  timespec times[2] = {{std::mktime(&tm), 0}, {std::mktime(&tm), 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

std::vector<std::string> names_of(const file_entries &e) {
  return std::vector<std::string>(e.names, e.names + e.count);
}
std::vector<std::string> lines_of(const file_entries &e) {
  return std::vector<std::string>(e.lines, e.lines + e.count);
}

// A tree with files of every kind the lists tell apart.
struct tree {
  std::string root = make_temp_dir();  // no trailing '/'
  std::string dir = root + "/";
  tree() {
    make_file(dir + "alpha.eep");
    make_file(dir + "beta.EEP");
    make_file(dir + "notes.txt");
    make_file(dir + "README");
    make_file(dir + "name with spaces.eep");
    make_dir(dir + "sub");
    make_file(dir + "sub/inner.eep");
    make_dir(dir + "sub dir");
    make_file(dir + "sub dir/in space.eep");
    make_dir(dir + "v1.2");
    make_file(dir + "v1.2/versioned.eep");
  }
};

struct FilehelpModify : ::testing::Test {
  void SetUp() override {
    messages.clear();
    set_error_panel_hook(keep_message);
  }
  void TearDown() override { set_error_panel_hook(nullptr); }
};

}  // namespace

// ---- The toolkit ---------------------------------------------------------------

TEST(FilehelpPath, NormalizeDropsDotsAndRefusesToClimbAboveTheRoot) {
  struct {
    const char *in;
    int ok;
    const char *out;
  } cases[] = {
      {"/radio/../tools/./", 1, "/tools/"},
      {"/", 1, "/"},
      {"//radio//channels", 1, "/radio/channels/"},
      {"/a/b/../../", 1, "/"},
      {"/../", 0, "/../"},
      {"/a/../../b/", 0, "/a/../../b/"},
  };
  for (const auto &c : cases) {
    char path[64];
    std::strcpy(path, c.in);
    EXPECT_EQ(normalize_path(path, sizeof path), c.ok) << c.in;
    EXPECT_STREQ(path, c.out) << c.in;
  }
  char tight[5] = "/abc";  // "/abc/" needs six bytes
  EXPECT_EQ(normalize_path(tight, sizeof tight), 0);
  EXPECT_STREQ(tight, "/abc");
}

TEST(FilehelpPattern, MatchesTheDosWayWithoutRegardToCase) {
  struct {
    const char *pattern, *name;
    int matches;
  } cases[] = {
      {"*.*", "README", 1},
      {"*.*", "a.b.c", 1},
      {"*.*", ".profile", 1},
      {"*.EEP", "x.eep", 1},
      {"*.eep", "X.EEP", 1},
      {"*.EEP", "x.eep.bak", 0},
      {"*.EEP", "eep", 0},
      {"FOO*.*", "foobar", 1},
      {"FOO*.*", "Foo.txt", 1},
      {"FOO*.*", "fo.txt", 0},
      {"F?O.*", "fxo.c", 1},
      {"F?O.*", "fo.c", 0},
      {"README", "readme", 1},
      {"README", "README.txt", 0},
      {"*", "plain", 1},
      {"*", "with.dot", 0},
      {"a*b*c.*", "aXXbYYc.d", 1},
      {"a*b*c.*", "aXXbYY.d", 0},
      {"name with spaces*.*", "Name With Spaces.eep", 1},
  };
  for (const auto &c : cases) EXPECT_EQ(match_pattern(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
}

TEST_F(FilehelpModify, TypedTextBecomesDirectoryAndPattern) {
  tree t;
  std::string parent = t.root.substr(0, t.root.rfind('/') + 1);
  std::string leaf = t.root.substr(t.root.rfind('/') + 1);
  struct {
    std::string text, dir, spec;
  } cases[] = {
      {"*.EEP", t.dir, "*.EEP"},
      {"sub", t.dir + "sub/", "*.*"},  // a subdirectory is entered
      {"sub dir", t.dir + "sub dir/", "*.*"},
      {"v1.2", t.dir + "v1.2/", "*.*"},  // even with a dot in its name
      {"foo", t.dir, "foo*.*"},          // anything else becomes a pattern
      {"channels_long_name", t.dir, "channels_long_name*.*"},
      {"F?O", t.dir, "F?O.*"},
      {".hlp", t.dir, "*.hlp"},
      {"notes.txt", t.dir, "notes.txt"},
      {"", t.dir, "*.*"},
      {"..", parent, "*.*"},
      {"sub/..", t.dir, "*.*"},
      {"sub/inner.eep", t.dir + "sub/", "inner.eep"},
      {"../" + leaf + "/sub/", t.dir + "sub/", "*.*"},
      {t.dir + "sub dir/*.eep", t.dir + "sub dir/", "*.eep"},
      {"/", "/", "*.*"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    char dir[FILE_PATH_SIZE], spec[FILE_SPEC_SIZE] = "*.*";
    std::strcpy(dir, t.dir.c_str());
    EXPECT_EQ(modify_path(dir, spec, c.text.c_str()), 1);
    EXPECT_EQ(dir, c.dir);
    EXPECT_EQ(spec, c.spec);
  }
  EXPECT_TRUE(messages.empty());
}

TEST_F(FilehelpModify, RefusedTextLeavesDirectoryAndPatternAsTheyWere) {
  tree t;
  std::string climb;
  for (int i = 0; i < 40; ++i) climb += "../";
  struct {
    std::string text;
    const char *message;
  } cases[] = {
      {climb, "Invalid Path Specification"},
      {"../../../../../../../../../../../../../../../../../../../../x.eep", "Invalid Path Specification"},
      {"missing/", "Invalid Directory Specified"},
      {"missing/*.eep", "Invalid Directory Specified"},
      {"notes.txt/", "Invalid Directory Specified"},
      {std::string(300, 'n'), "Path Too Long"},  // the pattern would not fit
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    messages.clear();
    char dir[FILE_PATH_SIZE], spec[FILE_SPEC_SIZE] = "*.EEP";
    std::strcpy(dir, t.dir.c_str());
    EXPECT_EQ(modify_path(dir, spec, c.text.c_str()), 0);
    EXPECT_EQ(dir, t.dir);
    EXPECT_STREQ(spec, "*.EEP");
    EXPECT_EQ(messages, std::vector<std::string>{c.message});
  }
}

TEST(FilehelpLists, FilesInNameOrderWithTheirLines) {
  tree t;
  file_entries files{};
  ASSERT_EQ(load_file_list((t.dir + "*.*").c_str(), &files), 1);
  EXPECT_EQ(names_of(files),
            (std::vector<std::string>{"alpha.eep", "beta.EEP", "name with spaces.eep", "notes.txt", "README"}));
  free_file_entries(&files);

  ASSERT_EQ(load_file_list((t.dir + "*.EEP").c_str(), &files), 1);
  EXPECT_EQ(names_of(files), (std::vector<std::string>{"alpha.eep", "beta.EEP", "name with spaces.eep"}));
  // The name shows what fits of it; the rest of the line keeps its columns.
  EXPECT_EQ(std::string(files.lines[2]).substr(0, 23), "name with sp         1 ");
  free_file_entries(&files);

  EXPECT_EQ(load_file_list((t.dir + "missing/*.*").c_str(), &files), 0);
  EXPECT_EQ(files.count, 0);
  ASSERT_EQ(load_file_list((t.dir + "*.none").c_str(), &files), 1);
  EXPECT_EQ(files.count, 0);
  free_file_entries(&files);
}

TEST(FilehelpLists, DateTimeAndAttributesInTheLine) {
  std::string dir = make_temp_dir() + "/";
  make_file(dir + "a_noon.eep", std::string(1234, 'x'));
  set_changed(dir + "a_noon.eep", 1993, 3, 15, 12, 30);
  make_file(dir + "b_one.eep");
  set_changed(dir + "b_one.eep", 1993, 3, 15, 13, 5);
  make_file(dir + "c_night.eep");
  set_changed(dir + "c_night.eep", 2001, 12, 1, 0, 10);
  make_file(dir + "d_locked.eep");
  ASSERT_EQ(chmod((dir + "d_locked.eep").c_str(), 0444), 0);
  set_changed(dir + "d_locked.eep", 2024, 7, 4, 23, 59);
  make_file(dir + ".e_hidden");
  set_changed(dir + ".e_hidden", 2000, 1, 1, 9, 0);
  ASSERT_EQ(symlink("nowhere", (dir + "f_dangling").c_str()), 0);
  ASSERT_EQ(mkfifo((dir + "g_pipe").c_str(), 0644), 0);

  file_entries files{};
  ASSERT_EQ(load_file_list((dir + "*.*").c_str(), &files), 1);
  ASSERT_EQ(files.count, 7);
  std::vector<std::string> lines = lines_of(files);
  EXPECT_EQ(lines[0], ".e_hidden            1  01-01-100 09:00a HA");
  EXPECT_EQ(lines[1], "a_noon.eep        1234  03-15-93 12:30a A");
  EXPECT_EQ(lines[2], "b_one.eep            1  03-15-93 01:05p A");
  EXPECT_EQ(lines[3], "c_night.eep          1  12-01-101 00:10a A");
  EXPECT_EQ(lines[4], "d_locked.eep         1  07-04-124 11:59p RA");
  EXPECT_EQ(lines[5].substr(0, 12), "f_dangling  ");
  EXPECT_EQ(lines[5].back(), 'S');
  EXPECT_EQ(lines[6].substr(lines[6].size() - 2), " S");
  free_file_entries(&files);
}

// R follows the write bit that applies to this user, so that root (who
// may write anything) still sees a read-only file as read-only.
TEST(FilehelpLists, ReadOnlyFollowsTheBitsThatApplyToTheUser) {
  std::string dir = make_temp_dir() + "/";
  struct {
    const char *name;
    mode_t mode;
    bool other_owner;
    bool read_only;
  } cases[] = {
      {"a_mine_rw", 0644, false, false},
      {"b_mine_ro", 0444, false, true},
      {"c_others_ro", 0664, true, true},
      {"d_others_rw", 0646, true, false},
  };
  bool can_give_away = geteuid() == 0;
  for (const auto &c : cases) {
    make_file(dir + c.name);
    ASSERT_EQ(chmod((dir + c.name).c_str(), c.mode), 0);
    if (c.other_owner && can_give_away) {
      ASSERT_EQ(chown((dir + c.name).c_str(), 65534, 65534), 0);
    }
  }
  file_entries files{};
  ASSERT_EQ(load_file_list((dir + "*").c_str(), &files), 1);
  ASSERT_EQ(files.count, 4);
  for (int i = 0; i < 4; ++i) {
    if (cases[i].other_owner && !can_give_away) continue;  // only root may give a file away
    std::string line = files.lines[i];
    EXPECT_EQ(line.substr(line.rfind(' ') + 1), cases[i].read_only ? "RA" : "A") << line;
  }
  free_file_entries(&files);
}

TEST(FilehelpLists, NamesShowInCodePage437AndStayRealForOpening) {
  std::string dir = make_temp_dir() + "/";
  make_file(dir + "caf\xC3\xA9.eep");               // é has a PC glyph
  make_file(dir + "\xE6\x97\xA5\xE6\x9C\xAC.eep");  // two CJK characters have none
  make_file(dir + "a|b.eep");                       // no colour switch in a title
  file_entries files{};
  ASSERT_EQ(load_file_list((dir + "*.eep").c_str(), &files), 1);
  ASSERT_EQ(files.count, 3);
  EXPECT_STREQ(files.names[0], "a|b.eep");
  EXPECT_EQ(std::string(files.lines[0]).substr(0, 7),
            "a\xB3"
            "b.eep");
  EXPECT_STREQ(files.names[1], "caf\xC3\xA9.eep");
  EXPECT_EQ(std::string(files.lines[1]).substr(0, 12), "caf\x82.eep    ");
  EXPECT_EQ(std::string(files.lines[2]).substr(0, 12), "??.eep      ");
  free_file_entries(&files);
}

TEST(FilehelpLists, DirectoriesAfterTheParentInNameOrder) {
  tree t;
  make_dir(t.dir + "Attic");
  make_dir(t.dir + ".config");
  ASSERT_EQ(symlink("sub", (t.dir + "link to sub").c_str()), 0);
  file_entries dirs{};
  ASSERT_EQ(load_dir_list(t.dir.c_str(), &dirs), 1);
  EXPECT_EQ(names_of(dirs),
            (std::vector<std::string>{"../", ".config/", "Attic/", "link to sub/", "sub/", "sub dir/", "v1.2/"}));
  EXPECT_EQ(lines_of(dirs), names_of(dirs));
  free_file_entries(&dirs);

  ASSERT_EQ(load_dir_list("/", &dirs), 1);
  ASSERT_GT(dirs.count, 0);
  EXPECT_STRNE(dirs.names[0], "../") << "the root has no parent";
  free_file_entries(&dirs);

  EXPECT_EQ(load_dir_list((t.dir + "missing/").c_str(), &dirs), 0);
  EXPECT_EQ(dirs.count, 0);
  free_file_entries(&dirs);
}

TEST(FilehelpLists, FreeSpaceOrNothing) {
  tree t;
  EXPECT_GT(disk_free(t.dir.c_str()), 0);
  EXPECT_EQ(disk_free((t.dir + "missing/").c_str()), 0);
}

// ---- The panel -------------------------------------------------------------------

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
  tree t;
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

// ---- Allocation failures -----------------------------------------------------------

TEST(FilehelpAllocation, FailuresNameTheirCheck) {
  tree t;
  struct {
    bool dirs;
    int nth;
    int check;
  } cases[] = {{false, 1, 70}, {false, 3, 75}, {true, 1, 138}, {true, 3, 147}};
  for (const auto &c : cases) {
    EXPECT_EXIT(
        {
          open_test_screen();
          expect_the_assertion_handler();
          file_entries e{};
          tuix_fail_allocation(c.nth);
          if (c.dirs)
            load_dir_list(t.dir.c_str(), &e);
          else
            load_file_list((t.dir + "*.*").c_str(), &e);
        },
        ::testing::ExitedWithCode(3), check_pattern("filehelp", c.check));
  }
}
