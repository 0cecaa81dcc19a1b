// The program the terminal tests run in a tmux pane: it shows code page 437
// and a few colours, and echoes every key until q.
#include <cstdio>
#include <cstdlib>

#include "platform/console.h"

namespace {

constexpr unsigned KEY_Q = 0x1071;

screen_element &cell_at(int y, int x) { return video_memory[y * SCREEN_COLS + x]; }

void put_text(int y, int x, const char *text, unsigned char attr) {
  for (int i = 0; text[i] != '\0' && x + i < SCREEN_COLS; ++i)
    cell_at(y, x + i) = {static_cast<unsigned char>(text[i]), attr};
}

// Characters 1..255, 64 a row from row 5.
void put_every_character() {
  for (int i = 1; i < 256; ++i)
    cell_at(5 + (i - 1) / 64, i % 64 == 0 ? 63 : (i % 64) - 1).ch = static_cast<unsigned char>(i);
}

}  // namespace

int main() {
  if (!console_open_terminal()) return 2;
  console_set_cursor_shape(0x2000);
  for (screen_element &cell : video_memory) cell = {' ', 0x07};
  put_text(0, 0, "READY", 0x07);
  put_every_character();
  put_text(3, 0, "WHITE-ON-BLUE", 0x1F);
  put_text(3, 20, "BROWN", 0x06);
  for (int n = 1;; ++n) {
    unsigned key = console_wait_key();
    if (key == KEY_Q) break;
    char text[32];
    std::snprintf(text, sizeof text, "n=%d key=%04X  ", n, key);
    put_text(1, 0, text, 0x07);
  }
  console_close();
  std::fputs("CHILD DONE\n", stdout);
  std::fflush(stdout);
  return 0;
}
