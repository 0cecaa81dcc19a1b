// One page of a help chapter on the screen: markup, globals, links, the
// page's edges, and the search highlight.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "help/help.h"
#include "support/alloc_check.h"
#include "support/screen.h"
#include "support/support.h"
#include "tuix/tuix.h"

namespace {

struct HelpRender : ScreenTest {
  std::string dir = make_temp_dir();
  std::string file = dir + "/T.HLP";
  int lines = 0;

  void TearDown() override {
    help_reset();
    ScreenTest::TearDown();
  }

  // Chapter T holding body, drawn from top; also loads the globals given.
  void draw(const std::string &body, int top = 0, const std::string &globals = "") {
    std::ofstream(file, std::ios::binary) << "\fT Title\r\n" << body << "\fNEXT\r\nnext chapter\r\n";
    if (!globals.empty()) {
      std::string glb = dir + "/HELP.GLB";
      std::ofstream(glb, std::ios::binary) << globals;
      std::snprintf(help_global_file, sizeof help_global_file, "%s", glb.c_str());
      load_help_global_file();
    }
    char title[HELP_TITLE_SIZE] = "";
    long offset = 0;
    int hit = -1;
    ASSERT_EQ(get_help_info(file.c_str(), "T", "", title, &offset, &lines, &hit), 1);
    put_help(file.c_str(), offset, lines, top);
  }
};

unsigned char text_color() { return color_data.help_text_color; }
unsigned char link_color() { return color_data.help_link_color; }

int link_count() {
  int n = 0;
  for (link_node *l = start_link; l != nullptr; l = l->next) ++n;
  return n;
}

TEST_F(HelpRender, TabsStopEveryEightColumns) {
  draw("Name\tValue\r\n12345678\tx\r\n");
  EXPECT_EQ(screen_text(2, 1, 4), "Name");
  EXPECT_EQ(screen_text(2, 5, 4), "    ");
  EXPECT_EQ(screen_text(2, 9, 5), "Value");
  EXPECT_EQ(screen_char(3, 17), 'x') << "a tab at column 9 goes on to 17";
}

TEST_F(HelpRender, LinesAreCutAtColumn78AndPaddedInTheTextColour) {
  draw(std::string(90, 'x') + "\r\n^1ab\r\n");
  EXPECT_EQ(screen_text(2, 1, 78), std::string(78, 'x'));
  EXPECT_EQ(screen_char(2, 79), ' ') << "the frame column is not written";
  EXPECT_EQ(screen_attr(2, 79), 0x07);
  EXPECT_EQ(screen_attr(3, 1), color_data.help_attr_1_color);
  EXPECT_TRUE(screen_attr_is(3, 3, 76, text_color())) << "the rest of the line in the text colour";
}

// The chapter search counts a long line as one; so does the page.
TEST_F(HelpRender, LongLinesTakeOneRow) {
  draw(std::string(600, 'x') + "\r\nnext\r\n");
  EXPECT_EQ(lines, 2);
  EXPECT_EQ(screen_text(3, 1, 5), "next ");
  EXPECT_EQ(screen_text(4, 1, 4), "    ");
}

TEST_F(HelpRender, MarkupCodes) {
  struct markup_case {
    const char *line;
    const char *shown;           // from column 1
    unsigned char attr_of_last;  // attribute of the last shown character; 0: the text colour
  } cases[] = {
      {"a^^b", "a^b", 0},        // "^^" is one ^
      {"a^Qb", "ab", 0},         // an unknown code goes with its letter
      {"^A1Ex", "x", 0x1E},      // yellow on blue
      {"^AZ1x", "1x", 0},        // Z is lost, 1 is drawn, the colour stays
      {"^A1Zx", "x", 0},         // both lost
      {"^A9F^Rx", "x", 0x71},    // reverse clears bright and blink
      {"^A9F^rx", "x", 0x71},    // in either case
      {"^A17^Bx", "x", 0x1F},    // bright on
      {"^A1F^bx", "x", 0x17},    // bright off
      {"^A17^Kx", "x", 0x97},    // blinking on
      {"^A97^kx", "x", 0x17},    // blinking off
      {"^2x", "x", 0},           // checked against attr_2 below
      {"^C41^CB3", "A\xB3", 0},  // characters by their code
      {"^CZZx", "Zx", 0},        // the first Z is lost
      {"a@@b", "a@b", 0},        // "@@" is one @
      {"tail^", "tail", 0},      // a ^ at the line's end
  };
  for (const markup_case &c : cases) {
    SCOPED_TRACE(c.line);
    put_area(2, 0, 1, 80, WRITE_CELL, ' ', 0x07);
    draw(std::string(c.line) + "\r\nnext\r\n");
    std::string shown = c.shown;
    EXPECT_EQ(screen_text(2, 1, static_cast<int>(shown.size()) + 1), shown + " ");
    unsigned char expected = c.attr_of_last != 0 ? c.attr_of_last : text_color();
    if (std::string(c.line) == "^2x") expected = color_data.help_attr_2_color;
    EXPECT_EQ(screen_attr(2, static_cast<int>(shown.size())), expected);
    EXPECT_EQ(screen_text(3, 1, 4), "next") << "markup never swallows the line end";
  }
}

TEST_F(HelpRender, GlobalsArePaddedToTheirWidth) {
  struct global_case {
    const char *line;
    std::string shown;
  } cases[] = {
      {"[^G\"NAME\"]", "[abc]"},  {"[^G6\"NAME\"]", "[abc   ]"}, {"[^G-6\"NAME\"]", "[   abc]"},
      {"[^G2\"NAME\"]", "[abc]"}, {"[^G\"NONE\"]", "[]"},        {"[^G4\"NONE\"]", "[    ]"},
      {"[^G6x]", "[x]"},          {"[^G\"NAME]", "["},  // no closing quote: the rest of the line is the name
      {"[^G\"MARK\"]", "[^1@x]"},                       // values are plain text
  };
  for (const global_case &c : cases) {
    SCOPED_TRACE(c.line);
    put_area(2, 0, 1, 80, WRITE_CELL, ' ', 0x07);
    draw(std::string(c.line) + "\r\nnext\r\n", 0, "NAME,s,abc\r\nMARK,s,^1@x\r\n");
    EXPECT_EQ(screen_text(2, 1, static_cast<int>(c.shown.size()) + 1), c.shown + " ");
    EXPECT_EQ(screen_text(3, 1, 4), "next");
    unload_help_global_file();
  }
}

TEST_F(HelpRender, GlobalWidthIsCappedAtThePage) {
  draw("^G-200\"NAME\"\r\n", 0, "NAME,s,abc\r\n");
  EXPECT_EQ(screen_text(2, 76, 3), "abc") << "right-aligned to the page, not beyond it";
  EXPECT_EQ(screen_text(2, 1, 75), std::string(75, ' '));
}

TEST_F(HelpRender, LinksAreDrawnAndChained) {
  draw(
      "See @INDEX[!Index] or @*[the ^G\"V\" ^^ ^CB3 @@ @xcontents].\r\n"
      "@INDEX\r\n"
      "after\r\n",
      0, "V,s,1.0\r\n");
  EXPECT_EQ(screen_text(2, 1, 37), "See Index or the 1.0 ^ \xB3 @ contents. ");
  EXPECT_TRUE(screen_attr_is(2, 5, 5, link_color()));
  EXPECT_EQ(screen_attr(2, 10), text_color());
  EXPECT_TRUE(screen_attr_is(2, 14, 22, link_color())) << "globals in link text take the link colour";
  EXPECT_EQ(screen_attr(2, 36), text_color());
  EXPECT_EQ(screen_text(3, 1, 6), "      ") << "a link without [ draws nothing";
  EXPECT_EQ(screen_text(4, 1, 5), "after");

  ASSERT_EQ(link_count(), 2);
  EXPECT_STREQ(start_link->target, "INDEX");
  EXPECT_EQ(start_link->row, 2);
  EXPECT_EQ(start_link->column, 5);
  EXPECT_EQ(start_link->width, 5);
  EXPECT_EQ(start_link->quick_key, 'I');
  EXPECT_STREQ(end_link->target, "*");
  EXPECT_EQ(end_link->column, 14);
  EXPECT_EQ(end_link->width, 22);
  EXPECT_EQ(end_link->quick_key, 0);
}

TEST_F(HelpRender, LinkEdgeCases) {
  draw(std::string(70, '.') + "@A[!long link text]\r\n" + std::string(78, '.') +
       "@B[beyond]\r\n"
       "@C[!]\r\n"
       "@D[!unclosed\r\n"
       "@E[]\r\n"
       "@F[q^\r\n"
       "last\r\n");
  link_node *a = start_link;
  ASSERT_NE(a, nullptr);
  EXPECT_STREQ(a->target, "A");
  EXPECT_EQ(a->width, 8) << "clipped at column 78";
  EXPECT_EQ(a->quick_key, 'L');
  link_node *c = a->next;
  ASSERT_NE(c, nullptr);
  EXPECT_STREQ(c->target, "C") << "a link starting past the page is not made";
  EXPECT_EQ(c->width, 1);
  EXPECT_EQ(c->quick_key, 0) << "the closing ] is not a quick key";
  EXPECT_EQ(c->next->quick_key, 'U');
  EXPECT_EQ(screen_text(5, 1, 8), "unclosed");
  EXPECT_STREQ(c->next->next->target, "E");
  EXPECT_EQ(c->next->next->width, 1);
  EXPECT_EQ(screen_char(7, 1), 'q');
  EXPECT_EQ(screen_text(8, 1, 4), "last") << "a ^ at the end of link text keeps the line end";
  EXPECT_EQ(link_count(), 5);
}

TEST_F(HelpRender, PagesStartAtTopAndStopAtTheChaptersEnd) {
  std::string five;
  for (int i = 0; i < 5; ++i) five += "line " + std::to_string(i) + "\r\n";
  put_area(2, 0, 21, 80, WRITE_CELL, '#', 0x07);
  draw(five);
  EXPECT_EQ(screen_text(6, 1, 6), "line 4");
  EXPECT_EQ(screen_char(7, 1), '#') << "rows below a short chapter are left alone";

  std::string forty;
  for (int i = 0; i < 40; ++i) forty += (i == 19 ? "^1" : "") + std::string("line ") + std::to_string(i) + "\r\n";
  draw(forty, 19);
  EXPECT_EQ(screen_text(2, 1, 7), "line 19");
  EXPECT_EQ(screen_text(22, 1, 7), "line 39");
  EXPECT_EQ(screen_attr(3, 1), color_data.help_attr_1_color) << "a colour lasts across the line end";
  draw(forty, 20);
  EXPECT_EQ(screen_text(2, 1, 7), "line 20");
  EXPECT_EQ(screen_attr(2, 1), text_color()) << "every page starts in the text colour";
}

TEST_F(HelpRender, EmptyChapterDrawsNothing) {
  put_area(2, 0, 21, 80, WRITE_CELL, '#', 0x07);
  draw("");
  EXPECT_EQ(lines, 0);
  EXPECT_EQ(screen_char(2, 1), '#') << "the next chapter's header is not shown";
  EXPECT_EQ(start_link, nullptr);
}

TEST_F(HelpRender, RedrawingReplacesTheLinkChain) {
  draw("@A[a] @B[b]\r\n");
  ASSERT_EQ(link_count(), 2);
  draw("@C[c]\r\n");
  ASSERT_EQ(link_count(), 1);
  EXPECT_STREQ(start_link->target, "C");
  EXPECT_EQ(start_link, end_link);
}

TEST_F(HelpRender, HighlightMarksTheFirstMatchOnly) {
  unsigned char hit = static_cast<unsigned char>(((text_color() & 0x07) << 4) | ((text_color() & 0x70) >> 4) | 0x80);
  draw("Press OK to continue, ok?\r\n" + std::string(76, '.') + "ok\r\nnothing\r\n");
  highlight_search_text(2, "ok");
  EXPECT_TRUE(screen_attr_is(2, 7, 2, hit));
  EXPECT_EQ(screen_text(2, 7, 2), "OK") << "only attributes change";
  EXPECT_EQ(screen_attr(2, 23), text_color()) << "the second match stays";
  highlight_search_text(3, "OK");
  EXPECT_TRUE(screen_attr_is(3, 77, 2, hit)) << "a match ending in column 78";
  screen_cells before = screen_save();
  highlight_search_text(4, "ok");
  EXPECT_TRUE(screen_is(before));
}

TEST_F(HelpRender, AVanishedFileStopsTheProgram) {
  EXPECT_EXIT(
      {
        expect_the_assertion_handler();
        put_help((dir + "/GONE.HLP").c_str(), 0, 1, 0);
      },
      ::testing::ExitedWithCode(3), check_pattern("puthelp", 247));
  std::ofstream(file, std::ios::binary) << "\fT\r\nonly\r\n";
  EXPECT_EXIT(
      {
        expect_the_assertion_handler();
        put_help(file.c_str(), 4, 5, 3);
      },
      ::testing::ExitedWithCode(3), check_pattern("puthelp", 251));
}

}  // namespace
