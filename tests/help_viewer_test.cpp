// The help viewer on the headless screen: chapters, links, Back-track,
// scrolling, the search panel, help files of their own, and what a help
// call leaves behind.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "help/help.h"
#include "stdpanel/stdpanel.h"
#include "support/messages.h"
#include "support/screen.h"
#include "support/support.h"
#include "support/waiting.h"
#include "tuix/tuix.h"

namespace {

// A chapter of numbered lines "line N", some of them replaced.
std::string chapter(const std::string &name, const std::string &title, int lines,
                    const std::map<int, std::string> &special = {}) {
  std::string text = "\f" + name + " " + title + "\r\n";
  for (int i = 0; i < lines; ++i) {
    auto s = special.find(i);
    text += (s != special.end() ? s->second : "line " + std::to_string(i)) + "\r\n";
  }
  return text;
}

struct HelpViewer : ScreenTest {
  std::string dir = make_temp_dir();

  void SetUp() override {
    ScreenTest::SetUp();
    exploding_boxes = 0;
    set_error_panel_hook(keep_message);
    std::snprintf(help_file, sizeof help_file, "%s/TESMAR.HLP", dir.c_str());
  }
  void TearDown() override {
    EXPECT_EQ(forget_waiting_checks(), 0) << "the viewer never waited for these";
    EXPECT_EQ(headless_pending_keys(), 0u) << "keys left untyped";
    set_error_panel_hook(nullptr);
    help_reset();
    ScreenTest::TearDown();
  }
  void write(const std::string &name, const std::string &text) {
    std::ofstream(dir + "/" + name, std::ios::binary) << text;
  }
};

// What the page shows while the viewer waits.
std::string title() {
  std::string row = screen_text(1, 1, 78);
  std::size_t first = row.find_first_not_of(' ');
  return first == std::string::npos ? "" : row.substr(first, row.find_last_not_of(' ') - first + 1);
}

// The chapter line on the page's first row ("line N" pages).
int shown_top() {
  std::string row = screen_text(2, 1, 10);
  return row.rfind("line ", 0) == 0 ? std::stoi(row.substr(5)) : -1;
}

// The selected link: the cursor stands on it while the viewer waits.
std::string selected() {
  if (console_cursor_shape() == CURSOR_HIDDEN) return "none";
  link_node *n = find_link_node(console_cursor_y(), console_cursor_x());
  if (n == nullptr) return "cursor off a link";
  EXPECT_TRUE(screen_attr_is(n->row, n->column, n->width, color_data.help_highlight_color));
  return n->target;
}

void press(std::initializer_list<unsigned> keys) { queue_keys(keys); }

// ---- entering and leaving --------------------------------------------------------

TEST_F(HelpViewer, EmptyLinkOpensTheContentsAndEscGivesAllBack) {
  write("TESMAR.HLP", chapter("*", "Contents", 3) + chapter("OTHER", "Other", 1));
  screen_state before = backdrop(3, 4, 0x0607);
  when_waiting([] {
    EXPECT_EQ(title(), "Contents");
    EXPECT_EQ(screen_attr(1, 36), color_data.help_chapter_color);
    std::string top_line = screen_row(0);
    EXPECT_NE(top_line.find(std::string(help_file)), std::string::npos) << "the file's name in the frame";
    EXPECT_EQ(screen_char(0, 0), box_data[FRAME_DIALOG][0]);
    EXPECT_EQ(screen_text(2, 1, 6), "line 0");
    EXPECT_EQ(screen_text(23, 24, 9), "Done<ESC>");
    EXPECT_EQ(screen_text(23, 36, 21), "Back-track<BackSpace>");
    std::string keys = screen_row(24);
    for (const char *label : {"Help", "Contns", "Index", "Search", "LdFile"})
      EXPECT_NE(keys.find(label), std::string::npos) << label;
    EXPECT_EQ(selected(), "none");
    press({KEY_ESC});
  });
  help_system("");
  EXPECT_TRUE(screen_state_is(before));
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(global_list, nullptr);
  EXPECT_EQ(start_link, nullptr);
}

// A path longer than the frame gives up its left end, and the corners stay.
TEST_F(HelpViewer, ALongPathIsCutInTheFrameAsTheMainWindowsTitleIs) {
  std::string deep = dir;
  while (deep.size() < 100) {
    deep += "/a-rather-long-folder-name";
    std::filesystem::create_directory(deep);
  }
  std::string file = deep + "/TESMAR.HLP";
  std::ofstream(file, std::ios::binary) << chapter("*", "Contents", 3);
  std::snprintf(help_file, sizeof help_file, "%s", file.c_str());
  when_waiting([file] {
    EXPECT_EQ(screen_char(0, 0), box_data[FRAME_DIALOG][0]);
    EXPECT_EQ(screen_char(0, 79), box_data[FRAME_DIALOG][2]);
    EXPECT_EQ(screen_text(0, 1, 78), "..." + file.substr(file.size() - 75));
    press({KEY_ESC});
  });
  help_system("");
  EXPECT_TRUE(messages.empty());
}

TEST_F(HelpViewer, MissingFileChapterOrSearchTextIsReportedAndTheCallerGoesOn) {
  write("TESMAR.HLP", chapter("*", "Contents", 2));
  struct missing_case {
    std::string link;
    std::string message;
  } cases[] = {
      {"NOPE", "chapter \"NOPE\" not found in file \"" + std::string(help_file) + "\""},
      {"*%absent", "search string \"absent\" not found"},
      {"lower^*", "cannot open help file \"" + dir + "/lower.HLP\""},  // case kept
      {"/" + std::string(HELP_FILE_SIZE, 'x') + "^*", "cannot open help file \"/xxx"},
      {std::string(30, 'C'), "chapter \"" + std::string(21, 'C') + "\" not found in file \""},
  };
  for (const missing_case &c : cases) {
    SCOPED_TRACE(c.link.substr(0, 40));
    messages.clear();
    screen_state before = backdrop(3, 4, 0x0607);
    help_system(c.link.c_str());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].substr(0, c.message.size()), c.message);
    EXPECT_TRUE(screen_state_is(before));
  }
  std::remove(help_file);
  messages.clear();
  help_system("");
  EXPECT_EQ(messages, (std::vector<std::string>{"cannot open help file \"" + std::string(help_file) + "\""}));
}

