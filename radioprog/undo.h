// The history of the channel table behind Undo and Redo.
#pragma once

// How many changes Undo can go back.
constexpr int UNDO_STEPS = 100;

// No history; the table and the settings as they are now are where it
// starts (at start-up, and between tests).
void undo_reset();
// After each command: a table that changed since the last checkpoint is a
// step that Undo can take back, with the settings where the same command
// changed them too (an Open, a Read). A table saved or loaded here is the
// saved state that Undo and Redo make saved again.
void undo_checkpoint();
// The last step taken back, or the one undone last made again: 1, or 0
// when there is none.
int undo_step();
int redo_step();
// How many steps Undo and Redo could take now.
int undo_count();
int redo_count();
