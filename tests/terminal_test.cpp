// The terminal back end: what a flush sends (captured into a buffer), and
// the real thing on a pseudo-terminal: raw mode, keys, signals, resizing.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>

#include "platform/console.h"
#include "platform/console_backend.h"
#include "support/pty.h"

namespace {

// ---- captured output --------------------------------------------------------------

void fill(unsigned char ch, unsigned char attr) {
  for (screen_element &cell : video_memory) cell = {ch, attr};
}

screen_element &cell_at(int y, int x) { return video_memory[y * SCREEN_COLS + x]; }

void put_string(int y, int x, const char *text) {
  for (int i = 0; text[i] != '\0' && x + i < SCREEN_COLS; ++i)
    cell_at(y, x + i) = {static_cast<unsigned char>(text[i]), 0x07};
}

struct Captured : ::testing::Test {
  std::string sent;
  // A 80 x 25 terminal already showing blank cells in 0x07, cursor hidden.
  void open(terminal_colours colours, int rows = 25, int cols = 80) {
    console_open_capture(&sent, rows, cols, colours);
    console_set_cursor_shape(0x2000);
    fill(' ', 0x07);
    console_flush();
    sent.clear();
  }
  void TearDown() override { console_close(); }
};

// The output with every escape sequence taken out.
std::string without_sequences(const std::string &s) {
  std::string text;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\x1b') {
      text += s[i];
      continue;
    }
    ++i;
    if (i < s.size() && s[i] == '[') {
      ++i;
      while (i < s.size() && !(s[i] >= 0x40 && s[i] <= 0x7E)) ++i;
    }
  }
  return text;
}

}  // namespace

TEST_F(Captured, OneChangedCellIsOnePositionAndOneGlyph) {
  open(terminal_colours::ansi16);
  cell_at(2, 5).ch = 0x1B;  // an ESC in a cell goes out as its arrow
  console_flush();
  EXPECT_EQ(sent, "\x1b[3;6H\u2190");
  sent.clear();
  console_flush();
  EXPECT_EQ(sent, "") << "nothing changed, nothing sent";
}

TEST_F(Captured, NeighbouringCellsNeedNoSecondPosition) {
  open(terminal_colours::ansi16);
  put_string(0, 0, "Hi");
  cell_at(24, 79).ch = 0xB0;
  console_flush();
  EXPECT_EQ(sent, "\x1b[1HHi\x1b[25;80H\u2591");
}

TEST_F(Captured, NoCellByteReachesTheTerminalRaw) {
  open(terminal_colours::truecolor);
  for (int i = 0; i < 256; ++i)
    cell_at(i / 80, i % 80) = {static_cast<unsigned char>(i), static_cast<unsigned char>(i)};
  console_flush();
  for (unsigned char c : without_sequences(sent)) EXPECT_GE(c, 0x20) << "control byte " << int(c) << " sent raw";
  EXPECT_NE(without_sequences(sent).find("\u263A\u263B\u2665"), std::string::npos);
  EXPECT_NE(without_sequences(sent).find("\u2302"), std::string::npos);
}

TEST_F(Captured, FullRepaintClearsAndDrawsEveryCell) {
  std::string first;
  console_open_capture(&first, 25, 80, terminal_colours::ansi16);
  fill(0xB0, 0x17);
  console_flush();
  ASSERT_NE(first.find("\x1b[0m\x1b[H\x1b[2J"), std::string::npos);
  std::string glyphs = without_sequences(first);
  std::size_t count = 0;
  for (std::size_t at = glyphs.find("\u2591"); at != std::string::npos; at = glyphs.find("\u2591", at + 1)) ++count;
  EXPECT_EQ(count, 2000u);
  EXPECT_EQ(first.find("\x1b[37;44m"), first.find("\x1b[2J") + 4) << "colour set once, at the start";
  console_close();
}

