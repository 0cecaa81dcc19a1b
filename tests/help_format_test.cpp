// Help files as the viewer reads them: lines, chapters and their search,
// links and their completion, the globals file and the link chain.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "help/help.h"
#include "platform/program_dir.h"
#include "support/alloc_check.h"
#include "support/screen.h"
#include "support/support.h"
#include "tuix/tuix.h"

namespace {

// Written as DOS wrote it: every "\n" becomes CR LF.
std::string write_help(const std::string &dir, const std::string &name, const std::string &text, bool dos = true) {
  std::string bytes;
  for (char c : text) bytes += dos && c == '\n' ? std::string("\r\n") : std::string(1, c);
  std::string path = dir + "/" + name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

struct chapter_info {
  int found = 0;
  std::string title;
  long offset = 0;
  int lines = -1;
  int hit_line = -2;
};

chapter_info find_chapter(const std::string &file, const char *chapter, const char *search = "") {
  chapter_info info;
  char title[HELP_TITLE_SIZE] = "(none)";
  info.found = get_help_info(file.c_str(), chapter, search, title, &info.offset, &info.lines, &info.hit_line);
  info.title = title;
  return info;
}

// The text line at a file offset, as put_help would start reading it.
std::string line_at(const std::string &file, long offset) {
  help_stream s;
  std::string line;
  EXPECT_TRUE(help_open(s, file.c_str()));
  EXPECT_TRUE(help_seek(s, offset));
  help_read_line(s, line);
  help_close(s);
  return line;
}

struct HelpFormat : ::testing::Test {
  std::string dir = make_temp_dir();
  void TearDown() override { help_reset(); }
};

// ---- reading ---------------------------------------------------------------------

TEST_F(HelpFormat, LinesEndWithCrLfOrLfAndCtrlZEndsTheFile) {
  const std::string bytes =
      "one\r\ntwo\nthr\ree\r\n\x1A"
      "after\n";
  std::string file = write_help(dir, "T.HLP", bytes, false);
  help_stream s;
  ASSERT_TRUE(help_open(s, file.c_str()));
  std::vector<std::string> lines;
  for (std::string line; help_read_line(s, line);) lines.push_back(line);
  help_close(s);
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "thr\ree"})) << "a lone CR is a character";
}

TEST_F(HelpFormat, DirectoriesAndMissingFilesDoNotOpen) {
  help_stream s;
  EXPECT_FALSE(help_open(s, dir.c_str()));
  EXPECT_FALSE(help_open(s, (dir + "/NONE.HLP").c_str()));
  EXPECT_FALSE(help_open(s, ""));
  ASSERT_EQ(mkfifo((dir + "/PIPE.HLP").c_str(), 0600), 0);
  EXPECT_FALSE(help_open(s, (dir + "/PIPE.HLP").c_str()));  // never waits for a writer
}

// ---- chapters ---------------------------------------------------------------------

TEST_F(HelpFormat, HeadersNameTitleAndBoundTheirChapters) {
  std::string file = write_help(dir, "T.HLP",
                                "never shown\n"
                                "\fINDEXES Wrong one\n"
                                "x\n"
                                "\fINDEX Index of topics\n"
                                "first line\n"
                                "second line\n"
                                "\fBARE\n"
                                "\fSPACE \n"
                                "only line\n"
                                "\fEMPTY\n" +
                                    ("\fLAST " + std::string(90, 'T') + "\nend"));
  struct header_case {
    const char *chapter;
    int found;
    const char *title;
    int lines;
    const char *first_line;
  } cases[] = {
      {"INDEX", 1, "Index of topics", 2, "first line"},
      {"BARE", 1, "(none)", 0, "\fSPACE "},
      {"SPACE", 1, "", 1, "only line"},
      {"EMPTY", 1, "(none)", 0, "\fLAST " /* prefix checked below */},
      {"LAST", 1, nullptr, 1, "end"},
      {"INDE", 0, "(none)", -1, nullptr},
      {"*", 0, "(none)", -1, nullptr},
      {"index", 0, "(none)", -1, nullptr},
  };
  for (const header_case &c : cases) {
    SCOPED_TRACE(c.chapter);
    chapter_info info = find_chapter(file, c.chapter);
    EXPECT_EQ(info.found, c.found);
    if (c.title != nullptr) {
      EXPECT_EQ(info.title, c.title);
    }
    EXPECT_EQ(info.lines, c.lines);
    if (c.found == 1) {
      EXPECT_EQ(line_at(file, info.offset).substr(0, std::string(c.first_line).size()), c.first_line);
    }
  }
  EXPECT_EQ(find_chapter(file, "LAST").title, std::string(80, 'T')) << "titles hold 80 characters";
  EXPECT_EQ(find_chapter(dir + "/NONE.HLP", "*").found, -1);
}

