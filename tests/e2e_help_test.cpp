// radioprog in a real terminal: the help opens on F1, follows a link, goes
// back and closes, and F1 in a question shows that question highlighted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/e2e.h"

namespace {

using HelpInTerminal = RadioprogTerminal;

const std::vector<std::string> NO_PORTS = {"--lpt1=none", "--lpt2=none", "--lpt3=none"};

// The cell where ASCII text starts in a row of cells, or -1.
int column_of(const std::vector<tmux_cell> &row, const std::string &text) {
  for (std::size_t x = 0; x + text.size() <= row.size(); ++x) {
    std::size_t i = 0;
    while (i < text.size() && row[x + i].glyph == std::string(1, text[i])) ++i;
    if (i == text.size()) return static_cast<int>(x);
  }
  return -1;
}

}  // namespace

TEST_F(HelpInTerminal, ContentsLinkBackAndClose) {
  ASSERT_TRUE(start(NO_PORTS));
  tmux_send_keys(term, {"F1"});
  ASSERT_TRUE(shows("Contents"));
  ASSERT_TRUE(shows("The main window and its keys"));
  EXPECT_TRUE(shows("TESMAR.HLP")) << "the help file's name in the frame";
  EXPECT_TRUE(shows("Contns")) << "the help's function keys on the last row";

  tmux_send_keys(term, {"Enter"});  // the first link is selected
  ASSERT_TRUE(shows("The main window"));
  ASSERT_TRUE(shows("The STATUS box on the right"));

  tmux_send_keys(term, {"BSpace"});
  ASSERT_TRUE(shows("Getting started"));
  EXPECT_EQ(tmux_capture(term).find("The STATUS box on the right"), std::string::npos);

  tmux_send_keys(term, {"Escape"});
  ASSERT_TRUE(shows("Blank Channel"));  // the main window's status line again
  std::string seen = tmux_capture(term);
  EXPECT_EQ(seen.find("Getting started"), std::string::npos) << seen;
  EXPECT_NE(seen.find("Channel " + std::string(BAR) + " Rev_Frq"), std::string::npos) << seen;
  end_program();
}

TEST_F(HelpInTerminal, HelpInAQuestionHighlightsIt) {
  ASSERT_TRUE(start(NO_PORTS));
  tmux_send_keys(term, {"Enter"});
  ASSERT_TRUE(shows("Channel Number: 001"));
  tmux_send_keys(term, {"Enter"});  // channel 1 now holds 145.0000
  ASSERT_TRUE(shows("145.0000 " + std::string(BAR) + " 145.0000"));
  tmux_send_keys(term, {"DC"});
  ASSERT_TRUE(shows("CONFIRMATION"));

  tmux_send_keys(term, {"F1"});
  ASSERT_TRUE(shows("The yes/no questions"));
  auto cells = tmux_capture_cells(term);
  int y = 0, x = -1;
  while (x < 0 && ++y < static_cast<int>(cells.size())) x = column_of(cells[y], "Blank Channel?");
  ASSERT_GE(x, 0) << tmux_capture(term);
  ASSERT_LT(x + 14, static_cast<int>(cells[y].size()));
  for (int i = 0; i < 14; ++i) EXPECT_TRUE(cells[y][x + i].blink) << "column " << x + i;
  EXPECT_FALSE(cells[y][x + 14].blink);
  EXPECT_NE(cells[y][x].bg, cells[y][x + 14].bg) << "the hit shows in the text colour turned round";

  tmux_send_keys(term, {"Escape"});
  ASSERT_TRUE(shows("CONFIRMATION"));
  EXPECT_EQ(tmux_capture(term).find("The yes/no questions"), std::string::npos);
  tmux_send_text(term, "y");
  ASSERT_TRUE(shows("  001   " + std::string(BAR) + "          " + std::string(BAR)));
  end_program();
}
