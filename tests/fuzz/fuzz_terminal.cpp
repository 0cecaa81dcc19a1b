// The terminal writer over random screens, colour depths, terminal sizes,
// window titles and clipboard texts: what it sends is valid UTF-8 with no
// C0 or C1 control outside its own sequences (cursor moves, colours, and
// the modes, title, clipboard and requests of its sequence table; the
// clipboard's text only as base64), nothing lands outside the terminal,
// and on a terminal large enough every cell shows its code page 437 glyph
// where the view puts it (the rest of the window blank), after a full
// drawing and after one of changes only.
#include <cstring>
#include <string>
#include <vector>

#include "fuzz.h"
#include "platform/console.h"
#include "platform/console_backend.h"
#include "platform/cp437.h"
#include "platform/terminal_private.h"
#include "platform/terminal_view.h"

namespace {

// A terminal as far as the writer uses one: a cursor and the cells.
struct model_terminal {
  int rows, cols;
  int row = 0, col = 0;
  std::vector<unsigned long> cells;  // code points, 0 = never written
  std::string title;                 // the last title sent
  std::string clipboard;             // the last clipboard text sent, decoded
  model_terminal(int r, int c) : rows(r), cols(c), cells(std::size_t(r * c), 0) {}
};

bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }

// One UTF-8 character at out[i]; its code point, or -1 when malformed.
long utf8_at(const std::string &out, std::size_t &i) {
  unsigned char c = static_cast<unsigned char>(out[i]);
  int more = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
  if (more < 0) return -1;
  long cp = more == 0 ? c : c & (0x3F >> more);
  for (int k = 1; k <= more; ++k) {
    if (i + std::size_t(k) >= out.size()) return -1;
    unsigned char t = static_cast<unsigned char>(out[i + std::size_t(k)]);
    if ((t & 0xC0) != 0x80) return -1;
    cp = cp << 6 | (t & 0x3F);
  }
  static const long least[] = {0, 0x80, 0x800, 0x10000};
  if (cp < least[more] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
  i += std::size_t(more) + 1;
  return cp;
}

bool is_control(long cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F); }

// Base64 text into bytes; false for a character or a length base64 has not.
bool from_base64(const std::string &coded, std::string &text) {
  static const std::string DIGITS = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  if (coded.size() % 4 != 0) return false;
  text.clear();
  for (std::size_t i = 0; i < coded.size(); i += 4) {
    unsigned long group = 0;
    int pads = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      char c = coded[i + k];
      std::size_t digit = DIGITS.find(c);
      if (c == '=' && i + 4 == coded.size() && k >= 2) {
        ++pads;
        digit = 0;
      } else if (digit == std::string::npos || pads > 0) {
        return false;
      }
      group = group << 6 | digit;
    }
    for (int k = 0; k < 3 - pads; ++k) text += static_cast<char>((group >> (16 - 8 * k)) & 0xFF);
  }
  return true;
}

// The length of the writer's fixed sequence at out[at] (one of its table
// without a format, or a cursor shape); 0 when none is.
std::size_t fixed_sequence_at(const std::string &out, std::size_t at) {
  std::vector<const char *> fixed = {xterm_family.underline_cursor, xterm_family.block_cursor,
                                     xterm_family.default_cursor};
  for (const terminal_sequence &s : terminal_sequences)
    if (std::strchr(s.text, '%') == nullptr) fixed.push_back(s.text);
  std::size_t longest = 0;
  for (const char *text : fixed) {
    std::size_t n = std::strlen(text);
    if (n > longest && out.compare(at, n, text) == 0) longest = n;
  }
  return longest;
}