struct cursor_case {
  bool in_dialog;
  unsigned saved;
  unsigned after;
};

TEST_F(HelpViewer, CursorComesBackInItsPlaceAndShape) {
  write("TESMAR.HLP", chapter("*", "Contents", 1));
  for (bool in_dialog : {false, true})
    for (unsigned saved : {0x0607u, CURSOR_HIDDEN}) {
      SCOPED_TRACE(std::to_string(in_dialog) + " " + std::to_string(saved));
      dialog_handle *d = in_dialog ? create_dialog(5, 5, 5, 20, "D", nullptr, 0) : nullptr;
      my_gotoyx(7, 9);
      my_setcursor(saved);
      press({KEY_ESC});
      help_system("");
      EXPECT_EQ(console_cursor_y(), 7);
      EXPECT_EQ(console_cursor_x(), 9);
      unsigned expected = in_dialog && saved != CURSOR_HIDDEN ? insert_mode_cursor() : saved;
      EXPECT_EQ(console_cursor_shape(), expected);
      if (d != nullptr) remove_dialog(d);
    }
}

// A help call from inside another sets the outer one's lists aside.
TEST_F(HelpViewer, OuterGlobalsAndLinksAreKept) {
  write("TESMAR.HLP", chapter("*", "Contents", 1, {{0, "@X[inner link]"}}));
  write("HELP.GLB", "INNER,s,1\r\n");
  std::snprintf(help_global_file, sizeof help_global_file, "%s/HELP.GLB", dir.c_str());
  link_node *outer = create_link_node("OUTER", 4, 4, 5, 0);
  help_global *outer_globals = global_list;
  when_waiting([] {
    EXPECT_EQ(selected(), "X");
    EXPECT_NE(global_list, nullptr);
    press({KEY_ESC});
  });
  help_system("");
  EXPECT_EQ(start_link, outer);
  EXPECT_EQ(end_link, outer);
  EXPECT_EQ(outer->next, nullptr);
  EXPECT_EQ(global_list, outer_globals);
}

// ---- the page's keys --------------------------------------------------------------

