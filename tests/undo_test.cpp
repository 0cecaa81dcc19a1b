// Undo and Redo over the commands that change the table: random runs of
// them go back and forth byte for byte, the saved state is saved again, and
// the settings come back where an Open brought them.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "radio/channel.h"
#include "radio/table_ops.h"
#include "radioprog/document.h"
#include "radioprog/edit.h"
#include "radioprog/file.h"
#include "radioprog/main.h"
#include "radioprog/menu.h"
#include "radioprog/undo.h"
#include "stdpanel/stdpanel.h"
#include "support/messages.h"
#include "support/screen.h"
#include "support/support.h"
#include "tuix/tuix.h"

namespace {

constexpr unsigned KEY_Y_ = 0x1579;

std::string filled(int number, unsigned mhz, unsigned khz) {
  char rev[FRQ_TEXT_SIZE];
  format_frequency(rev, {static_cast<std::uint16_t>(mhz), static_cast<std::uint16_t>(khz)});
  char line[CHANNEL_LINE_SIZE];
  merge_channel(line, number, rev, pair_select(rev + 6), rev, pair_select(rev + 6), 1 + number % 7, 1);
  return line;
}

// What the Enter and Del of the main window do to a line, as a command.
void edit_line(int number, std::mt19937 &random) {
  store_channel_line(number, filled(number, 144 + random() % 300, 125 * (random() % 80)).c_str(), "TEST", 1);
  is_saved = 0;
}

struct UndoScreen : ScreenTest {
  void SetUp() override {
    ScreenTest::SetUp();
    exploding_boxes = 0;
    set_program_dir((make_temp_dir() + "/radioprog").c_str());
    set_error_panel_hook(keep_message);
    // Paste asks before overwriting: yes, every time.
    headless_set_empty_hook([] { headless_push_key(KEY_Y_); });
    new_channel_list();
    edit_reset();
  }
  void TearDown() override {
    headless_set_empty_hook(nullptr);
    set_error_panel_hook(nullptr);
    ScreenTest::TearDown();
  }
};

// One random command of the Edit menu or of the main window, on a random
// selection and mark.
void random_command(std::mt19937 &random) {
  static void (*const COMMANDS[])() = {edit_cut,  edit_copy,    edit_paste, edit_insert,    edit_delete, edit_move_up,
                                       edit_sort, edit_compact, edit_undo,  edit_move_down, edit_redo};
  channel_select = 1 + static_cast<int>(random() % CHANNEL_COUNT);
  channel_anchor = random() % 3 == 0 ? 0 : std::max(1, channel_select - static_cast<int>(random() % 5));
  if (random() % 3 == 0)
    edit_line(channel_select, random);
  else
    COMMANDS[random() % (sizeof COMMANDS / sizeof COMMANDS[0])]();
  undo_checkpoint();
}

}  // namespace

TEST_F(UndoScreen, RandomRunsGoBackAndForthByteForByte) {
  for (unsigned seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    new_channel_list();
    for (int n = 1; n <= 40; ++n) store_channel_line(n * 5, filled(n * 5, 145, 125 * n).c_str(), "TEST", 1);
    edit_reset();
    // The states Undo can reach, from the start on, after the run.
    std::vector<channel_table> states{document_table()};
    for (int step = 0; step < 60; ++step) {
      random_command(random);
      if (document_table() != states.back()) states.push_back(document_table());
    }
    // Undo and Redo inside the run make the history shorter than the run:
    // what Undo walks back over is exactly the history kept.
    int left_to_redo = redo_count();  // what the run undid at its end
    std::vector<channel_table> walked{document_table()};
    while (undo_count() > 0) {
      ASSERT_EQ(undo_step(), 1);
      walked.push_back(document_table());
    }
    EXPECT_EQ(undo_step(), 0);
    for (std::size_t i = walked.size() - 1; i > 0; --i) {
      ASSERT_EQ(redo_step(), 1);
      EXPECT_EQ(document_table(), walked[i - 1]) << "redo " << walked.size() - i;
    }
    EXPECT_EQ(redo_count(), left_to_redo);
    EXPECT_EQ(walked.back(), states.front()) << "all the way back is the table the run began with";
  }
}

TEST_F(UndoScreen, EveryStepOfARunWithoutUndoComesBackInTurn) {
  std::mt19937 random(7);
  std::vector<channel_table> states{document_table()};
  for (int step = 0; step < 80; ++step) {
    channel_select = 1 + static_cast<int>(random() % CHANNEL_COUNT);
    channel_anchor = 0;
    static void (*const CHANGES[])() = {edit_cut, edit_insert, edit_delete, edit_move_up, edit_sort, edit_compact};
    if (random() % 2 == 0)
      edit_line(channel_select, random);
    else
      CHANGES[random() % 6]();
    undo_checkpoint();
    if (document_table() != states.back()) states.push_back(document_table());
  }
  ASSERT_LE(states.size(), static_cast<std::size_t>(UNDO_STEPS + 1));
  for (std::size_t i = states.size() - 1; i > 0; --i) {
    ASSERT_EQ(undo_step(), 1);
    EXPECT_EQ(document_table(), states[i - 1]) << "undo to state " << i - 1;
  }
  EXPECT_EQ(undo_count(), 0);
}