TEST_F(HelpFormat, LongLinesCountAsOneLine) {
  std::string file = write_help(dir, "T.HLP", "\fLONG\n" + std::string(600, 'a') + "\nsecond\n");
  chapter_info info = find_chapter(file, "LONG", "second");
  EXPECT_EQ(info.lines, 2);
  EXPECT_EQ(info.hit_line, 1);
}

TEST_F(HelpFormat, SearchSkipsLinkTargetsButNotLinkText) {
  std::string file = write_help(dir, "T.HLP",
                                "\fS\n"
                                "Search me first\n"
                                "nothing here\n"
                                "Press @OK_HELP[OK] to continue\n"
                                "mail me@@home, or @TARGET_ONLY\n"
                                "UPPER lower\n");
  struct search_case {
    const char *text;
    int hit_line;
  } cases[] = {
      {"search", 0},       // the first line is line 0, and a hit like any other
      {"ok", 2},           // the link text
      {"OK_HELP", -1},     // only in a target
      {"_HELP", -1},       // nor any part of one
      {"home", 3},         // "@@" starts no link
      {"TARGET", -1},      // a target without its [ runs to the line end
      {"upper LOWER", 4},  // letter case does not count
      {"continue", 2},     // after a link
      {"absent", -1},      // nowhere
      {"", -1},            // no search, no hit
  };
  for (const search_case &c : cases) {
    SCOPED_TRACE(c.text);
    chapter_info info = find_chapter(file, "S", c.text);
    EXPECT_EQ(info.found, 1);
    EXPECT_EQ(info.hit_line, c.hit_line);
    EXPECT_EQ(info.lines, 5);
  }
}

// F6 goes on past its chapter: the next hit, in the chapter or a later one.
TEST_F(HelpFormat, TheOnwardSearchFindsTheNextHitInThisOrAFollowingChapter) {
  std::string file = write_help(dir, "T.HLP",
                                "\fEARLY Early\n"
                                "radio here\n"
                                "\fSTART Start\n"
                                "radio one\n"
                                "none\n"
                                "radio two\n"
                                "\fQUIET Quiet\n"
                                "none\n"
                                "\fEARLY Again\n"
                                "radio in a second EARLY\n"
                                "\f" +
                                    std::string(22, 'L') +
                                    " Long\n"
                                    "radio in a name too long\n"
                                    "\f\n"
                                    "radio unnamed\n"
                                    "\fBARE\n"
                                    "see the @RADIO_LINK[link]\n"
                                    "RADIO last\n");
  struct onward_case {
    const char *chapter;
    const char *text;
    int from;
    int found;
    const char *hit_chapter;
    const char *title;
    int lines;
    int hit_line;
  } cases[] = {
      {"START", "radio", 0, 1, "START", "Start", 3, 0},  // from the first line, the first hit
      {"START", "radio", 1, 1, "START", "Start", 3, 2},  // after the page's hit, the next
      {"START", "radio", 3, 1, "BARE", "(none)", 2, 1},  // none left: on to a chapter a link can name
      {"START", "TWO", 0, 1, "START", "Start", 3, 2},    // letter case does not count
      {"QUIET", "none", 1, 1, "BARE", "(none)", 2, -1},  // no chapter before is searched
      {"BARE", "radio", 2, 1, "BARE", "(none)", 2, -1},  // the file's end: no hit
      {"EARLY", "radio", 1, 1, "START", "Start", 3, 0},  // the next chapter from its first line
      {"NOPE", "radio", 0, 0, "", "(none)", -1, -2},
  };
  for (const onward_case &c : cases) {
    SCOPED_TRACE(std::string(c.chapter) + " " + c.text + " " + std::to_string(c.from));
    char hit_chapter[HELP_CHAPTER_SIZE] = "";
    char title[HELP_TITLE_SIZE] = "(none)";
    long offset = 0;
    int lines = -1, hit_line = -2;
    int found = find_help_hit(file.c_str(), c.chapter, c.text, c.from, hit_chapter, title, &offset, &lines, &hit_line);
    EXPECT_EQ(found, c.found);
    EXPECT_STREQ(hit_chapter, c.hit_chapter);
    EXPECT_STREQ(title, c.title);
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(hit_line, c.hit_line);
    if (found == 1) {
      chapter_info same = find_chapter(file, hit_chapter);
      EXPECT_EQ(offset, same.offset) << "the chapter a link to it shows";
    }
  }
  char hit_chapter[HELP_CHAPTER_SIZE], title[HELP_TITLE_SIZE];
  long offset;
  int lines, hit_line;
  EXPECT_EQ(find_help_hit((dir + "/NONE.HLP").c_str(), "*", "x", 0, hit_chapter, title, &offset, &lines, &hit_line),
            -1);
}