TEST_F(HelpViewer, HitsShowOnTheEleventhRowOrWithTheChaptersEnd) {
  struct hit_case {
    int hit;
    int top;
  } cases[] = {{30, 20}, {95, 79}, {5, 0}, {0, 0}, {10, 0}, {11, 1}};
  for (const hit_case &c : cases) {
    SCOPED_TRACE(c.hit);
    write("TESMAR.HLP", chapter("*", "Contents", 1) +
                            chapter("BIG", "Big", 100, {{c.hit, "line " + std::to_string(c.hit) + " needle"}}));
    when_waiting([&c] {
      EXPECT_EQ(shown_top(), c.top);
      int row = c.hit - c.top + 2;
      int column = 1 + static_cast<int>(("line " + std::to_string(c.hit) + " ").size());
      unsigned char t = color_data.help_text_color;
      unsigned char hit = static_cast<unsigned char>(((t & 0x07) << 4) | ((t & 0x70) >> 4) | 0x80);
      EXPECT_TRUE(screen_attr_is(row, column, 6, hit)) << screen_dump();
      EXPECT_EQ(screen_attr(row, column - 1), t);
      press({KEY_ESC});
    });
    help_system("BIG%NEEDLE");
  }
}

TEST_F(HelpViewer, PageWithoutLinksScrollsLineByLineToItsEnd) {
  write("TESMAR.HLP", chapter("*", "Contents", 30));
  when_waiting([] {
    EXPECT_EQ(shown_top(), 0);
    press({KEY_DOWN, KEY_GREY_DOWN, KEY_DOWN});
  });
  when_waiting([] {
    EXPECT_EQ(shown_top(), 3);
    for (int i = 0; i < 10; ++i) press({KEY_DOWN});
  });
  when_waiting([] {
    EXPECT_EQ(shown_top(), 9) << "stops with the last line on row 22";
    EXPECT_EQ(screen_text(22, 1, 7), "line 29");
    press({KEY_TAB, KEY_ENTER, 0x1E61 /* a */, KEY_UP});
  });
  when_waiting([] {
    EXPECT_EQ(shown_top(), 8);
    EXPECT_EQ(selected(), "none");
    press({KEY_ESC});
  });
  help_system("");
}

TEST_F(HelpViewer, PageKeysScrollOnlyLongChapters) {
  write("TESMAR.HLP", chapter("*", "Contents", 30) + chapter("SHORT", "Short", 21));
  when_waiting([] {
    EXPECT_EQ(screen_char(1, 79), 0x18) << "a scroll bar for more than 21 lines";
    press({KEY_PGDN});
  });
  when_waiting([] {
    EXPECT_EQ(shown_top(), 9) << "PgDn goes to lines - 21, not to 21";
    press({KEY_PGUP});
  });
  when_waiting([] {
    EXPECT_EQ(shown_top(), 0);
    press({KEY_GREY_END});
  });
  when_waiting([] {
    EXPECT_EQ(shown_top(), 9);
    press({KEY_HOME});
  });
  when_waiting([] {
    EXPECT_EQ(shown_top(), 0);
    press({KEY_ESC});
  });
  help_system("");

  when_waiting([] {
    EXPECT_NE(screen_char(1, 79), 0x18);
    press({KEY_END, KEY_PGDN, KEY_DOWN});
  });
  when_waiting([] {
    EXPECT_EQ(shown_top(), 0);
    press({KEY_ESC});
  });
  help_system("SHORT");
}

TEST_F(HelpViewer, LinksAreChosenByTabArrowsAndQuickKeys) {
  write("TESMAR.HLP",
        chapter("*", "Contents", 12,
                {{3, "@A[!Alpha]   @B[!beta]"}, {5, "@C[!Another]"}, {7, "         @D[d]"}, {9, "@E[e]"}}));
  // Rows: A (5, 1), B (5, 14), C (7, 1), D (9, 10), E (11, 1).
  when_waiting([] {
    EXPECT_EQ(selected(), "A") << "a fresh page selects its first link";
    press({KEY_TAB});
  });
  when_waiting([] {
    EXPECT_EQ(selected(), "B");
    press({KEY_SHIFT_TAB, KEY_SHIFT_TAB});
  });
  when_waiting([] {
    EXPECT_EQ(selected(), "E") << "before the first comes the last";
    press({KEY_RIGHT});
  });
  when_waiting([] {
    EXPECT_EQ(selected(), "A");
    press({KEY_DOWN});
  });
  when_waiting([] {
    EXPECT_EQ(selected(), "C") << "two rows below in the same column";
    press({KEY_DOWN});
  });
  when_waiting([] {
    EXPECT_EQ(selected(), "D") << "nothing below: the next in reading order";
    press({KEY_UP});
  });
  when_waiting([] {
    EXPECT_EQ(selected(), "C");
    press({0x3062 /* b */});
  });
  when_waiting([] {
    EXPECT_EQ(selected(), "B");
    press({0x1E61 /* a */});
  });
  when_waiting([] {
    EXPECT_EQ(selected(), "A") << "a shared quick key selects the first";
    press({0x2C7A /* z */});
  });
  when_waiting([] {
    EXPECT_EQ(selected(), "A");
    press({KEY_ESC});
  });
  help_system("");
}