TEST_F(UndoScreen, AHundredStepsBackAndNoMore) {
  std::mt19937 random(3);
  std::vector<channel_table> states{document_table()};
  for (int step = 0; step < 150; ++step) {
    edit_line(1 + step % CHANNEL_COUNT, random);
    undo_checkpoint();
    states.push_back(document_table());
  }
  EXPECT_EQ(undo_count(), UNDO_STEPS);
  while (undo_step()) {
  }
  EXPECT_EQ(document_table(), states[150 - UNDO_STEPS]);
}

TEST_F(UndoScreen, BackAtTheSavedTableItIsSavedAgain) {
  std::mt19937 random(5);
  std::string file = make_temp_dir() + "/saved.chn";
  std::snprintf(filename, sizeof filename, "%s", file.c_str());
  edit_line(1, random);
  undo_checkpoint();
  ASSERT_EQ(save_it(), 1);
  undo_checkpoint();
  EXPECT_EQ(is_saved, 1);
  edit_line(2, random);
  undo_checkpoint();
  edit_line(3, random);
  undo_checkpoint();
  EXPECT_EQ(is_saved, 0);
  ASSERT_EQ(undo_step(), 1);
  EXPECT_EQ(is_saved, 0);
  ASSERT_EQ(undo_step(), 1);
  EXPECT_EQ(is_saved, 1) << "the table as it was saved";
  ASSERT_EQ(undo_step(), 1);
  EXPECT_EQ(is_saved, 0) << "before the save";
  ASSERT_EQ(redo_step(), 1);
  EXPECT_EQ(is_saved, 1);
  // A new change from the saved state drops the redo steps; the saved
  // state stays where it was.
  edit_line(4, random);
  undo_checkpoint();
  EXPECT_EQ(redo_count(), 0);
  EXPECT_EQ(is_saved, 0);
  ASSERT_EQ(undo_step(), 1);
  EXPECT_EQ(is_saved, 1);
}

TEST_F(UndoScreen, UndoOfAnOpenBringsTheTableAndTheSettingsBack) {
  std::mt19937 random(11);
  edit_line(9, random);
  current_settings.tot = 3;
  undo_checkpoint();
  channel_table before = document_table();
  // A file with other channels and other settings.
  std::string file = make_temp_dir() + "/other.chn";
  const channel_table &saved_table = before;
  new_channel_list();
  store_channel_line(4, filled(4, 440, 0).c_str(), "TEST", 1);
  std::snprintf(filename, sizeof filename, "%s", file.c_str());
  radio_settings kept = current_settings;
  current_settings.tot = 9;
  current_settings.bclo = true;
  ASSERT_EQ(save_it(), 1);
  take_table(saved_table, "TEST", 2);
  current_settings = kept;
  is_saved = 0;

  queue_keys({KEY_Y_});  // give up the unsaved table
  open_file(file.c_str());
  undo_checkpoint();
  ASSERT_EQ(current_settings.tot, 9);
  // An option panel's change is no step of its own.
  current_settings.sql = false;
  undo_checkpoint();
  EXPECT_EQ(undo_count(), 2);

  ASSERT_EQ(undo_step(), 1);
  EXPECT_EQ(document_table(), before);
  EXPECT_EQ(current_settings.tot, 3);
  EXPECT_FALSE(current_settings.bclo);
  EXPECT_EQ(is_saved, 0);
  ASSERT_EQ(redo_step(), 1);
  EXPECT_EQ(current_settings.tot, 9);
  EXPECT_TRUE(current_settings.bclo);
  EXPECT_EQ(is_saved, 1) << "the table as the file holds it";
}

// The saved table is a place in the history; when the oldest step is
// dropped to keep the history to UNDO_STEPS, that place moves down with
// the others, and when the saved table itself is dropped Undo never
// reaches a saved table again.
TEST_F(UndoScreen, TheSavedPlaceMovesWhenTheOldestStepIsDropped) {
  const struct {
    int edits_before_save, edits_after_save;
    int saved_at;  // the undo count at which the table is the saved one; -1 for none
  } cases[] = {
      {0, UNDO_STEPS + 1, -1},  // the saved table was the one dropped
      {1, UNDO_STEPS, 0},       // it is now the oldest kept
  };
  std::string file = make_temp_dir() + "/saved.chn";
  for (const auto &c : cases) {
    SCOPED_TRACE("edits before the save: " + std::to_string(c.edits_before_save));
    std::mt19937 random(13);
    new_channel_list();
    edit_reset();
    std::snprintf(filename, sizeof filename, "%s", file.c_str());
    for (int n = 1; n <= c.edits_before_save; ++n) {
      edit_line(n, random);
      undo_checkpoint();
    }
    ASSERT_EQ(save_it(), 1);
    undo_checkpoint();
    for (int step = 0; step < c.edits_after_save; ++step) {
      edit_line(1 + (c.edits_before_save + step) % CHANNEL_COUNT, random);
      undo_checkpoint();
    }
    ASSERT_EQ(undo_count(), UNDO_STEPS);
    while (undo_count() > 0) {
      ASSERT_EQ(undo_step(), 1);
      EXPECT_EQ(is_saved, undo_count() == c.saved_at ? 1 : 0) << "undo count " << undo_count();
    }
  }
}
