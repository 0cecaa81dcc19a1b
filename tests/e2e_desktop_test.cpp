// radioprog in a real terminal: the desktop comes up, and the program ends
// with the terminal as it was and the farewell line on a clean screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/e2e.h"

namespace {

const char FAREWELL[] = "Thank-you for using Tesmar products!";

using Desktop = RadioprogTerminal;

// Lines of a capture.
std::string line(const std::string &screen, int n) {
  std::size_t start = 0;
  for (int i = 0; i < n && start != std::string::npos; ++i) {
    start = screen.find('\n', start);
    if (start != std::string::npos) ++start;
  }
  if (start == std::string::npos) return "";
  return screen.substr(start, screen.find('\n', start) - start);
}

}  // namespace

TEST_F(Desktop, AppearsAndEndsWithTheFarewell) {
  ASSERT_TRUE(start());
  // The fill is blue on light grey (0x71): the highlight colour turned round.
  auto cells = tmux_capture_cells(term);
  ASSERT_GT(cells.size(), 12u);
  ASSERT_EQ(cells[12].size(), 80u);
  const tmux_cell &fill = cells[12][79];
  EXPECT_EQ(fill.glyph, SHADE);
  EXPECT_EQ(fill.fg, 4);  // ANSI blue
  EXPECT_EQ(fill.bg, 7);  // ANSI white, the PC's light grey

  EXPECT_EQ(tmux_format(term, "#{alternate_on}"), "1");

  end_program();
  std::string seen = tmux_capture(term);
  EXPECT_EQ(line(seen, 0), FAREWELL) << seen;
  EXPECT_EQ(seen.find(SHADE), std::string::npos) << "the alternate screen is gone\n" << seen;
  EXPECT_EQ(tmux_format(term, "#{alternate_on}"), "0");
  EXPECT_EQ(tmux_format(term, "#{cursor_flag}"), "1") << "the cursor is shown again";
  EXPECT_TRUE(std::filesystem::exists(dir + "/clock.dat"));
}

TEST_F(Desktop, MonochromeWithoutColours) {
  ASSERT_TRUE(start({}, {"NO_COLOR=1"}));
  // The monochrome highlight 0x70 turns into a plain desktop (0x07), and
  // no cell anywhere has a colour.
  auto cells = tmux_capture_cells(term);
  ASSERT_GT(cells.size(), 12u);
  ASSERT_EQ(cells[12].size(), 80u);
  const tmux_cell &fill = cells[12][79];
  EXPECT_EQ(fill.glyph, SHADE);
  EXPECT_FALSE(fill.bold || fill.reverse || fill.underline || fill.blink);
  bool bold_somewhere = false;
  for (const auto &row : cells)
    for (const tmux_cell &cell : row) {
      EXPECT_EQ(cell.fg, -1);
      EXPECT_EQ(cell.bg, -1);
      bold_somewhere |= cell.bold;
      if (cell.fg != -1 || cell.bg != -1) return;  // one report is enough
    }
  EXPECT_TRUE(bold_somewhere) << "the monochrome highlights are bold";
  end_program();
  EXPECT_EQ(line(tmux_capture(term), 0), FAREWELL);
}

TEST_F(Desktop, TooSmallATerminalIsAskedToGrow) {
  ASSERT_TRUE(launch({}, {}, 60, 20));
  std::string seen;
  ASSERT_TRUE(tmux_wait_for(term, "Terminal too small.", DESKTOP_MS, &seen)) << seen;
  EXPECT_EQ(seen.find(SHADE), std::string::npos);
  tmux_resize(term, 80, 25);
  ASSERT_TRUE(shows(SHADE));
  end_program();
  EXPECT_EQ(line(tmux_capture(term), 0), FAREWELL);
}

// Where each piece of the main window stands on a real 80 x 25 terminal.
TEST_F(Desktop, MainWindowPiecesStandInTheirPlaces) {
  ASSERT_TRUE(start({"--lpt1=none"}));
  auto cells = tmux_capture_cells(term);
  ASSERT_EQ(cells.size(), 25u);
  auto at = [&cells](int y, int x) { return x < static_cast<int>(cells[y].size()) ? cells[y][x].glyph : " "; };
  auto text = [&](int y, int x, int width) {
    std::string s;
    for (int i = 0; i < width; ++i) s += at(y, x + i);
    return s;
  };
  const struct {
    int y, x;
    const char *glyph;
  } corners[] = {
      {1, 1, "\u250c"},   {1, 50, "\u2556"},  {12, 1, "\u2558"},  {12, 50, "\u255d"},  // main window
      {4, 55, "\u250c"},  {4, 78, "\u2510"},  {13, 55, "\u2514"}, {13, 78, "\u2518"},  // STATUS
      {15, 17, "\u2554"}, {15, 60, "\u2557"}, {22, 17, "\u255a"}, {22, 60, "\u255d"},  // heading
  };
  for (const auto &c : corners) EXPECT_EQ(at(c.y, c.x), c.glyph) << "row " << c.y << " column " << c.x;
  EXPECT_EQ(text(0, 0, 34), "  File  Edit  Radio  Options  Help");
  EXPECT_EQ(text(3, 3, 5), "  001");
  EXPECT_EQ(text(11, 3, 5), "  009");
  EXPECT_EQ(text(5, 56, 18), "Printer Port: LPT1");
  EXPECT_EQ(text(16, 26, 26), "EEPROM Programmer Software");
  EXPECT_EQ(text(24, 0, 9), " F1 Help ");
  EXPECT_EQ(at(14, 0), SHADE);
  end_program();
}
