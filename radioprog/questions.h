// The yes/no questions the editor asks, in one table: the panels ask them
// in these words, and the help chapter CONFIRM explains each one in the same
// words, which F1 in the question finds and highlights there.
#pragma once

enum : int {
  QUESTION_NOT_SAVED,
  QUESTION_BLANK_CHANNEL,
  QUESTION_OVERWRITE,
  QUESTION_CSV,
  QUESTION_STOP_WRITE,
  QUESTION_LOAD_REST,
  QUESTION_NO_NAMES,
  QUESTION_COUNT
};

inline constexpr const char *CONFIRM_QUESTIONS[QUESTION_COUNT] = {
    "Channel Table Not Saved.  Are You Sure?",
    "Blank Channel?",
    "File Exists.  Overwrite?",
    "CSV Files Hold No Radio Settings.  Save Anyway?",
    "Stop Writing The Radio?",
    "Some Channels Cannot Be Held.  Load The Rest?",
    "Channel Files Hold No Names.  Save Anyway?",
};

// Asked before rows placed by Paste, Insert File or a paste replace
// programmed channels; a format with the number of them.
inline constexpr const char OVERWRITE_CHANNELS[] = "Overwrite %d Channels?";
inline constexpr const char OVERWRITE_ONE_CHANNEL[] = "Overwrite %d Channel?";
// Asked before a Write empties channels the radio holds (it read them for
// the backup); a format with the number of them. It starts on No.
inline constexpr const char WRITE_BLANKS_CHANNELS[] = "Write Blanks %d Channels The Radio Holds.  Write?";
inline constexpr const char WRITE_BLANKS_ONE_CHANNEL[] = "Write Blanks %d Channel The Radio Holds.  Write?";