TEST_F(Captured, AttributesAsColours) {
  struct row {
    terminal_colours colours;
    unsigned char attr;
    const char *sgr;
  };
  // Each starts from a screen of 0x07 cells.
  const row rows[] = {
      {terminal_colours::ansi16, 0x07, ""},
      {terminal_colours::ansi16, 0x1F, "\x1b[97;44m"},
      {terminal_colours::ansi16, 0x4E, "\x1b[93;41m"},
      {terminal_colours::ansi16, 0x01, "\x1b[34m"},
      {terminal_colours::ansi16, 0x06, "\x1b[33m"},
      {terminal_colours::ansi16, 0x30, "\x1b[30;46m"},
      {terminal_colours::ansi16, 0x87, "\x1b[5m"},
      {terminal_colours::ansi16, 0x08, "\x1b[90m"},
      {terminal_colours::truecolor, 0x06, "\x1b[38;2;170;85;0m"},
      {terminal_colours::truecolor, 0x1F, "\x1b[38;2;255;255;255;48;2;0;0;170m"},
      {terminal_colours::mono, 0x07, ""},
      {terminal_colours::mono, 0x0F, "\x1b[1m"},
      {terminal_colours::mono, 0x70, "\x1b[7m"},
      {terminal_colours::mono, 0x01, "\x1b[4m"},
      {terminal_colours::mono, 0x09, "\x1b[1;4m"},
      {terminal_colours::mono, 0x87, "\x1b[5m"},
  };
  for (const row &r : rows) {
    open(r.colours);
    cell_at(0, 1) = {'X', r.attr};
    console_flush();
    EXPECT_EQ(sent, std::string("\x1b[1;2H") + r.sgr + "X") << "attribute " << int(r.attr);
    console_close();
  }
}

TEST_F(Captured, MonochromeBlackOnBlackShowsNothing) {
  open(terminal_colours::mono);
  cell_at(0, 1) = {'X', 0x00};
  console_flush();
  EXPECT_EQ(sent, "\x1b[1;2H ");
}

TEST_F(Captured, CursorShapes) {
  open(terminal_colours::ansi16);
  console_set_cursor(5, 10);
  console_set_cursor_shape(0x0607);  // thin: underline
  console_flush();
  EXPECT_EQ(sent, "\x1b[6;11H\x1b[3 q\x1b[?25h");
  sent.clear();
  console_set_cursor_shape(0x0007);  // block
  console_flush();
  EXPECT_EQ(sent, "\x1b[1 q");
  sent.clear();
  console_set_cursor_shape(0x0B0C);  // the monochrome thin one
  console_set_cursor(5, 11);
  console_flush();
  EXPECT_EQ(sent, "\x1b[6;12H\x1b[3 q");
  sent.clear();
  console_set_cursor_shape(0x000C);  // the monochrome block
  console_flush();
  EXPECT_EQ(sent, "\x1b[1 q");
  sent.clear();
  console_set_cursor_shape(0x2000);
  console_flush();
  EXPECT_EQ(sent, "\x1b[?25l");
}

TEST_F(Captured, CellsAreDrawnWithTheCursorHidden) {
  open(terminal_colours::ansi16);
  console_set_cursor(0, 0);
  console_set_cursor_shape(0x0607);
  console_flush();
  sent.clear();
  cell_at(3, 3).ch = 'Q';
  console_flush();
  EXPECT_EQ(sent, "\x1b[?25l\x1b[4;4HQ\x1b[1H\x1b[?25h");
}

TEST_F(Captured, ATooSmallTerminalGetsAMessageInstead) {
  open(terminal_colours::ansi16, 20, 60);
  fill('Z', 0x07);
  console_flush();
  EXPECT_EQ(sent, "") << "the message is up already";
  console_close();
  // One row short of the screen is enough; two are not, nor a column.
  struct row {
    int rows, cols;
    bool message;
  };
  for (const row &r : {row{20, 60, true}, row{23, 80, true}, row{24, 79, true}, row{24, 80, false}}) {
    std::string fresh;
    console_open_capture(&fresh, r.rows, r.cols, terminal_colours::ansi16);
    fill('Z', 0x07);
    console_flush();
    EXPECT_EQ(fresh.find("Terminal too small.") != std::string::npos, r.message) << r.rows << " x " << r.cols;
    EXPECT_EQ(fresh.find("Please make it at least 80 x 24.") != std::string::npos, r.message);
    EXPECT_EQ(fresh.find('Z') == std::string::npos, r.message);
    console_close();
  }
}

