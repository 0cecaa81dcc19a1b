// Undo and Redo over whole tables: a step keeps the table (and the
// settings) before and after it, so that going back and forth gives the
// table back byte for byte whatever the command did.
#include "radioprog/undo.h"

#include <deque>

#include "radio/channel_table.h"
#include "radioprog/document.h"
#include "radioprog/main.h"
#include "radioprog/menu.h"

namespace {

const char MODULE[] = "UNDO";
constexpr int CHECK_RESTORED_LINE = 401;

struct table_state {
  channel_table table;
  radio_settings settings;
};

struct undo_record {
  table_state before, after;
  bool settings_changed;  // by an Open or a Read; an option panel's change is no step
};

struct undo_history {
  std::deque<undo_record> steps;
  int applied = 0;   // steps[0 .. applied) are in force
  int saved_at = 0;  // the value of applied when the table was saved or loaded; -1 when no step leads there
  table_state known;
};
undo_history history;

table_state current_state() { return {document_table(), current_settings}; }

void restore(const table_state &state, bool with_settings) {
  take_table(state.table, MODULE, CHECK_RESTORED_LINE);
  if (with_settings) {
    current_settings = state.settings;
    update_status();
  }
  is_saved = history.applied == history.saved_at ? 1 : 0;
  history.known = current_state();
}

void record(const table_state &now) {
  undo_history &h = history;
  h.steps.resize(static_cast<std::size_t>(h.applied));  // what was undone cannot be made again
  if (h.saved_at > h.applied) h.saved_at = -1;
  h.steps.push_back({h.known, now, !(now.settings == h.known.settings)});
  ++h.applied;
  if (h.applied > UNDO_STEPS) {
    h.steps.pop_front();
    --h.applied;
    h.saved_at = h.saved_at > 0 ? h.saved_at - 1 : -1;
  }
}

}  // namespace

void undo_reset() {
  history = {};
  history.saved_at = is_saved == 1 ? 0 : -1;
  history.known = current_state();
}

void undo_checkpoint() {
  table_state now = current_state();
  if (now.table != history.known.table) record(now);
  if (is_saved == 1) history.saved_at = history.applied;
  history.known = now;
}

int undo_step() {
  if (history.applied == 0) return 0;
  const undo_record &step = history.steps[static_cast<std::size_t>(--history.applied)];
  restore(step.before, step.settings_changed);
  return 1;
}

int redo_step() {
  if (history.applied == static_cast<int>(history.steps.size())) return 0;
  const undo_record &step = history.steps[static_cast<std::size_t>(history.applied++)];
  restore(step.after, step.settings_changed);
  return 1;
}

int undo_count() { return history.applied; }
int redo_count() { return static_cast<int>(history.steps.size()) - history.applied; }
