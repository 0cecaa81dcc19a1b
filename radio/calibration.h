// The calibration of the bus delay from the speed test's report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/file.h"

// The count one bus delay is made of (delay1(delay_time)); 0 until the
// report has been read.
extern std::uint32_t delay_time;
extern unsigned char buffer1[256];  // the report as read
extern unsigned char buffer2[256];  // its ratio text

// Where the speed report is made and read: "clock.dat" in the current
// directory, or $XDG_CACHE_HOME/radioprog/clock.dat (by default in
// ~/.cache/radioprog/) when the current directory cannot be written.
constexpr std::size_t CLOCK_FILE_SIZE = 4096;  // as long as a Linux path may be
extern char clock_file[CLOCK_FILE_SIZE];
void choose_clock_file();
// clock_file in the user's cache directory: 1, or 0 when there is none.
int use_cache_clock_file();
// The report's ratio line into buffer2: 1; 0 when it has none; -1 with
// errno and kind when clock_file cannot be opened.
int read_clock_report(file_kind &kind);
// Reads clock_file and sets delay_time: "", or the text that says why not
// ("File(clock.dat) read error !" and its kin), for the start to show.
std::string calibrate_from_clock_file();
// The ratio text after the third ':' of a report, copied into buffer2;
// false when the bytes hold no such text.
bool cut_ratio_text(const unsigned char *bytes, std::size_t count);
// ceiling(ratio x 20 / 23.99), kept within the count's range.
std::uint32_t delay_count(double ratio);
// clock.dat could not be opened as what it was (kind) or for err: the
// message with its reason.
std::string clock_not_open_text(file_kind kind, int err);

// No calibration, the report in the current directory, as at start-up
// (between tests).
void calibration_reset();