TEST_F(Captured, TheTitleGoesOutOnceAtTheNextFlush) {
  open(terminal_colours::ansi16);
  console_set_title("radioprog - SAMPLE.CHN");
  console_flush();
  EXPECT_EQ(sent, "\x1b]2;radioprog - SAMPLE.CHN\a");
  sent.clear();
  console_set_title("radioprog - SAMPLE.CHN");
  console_flush();
  EXPECT_EQ(sent, "") << "the same title is not sent again";
  console_set_title("radioprog - \x1b[2J\x07");
  console_flush();
  EXPECT_EQ(sent, "\x1b]2;radioprog - [2J\a");
}

TEST_F(Captured, ClipboardTextGoesOutAsBase64AtOnce) {
  open(terminal_colours::ansi16);
  const struct {
    std::string text, coded;
  } cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foobar", "Zm9vYmFy"},
      {"\x1b]2;\a\xff", "G10yOwf/"},  // sequences and bytes of no character travel coded
      {"001 \u2502 145.0000\n", "MDAxIOKUgiAxNDUuMDAwMAo="},
  };
  for (const auto &c : cases) {
    sent.clear();
    console_set_clipboard(c.text.c_str());
    EXPECT_EQ(sent, "\x1b]52;c;" + c.coded + "\a") << c.text;
  }
}

TEST_F(Captured, BeepIsTheBell) {
  open(terminal_colours::ansi16);
  console_beep(1000, 0);
  EXPECT_EQ(sent, "\a");
}

// ---- a real terminal ----------------------------------------------------------------

namespace {

// The child: opens the terminal, shows READY and echoes each key's code,
// one key a row, until count keys have come.
[[noreturn]] void echo_keys(int count) {
  if (!console_open_terminal()) _exit(2);
  console_set_cursor_shape(0x2000);
  put_string(0, 0, "READY");
  for (int i = 1; i <= count; ++i) {
    unsigned key = console_wait_key();
    char text[16];
    std::snprintf(text, sizeof text, "%04X", key);
    put_string(i, 0, text);
  }
  console_flush();
  console_close();
  _exit(0);
}

void start(pty_child &child, int keys) {
  ASSERT_TRUE(pty_start(child, "xterm-256color", [keys] { echo_keys(keys); }));
  ASSERT_TRUE(child.wait_for("READY")) << child.seen;
}

const char LEAVE[] = "\x1b[?1049l";
const char MOUSE_ON[] = "\x1b[?1000h\x1b[?1002h\x1b[?1006h";
const char MOUSE_OFF[] = "\x1b[?1006l\x1b[?1002l\x1b[?1000l";
const char PASTE_ON[] = "\x1b[?2004h";
const char PASTE_OFF[] = "\x1b[?2004l";
const char TITLE_SAVE[] = "\x1b[22;2t";
const char TITLE_RESTORE[] = "\x1b[23;2t";

bool has(const std::string &seen, const std::string &text, std::size_t from = 0) {
  return seen.find(text, from) != std::string::npos;
}

// A window size request (CSI 8 ; rows ; cols t), told from a cursor position on row 8.
bool asks_window_size(const std::string &seen) {
  return std::regex_search(seen, std::regex("\x1b\\[8;[0-9]+;[0-9]+t"));
}

}  // namespace

TEST(Terminal, KeysFromARealTerminal) {
  pty_child child;
  start(child, 4);
  EXPECT_EQ(child.seen.rfind(std::string(TITLE_SAVE) + "\x1b[?1049h", 0), 0u)
      << "starts with the title saved, on the alternate screen";
  EXPECT_FALSE(pty_cooked(child));
  child.type("\x1b[A");
  EXPECT_TRUE(child.wait_for("48E0")) << child.seen;
  child.type("\x1b");  // alone: Esc once the line is quiet
  EXPECT_TRUE(child.wait_for("011B")) << child.seen;
  child.type("\x1bx");
  EXPECT_TRUE(child.wait_for("2D00")) << child.seen;
  child.type("\xc3\xa9");
  int status = child.finish();
  EXPECT_NE(child.seen.find("0082"), std::string::npos) << child.seen;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_NE(child.seen.find(LEAVE), std::string::npos);
  EXPECT_TRUE(pty_cooked(child)) << "modes given back";
}