// Follows the output on the model; false at the first byte that breaks a rule.
bool replay(model_terminal &t, const std::string &out) {
  std::size_t i = 0;
  while (i < out.size()) {
    if (out[i] == '\033') {
      if (i + 1 >= out.size()) return false;
      // The fixed entries of the writer's table and its cursor shapes, as they are.
      if (std::size_t n = fixed_sequence_at(out, i)) {
        if (out.compare(i, n, sequence(SEQ_CLEAR)) == 0) {
          t.row = t.col = 0;
          std::fill(t.cells.begin(), t.cells.end(), ' ');
        }
        i += n;
        continue;
      }
      if (out[i + 1] == '[') {
        // Otherwise only a cursor position, colours or the window size request.
        std::size_t j = i + 2;
        std::vector<int> numbers = {0};
        while (j < out.size() && (is_digit(static_cast<unsigned char>(out[j])) || out[j] == ';')) {
          if (out[j] == ';')
            numbers.push_back(0);
          else
            numbers.back() = numbers.back() * 10 + (out[j] - '0');
          ++j;
        }
        if (j >= out.size()) return false;
        if (out[j] == 't') {
          if (window_size_request(numbers.size() > 1 ? numbers[1] : 0, numbers.size() > 2 ? numbers[2] : 0) !=
              out.substr(i, j + 1 - i))
            return false;
        } else if (out[j] == 'H') {
          t.row = numbers[0] > 0 ? numbers[0] - 1 : 0;
          t.col = numbers.size() > 1 && numbers[1] > 0 ? numbers[1] - 1 : 0;
        } else if (out[j] != 'm') {
          return false;
        }
        i = j + 1;
        continue;
      }
      if (out[i + 1] == ']' && out.compare(i, 7, "\033]52;c;") == 0) {
        // The clipboard: base64 up to BEL.
        std::size_t end = out.find('\a', i);
        if (end == std::string::npos || !from_base64(out.substr(i + 7, end - i - 7), t.clipboard)) return false;
        i = end + 1;
        continue;
      }
      if (out[i + 1] == ']') {
        // The title: printable text up to BEL.
        std::size_t end = out.find('\a', i);
        if (end == std::string::npos || out.compare(i, 4, "\033]2;") != 0) return false;
        for (std::size_t k = i + 4; k < end;) {
          long cp = utf8_at(out, k);
          if (cp < 0 || is_control(cp)) return false;
        }
        t.title = out.substr(i + 4, end - i - 4);
        i = end + 1;
        continue;
      }
      return false;
    }
    if (out.compare(i, std::strlen(sequence(SEQ_BELL)), sequence(SEQ_BELL)) == 0) {
      ++i;
      continue;
    }
    long cp = utf8_at(out, i);
    if (cp < 0 || is_control(cp)) return false;
    // Text lands where the cursor is, inside the terminal.
    if (t.row < 0 || t.row >= t.rows || t.col < 0 || t.col >= t.cols) return false;
    t.cells[std::size_t(t.row * t.cols + t.col)] = static_cast<unsigned long>(cp);
    if (t.col < t.cols - 1) ++t.col;
  }
  return true;
}

bool shows_the_screen(const model_terminal &t, bool mono) {
  const screen_view &view = output_view();
  for (int row = 0; row < t.rows; ++row)
    for (int col = 0; col < t.cols; ++col) {
      int y = view_screen_row(view, row), x = view_screen_col(view, col);
      unsigned long want = ' ';
      if (y >= 0 && x >= 0) {
        const screen_element &cell = video_memory[y * SCREEN_COLS + x];
        want = mono && (cell.attr & 0x77) == 0 ? ' ' : cp437_to_unicode(cell.ch);
      }
      if (t.cells[std::size_t(row * t.cols + col)] != want) return false;
    }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size < 8) return 0;
  // The terminal: its size (at times too small) and its colours.
  int rows = 20 + data[0] % 12;
  int cols = 70 + data[1] % 20;
  static const terminal_colours depths[] = {terminal_colours::truecolor, terminal_colours::ansi16,
                                            terminal_colours::mono};
  terminal_colours depth = depths[data[2] % 3];
  unsigned shape = unsigned(data[3]) << 8 | data[4];
  int cursor_y = data[5] % 27, cursor_x = data[6] % 82;
  // The window title: the first bytes of the rest, up to a NUL, as a file
  // name gives it.
  std::size_t title_length = data[7] % 64;
  data += 8;
  size -= 8;
  if (title_length > size) title_length = size;
  std::string title(reinterpret_cast<const char *>(data), title_length);
  title = title.substr(0, title.find('\0'));

  std::string sink;
  console_open_capture(&sink, rows, cols, depth);
  // The screen: cells from the rest of the input, over and over.
  for (int i = 0; i < SCREEN_ROWS * SCREEN_COLS; ++i) {
    std::size_t at = size > 0 ? (2 * std::size_t(i)) % size : 0;
    video_memory[i] = size > 1 ? screen_element{data[at], data[(at + 1) % size]} : screen_element{' ', 0x07};
  }
  console_set_cursor(cursor_y, cursor_x);
  console_set_cursor_shape(shape);
  console_set_title(title.c_str());
  // The same bytes for the clipboard, control characters and all.
  console_set_clipboard(title.c_str());
  console_flush();
  bool large = rows >= VIEW_LEAST_ROWS && cols >= VIEW_LEAST_COLS;
  bool mono = depth == terminal_colours::mono;
  model_terminal t(rows, cols);
  FUZZ_REQUIRE(replay(t, sink));
  if (large) FUZZ_REQUIRE(shows_the_screen(t, mono));
  // A printable title arrives as it is.
  bool printable = true;
  for (unsigned char c : title) printable = printable && c >= 0x20 && c < 0x7F;
  if (printable && !title.empty()) FUZZ_REQUIRE(t.title == title);
  FUZZ_REQUIRE(t.clipboard == title);

  // Some cells change; only they are sent, and the screen is right again.
  for (std::size_t k = 0; k + 2 < size && k < 64; k += 3)
    video_memory[(data[k] * 31 + data[k + 1]) % (SCREEN_ROWS * SCREEN_COLS)] = {data[k + 2], data[k]};
  sink.clear();
  console_flush();
  FUZZ_REQUIRE(replay(t, sink));
  if (large) FUZZ_REQUIRE(shows_the_screen(t, mono));
  console_close();
  return 0;
}