// ---- following and coming back ------------------------------------------------------

TEST_F(HelpViewer, BackspaceReturnsToThePageAsItWasLeft) {
  write("TESMAR.HLP", chapter("*", "Contents", 40, {{24, "@FIRST[first]"}, {25, "@SECOND[second]"}}) +
                          chapter("FIRST", "First", 2) + chapter("SECOND", "Second", 2));
  when_waiting([] {
    EXPECT_EQ(selected(), "none");
    press({KEY_BACKSPACE});
  });
  when_waiting([] {
    EXPECT_EQ(title(), "Contents") << "Backspace on the first chapter does nothing";
    press({KEY_PGDN, KEY_TAB});
  });
  when_waiting([] {
    EXPECT_EQ(shown_top(), 19);
    EXPECT_EQ(selected(), "SECOND");
    press({KEY_ENTER});
  });
  when_waiting([] {
    EXPECT_EQ(title(), "Second");
    press({KEY_BACKSPACE});
  });
  when_waiting([] {
    EXPECT_EQ(title(), "Contents");
    EXPECT_EQ(shown_top(), 19);
    EXPECT_EQ(selected(), "SECOND") << "the link that was followed";
    press({KEY_ESC});
  });
  help_system("");
}

TEST_F(HelpViewer, EscFromTheFifthChapterLeavesAtOnce) {
  std::string file;
  for (int i = 1; i <= 5; ++i)
    file += chapter(i == 1 ? "*" : "C" + std::to_string(i), "Chapter " + std::to_string(i), 2,
                    {{1, "@C" + std::to_string(i + 1) + "[next]"}});
  write("TESMAR.HLP", file);
  for (int i = 1; i <= 4; ++i)
    when_waiting([i] {
      EXPECT_EQ(title(), "Chapter " + std::to_string(i));
      press({KEY_ENTER});
    });
  when_waiting([] {
    EXPECT_EQ(title(), "Chapter 5");
    press({KEY_ESC});
  });
  screen_state before = backdrop(0, 0, 0x0607);
  help_system("");
  EXPECT_TRUE(screen_state_is(before));
  EXPECT_EQ(forget_waiting_checks(), 0);
}

TEST_F(HelpViewer, AMissingLinkedChapterKeepsThePage) {
  write("TESMAR.HLP", chapter("*", "Contents", 30, {{25, "@GONE[gone]"}}));
  when_waiting([] { press({KEY_END, KEY_ENTER}); });
  when_waiting([] {
    EXPECT_EQ(messages,
              (std::vector<std::string>{"chapter \"GONE\" not found in file \"" + std::string(help_file) + "\""}));
    EXPECT_EQ(title(), "Contents");
    EXPECT_EQ(shown_top(), 9);
    EXPECT_EQ(selected(), "GONE");
    press({KEY_ESC});
  });
  help_system("");
}

TEST_F(HelpViewer, FunctionKeysOpenContentsIndexAndHelpOnHelp) {
  write("TESMAR.HLP", chapter("*", "Contents", 2) + chapter("INDEX", "Index", 2) + chapter("TOPIC", "Topic", 2));
  write("HYPE.HLP", chapter("*", "Using help", 2) + chapter("INDEX", "Help index", 2));
  when_waiting([] {
    EXPECT_EQ(title(), "Topic");
    press({KEY_F2});
  });
  when_waiting([] {
    EXPECT_EQ(title(), "Contents");
    press({KEY_BACKSPACE, KEY_F3});
  });
  when_waiting([] {
    EXPECT_EQ(title(), "Index");
    press({KEY_BACKSPACE, KEY_F1});
  });
  when_waiting([this] {
    EXPECT_EQ(title(), "Using help");
    EXPECT_NE(screen_row(0).find(dir + "/HYPE.HLP"), std::string::npos);
    press({KEY_F3});
  });
  when_waiting([] {
    EXPECT_EQ(title(), "Help index") << "the defaults are the page's own file";
    press({KEY_BACKSPACE, KEY_BACKSPACE});
  });
  when_waiting([] {
    EXPECT_EQ(title(), "Topic");
    press({KEY_ESC});
  });
  help_system("TOPIC");
  EXPECT_TRUE(messages.empty());
}