TEST(Terminal, EverySignalGivesTheTerminalBack) {
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV, SIGABRT}) {
    pty_child child;
    start(child, 1);
    kill(child.pid, sig);
    int status = child.finish();
    EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "signal " << sig << " ended nothing";
    EXPECT_NE(child.seen.find(LEAVE), std::string::npos) << "signal " << sig;
    EXPECT_TRUE(has(child.seen, MOUSE_OFF) && has(child.seen, PASTE_OFF) && has(child.seen, TITLE_RESTORE))
        << "signal " << sig;
    EXPECT_TRUE(pty_cooked(child)) << "signal " << sig;
  }
}

TEST(Terminal, ResizingRedrawsOrAsksForRoom) {
  pty_child child;
  start(child, 1);
  winsize small{20, 60, 0, 0};
  ioctl(child.master, TIOCSWINSZ, &small);
  EXPECT_TRUE(child.wait_for("Terminal too small.")) << child.seen;
  std::size_t mark = child.seen.size();
  winsize large{30, 100, 0, 0};
  ioctl(child.master, TIOCSWINSZ, &large);
  EXPECT_TRUE(child.wait_for("READY", 5000, mark)) << "drawn again in full";
  child.type("q");
  child.finish();
}

namespace {

// A job-control shell in miniature on the pty: runs echo_keys(1) as the
// foreground job, and when the job stops says STOPPED, takes the terminal,
// and after a moment gives it back and continues the job. The job's pid
// goes to pid_pipe.
[[noreturn]] void little_shell(int pid_pipe) {
  signal(SIGTTOU, SIG_IGN);
  pid_t job = fork();
  if (job == 0) {
    setpgid(0, 0);
    tcsetpgrp(STDIN_FILENO, getpid());
    signal(SIGTTOU, SIG_DFL);
    echo_keys(1);
  }
  setpgid(job, job);
  pid_t id = job;
  if (write(pid_pipe, &id, sizeof id) != sizeof id) _exit(3);
  int status = 0;
  while (waitpid(job, &status, WUNTRACED) == job && WIFSTOPPED(status)) {
    tcsetpgrp(STDIN_FILENO, getpgrp());
    const char said[] = "\r\nSTOPPED\r\n";
    if (write(STDOUT_FILENO, said, sizeof said - 1) < 0) _exit(3);
    usleep(100 * 1000);
    tcsetpgrp(STDIN_FILENO, job);
    kill(-job, SIGCONT);
  }
  _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 4);
}

}  // namespace

TEST(Terminal, StopAndContinueRestoreAndRedraw) {
  int pid_pipe[2];
  ASSERT_EQ(pipe(pid_pipe), 0);
  pty_child child;
  ASSERT_TRUE(pty_start(child, "xterm", [&] { little_shell(pid_pipe[1]); }));
  close(pid_pipe[1]);
  pid_t job = -1;
  pollfd p{pid_pipe[0], POLLIN, 0};
  ASSERT_EQ(poll(&p, 1, 5000), 1);
  ASSERT_EQ(read(pid_pipe[0], &job, sizeof job), ssize_t(sizeof job));
  close(pid_pipe[0]);
  ASSERT_TRUE(child.wait_for("READY")) << child.seen;

  std::size_t mark = child.seen.size();
  kill(job, SIGTSTP);
  EXPECT_TRUE(child.wait_for("STOPPED", 5000, mark)) << child.seen;
  std::size_t stopped = child.seen.find("STOPPED", mark);
  EXPECT_NE(child.seen.find(LEAVE, mark), std::string::npos);
  EXPECT_LT(child.seen.find(LEAVE, mark), stopped) << "the terminal was given back before the stop";
  EXPECT_TRUE(child.wait_for("READY", 5000, stopped)) << "drawn again after continuing";
  child.type("q");
  int status = child.finish();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_TRUE(pty_cooked(child));
}

