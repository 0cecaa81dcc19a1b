// The path toolkit behind the file selection panel on a real directory
// tree the test makes: paths, patterns, and the two lists with their lines.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/file.h"
#include "stdpanel/stdpanel.h"
#include "support/alloc_check.h"
#include "support/file_tree.h"
#include "support/messages.h"
#include "support/screen.h"
#include "support/support.h"
#include "tuix/tuix.h"

namespace {

std::vector<std::string> names_of(const file_entries &e) {
  return std::vector<std::string>(e.names, e.names + e.count);
}
std::vector<std::string> lines_of(const file_entries &e) {
  return std::vector<std::string>(e.lines, e.lines + e.count);
}

struct PathModify : ::testing::Test {
  void SetUp() override {
    messages.clear();
    set_error_panel_hook(keep_message);
  }
  void TearDown() override { set_error_panel_hook(nullptr); }
};

}  // namespace

TEST(PathNormalize, NormalizeDropsDotsAndRefusesToClimbAboveTheRoot) {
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

TEST(PathPattern, MatchesTheDosWayWithoutRegardToCase) {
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
      {"??.chn", "日本.chn", 1},  // '?' is one character, however many bytes
      {"?.chn", "日本.chn", 0},
      {"?bung.*", "Übung.chn", 1},
  };
  for (const auto &c : cases) EXPECT_EQ(match_pattern(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
}

TEST_F(PathModify, TypedTextBecomesDirectoryAndPattern) {
  file_tree t;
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

TEST_F(PathModify, RefusedTextLeavesDirectoryAndPatternAsTheyWere) {
  file_tree t;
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

TEST(PathLists, FilesInNameOrderWithTheirLines) {
  file_tree t;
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

TEST(PathLists, DateTimeAndAttributesInTheLine) {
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
  EXPECT_EQ(lines[0], ".e_hidden            1  01-01-00 09:00a HA");
  EXPECT_EQ(lines[1], "a_noon.eep        1234  03-15-93 12:30a A");
  EXPECT_EQ(lines[2], "b_one.eep            1  03-15-93 01:05p A");
  EXPECT_EQ(lines[3], "c_night.eep          1  12-01-01 00:10a A");
  EXPECT_EQ(lines[4], "d_locked.eep         1  07-04-24 11:59p RA");
  EXPECT_EQ(lines[5].substr(0, 12), "f_dangling  ");
  EXPECT_EQ(lines[5].back(), 'S');
  EXPECT_EQ(lines[6].substr(lines[6].size() - 2), " S");
  free_file_entries(&files);
}

// R follows the write bit that applies to this user, so that root (who
// may write anything) still sees a read-only file as read-only.
TEST(PathLists, ReadOnlyFollowsTheBitsThatApplyToTheUser) {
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

TEST(PathLists, NamesShowInCodePage437AndStayRealForOpening) {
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

TEST(PathLists, DirectoriesAfterTheParentInNameOrder) {
  file_tree t;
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

TEST(PathLists, FreeSpaceOrNothing) {
  file_tree t;
  EXPECT_GT(disk_free(t.dir.c_str()), 0);
  EXPECT_EQ(disk_free((t.dir + "missing/").c_str()), 0);
}

// ---- Allocation failures -----------------------------------------------------------

TEST(PathAllocation, FailuresNameTheirCheck) {
  file_tree t;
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