// Past 64 chapters on the way a follow is refused as DOS refused it for
// memory, and the page stays.
TEST_F(HelpViewer, FollowingIsCappedAt64Chapters) {
  write("TESMAR.HLP", chapter("*", "Contents", 2, {{0, "@*[again]"}, {1, "depth"}}));
  for (int i = 0; i < 63; ++i) press({KEY_ENTER});
  when_waiting([] {
    EXPECT_TRUE(messages.empty());
    press({KEY_ENTER});
  });
  when_waiting([] {
    EXPECT_EQ(messages, (std::vector<std::string>{"not enough free memory"}));
    EXPECT_EQ(title(), "Contents");
    EXPECT_EQ(selected(), "*");
    press({KEY_BACKSPACE, KEY_ENTER});
  });
  when_waiting([] {
    EXPECT_EQ(messages.size(), 1u) << "one step back, one follow again";
    press({KEY_ESC});
  });
  help_system("");
}

// ---- the search panel -------------------------------------------------------------------

TEST_F(HelpViewer, SearchFindsTextInTheCurrentChapter) {
  write("TESMAR.HLP", chapter("*", "Contents", 2) + chapter("FILES", "Files", 40, {{33, "How to Save a file"}}));
  when_waiting([] { press({KEY_F6}); });
  when_waiting([] {
    EXPECT_EQ(screen_text(8, 36, 6), "SEARCH");
    EXPECT_EQ(screen_text(9, 13, 11), "Search For:");
    queue_text("save");
    press({KEY_ENTER});
  });
  when_waiting([] {
    EXPECT_EQ(title(), "Files");
    EXPECT_EQ(shown_top(), 19);
    EXPECT_EQ(screen_attr(16, 8), static_cast<unsigned char>(((color_data.help_text_color & 0x07) << 4) |
                                                             ((color_data.help_text_color & 0x70) >> 4) | 0x80));
    press({KEY_BACKSPACE});
  });
  when_waiting([] {
    EXPECT_EQ(shown_top(), 0) << "the chapter as it was before the search";
    press({KEY_F6});
  });
  when_waiting([] {
    queue_text("sa^ve");
    press({KEY_ENTER});
  });
  when_waiting([] {
    EXPECT_EQ(messages, (std::vector<std::string>{"Special characters %,^,! and @ are prohibited in search strings"}));
    EXPECT_EQ(screen_text(8, 36, 6), "SEARCH") << "the field again";
    press({KEY_ESC});
  });
  when_waiting([] {
    EXPECT_EQ(title(), "Files");
    EXPECT_EQ(shown_top(), 0);
    press({KEY_ESC});
  });
  help_system("FILES");
}

// The search text's highlight: the page's colours swapped, blinking.
bool lit(int row, int column) {
  unsigned char text = color_data.help_text_color;
  return screen_attr(row, column) == static_cast<unsigned char>(((text & 0x07) << 4) | ((text & 0x70) >> 4) | 0x80);
}

TEST_F(HelpViewer, SearchAgainFindsTheNextHitAndGoesOnIntoTheFollowingChapters) {
  write("TESMAR.HLP", chapter("*", "Contents", 2, {{0, "Save first"}}) +
                          chapter("FILES", "Files", 40, {{33, "How to Save a file"}, {36, "Or save as"}}) +
                          chapter("QUIET", "Quiet", 3) + chapter("MORE", "More", 5, {{2, "To save it"}}) +
                          chapter("LAST", "Last", 2));
  when_waiting([] { press({KEY_F6}); });
  when_waiting([] {
    EXPECT_EQ(screen_text(9, 25, 4), "    ") << "a page found by no search offers no text";
    queue_text("save");
    press({KEY_ENTER});
  });
  // Each F6 Enter: the page's text offered again, and the next hit.
  struct hit_case {
    const char *title;
    int top, row, column;
  } hits[] = {{"Files", 19, 16, 8}, {"Files", 19, 19, 4}, {"More", 0, 4, 4}};
  for (const hit_case &h : hits) {
    when_waiting([h] {
      EXPECT_EQ(title(), h.title);
      EXPECT_EQ(shown_top(), h.top);
      EXPECT_TRUE(lit(h.row, h.column)) << screen_dump();
      press({KEY_F6});
    });
    when_waiting([] {
      EXPECT_EQ(screen_text(9, 25, 4), "save");
      press({KEY_ENTER});
    });
  }
  when_waiting([] {
    EXPECT_EQ(messages, (std::vector<std::string>{"search string \"save\" not found"}))
        << "the file's end; the chapters before are not searched again";
    EXPECT_EQ(title(), "More");
    press({KEY_BACKSPACE});
  });
  when_waiting([] {
    EXPECT_EQ(title(), "Files");
    EXPECT_TRUE(lit(19, 4)) << "Back-track steps back through the hits";
    press({KEY_BACKSPACE, KEY_BACKSPACE});
  });
  when_waiting([] {
    EXPECT_EQ(title(), "Files");
    EXPECT_EQ(shown_top(), 0) << "the chapter as it was before the search";
    press({KEY_ESC});
  });
  help_system("FILES");
}