TEST(Terminal, LinuxConsoleCursorShapes) {
  pty_child child;
  ASSERT_TRUE(pty_start(child, "linux", [] {
    if (!console_open_terminal()) _exit(2);
    console_set_cursor(1, 1);
    console_set_cursor_shape(0x0607);
    console_flush();
    console_close();
  }));
  child.finish();
  EXPECT_NE(child.seen.find("\x1b[?2c"), std::string::npos) << child.seen;
  EXPECT_EQ(child.seen.find(" q"), std::string::npos) << "no DECSCUSR on the Linux console";
}

namespace {

// A session that names itself in the title and ends.
[[noreturn]] void titled_session(const char *title, console_options options) {
  console_set_options(options);
  if (!console_open_terminal()) _exit(2);
  console_set_title(title);
  put_string(0, 0, "READY");
  console_flush();
  console_close();
  _exit(0);
}

}  // namespace

TEST(Terminal, MousePasteAndTitleOnlyWhereTheTerminalHasThem) {
  struct row {
    const char *term;
    bool extras;
  };
  for (const row &r : {row{"xterm-256color", true}, row{"screen", true}, row{"xterm-mono", true}, row{"linux", false},
                       row{"dumb", false}}) {
    pty_child child;
    ASSERT_TRUE(pty_start(child, r.term, [] { titled_session("radioprog - X", {}); }));
    child.finish();
    const std::string &seen = child.seen;
    EXPECT_EQ(has(seen, MOUSE_ON), r.extras) << r.term;
    EXPECT_EQ(has(seen, PASTE_ON), r.extras) << r.term;
    EXPECT_EQ(has(seen, TITLE_SAVE), r.extras) << r.term;
    EXPECT_EQ(has(seen, "\x1b]2;radioprog - X\a"), r.extras) << r.term;
    if (!r.extras) {
      EXPECT_FALSE(has(seen, "\x1b]")) << r.term;
      continue;
    }
    // Each mode is taken back after it was given, and the title after the screen.
    EXPECT_TRUE(has(seen, MOUSE_OFF, seen.find(MOUSE_ON))) << r.term;
    EXPECT_TRUE(has(seen, PASTE_OFF, seen.find(PASTE_ON))) << r.term;
    EXPECT_TRUE(has(seen, TITLE_RESTORE, seen.find(LEAVE))) << r.term;
  }
}

TEST(Terminal, NoMouseLeavesClicksToTheTerminal) {
  pty_child child;
  ASSERT_TRUE(pty_start(child, "xterm", [] { titled_session("t", {.mouse = false}); }));
  child.finish();
  EXPECT_FALSE(has(child.seen, "\x1b[?1000h")) << child.seen;
  EXPECT_FALSE(has(child.seen, "\x1b[?1006h")) << child.seen;
  EXPECT_TRUE(has(child.seen, PASTE_ON)) << "pasting is no mouse";
}

TEST(Terminal, ATitleCarriesNoTerminalSequences) {
  pty_child child;
  ASSERT_TRUE(pty_start(child, "xterm", [] {
    titled_session(
        "radioprog - a\x1b]0;evil\a\x9b"
        "b\xff\xc3\xa9\xc2\x9b.CHN",
        {});
  }));
  child.finish();
  EXPECT_TRUE(has(child.seen, "\x1b]2;radioprog - a]0;evilb\xc3\xa9.CHN\a")) << child.seen;
}

TEST(Terminal, ClicksArriveAsMouseCodesAndASecondPressIsADoubleClick) {
  pty_child child;
  start(child, 4);
  child.type("\x1b[<0;10;5M\x1b[<0;10;5m\x1b[<0;10;5M\x1b[<0;10;5M");
  int status = child.finish();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  auto hex = [](unsigned code) {
    char text[16];
    std::snprintf(text, sizeof text, "%04X", code);
    return std::string(text);
  };
  mouse_report press;
  press.row = 4;
  press.col = 9;
  mouse_report release = press;
  release.action = MOUSE_RELEASE;
  mouse_report twice = press;
  twice.double_click = true;
  EXPECT_TRUE(has(child.seen, hex(mouse_code(press)))) << child.seen;
  EXPECT_TRUE(has(child.seen, hex(mouse_code(release)))) << child.seen;
  EXPECT_TRUE(has(child.seen, hex(mouse_code(twice)))) << "the second press, at once on the same cell";
}

