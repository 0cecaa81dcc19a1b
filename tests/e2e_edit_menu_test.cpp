// radioprog in a real terminal: three channels marked, cut, pasted further
// down, two changes undone and one made again, and the file saved then
// holds exactly that table.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "radio/channel.h"
#include "radio/channel_file.h"
#include "radioprog/document.h"
#include "support/e2e.h"
#include "support/tmux.h"

namespace {

using EditMenuInTerminal = RadioprogTerminal;

const char *const FREQUENCIES[] = {"145.0000", "145.1000", "145.2000", "145.3000", "145.4000"};

// The channel file of a table with the frequencies at the numbers given
// (0: blank), as a save writes it.
std::string file_of(const std::vector<int> &numbers) {
  new_channel_list();
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    if (numbers[i] == 0) continue;
    char line[CHANNEL_LINE_SIZE];
    const char *f = FREQUENCIES[i];
    merge_channel(line, numbers[i], f, pair_select(f + 6), f, pair_select(f + 6), 1, 1);
    store_channel_line(numbers[i], line, "TEST", 1);
  }
  return channel_file_text(document_table(), radio_settings{});
}

std::string shown(const char *number, const char *rev) {
  return std::string(number) + "   " + BAR + " " + rev + " " + BAR + " " + rev + " " + BAR;
}

}  // namespace

TEST_F(EditMenuInTerminal, MarkCutPasteUndoRedoAndSave) {
  const std::string path = dir + "/five.chn";
  std::ofstream(path, std::ios::binary) << file_of({1, 2, 3, 4, 5});
  ASSERT_TRUE(start({"--lpt1=none", "five.chn"}));
  ASSERT_TRUE(shows(shown("004", "145.3000")));

  tmux_send_keys(term, {"Down", "S-Down", "S-Down", "S-DC"});  // channels 2 to 4
  ASSERT_TRUE(shows(shown("005", "145.4000")));
  ASSERT_TRUE(shows("003   " + std::string(BAR) + "          " + BAR));
  tmux_send_keys(term, {"Down", "Down", "Down", "Down", "Down", "Down"});  // channel 10
  tmux_send_keys(term, {"S-IC"});
  ASSERT_TRUE(shows(shown("012", "145.3000")));
  tmux_send_keys(term, {"M-BSpace"});  // the paste undone
  ASSERT_TRUE(shows("012   " + std::string(BAR) + "          " + BAR));
  tmux_send_keys(term, {"M-BSpace"});  // the cut undone
  ASSERT_TRUE(shows(shown("003", "145.2000")));
  tmux_send_keys(term, {"C-y"});  // the cut again
  ASSERT_TRUE(shows("003   " + std::string(BAR) + "          " + BAR));
  tmux_send_keys(term, {"F2"});
  ASSERT_TRUE(shows("File Exists.  Overwrite?"));
  tmux_send_text(term, "y");
  EXPECT_TRUE(file_becomes(path, file_of({1, 0, 0, 0, 5}))) << read_bytes(path);
  end_program();  // saved: no question
}

// A paste of megabytes into the list is refused at once, and one whose
// first line is refused is over after that line: neither keeps the editor
// busy with the rest.
TEST_F(EditMenuInTerminal, AHugePasteIsRefusedAtOnce) {
  ASSERT_TRUE(start({"--lpt1=none"}));
  ASSERT_TRUE(shows("Blank Channel"));
  const struct {
    std::string text;
    const char *told;
  } pastes[] = {
      {std::string(3 << 20, '1'), "Paste Too Large"},
      {"no channel here\n" + std::string(3 << 20, 'x') + "\n", "Line 1"},
  };
  for (const auto &p : pastes) {
    SCOPED_TRACE(p.told);
    std::string file = dir + "/paste.txt";
    std::ofstream(file, std::ios::binary) << p.text;
    tmux_paste_file(term, file);
    ASSERT_TRUE(shows(p.told, 20000)) << tmux_capture(term);
    tmux_send_keys(term, {"Enter"});
    bool gone = false;  // the panel closed before the next paste
    for (int tries = 0; tries < 100 && !gone; ++tries) {
      gone = tmux_capture(term).find(p.told) == std::string::npos;
      if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(gone) << tmux_capture(term);
  }
  tmux_send_keys(term, {"M-x"});
  expect_clean_exit();
}
