// The help files that ship beside the program: every F1 of the program
// lands on a chapter that holds what it asks for, and every link of the
// files leads somewhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "help/help.h"
#include "radio/channel.h"
#include "radioprog/channel_panel.h"
#include "radioprog/document.h"
#include "radioprog/main.h"
#include "radioprog/menu.h"
#include "radioprog/questions.h"
#include "stdpanel/stdpanel.h"
#include "support/screen.h"
#include "support/support.h"
#include "support/waiting.h"
#include "tuix/tuix.h"

namespace {

const char *const HELP_FILES[] = {"TESMAR.HLP", "HYPE.HLP"};

// Chapters the program's panels and commands name.
const char *const NAMED_CHAPTERS[] = {
    "*",         "INDEX",      "MENU",        "CHANNEL_EDIT", "FILE_PROMPT", "CONFIRM", "PRINTER_PORT",
    "TOT",       "PROTECT",    "PENALTY",     "CHANNEL_STEP", "BCLO",        "MONITOR", "SQL",
    "FILE_MENU", "RADIO_MENU", "OPTION_MENU", "HELP_MENU",    "EDIT_MENU",
};

std::vector<std::string> asked;
void keep_link(const char *link) { asked.emplace_back(link); }

struct HelpFiles : ScreenTest {
  void SetUp() override {
    ScreenTest::SetUp();
    exploding_boxes = 0;
    std::snprintf(help_file, sizeof help_file, "%s", bin_path("TESMAR.HLP").c_str());
    std::snprintf(help_global_file, sizeof help_global_file, "%s", bin_path("HELP.GLB").c_str());
    asked.clear();
    set_help_handler(keep_link);
  }
  void TearDown() override {
    forget_waiting_checks();
    help_reset();
    ScreenTest::TearDown();
  }
};

std::string read_bytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The chapter names of a help file, in file order.
std::vector<std::string> chapters_of(const std::string &path) {
  std::vector<std::string> names;
  help_stream s;
  EXPECT_TRUE(help_open(s, path.c_str())) << path;
  for (std::string line; help_read_line(s, line);)
    if (!line.empty() && line[0] == '\f') names.push_back(line.substr(1, line.find(' ') - 1));
  help_close(s);
  return names;
}

struct located {
  int found = 0;
  std::string file, chapter, search;
  long offset = 0;
  int lines = 0;
  int hit_line = -1;
};

// Where the viewer would go for link from a page of file and chapter.
located locate(const std::string &link, const std::string &file, const std::string &chapter) {
  located at;
  char f[HELP_FILE_SIZE], c[HELP_CHAPTER_SIZE], s[HELP_SEARCH_SIZE];
  if (split_hypertext_link(link.c_str(), f, c, s, file.c_str(), chapter.c_str()) != LINK_SPLIT) return at;
  at.file = f;
  at.chapter = c;
  at.search = s;
  char title[HELP_TITLE_SIZE] = "";
  at.found = get_help_info(f, c, s, title, &at.offset, &at.lines, &at.hit_line);
  return at;
}

// The line of a hit as the page shows it, with the search text marked.
::testing::AssertionResult lands_on_its_line(const located &at) {
  if (at.found != 1) return ::testing::AssertionFailure() << "chapter " << at.chapter << " not in " << at.file;
  if (at.search.empty()) return ::testing::AssertionSuccess();
  if (at.hit_line < 0) return ::testing::AssertionFailure() << "\"" << at.search << "\" not in " << at.chapter;
  put_area(HELP_FIRST_ROW, 0, 1, SCREEN_COLS, WRITE_CELL, ' ', color_data.help_text_color);
  put_help(at.file.c_str(), at.offset, at.lines, at.hit_line);
  std::string shown = screen_text(HELP_FIRST_ROW, 1, HELP_LAST_COLUMN);
  highlight_search_text(HELP_FIRST_ROW, at.search.c_str());
  std::size_t start = shown.find_first_not_of(' ');
  if (start == std::string::npos || shown.compare(start, at.search.size(), at.search) != 0)
    return ::testing::AssertionFailure() << "\"" << at.search << "\" lands on \"" << shown << "\"";
  if (screen_attr(HELP_FIRST_ROW, 1 + static_cast<int>(start)) == color_data.help_text_color)
    return ::testing::AssertionFailure() << "\"" << at.search << "\" is not highlighted";
  return ::testing::AssertionSuccess();
}

// Every link drawn on any page of a chapter.
std::vector<std::string> links_of(const std::string &file, const std::string &chapter) {
  located at = locate(chapter, file, "*");
  std::vector<std::string> targets;
  for (int top = 0; top < at.lines; top += HELP_PAGE_LINES) {
    put_help(file.c_str(), at.offset, at.lines, top);
    for (link_node *n = start_link; n != nullptr; n = n->next) targets.emplace_back(n->target);
  }
  return targets;
}

// ---- the program's own requests -------------------------------------------------

// Presses F1 (and what else is needed) in every panel of the program that
// has help and keeps the links it asks for.
std::vector<std::string> links_the_program_asks_for() {
  asked.clear();
  load_help_global_file();
  new_channel_list();

  headless_push_key(KEY_F1);
  headless_push_key(KEY_ALT_X);
  run_app(nullptr);

  for (menu_choice (*menu)() :
       {dialog_file_menu, dialog_edit_menu, dialog_radio_menu, dialog_options_menu, dialog_help_menu}) {
    for (int i = 0; i < 16; ++i) queue_keys({KEY_F1, KEY_DOWN});
    queue_keys({KEY_ESC});
    menu();
  }
  queue_keys({KEY_F1, KEY_ESC});
  dialog_menu_bar(0);
  for (int down = 0; down < 3; ++down) {
    for (int i = 0; i < down; ++i) queue_keys({KEY_DOWN});
    queue_keys({KEY_ENTER});
    menu_system(4);
  }

  for (void (*panel)() : {printer_port_panel, write_protect_panel, bclo_panel, monitor_panel, sql_panel,
                          +[] { tot_setting_panel(1); }, +[] { penalty_panel(1); }, +[] { ch_step_panel(1); }}) {
    queue_keys({KEY_F1, KEY_ESC});
    panel();
  }
  queue_keys({KEY_F1, KEY_ESC});
  edit_channel(1);
  for (const char *question : CONFIRM_QUESTIONS) {
    queue_keys({KEY_F1, KEY_ESC});
    confirmation_panel(8, question);
  }
  char path[FILE_PATH_SIZE] = "";
  char spec[FILE_SPEC_SIZE] = "*.*";
  _history_data history{};
  queue_keys({KEY_F1, KEY_ESC});
  file_panel("OPEN FILE", 1, path, spec, &history, 0, nullptr);
  queue_keys({KEY_F1, KEY_ESC});
  history_panel(nullptr, 0, nullptr);
  return asked;
}

TEST_F(HelpFiles, EveryHelpTheProgramAsksForLandsOnWhatItExplains) {
  std::vector<std::string> links = links_the_program_asks_for();
  std::set<std::string> chapters;
  for (const std::string &link : links) {
    SCOPED_TRACE(link);
    located at = locate(link, help_file, "*");
    EXPECT_TRUE(lands_on_its_line(at));
    chapters.insert(at.chapter);
  }
  for (const char *name : NAMED_CHAPTERS) EXPECT_TRUE(chapters.count(name)) << name << " was never asked for";
  for (const char *question : CONFIRM_QUESTIONS)
    EXPECT_NE(std::find(links.begin(), links.end(), std::string("CONFIRM%") + question), links.end()) << question;
  EXPECT_NE(std::find(links.begin(), links.end(), std::string("FILE_MENU%Save as...")), links.end())
      << "a menu item's text as the menu asks for it";
}

TEST_F(HelpFiles, EveryNamedChapterExists) {
  std::set<std::string> have;
  for (const std::string &c : chapters_of(help_file)) EXPECT_TRUE(have.insert(c).second) << c << " twice";
  for (const char *name : NAMED_CHAPTERS) EXPECT_TRUE(have.count(name)) << name;
  for (const char *file : HELP_FILES) {
    std::vector<std::string> names = chapters_of(bin_path(file));
    for (const char *needed : {"*", "INDEX"})  // F2 and F3 of every page
      EXPECT_NE(std::find(names.begin(), names.end(), needed), names.end()) << file << " " << needed;
  }
  EXPECT_EQ(locate("HYPE^*", help_file, "*").found, 1);
}

TEST_F(HelpFiles, EveryLinkInTheFilesLeadsSomewhere) {
  load_help_global_file();
  for (const char *name : HELP_FILES) {
    std::string file = bin_path(name);
    for (const std::string &chapter : chapters_of(file))
      for (const std::string &target : links_of(file, chapter)) {
        SCOPED_TRACE(std::string(name) + " " + chapter + " -> " + target);
        EXPECT_TRUE(lands_on_its_line(locate(target, file, chapter)));
      }
  }
}

TEST_F(HelpFiles, ContentsLeadToEveryChapterAndTheIndexHasQuickKeys) {
  std::set<std::string> from_contents;
  for (const std::string &target : links_of(help_file, "*"))
    from_contents.insert(locate(target, help_file, "*").chapter);
  for (const std::string &chapter : chapters_of(help_file))
    if (chapter != "*") {
      EXPECT_TRUE(from_contents.count(chapter)) << chapter << " is not in the contents";
    }

  std::set<std::string> indexed;
  std::vector<std::string> entries;  // as the page shows them, in order
  located index = locate("INDEX", help_file, "*");
  for (int top = 0; top < index.lines; top += HELP_PAGE_LINES) {
    put_help(help_file, index.offset, index.lines, top);
    for (link_node *n = start_link; n != nullptr; n = n->next) {
      EXPECT_NE(n->quick_key, 0) << n->target;
      indexed.insert(locate(n->target, help_file, "INDEX").chapter);
      std::string text = screen_text(n->row, n->column, n->width);
      for (char &c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
      entries.push_back(text);
    }
  }
  EXPECT_TRUE(std::is_sorted(entries.begin(), entries.end())) << "the index is in alphabetical order";
  for (const std::string &chapter : chapters_of(help_file))
    if (chapter != "*" && chapter != "INDEX") {
      EXPECT_TRUE(indexed.count(chapter)) << chapter << " is not indexed";
    }
}

// The names in ^G"NAME" references, markup escapes skipped.
std::vector<std::string> globals_used(const std::string &text) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '^') continue;
    if (text[i + 1] == 'G') {
      std::size_t quote = text.find('"', i);
      std::size_t end = quote == std::string::npos ? quote : text.find('"', quote + 1);
      if (end != std::string::npos) names.push_back(text.substr(quote + 1, end - quote - 1));
    }
    ++i;  // the code character, or the second ^ of "^^"
  }
  return names;
}

TEST_F(HelpFiles, EveryGlobalTheFilesUseIsDefined) {
  load_help_global_file();
  ASSERT_NE(global_list, nullptr) << "HELP.GLB beside the program";
  for (const char *name : HELP_FILES)
    for (const std::string &global : globals_used(read_bytes(bin_path(name)))) {
      char *value = get_global(global.c_str());
      EXPECT_NE(value, nullptr) << name << ": " << global;
      tuix_free(value);
    }
}

TEST_F(HelpFiles, FilesInTheProgramDirectoryAreTheShippedOnes) {
  for (const char *name : {"TESMAR.HLP", "HYPE.HLP", "HELP.GLB"}) {
    std::string shipped = read_bytes(source_path(std::string("data/") + name));
    EXPECT_FALSE(shipped.empty()) << name;
    EXPECT_EQ(read_bytes(bin_path(name)), shipped) << name;
    EXPECT_NE(shipped.find("\r\n"), std::string::npos) << name << " has DOS line ends";
  }
}

}  // namespace
