// The radio's seven operating settings, as one record.
#pragma once

constexpr int TOT_COUNT = 16;
constexpr int PENALTY_COUNT = 16;
constexpr int CH_STEP_COUNT = 6;

// The member initialisers are the start values: what a new table, a file
// without a header value and the program's start all give.
struct radio_settings {
  int tot = 0;                 // time-out timer, index 0..15 = 0..450 s in steps of 30
  bool write_protect = false;  // the radio's keypad cannot change its channels
  int penalty = 0;             // index 0..15
  int ch_step = 2;             // index 0..5 = 5.0 10.0 12.5 15.0 20.0 25.0 kHz
  bool bclo = false;           // busy channel lock-out
  bool monitor = true;         // the monitor key works
  bool sql = true;             // the squelch key works
  bool operator==(const radio_settings &) const = default;
};

// The texts of the indexed settings: the option lists, the STATUS box and
// the channel file all show these.
extern const char *const tot_list[TOT_COUNT];
extern const char *const penalty_list[PENALTY_COUNT];
extern const char *const ch_step_list[CH_STEP_COUNT];

// The text of index in a table of count texts; a value off the table (which
// no reader makes) gives the first.
const char *setting_text(const char *const *list, int count, int index);
