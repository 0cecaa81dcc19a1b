// What a flush puts on the line: the bytes of a full repaint and of small
// changes, against the floor of the glyphs alone, and the time a flush of
// each takes (drawn into a buffer, so the terminal's speed is left out).
#include <chrono>
#include <cstdio>
#include <string>

#include "platform/console.h"
#include "platform/console_backend.h"
#include "platform/cp437.h"

namespace {

screen_element &cell(int y, int x) { return video_memory[y * SCREEN_COLS + x]; }

// Something like the editor's main screen: the desktop, a menu bar, a
// framed window of channel lines, a status line.
void draw_screen() {
  for (screen_element &c : video_memory) c = {0xB0, 0x71};
  for (int x = 0; x < SCREEN_COLS; ++x)
    cell(0, x) = {static_cast<unsigned char>(" File  Radio  Options  Help"[x % 27]), 0x70};
  for (int y = 1; y < 13; ++y)
    for (int x = 1; x < 51; ++x) {
      bool frame = y == 1 || y == 12 || x == 1 || x == 50;
      cell(y, x) = {frame ? static_cast<unsigned char>(0xC4) : static_cast<unsigned char>('0' + (x + y) % 10),
                    static_cast<unsigned char>(y == 3 ? 0x1F : 0x70)};
    }
  for (int x = 0; x < SCREEN_COLS; ++x) cell(24, x) = {static_cast<unsigned char>("F1 Help  F2 Save "[x % 17]), 0x7F};
}

std::size_t glyph_bytes(int y0, int y1) {
  std::size_t n = 0;
  char out[4];
  for (int y = y0; y < y1; ++y)
    for (int x = 0; x < SCREEN_COLS; ++x) n += cp437_to_utf8(cell(y, x).ch, out);
  return n;
}

struct measure {
  std::size_t bytes;
  double microseconds;
};

// Flushes a change made by change(), many times over for the time.
template <typename Change>
measure flush_of(std::string &sink, Change change) {
  constexpr int ROUNDS = 2000;
  auto start = std::chrono::steady_clock::now();
  std::size_t bytes = 0;
  for (int i = 0; i < ROUNDS; ++i) {
    change(i);
    sink.clear();
    console_flush();
    bytes = sink.size();
  }
  std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
  return {bytes, spent.count() / ROUNDS};
}

void report(const char *what, const measure &m, std::size_t floor) {
  if (floor == 0) {
    std::printf("  %-34s %7zu bytes  floor %6s  ratio %5s  %8.2f us/flush\n", what, m.bytes, "-", "-", m.microseconds);
    return;
  }
  std::printf("  %-34s %7zu bytes  floor %6zu  ratio %5.2f  %8.2f us/flush\n", what, m.bytes, floor,
              static_cast<double>(m.bytes) / static_cast<double>(floor), m.microseconds);
}

void run(const char *name, terminal_colours colours) {
  std::string sink;
  std::printf("%s\n", name);
  console_open_capture(&sink, 25, 80, colours);
  console_set_cursor_shape(0x2000);
  draw_screen();

  // A full repaint: what the first flush (or a resize) sends.
  measure full = flush_of(sink, [&](int) {
    console_close();
    console_open_capture(&sink, 25, 80, colours);
    console_set_cursor_shape(0x2000);
    draw_screen();
  });
  report("full repaint", full, glyph_bytes(0, SCREEN_ROWS));

  measure none = flush_of(sink, [](int) {});
  report("nothing changed", none, 0);

  measure one = flush_of(sink, [](int i) { cell(5, 10).ch = static_cast<unsigned char>('A' + i % 2); });
  report("one cell, same colour", one, 1);

  measure coloured = flush_of(sink, [](int i) { cell(5, 10).attr = i % 2 ? 0x1F : 0x4E; });
  report("one cell, new colour", coloured, 1);

  measure bar = flush_of(sink, [](int i) {
    for (int x = 1; x < 51; ++x) cell(3 + i % 2, x).attr = 0x1F;
    for (int x = 1; x < 51; ++x) cell(4 - i % 2, x).attr = 0x70;
  });
  report("list selection moves a row", bar, 2 * 50);

  console_set_cursor_shape(0x0607);
  measure cursor = flush_of(sink, [](int i) { console_set_cursor(10, 5 + i % 2); });
  report("cursor moves one column", cursor, 0);
  console_close();
}

}  // namespace

int main() {
  std::printf("bytes one flush sends (floor: the UTF-8 glyphs of the changed cells)\n");
  run("16 colours", terminal_colours::ansi16);
  run("24-bit colour", terminal_colours::truecolor);
  run("monochrome", terminal_colours::mono);
  return 0;
}