// ---- links ------------------------------------------------------------------------

TEST_F(HelpFormat, LinksSplitAndCompleteTheirFilePart) {
  std::snprintf(help_file, sizeof help_file, "%s", "/prog/TESMAR.HLP");
  struct split_case {
    const char *link;
    const char *default_file, *default_chapter;
    const char *file, *chapter, *search;
  } cases[] = {
      {"", "/prog/TESMAR.HLP", "*", "/prog/TESMAR.HLP", "*", ""},
      {"FILE_PROMPT", "/prog/TESMAR.HLP", "*", "/prog/TESMAR.HLP", "FILE_PROMPT", ""},
      {"CONFIRM%Blank Channel?", "/prog/TESMAR.HLP", "*", "/prog/TESMAR.HLP", "CONFIRM", "Blank Channel?"},
      {"%Backspace", "/prog/TESMAR.HLP", "*", "/prog/TESMAR.HLP", "*", "Backspace"},
      {"%Save", "/prog/TESMAR.HLP", "FILE_PROMPT", "/prog/TESMAR.HLP", "FILE_PROMPT", "Save"},
      {"HYPE^*", "/prog/TESMAR.HLP", "*", "/prog/HYPE.HLP", "*", ""},
      {"OTHER^INDEX", "/prog/TESMAR.HLP", "*", "/prog/OTHER.HLP", "INDEX", ""},
      {"^*", "/prog/HYPE.HLP", "KEYS", "/prog/TESMAR.HLP", "*", ""},
      {"/tool/other.hlp^*", "/prog/TESMAR.HLP", "*", "/tool/other.hlp", "*", ""},
      {"/tool/Other^Topic%Text", "/prog/TESMAR.HLP", "*", "/tool/Other.HLP", "Topic", "Text"},
      {"sub/.TXT^", "/prog/TESMAR.HLP", "KEYS", "sub/TESMAR.TXT", "KEYS", ""},
      {"CONFIRM%", "/prog/TESMAR.HLP", "*", "/prog/TESMAR.HLP", "CONFIRM", ""},
  };
  for (const split_case &c : cases) {
    SCOPED_TRACE(c.link);
    char file[HELP_FILE_SIZE], chapter[HELP_CHAPTER_SIZE], search[HELP_SEARCH_SIZE];
    EXPECT_EQ(split_hypertext_link(c.link, file, chapter, search, c.default_file, c.default_chapter), LINK_SPLIT);
    EXPECT_STREQ(file, c.file);
    EXPECT_STREQ(chapter, c.chapter);
    EXPECT_STREQ(search, c.search);
  }
}

TEST_F(HelpFormat, PartsThatDoNotFitAreRefusedNotCut) {
  std::snprintf(help_file, sizeof help_file, "%s", "/prog/TESMAR.HLP");
  std::string long_dir = "/" + std::string(HELP_FILE_SIZE, 'd') + "/";
  struct fit_case {
    std::string link;
    int result;
  } cases[] = {
      {long_dir + "X.HLP^*", LINK_FILE_TOO_LONG},
      {std::string(HELP_FILE_SIZE - 8, 'n') + "^*", LINK_FILE_TOO_LONG},  // fits only without the directory
      {std::string(21, 'C'), LINK_SPLIT},
      {std::string(22, 'C'), LINK_CHAPTER_TOO_LONG},
      {"CONFIRM%" + std::string(81, 's'), LINK_SPLIT},
      {"CONFIRM%" + std::string(82, 's'), LINK_SEARCH_TOO_LONG},
  };
  for (const fit_case &c : cases) {
    SCOPED_TRACE(c.link.substr(0, 40));
    char file[HELP_FILE_SIZE], chapter[HELP_CHAPTER_SIZE], search[HELP_SEARCH_SIZE];
    EXPECT_EQ(split_hypertext_link(c.link.c_str(), file, chapter, search, help_file, "*"), c.result);
    EXPECT_LT(std::strlen(file), HELP_FILE_SIZE);
    EXPECT_LT(std::strlen(chapter), HELP_CHAPTER_SIZE);
    EXPECT_LT(std::strlen(search), HELP_SEARCH_SIZE);
  }
}

