// The help file reader and page renderer: any chapter found is drawn within
// the page alone (rows 2 to 22, columns 1 to 78), and every link of it lies
// there too.
#include <cstring>
#include <string>

#include "fuzz.h"
#include "help/help.h"
#include "platform/console.h"
#include "tuix/tuix.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  fuzz_quiet_screen();
  std::string path = fuzz_file("FUZZ.HLP", data, size);
  // The chapter asked for: the name after the first form feed, else "*".
  std::string text(reinterpret_cast<const char *>(data), size);
  std::string chapter = "*";
  if (std::size_t ff = text.find('\f'); ff != std::string::npos) {
    std::size_t end = text.find_first_of(" \r\n", ff + 1);
    chapter = text.substr(ff + 1, (end == std::string::npos ? text.size() : end) - ff - 1);
  }
  if (chapter.size() >= HELP_CHAPTER_SIZE) chapter.resize(HELP_CHAPTER_SIZE - 1);
  std::string search = size > 3 ? text.substr(size - 3) : "";
  char title[HELP_TITLE_SIZE] = "";
  long offset = 0;
  int lines = 0, hit = 0;
  int found = get_help_info(path.c_str(), chapter.c_str(), search.c_str(), title, &offset, &lines, &hit);
  FUZZ_REQUIRE(found >= -1 && found <= 1);
  if (found != 1) return 0;
  FUZZ_REQUIRE(std::strlen(title) < HELP_TITLE_SIZE);
  FUZZ_REQUIRE(lines >= 0 && offset >= 0);
  FUZZ_REQUIRE(hit >= -1 && hit < lines + (lines == 0));

  for (screen_element &cell : video_memory) cell = {'#', 0x07};
  int top = lines > 0 && size > 0 ? data[0] % lines : 0;
  put_help(path.c_str(), offset, lines, top);
  for (int row = 0; row < SCREEN_ROWS; ++row)
    for (int col = 0; col < SCREEN_COLS; ++col) {
      bool page = row >= HELP_FIRST_ROW && row <= HELP_LAST_ROW && col >= 1 && col <= HELP_LAST_COLUMN;
      const screen_element &cell = video_memory[row * SCREEN_COLS + col];
      if (!page) FUZZ_REQUIRE(cell.ch == '#' && cell.attr == 0x07);
    }
  for (link_node *l = start_link; l != nullptr; l = l->next) {
    FUZZ_REQUIRE(l->row >= HELP_FIRST_ROW && l->row <= HELP_LAST_ROW);
    FUZZ_REQUIRE(l->column >= 1 && l->width >= 1 && l->column + l->width - 1 <= HELP_LAST_COLUMN);
    FUZZ_REQUIRE(l->target != nullptr);
  }
  destroy_link_chain(start_link);
  start_link = end_link = nullptr;
  return 0;
}
