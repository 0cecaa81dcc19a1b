// The video memory onto the terminal: each flush sends only the cells that
// changed since the last one, in one write. Characters go out as the
// Unicode glyphs of code page 437, attributes as colours (or, on a terminal
// without colours, as the monochrome adapter's plain, bold, reverse and
// underline). The screen goes out through the window's view
// (terminal_view.cpp); a change of view draws everything anew.
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "platform/cp437.h"
#include "platform/terminal_private.h"
#include "platform/terminal_view.h"

namespace {

// ---- state ------------------------------------------------------------------------

struct pen {
  bool known;
  unsigned char fg, bg;  // colour indices; NO_COLOUR for the terminal's own
  bool bold, underline, reverse, blink;
};
constexpr unsigned char NO_COLOUR = 0xFF;
constexpr pen PLAIN_PEN{true, NO_COLOUR, NO_COLOUR, false, false, false, false};

enum class cursor_look { unknown, hidden, thin, block };

// The pen, the terminal cursor and the cursor's look as last sent; all
// unknown after anything that may have changed them.
struct sent_state {
  pen current{};
  int at_row = -1, at_col = -1;                    // -1: not known
  cursor_look shown_shape = cursor_look::unknown;  // thin or block as last sent
  int shown_visible = -1;                          // -1: not known
};

struct output_state {
  // What the terminal shows: valid once a full repaint has gone out.
  screen_element shown[SCREEN_ROWS * SCREEN_COLS] = {};
  bool shown_valid = false;
  screen_view view;               // how the screen lies on the window, as last drawn
  unsigned char backdrop = 0x07;  // the cells around the screen on a larger window
  bool backdrop_shown = false;    // drawn in that attribute since it was set
  sent_state sent;
  std::string title;        // the window's title; empty: never set
  bool title_sent = false;  // sent since it was set or the terminal was taken back
  std::string out;          // one flush, written at once
};
output_state output;

// ---- attributes ---------------------------------------------------------------------

// Where the PC counts blue as 1 and red as 4, ANSI counts red as 1 and blue as 4.
constexpr unsigned char pc_to_ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The VGA text palette; brown is a dimmed yellow, not dark yellow.
constexpr unsigned char vga_rgb[16][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

bool is_mono() { return session.colours == terminal_colours::mono; }

// The monochrome adapter draws black on black as nothing.
bool invisible(unsigned char attr) { return is_mono() && (attr & 0x77) == 0; }

pen pen_of(unsigned char attr) {
  pen p{true, NO_COLOUR, NO_COLOUR, false, false, false, (attr & 0x80) != 0};
  unsigned char fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
  if (is_mono()) {
    if (invisible(attr)) return PLAIN_PEN;
    p.bold = (attr & 0x08) != 0;
    p.reverse = bg == 7 && (fg & 7) == 0;
    p.underline = !p.reverse && bg == 0 && (fg & 7) == 1;
    return p;
  }
  if (session.colours == terminal_colours::ansi16 && session.family->bold_for_bright) {
    p.bold = (fg & 0x08) != 0;
    fg &= 0x07;
  }
  p.fg = fg;
  p.bg = bg;
  return p;
}

void append_number(std::string &s, unsigned n) {
  char digits[12];
  int length = std::snprintf(digits, sizeof digits, "%u", n);
  s.append(digits, static_cast<std::size_t>(length));
}

void append_colour(std::string &codes, unsigned char colour, bool background) {
  if (session.colours == terminal_colours::truecolor) {
    codes += background ? "48;2;" : "38;2;";
    for (int i = 0; i < 3; ++i) {
      if (i > 0) codes += ';';
      append_number(codes, vga_rgb[colour][i]);
    }
    return;
  }
  unsigned ansi = pc_to_ansi[colour & 7];
  unsigned base = background ? 40 : (colour & 8) ? 90 : 30;
  append_number(codes, base + ansi);
}

struct switch_code {
  bool pen::*field;
  unsigned on, off;
};
constexpr switch_code switches[] = {
    {&pen::bold, 1, 22}, {&pen::underline, 4, 24}, {&pen::reverse, 7, 27}, {&pen::blink, 5, 25}};

// One SGR with only what differs from the pen in use.
void set_pen(const pen &to) {
  std::string codes;
  pen from = output.sent.current;
  if (!from.known) {
    codes = "0";
    from = PLAIN_PEN;
  }
  auto add = [&codes](auto &&append) {
    if (!codes.empty()) codes += ';';
    append();
  };
  if (to.fg != from.fg && to.fg != NO_COLOUR) add([&] { append_colour(codes, to.fg, false); });
  if (to.bg != from.bg && to.bg != NO_COLOUR) add([&] { append_colour(codes, to.bg, true); });
  for (const switch_code &sw : switches)
    if (to.*sw.field != from.*sw.field) add([&] { append_number(codes, to.*sw.field ? sw.on : sw.off); });
  output.sent.current = to;
  if (codes.empty()) return;
  output.out += "\033[";
  output.out += codes;
  output.out += 'm';
}

bool same_pen(const pen &a, const pen &b) {
  return a.known && b.known && a.fg == b.fg && a.bg == b.bg && a.bold == b.bold && a.underline == b.underline &&
         a.reverse == b.reverse && a.blink == b.blink;
}

// ---- drawing ------------------------------------------------------------------------

void move_to(int row, int col) {
  sent_state &sent = output.sent;
  if (row == sent.at_row && col == sent.at_col) return;
  output.out += "\033[";
  append_number(output.out, static_cast<unsigned>(row + 1));
  if (col > 0) {
    output.out += ';';
    append_number(output.out, static_cast<unsigned>(col + 1));
  }
  output.out += 'H';
  sent.at_row = row;
  sent.at_col = col;
}

// At a terminal position.
void put_cell(int row, int col, screen_element cell) {
  move_to(row, col);
  pen p = pen_of(cell.attr);
  if (!same_pen(p, output.sent.current)) set_pen(p);
  char glyph[4] = {' '};
  std::size_t length = invisible(cell.attr) ? 1 : cp437_to_utf8(cell.ch, glyph);
  output.out.append(glyph, length);
  // Past the last column the terminal's own idea of the cursor is not ours.
  output.sent.at_col = col + 1 < session.cols ? col + 1 : -1;
  if (output.sent.at_col < 0) output.sent.at_row = -1;
}

cursor_look wanted_look() {
  unsigned shape = console_cursor_shape();
  unsigned first = (shape >> 8) & 0x1F, last = shape & 0x1F;
  int row = console_cursor_y(), col = console_cursor_x();
  if ((shape & 0x2000) != 0 || first > last || row >= SCREEN_ROWS || col >= SCREEN_COLS) return cursor_look::hidden;
  // A cursor that starts in the upper half of the cell is a block.
  return first * 2 <= last ? cursor_look::block : cursor_look::thin;
}

void hide_cursor() {
  if (output.sent.shown_visible != 0) output.out += sequence(SEQ_CURSOR_HIDE);
  output.sent.shown_visible = 0;
}

void show_cursor() {
  cursor_look look = wanted_look();
  if (look == cursor_look::hidden) {
    hide_cursor();
    return;
  }
  int row = view_terminal_row(output.view, console_cursor_y());
  if (row < 0) {
    hide_cursor();
    return;
  }
  sent_state &sent = output.sent;
  move_to(row, view_terminal_col(output.view, console_cursor_x()));
  if (look != sent.shown_shape)
    output.out += look == cursor_look::thin ? session.family->underline_cursor : session.family->block_cursor;
  sent.shown_shape = look;
  if (sent.shown_visible != 1) output.out += sequence(SEQ_CURSOR_SHOW);
  sent.shown_visible = 1;
}

// To the terminal, or into the capture of a test or the benchmark.
void emit(const char *bytes, std::size_t length) {
  if (session.capture != nullptr)
    session.capture->append(bytes, length);
  else
    tty_write(bytes, length);
}

void send() {
  if (output.out.empty()) return;
  emit(output.out.data(), output.out.size());
  output.out.clear();
}

void forget_terminal_state() { output.sent = {}; }

void append_line(int row, const char *text) {
  move_to(row, 0);
  output.out += text;
  output.sent.at_row = output.sent.at_col = -1;
}

void clear_all() {
  output.out += sequence(SEQ_PEN_RESET);
  output.out += sequence(SEQ_CLEAR);
}

// How to get the room, for a terminal that did not grow when asked (or
// was not asked): short lines, which even a tiny terminal shows.
constexpr const char *ROOM_HINT[] = {
    "Make the window larger or its",
    "font smaller; in tmux or screen,",
    "close split panes or hide the",
    "status line.",
};

// Too small for the screen: say so, until it is made large enough.
void show_size_message() {
  forget_terminal_state();
  hide_cursor();
  clear_all();
  char least_line[48], size_line[48];
  std::snprintf(least_line, sizeof least_line, "Please make it at least %d x %d.", VIEW_LEAST_COLS, VIEW_LEAST_ROWS);
  std::snprintf(size_line, sizeof size_line, "Now %d x %d.", session.cols, session.rows);
  append_line(0, "Terminal too small.");
  append_line(1, least_line);
  append_line(2, size_line);
  int row = 4;
  for (const char *line : ROOM_HINT) append_line(row++, line);
  output.sent.current.known = false;
}

void send_title() {
  if (output.title_sent || output.title.empty()) return;
  char text[256];
  std::snprintf(text, sizeof text, sequence(SEQ_TITLE), output.title.c_str());
  output.out += text;
  output.title_sent = true;
}

// The cells of the window around the screen, in the desktop's colour.
void draw_margins() {
  const screen_view &v = output.view;
  screen_element blank{' ', static_cast<unsigned char>(output.backdrop & 0x7F)};
  for (int row = 0; row < session.rows; ++row) {
    bool beside = view_screen_row(v, row) >= 0;
    for (int col = 0; col < session.cols; ++col)
      if (!beside || view_screen_col(v, col) < 0) put_cell(row, col, blank);
  }
  output.backdrop_shown = true;
}

bool has_margins() { return session.rows > SCREEN_ROWS || session.cols > SCREEN_COLS; }

int shown_cursor_row() { return wanted_look() == cursor_look::hidden ? -1 : console_cursor_y(); }

void draw() {
  if (requests.resize) {
    requests.resize = 0;
    output_update_size();
  }
  if (requests.repaint) {
    requests.repaint = 0;
    output.shown_valid = false;
    output.title_sent = false;  // the terminal had its own title back meanwhile
  }
  send_title();
  if (session.too_small) {
    // shown_valid stands for the message here; growing the terminal clears
    // it, and the screen is then drawn in full.
    if (output.shown_valid) return;
    show_size_message();
    output.shown_valid = true;
    send();
    return;
  }
  // Another row given way, or another place on the window: what the
  // terminal shows is no guide to what it must show now.
  screen_view view = view_for(session.rows, session.cols, video_memory, shown_cursor_row());
  if (view != output.view || (has_margins() && !output.backdrop_shown)) output.shown_valid = false;
  output.view = view;
  bool full = !output.shown_valid;
  if (full) {
    forget_terminal_state();
    hide_cursor();
    clear_all();
    output.sent.current = PLAIN_PEN;
    output.sent.at_row = output.sent.at_col = 0;
    if (has_margins()) draw_margins();
  }
  for (int row = 0; row < SCREEN_ROWS; ++row) {
    int at_row = view_terminal_row(view, row);
    for (int col = 0; col < SCREEN_COLS; ++col) {
      int i = row * SCREEN_COLS + col;
      screen_element cell = video_memory[i];
      if (!full && cell.ch == output.shown[i].ch && cell.attr == output.shown[i].attr) continue;
      output.shown[i] = cell;
      if (at_row < 0) continue;
      hide_cursor();  // while cells are drawn, so that it does not flit about
      put_cell(at_row, view_terminal_col(view, col), cell);
    }
  }
  show_cursor();
  output.shown_valid = true;
  send();
}

}  // namespace

void output_reset() { output = {}; }

bool tty_window_size(int *rows, int *cols) {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return false;
  *rows = size.ws_row;
  *cols = size.ws_col;
  return true;
}

void output_set_title(const char *utf8_text) {
  if (output.title == utf8_text && output.title_sent) return;
  output.title = utf8_text;
  output.title_sent = false;
}

std::string clipboard_sequence(const std::string &text) {
  static const char DIGITS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string coded;
  for (std::size_t i = 0; i < text.size(); i += 3) {
    unsigned long group = 0;
    std::size_t n = std::min<std::size_t>(3, text.size() - i);
    for (std::size_t k = 0; k < 3; ++k) group = group << 8 | (k < n ? static_cast<unsigned char>(text[i + k]) : 0u);
    for (std::size_t k = 0; k < 4; ++k) coded += k <= n ? DIGITS[(group >> (18 - 6 * k)) & 0x3F] : '=';
  }
  std::string format = sequence(SEQ_CLIPBOARD);
  return format.replace(format.find("%s"), 2, coded);
}

void output_send_clipboard(const std::string &text) {
  std::string bytes = clipboard_sequence(text);
  emit(bytes.data(), bytes.size());
}

void output_update_size() {
  if (session.capture == nullptr) tty_window_size(&session.rows, &session.cols);
  session.too_small = session.rows < VIEW_LEAST_ROWS || session.cols < VIEW_LEAST_COLS;
  output.shown_valid = false;
}

const screen_view &output_view() { return output.view; }

void output_set_backdrop(unsigned char attr) {
  if (output.backdrop == attr) return;
  output.backdrop = attr;
  output.backdrop_shown = false;
}

void terminal_flush() {
  if (session.is_open) draw();
}

void terminal_bell() {
  if (session.is_open) emit(sequence(SEQ_BELL), 1);
}