namespace {

// The child of the window tests: READY once it may draw, then a key ends it.
[[noreturn]] void sized_session(console_options options) {
  console_set_options(options);
  if (!console_open_terminal()) _exit(2);
  console_set_cursor_shape(0x2000);
  put_string(0, 0, "READY");
  console_wait_key();
  console_close();
  _exit(0);
}

}  // namespace

TEST(Terminal, ASmallWindowIsAskedToGrowAndGivenBackItsSize) {
  struct row {
    unsigned short rows, cols;
    const char *request, *restore;
  };
  for (const row &r : {row{24, 80, "\x1b[8;25;80t", "\x1b[8;24;80t"}, row{20, 100, "\x1b[8;25;100t", "\x1b[8;20;100t"},
                       row{30, 70, "\x1b[8;30;80t", "\x1b[8;30;70t"}}) {
    pty_child child;
    ASSERT_TRUE(pty_start(
        child, "xterm", [] { sized_session({}); }, r.rows, r.cols));
    ASSERT_TRUE(child.wait_for(r.request)) << child.seen;
    // A terminal that does as asked.
    winsize grown{static_cast<unsigned short>(r.rows < 25 ? 25 : r.rows),
                  static_cast<unsigned short>(r.cols < 80 ? 80 : r.cols), 0, 0};
    ioctl(child.master, TIOCSWINSZ, &grown);
    EXPECT_TRUE(child.wait_for("READY")) << child.seen;
    child.type("q");
    child.finish();
    EXPECT_TRUE(has(child.seen, r.restore, child.seen.find(LEAVE))) << "the old size after the screen\n" << child.seen;
  }
}

TEST(Terminal, AWindowThatStaysSmallSaysHowToGetRoom) {
  pty_child child;
  ASSERT_TRUE(pty_start(
      child, "xterm", [] { sized_session({}); }, 23, 80));
  EXPECT_TRUE(child.wait_for("Terminal too small.")) << child.seen;
  EXPECT_TRUE(child.wait_for("Now 80 x 23.")) << child.seen;
  EXPECT_TRUE(child.wait_for("Make the window larger")) << child.seen;
  std::size_t mark = child.seen.size();
  winsize grown{24, 80, 0, 0};
  ioctl(child.master, TIOCSWINSZ, &grown);  // the user makes room, as much as needed
  EXPECT_TRUE(child.wait_for("READY", 5000, mark)) << child.seen;
  child.type("q");
  child.finish();
}

// Asked to grow, a window of 24 rows that stays so shows the screen all the same.
TEST(Terminal, AWindowOfTwentyFourRowsThatStaysSoShowsTheScreen) {
  pty_child child;
  ASSERT_TRUE(pty_start(
      child, "xterm", [] { sized_session({}); }, 24, 80));
  ASSERT_TRUE(child.wait_for("\x1b[8;25;80t")) << child.seen;
  EXPECT_TRUE(child.wait_for("READY")) << child.seen;
  EXPECT_FALSE(has(child.seen, "Terminal too small.")) << child.seen;
  child.type("q");
  int status = child.finish();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the key counted";
}

TEST(Terminal, NoResizeAndAWindowLargeEnoughAskNothing) {
  struct row {
    unsigned short rows, cols;
    bool resize;
  };
  for (const row &r : {row{20, 80, false}, row{24, 80, false}, row{25, 80, true}, row{40, 132, true}}) {
    pty_child child;
    console_options options{.resize = r.resize};
    ASSERT_TRUE(pty_start(
        child, "xterm", [options] { sized_session(options); }, r.rows, r.cols));
    if (r.rows < 24) {
      ASSERT_TRUE(child.wait_for("Terminal too small.")) << child.seen;
      winsize room{25, 80, 0, 0};
      ioctl(child.master, TIOCSWINSZ, &room);  // keys count again once the screen shows
    }
    ASSERT_TRUE(child.wait_for("READY")) << child.seen;
    child.type("q");
    child.finish();
    EXPECT_FALSE(asks_window_size(child.seen)) << r.rows << " x " << r.cols << "\n" << child.seen;
  }
}