// ---- globals ------------------------------------------------------------------------

std::string global(const char *name) {
  char *value = get_global(name);
  std::string text = value != nullptr ? value : "(undefined)";
  tuix_free(value);
  return text;
}

TEST_F(HelpFormat, GlobalsLastDefinitionWinsAndValuesKeepTheirCommas) {
  std::string file = write_help(dir, "HELP.GLB",
                                "NAME,s,first\n"
                                "VERSION,s,1.2, beta\n"
                                "NAME,s,second\n"
                                "\n"
                                "NOTYPE,,x\n"
                                "NOVALUE,s,\n"
                                ",s,nameless\n"
                                "ONE_COMMA,s\n"
                                "MARKUP,string,^1 and @x[y]\n");
  std::snprintf(help_global_file, sizeof help_global_file, "%s", file.c_str());
  load_help_global_file();
  EXPECT_EQ(global("NAME"), "second");
  EXPECT_EQ(global("VERSION"), "1.2, beta");
  EXPECT_EQ(global("MARKUP"), "^1 and @x[y]");
  EXPECT_EQ(global("name"), "(undefined)");
  for (const char *skipped : {"NOTYPE", "NOVALUE", "", "ONE_COMMA"}) EXPECT_EQ(global(skipped), "(undefined)");
  ASSERT_NE(global_list, nullptr);
  EXPECT_STREQ(global_list->name, "MARKUP") << "newest first";
  EXPECT_EQ(global_list->type, 's');
  unload_help_global_file();
  EXPECT_EQ(global_list, nullptr);
  EXPECT_EQ(global("NAME"), "(undefined)");
}

// The current directory first, as DOS looked there; then beside the help file.
TEST_F(HelpFormat, GlobalsFileIsLookedForHereThenBesideTheHelpFile) {
  std::string here = make_temp_dir();
  write_help(dir, "HELP.GLB", "WHERE,s,beside\n");
  std::snprintf(help_file, sizeof help_file, "%s/TESMAR.HLP", dir.c_str());
  char old_dir[4096];
  ASSERT_NE(getcwd(old_dir, sizeof old_dir), nullptr);
  ASSERT_EQ(chdir(here.c_str()), 0);

  load_help_global_file();
  EXPECT_EQ(global("WHERE"), "beside");
  unload_help_global_file();

  write_help(here, "HELP.GLB", "WHERE,s,here\n");
  load_help_global_file();
  EXPECT_EQ(global("WHERE"), "here");
  unload_help_global_file();

  std::snprintf(help_file, sizeof help_file, "%s", "TESMAR.HLP");
  ASSERT_EQ(chdir(dir.c_str()), 0);
  std::remove("HELP.GLB");
  load_help_global_file();
  EXPECT_EQ(global_list, nullptr) << "no file, no globals, no message";
  ASSERT_EQ(chdir(old_dir), 0);
}

// An installed program's help says what its own globals file says: one
// planted in whatever directory the user starts it from is not read.
TEST_F(HelpFormat, AnInstalledProgramReadsOnlyItsOwnGlobalsFile) {
  std::string here = make_temp_dir();
  write_help(here, "HELP.GLB", "WHERE,s,planted\n");
  struct place_case {
    const char *program_dir;
    const char *found;
  };
  const place_case cases[] = {
      {"/lib/radioprog/", "installed"},
      {"/build/bin/", "planted"},  // a build tree or a copy of one's own keeps the search here first
  };
  char old_dir[4096];
  ASSERT_NE(getcwd(old_dir, sizeof old_dir), nullptr);
  ASSERT_EQ(chdir(here.c_str()), 0);
  for (const place_case &c : cases) {
    SCOPED_TRACE(c.program_dir);
    std::string program = make_temp_dir() + c.program_dir;
    std::filesystem::create_directories(program);
    write_help(program, "HELP.GLB", "WHERE,s,installed\n");
    set_program_dir((program + "radioprog").c_str());
    std::snprintf(help_file, sizeof help_file, "%sTESMAR.HLP", program.c_str());
    load_help_global_file();
    EXPECT_EQ(global("WHERE"), c.found);
    unload_help_global_file();
  }
  ASSERT_EQ(chdir(old_dir), 0);
}

