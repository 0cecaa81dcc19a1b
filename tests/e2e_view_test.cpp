// radioprog in a terminal of the usual 80 x 24, which keeps its size when
// asked to grow (tmux does): every screen shows whole but for one row that
// holds nothing needed, the same screen as on 25 rows. And in a larger
// window, the screen in its middle, where a click finds what it shows.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/e2e.h"

namespace {

using SmallTerminal = RadioprogTerminal;

const std::vector<std::string> NO_PORTS = {"--lpt1=none", "--lpt2=none", "--lpt3=none"};
const char KEY_LINE[] = " F1 Help  F2 Save  F3 Open";

std::vector<std::string> rows_of(const std::string &capture) {
  std::vector<std::string> rows;
  for (std::size_t start = 0; start < capture.size();) {
    std::size_t end = capture.find('\n', start);
    if (end == std::string::npos) end = capture.size();
    rows.push_back(capture.substr(start, end - start));
    start = end + 1;
  }
  return rows;
}

// The row of the whole screen that the view of one row less leaves out,
// when the view is the screen without it; else -1.
int row_left_out(const std::vector<std::string> &screen, const std::vector<std::string> &view) {
  if (screen.size() != view.size() + 1) return -1;
  std::size_t row = 0;
  while (row < view.size() && screen[row] == view[row]) ++row;
  for (std::size_t k = row; k < view.size(); ++k)
    if (screen[k + 1] != view[k]) return -1;
  return static_cast<int>(row);
}

// Blanks and the desktop's shade only.
bool holds_nothing(const std::string &row) {
  for (std::size_t i = 0; i < row.size();) {
    if (row[i] == ' ') {
      ++i;
    } else if (row.compare(i, 3, SHADE) == 0) {
      i += 3;
    } else {
      return false;
    }
  }
  return true;
}

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

// Polls the pane, for at most timeout_ms, until its capture passes the check.
template <typename Check>
bool pane_becomes(const tmux_session &term, Check check, std::string *seen, int timeout_ms = 5000) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    *seen = tmux_capture(term);
    if (check(*seen)) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

// The pane once two captures in a row agree: the program has drawn all of
// what the text waited for belongs to.
std::string settled_capture(const tmux_session &term) {
  std::string last = tmux_capture(term), seen;
  pane_becomes(
      term,
      [&](const std::string &s) {
        bool same = s == last;
        last = s;
        return same;
      },
      &seen);
  return seen;
}

struct TourAt24Rows : SmallTerminal {
  // What the pane shows at 24 rows is what it shows once it has 25, less
  // one row; that row holds nothing (wanted: -1) or is the one wanted.
  // The pane then has its 24 rows again, and shows what it did.
  void expect_whole(const std::string &step, int wanted = -1) {
    std::string view = settled_capture(term), screen;
    std::vector<std::string> view_rows = rows_of(view);
    ASSERT_EQ(view_rows.size(), 24u) << step << "\n" << view;
    tmux_resize(term, 80, 25);
    bool grown = pane_becomes(
        term, [&](const std::string &s) { return row_left_out(rows_of(s), view_rows) >= 0; }, &screen);
    ASSERT_TRUE(grown) << step << ": at 24 rows\n" << view << "\nat 25 rows\n" << screen;
    int row = row_left_out(rows_of(screen), view_rows);
    if (wanted < 0)
      EXPECT_TRUE(holds_nothing(rows_of(screen)[row])) << step << ": row " << row << " gave way\n" << screen;
    else
      EXPECT_EQ(row, wanted) << step << "\n" << screen;
    tmux_resize(term, 80, 24);
    std::string again;
    EXPECT_TRUE(pane_becomes(
        term, [&](const std::string &s) { return s == view; }, &again))
        << step << ": back at 24 rows\n"
        << again;
  }
  // Waits for text, then the check.
  void whole_once_shown(const std::string &text, int wanted = -1) {
    ASSERT_TRUE(shows(text));
    expect_whole(text, wanted);
  }
  ::testing::AssertionResult start_small(const std::vector<std::string> &args = NO_PORTS) {
    return start(args, {}, 80, 24);
  }
};

}  // namespace

TEST_F(TourAt24Rows, TheMainWindowAndEveryPullDown) {
  ASSERT_TRUE(start_small());
  std::string seen = tmux_capture(term);
  ASSERT_EQ(rows_of(seen).size(), 24u) << "the terminal kept its 24 rows";
  EXPECT_EQ(rows_of(seen)[23].rfind(KEY_LINE, 0), 0u) << "the key line on the last row\n" << seen;
  EXPECT_EQ(rows_of(seen)[0].rfind("  File  Edit  Radio  Options  Help", 0), 0u) << seen;
  expect_whole("the main window");

  tmux_send_keys(term, {"F10"});
  whole_once_shown("File management commands.");
  tmux_send_keys(term, {"Enter"});
  whole_once_shown("Save as...");
  for (const char *item : {"Redo", "Information", "Channel Step...", "Table of Contents"}) {
    tmux_send_keys(term, {"Right"});
    whole_once_shown(item);
  }
  tmux_send_keys(term, {"Escape", "Escape"});
  ASSERT_TRUE(shows(KEY_LINE));
  end_program();
}