TEST(Terminal, NoTerminalNoInterface) {
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    _exit(console_open_terminal() ? 1 : 0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// ---- under tmux: the terminal as a person has it ------------------------------------

#include "support/tmux.h"

namespace {
struct Tmux : ::testing::Test {
  tmux_session term;
  void SetUp() override {
    if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
    ASSERT_TRUE(tmux_start(term, std::string("'") + TERMINAL_CHILD + "'", ""));
    std::string seen;
    ASSERT_TRUE(tmux_wait_for(term, "READY", 10000, &seen)) << seen;
  }
};
}  // namespace

TEST_F(Tmux, KeysAsTmuxSendsThem) {
  struct row {
    const char *tmux_key;
    const char *code;
  };
  const row rows[] = {
      {"Up", "48E0"},
      {"Down", "50E0"},
      {"Left", "4BE0"},
      {"Right", "4DE0"},
      {"Home", "47E0"},
      {"End", "4FE0"},
      {"PPage", "49E0"},
      {"NPage", "51E0"},
      {"IC", "52E0"},
      {"DC", "53E0"},
      {"F1", "3B00"},
      {"F2", "3C00"},
      {"F3", "3D00"},
      {"F5", "3F00"},
      {"F6", "4000"},
      {"F7", "4100"},
      {"F10", "4400"},
      {"BTab", "0F00"},
      {"Tab", "0F09"},
      {"Enter", "1C0D"},
      {"Escape", "011B"},
      {"M-x", "2D00"},
      {"M-X", "2D00"},
      {"M-1", "7800"},
      {"M-3", "7A00"},
      {"C-c", "2E03"},
      {"C-a", "1E01"},
      {"BSpace", "0E08"},
      {"a", "1E61"},
      {"Space", "3920"},
      {"~", "297E"},
      {"C-Up", "8DE0"},
      {"S-Up", "B000"},
      {"é", "0082"},
      // the Edit menu's keys
      {"S-Down", "B100"},
      {"S-IC", "B200"},
      {"S-DC", "B300"},
      {"C-IC", "92E0"},
      {"C-DC", "93E0"},
      {"C-Down", "91E0"},
      {"C-y", "1519"},
      {"C-x", "2D18"},
      {"M-BSpace", "0E00"},
  };
  int n = 0;
  for (const row &r : rows) {
    tmux_send_keys(term, {r.tmux_key});
    std::string expected = "n=" + std::to_string(++n) + " key=" + r.code;
    std::string seen;
    EXPECT_TRUE(tmux_wait_for(term, expected, 3000, &seen)) << r.tmux_key << "\n" << seen;
    if (seen.find("n=" + std::to_string(n) + " ") == std::string::npos) break;  // out of step: stop here
  }
}

TEST_F(Tmux, GlyphsAndColoursOnScreen) {
  std::string plain = tmux_capture(term);
  EXPECT_NE(plain.find("☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"), std::string::npos) << plain;
  EXPECT_NE(plain.find("░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"), std::string::npos) << plain;
  EXPECT_NE(plain.find("⌂Ç"), std::string::npos) << plain;
  // 0x1F bright white on blue; 0x06 brown, which 16 colours show as yellow.
  auto cells = tmux_capture_cells(term);
  ASSERT_GT(cells.size(), 3u);
  ASSERT_GT(cells[3].size(), 20u);
  EXPECT_EQ(cells[3][0].glyph, "W");
  EXPECT_EQ(cells[3][0].fg, 15);
  EXPECT_EQ(cells[3][0].bg, 4);
  EXPECT_EQ(cells[3][20].glyph, "B");
  EXPECT_EQ(cells[3][20].fg, 3);
  EXPECT_EQ(cells[3][20].bg, 0);
}

TEST_F(Tmux, EndingGivesTheScreenBack) {
  tmux_send_keys(term, {"q"});
  std::string seen;
  EXPECT_TRUE(tmux_wait_for(term, "CHILD DONE", 5000, &seen)) << seen;
  EXPECT_TRUE(tmux_wait_dead(term));
  seen = tmux_capture(term);
  EXPECT_EQ(seen.find("READY"), std::string::npos) << "the alternate screen is gone\n" << seen;
}