// ---- the link chain -----------------------------------------------------------------

struct at {
  int row, column;
};

void make_chain(std::initializer_list<at> links) {
  for (const at &a : links) create_link_node("T", a.row, a.column, 1, 0);
}

std::string where(const link_node *n) {
  return n == nullptr ? "null" : "(" + std::to_string(n->row) + ", " + std::to_string(n->column) + ")";
}

TEST_F(HelpFormat, ChainSearchesFollowRowsColumnsAndReadingOrder) {
  make_chain({{5, 10}, {6, 10}, {6, 40}});
  EXPECT_EQ(where(find_link_node_below(5, 10)), "(6, 10)");
  EXPECT_EQ(where(find_link_node_below(6, 10)), "(6, 40)") << "nothing below: the next link";
  EXPECT_EQ(where(find_link_node_below(6, 40)), "null");
  EXPECT_EQ(where(find_link_node_above(6, 10)), "(5, 10)");
  EXPECT_EQ(where(find_link_node_above(6, 40)), "(6, 10)") << "nothing above: the previous link";
  EXPECT_EQ(where(find_link_node_above(5, 10)), "null");
  EXPECT_EQ(where(find_link_node(6, 40)), "(6, 40)");
  EXPECT_EQ(where(find_link_node(6, 20)), "null");
  destroy_link_chain(start_link);
  start_link = end_link = nullptr;

  make_chain({{5, 10}, {7, 10}, {9, 10}, {12, 10}});
  EXPECT_EQ(where(find_link_node_below(5, 10)), "(7, 10)") << "two rows below";
  EXPECT_EQ(where(find_link_node_above(9, 10)), "(7, 10)");
  EXPECT_EQ(where(find_link_node_below(9, 10)), "(12, 10)") << "three rows is too far: the next in order";
  destroy_link_chain(start_link);
  start_link = end_link = nullptr;

  make_chain({{5, 10}, {7, 5}, {8, 30}});
  EXPECT_EQ(where(position_link_node(6, 20)), "(8, 30)") << "a later row left of the column is passed over";
  EXPECT_EQ(where(position_link_node(0, 0)), "(5, 10)");
  EXPECT_EQ(where(position_link_node(8, 31)), "null");
}

TEST_F(HelpFormat, ChainKeepsItsOrderAndQuickKeys) {
  create_link_node("ONE", 2, 1, 3, 'A');
  link_node *two = create_link_node("TWO", 3, 1, 3, 'B');
  create_link_node("THREE", 4, 1, 5, 'A');
  create_link_node("NONE", 5, 1, 4, 0);
  EXPECT_STREQ(start_link->target, "ONE");
  EXPECT_STREQ(end_link->target, "NONE");
  EXPECT_EQ(two->prev, start_link);
  EXPECT_EQ(two->next->next, end_link);
  EXPECT_STREQ(quick_key_link_node('A')->target, "ONE") << "a shared quick key selects the first";
  EXPECT_STREQ(quick_key_link_node('B')->target, "TWO");
  EXPECT_EQ(quick_key_link_node('C'), nullptr);
  EXPECT_EQ(quick_key_link_node(0), nullptr) << "links without a quick key are not chosen by 0";
}

// ---- running out of memory ------------------------------------------------------------

TEST(HelpFormatAllocation, FailuresNameTheirCheck) {
  std::string dir = make_temp_dir();
  std::string glb = write_help(dir, "HELP.GLB", "NAME,s,value\n");
  struct {
    int nth;
    bool globals;
    int check;
  } cases[] = {{1, true, 182}, {2, true, 183}, {3, true, 185}, {1, false, 236}, {2, false, 237}};
  for (const auto &c : cases) {
    EXPECT_EXIT(
        {
          open_test_screen();
          expect_the_assertion_handler();
          std::snprintf(help_global_file, sizeof help_global_file, "%s", glb.c_str());
          tuix_fail_allocation(c.nth);
          if (c.globals)
            load_help_global_file();
          else
            create_link_node("TARGET", 2, 1, 1, 0);
        },
        ::testing::ExitedWithCode(3), check_pattern("mischelp", c.check));
  }
}

}  // namespace