TEST_F(TourAt24Rows, PanelsDialogsAndAQuestion) {
  ASSERT_TRUE(start_small());
  tmux_send_keys(term, {"F3"});
  whole_once_shown("OPEN FILE");
  std::string seen = tmux_capture(term);
  for (const char *button : {"OK<ENTER>", "Cancel<ESC>", "Help<F1>"}) EXPECT_TRUE(has(seen, button)) << seen;
  tmux_send_keys(term, {"Escape"});

  tmux_send_keys(term, {"Enter"});
  whole_once_shown("Channel Number: 001");
  tmux_send_keys(term, {"Escape"});
  ASSERT_TRUE(shows(KEY_LINE));

  const char *prompts[] = {
      "Select the MZT-4 printer port:", "Select TOT option:",  "Select protect option:", "Select Penalty option:",
      "Select Channel Step option:",    "Select BCLO option:", "Select MONITOR option:", "Select SQL option:"};
  int downs = 0;
  for (const char *prompt : prompts) {
    tmux_send_keys(term, {"M-o"});
    ASSERT_TRUE(shows("Channel Step..."));
    for (int i = 0; i < downs; ++i) tmux_send_keys(term, {"Down"});
    tmux_send_keys(term, {"Enter"});
    whole_once_shown(prompt);
    EXPECT_TRUE(has(tmux_capture(term), "Cancel<ESC>"));
    tmux_send_keys(term, {"Escape"});
    ASSERT_TRUE(shows(KEY_LINE));
    ++downs;
  }

  tmux_send_keys(term, {"Enter"});
  ASSERT_TRUE(shows("Channel Number: 001"));
  tmux_send_keys(term, {"Enter"});  // channel 1 now holds 145.0000
  ASSERT_TRUE(shows("145.0000 " + std::string(BAR) + " 145.0000"));
  tmux_send_keys(term, {"DC"});
  whole_once_shown("Blank Channel?");
  tmux_send_text(term, "n");
  ASSERT_TRUE(shows(KEY_LINE));
  tmux_send_keys(term, {"M-x"});
  ASSERT_TRUE(shows("Are You Sure?"));
  tmux_send_text(term, "y");
  expect_clean_exit();
}

// The help's frame is as wide and almost as high as the screen: its top
// row, with the file's name, gives way, and its buttons and keys stay.
TEST_F(TourAt24Rows, TheHelpViewer) {
  ASSERT_TRUE(start_small());
  tmux_send_keys(term, {"F1"});
  whole_once_shown("The main window and its keys", 0);
  std::vector<std::string> rows = rows_of(tmux_capture(term));
  ASSERT_EQ(rows.size(), 24u);
  EXPECT_TRUE(has(rows[22], "Done<ESC>") && has(rows[22], "Back-track<BackSpace>")) << rows[22];
  EXPECT_TRUE(has(rows[23], "2Contns") && has(rows[23], "7LdFile")) << rows[23];
  EXPECT_TRUE(has(rows[0], "Contents")) << "the page's first line on the window's first row\n" << rows[0];
  tmux_send_keys(term, {"Enter"});
  ASSERT_TRUE(shows("The STATUS box on the right"));
  tmux_send_keys(term, {"BSpace"});
  ASSERT_TRUE(shows("Getting started"));
  tmux_send_keys(term, {"Escape"});
  ASSERT_TRUE(shows(KEY_LINE));
  end_program();
}

namespace {

// The progress window as one capture shows it while the transfer runs: its
// title row, the bar and its bottom row, the key line below.
void expect_progress_whole(const std::string &seen, const std::string &title) {
  std::vector<std::string> rows = rows_of(seen);
  ASSERT_EQ(rows.size(), 24u) << seen;
  std::size_t top = 0;
  while (top < rows.size() && !has(rows[top], "\u2500" + title + "\u2500")) ++top;
  ASSERT_LT(top + 5, rows.size()) << title << "\n" << seen;
  EXPECT_TRUE(has(rows[top + 3], "Channels Complete")) << seen;
  EXPECT_TRUE(has(rows[top + 5], "\u2558") && has(rows[top + 5], "\u255d")) << "the bottom row\n" << seen;
  EXPECT_EQ(rows[23].rfind(KEY_LINE, 0), 0u) << seen;
}

}  // namespace

