// The report's text. radioprog takes the ratio from the text between the
// report's third ':' and the next newline, so the title and the pass count
// hold no ':', the memory-area line exactly two, and the ratio follows the
// third at once.
#include <climits>
#include <cstdint>
#include <cstdio>

#include "tachyra.h"

namespace {
const char TITLE_LINE[] = "Dhrystone Benchmark, Version 1.1 (tachyra speed test)\n";
// 69.10 s, the first PC-9801's time for the same passes, times 100 for a
// ratio in hundredths.
constexpr long long REFERENCE_NS_X100 = 69100000000LL * 100;
constexpr long long NS_PER_HUNDREDTH = 10000000;
constexpr long RATIO_MAX = INT32_MAX;

// snprintf's result as ours: the length, or -1 when it did not fit.
int fitted(int n, std::size_t size) { return n < 0 || static_cast<std::size_t>(n) >= size ? -1 : n; }
}  // namespace

elapsed_time to_elapsed(long hundredths) {
  if (hundredths < 0) hundredths = 0;
  elapsed_time t{};
  t.total = hundredths;
  t.hundredths = static_cast<int>(hundredths % 100);
  long s = hundredths / 100;
  t.minutes = static_cast<int>(s / 60);
  t.seconds = static_cast<int>(s - 60L * t.minutes);
  return t;
}

// A net time of 0 or less means the work ended within the clock's smallest
// step: the processor is at least as fast as one step of 1 ns tells, so the
// ratio is the largest the report carries.
long speed_ratio(long long net_ns) {
  if (net_ns < 1) net_ns = 1;
  long long ratio = REFERENCE_NS_X100 / net_ns;
  return ratio > RATIO_MAX ? RATIO_MAX : static_cast<long>(ratio);
}

int format_head(char *text, std::size_t size) {
  return fitted(std::snprintf(text, size, "%sDHRYSTONE %d LOOPS\n", TITLE_LINE, DHRYSTONE_PASSES), size);
}

int format_memory_area(char *text, std::size_t size, unsigned segment) {
  return fitted(std::snprintf(text, size, "Execute memory area %04X:0000 ->%04X:%04X\n", segment, segment,
                              static_cast<unsigned>(BLOCK_LENGTH)),
                size);
}

int format_result(char *text, std::size_t size, long long net_ns) {
  long ratio = speed_ratio(net_ns);
  elapsed_time a = to_elapsed(static_cast<long>(net_ns > 0 ? net_ns / NS_PER_HUNDREDTH : 0));
  char time_text[48];
  if (a.minutes != 0)
    std::snprintf(time_text, sizeof time_text, "%2d min. %02d.%02d sec.", a.minutes, a.seconds, a.hundredths);
  else
    std::snprintf(time_text, sizeof time_text, "%02d.%02d sec.", a.seconds, a.hundredths);
  return fitted(std::snprintf(text, size, "\nRatio to the first PC9801 :%3ld.%02ld\n             Execute time : %s",
                              ratio / 100, ratio % 100, time_text),
                size);
}