TEST_F(HelpViewer, SearchPanelItemsAndItsOwnHelp) {
  write("TESMAR.HLP", chapter("*", "Contents", 2) + chapter("FILES", "Files", 2));
  when_waiting([] { press({KEY_F6}); });
  when_waiting([] {
    press({KEY_TAB, KEY_TAB, KEY_TAB});  // the Help button
  });
  when_waiting([] {
    EXPECT_TRUE(screen_attr_is(12, 47, 4, color_data.menu_highlight_color)) << screen_dump();
    press({KEY_SPACE});
  });
  when_waiting([] {
    EXPECT_EQ(title(), "Contents") << "a second help window over the first";
    press({KEY_ESC});
  });
  when_waiting([] {
    EXPECT_EQ(screen_text(8, 36, 6), "SEARCH");
    press({KEY_RIGHT});  // from Help round to OK
  });
  when_waiting([] {
    EXPECT_TRUE(screen_attr_is(12, 23, 2, color_data.menu_highlight_color));
    press({KEY_ALT_S});
  });
  when_waiting([] {
    queue_text("x");
    press({KEY_SHIFT_TAB, KEY_SHIFT_TAB, KEY_SPACE});  // Cancel
  });
  when_waiting([] {
    EXPECT_EQ(title(), "Files") << "Cancel leaves the page as it was";
    press({KEY_ESC});
  });
  help_system("FILES");
  EXPECT_TRUE(messages.empty());
}

TEST(HelpSearchPanel, TextComesBackUnlessCancelled) {
  open_test_screen();
  char text[HELP_SEARCH_SIZE - 1] = "old";
  queue_text("new");
  queue_keys({KEY_ESC});
  EXPECT_EQ(hsearch_panel(text), static_cast<unsigned>(KEY_ESC));
  EXPECT_STREQ(text, "old");
  queue_text("new");
  queue_keys({KEY_KEYPAD_ENTER});
  EXPECT_EQ(hsearch_panel(text), static_cast<unsigned>(KEY_ENTER));
  EXPECT_STREQ(text, "new");
  queue_text(std::string(100, 'y').c_str());
  queue_keys({KEY_ENTER});
  hsearch_panel(text);
  EXPECT_EQ(std::string(text), std::string(80, 'y')) << "the field holds 80 characters";
  console_close();
}

// ---- other help files -------------------------------------------------------------------

TEST_F(HelpViewer, F7LoadsAnotherHelpFileBesideTheApplicationsOwn) {
  write("TESMAR.HLP", chapter("*", "Contents", 2));
  write("OTHER.HLP", chapter("*", "Other contents", 2));
  when_waiting([] { press({KEY_F7}); });
  when_waiting([] {
    EXPECT_NE(screen_dump().find("SELECT HELP FILE"), std::string::npos) << screen_dump();
    EXPECT_NE(screen_dump().find(".HLP"), std::string::npos);
    press({KEY_ESC});
  });
  when_waiting([] {
    EXPECT_EQ(title(), "Contents") << "Esc in the file panel keeps the page";
    press({KEY_F7, KEY_SHIFT_TAB});
  });
  when_waiting([this] {
    queue_text((dir + "/OTHER.HLP").c_str());
    press({KEY_ENTER});
  });
  when_waiting([] {
    EXPECT_EQ(title(), "Other contents");
    press({KEY_BACKSPACE});
  });
  when_waiting([] {
    EXPECT_EQ(title(), "Contents");
    press({KEY_ESC});
  });
  help_system("");
  EXPECT_TRUE(messages.empty()) << messages[0];
  ASSERT_EQ(hfile_history.count, 1);
  EXPECT_EQ(std::string(hfile_history.list[0]), dir + "/OTHER.HLP");
}

}  // namespace