TEST_F(TourAt24Rows, ReadAndWriteWithTheirProgressWindows) {
  ASSERT_TRUE(start_small({"--lpt1=emulator:" + dir + "/radio.eep", "--full-write"}));
  std::string seen;
  tmux_send_keys(term, {"M-r"});
  ASSERT_TRUE(shows("Information"));
  tmux_send_text(term, "r");
  ASSERT_TRUE(tmux_wait_for(term, "Channels Complete", 15000, &seen)) << seen;
  expect_progress_whole(seen, "READ");
  ASSERT_TRUE(pane_becomes(
      term, [](const std::string &s) { return !has(s, "Channels Complete"); }, &seen, 60000))
      << seen;

  tmux_send_keys(term, {"M-r"});
  ASSERT_TRUE(shows("Information"));
  tmux_send_text(term, "w");
  ASSERT_TRUE(tmux_wait_for(term, "Channels Complete", 15000, &seen)) << seen;
  expect_progress_whole(seen, "WRITE");
  ASSERT_TRUE(pane_becomes(
      term, [](const std::string &s) { return !has(s, "Channels Complete"); }, &seen, 60000))
      << seen;
  end_program();
}

// A terminal made smaller while a panel is open, and larger again.
TEST_F(SmallTerminal, APanelStaysWholeWhileThePaneShrinksAndGrows) {
  ASSERT_TRUE(start(NO_PORTS));
  tmux_send_keys(term, {"F3"});
  ASSERT_TRUE(shows("OPEN FILE"));
  std::string screen = tmux_capture(term), seen;
  ASSERT_EQ(rows_of(screen).size(), 25u);
  tmux_resize(term, 80, 24);
  bool shrunk = pane_becomes(
      term, [&](const std::string &s) { return row_left_out(rows_of(screen), rows_of(s)) >= 0; }, &seen);
  ASSERT_TRUE(shrunk) << "at 25 rows\n" << screen << "\nat 24 rows\n" << seen;
  EXPECT_TRUE(holds_nothing(rows_of(screen)[row_left_out(rows_of(screen), rows_of(seen))]));
  tmux_resize(term, 80, 25);
  EXPECT_TRUE(pane_becomes(
      term, [&](const std::string &s) { return s == screen; }, &seen))
      << seen;
  tmux_resize(term, 80, 24);
  ASSERT_TRUE(pane_becomes(
      term, [&](const std::string &s) { return row_left_out(rows_of(screen), rows_of(s)) >= 0; }, &seen))
      << seen;
  tmux_send_keys(term, {"Escape"});  // keys still count
  ASSERT_TRUE(pane_becomes(
      term, [](const std::string &s) { return !has(s, "OPEN FILE"); }, &seen))
      << seen;
  end_program();
}

namespace {

// A press and its release of the left button at a cell of the window, in
// SGR form (counted from 1).
void click(const tmux_session &term, int row, int col) {
  std::string at = std::to_string(col + 1) + ";" + std::to_string(row + 1);
  tmux_send_bytes(term, "\x1b[<0;" + at + "M");
  tmux_send_bytes(term, "\x1b[<0;" + at + "m");
}

}  // namespace

// On 24 rows the key line is the window's last row, and a click there is a
// click on it.
TEST_F(SmallTerminal, AClickOnTheKeyLineBelowTheRowThatGaveWay) {
  ASSERT_TRUE(start(NO_PORTS, {}, 80, 24));
  click(term, 23, 2);  // F1 Help
  ASSERT_TRUE(shows("The main window and its keys"));
  tmux_send_keys(term, {"Escape"});
  ASSERT_TRUE(shows(KEY_LINE));
  end_program();
}

TEST_F(SmallTerminal, ALargerWindowHasTheScreenInItsMiddle) {
  ASSERT_TRUE(start(NO_PORTS, {}, 100, 40));
  auto cells = tmux_capture_cells(term);
  ASSERT_EQ(cells.size(), 40u);
  std::vector<std::string> rows = rows_of(tmux_capture(term));
  EXPECT_EQ(rows[7].substr(10, 34), "  File  Edit  Radio  Options  Help") << rows[7];
  EXPECT_EQ(rows[31].substr(10, 9), " F1 Help ") << rows[31];
  EXPECT_EQ(rows[6], std::string(100, ' '));
  // Around the screen, the desktop's light grey.
  for (int y : {0, 7, 39}) {
    ASSERT_FALSE(cells[y].empty());
    EXPECT_EQ(cells[y][0].bg, 7) << "row " << y;
  }
  click(term, 7, 32);  // Options, in the screen's row 0
  ASSERT_TRUE(shows("Channel Step..."));
  click(term, 0, 0);  // beside the screen: outside the pull-down
  std::string seen;
  EXPECT_TRUE(pane_becomes(
      term, [](const std::string &s) { return !has(s, "Channel Step..."); }, &seen))
      << seen;
  end_program();
}
