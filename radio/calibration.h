// The calibration of the bus delay from the speed test's report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/file.h"

// The ratio text is cut to fit a buffer of this size, as the report's
// reader always held it.
constexpr std::size_t RATIO_TEXT_SIZE = 256;

// Where the speed report is made and read: "clock.dat" in the current
// directory, or $XDG_CACHE_HOME/radioprog/clock.dat (by default in
// ~/.cache/radioprog/) when the current directory cannot be written or
// holds another user's clock.dat in a shared (sticky) directory.
std::string choose_clock_file();
// clock.dat in the user's cache directory; "" when there is none.
std::string cache_clock_file();
// The report's ratio line of clock_file into ratio: 1; 0 when it has none;
// -1 with errno and kind when clock_file cannot be opened.
int read_clock_report(const std::string &clock_file, file_kind &kind, std::string &ratio);

// What the report gave: the count one bus delay is made of, or the text that
// says why there is none ("File(clock.dat) read error !" and its kin), for
// the start to show.
struct calibration {
  std::uint32_t delay_time = 0;
  std::string failure;  // empty: delay_time holds
};
calibration calibrate_from_clock_file(const std::string &clock_file);
// The ratio text after the third ':' of a report, into ratio; false when
// the bytes hold no such text.
bool cut_ratio_text(const unsigned char *bytes, std::size_t count, std::string &ratio);
// ceiling(ratio x 20 / 23.99), kept within the count's range.
std::uint32_t delay_count(double ratio);
// clock_file could not be opened as what it was (kind) or for err: the
// message with its reason.
std::string clock_not_open_text(const std::string &clock_file, file_kind kind, int err);
