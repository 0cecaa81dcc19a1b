// The calibration of the bus delay: the speed test's report is read and
// its ratio turned into the count of one bus delay.
#include "radio/calibration.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/program_dir.h"
#include "platform/xdg.h"

std::uint32_t delay_time = 0;
char clock_file[CLOCK_FILE_SIZE] = "clock.dat";
unsigned char buffer1[256];
unsigned char buffer2[256];

bool cut_ratio_text(const unsigned char *bytes, std::size_t count) {
  std::size_t i = 0;
  for (int colons = 0; colons < 3; ++i) {
    if (i >= count) return false;
    if (bytes[i] == ':') ++colons;
  }
  // The first byte is always taken; the text ends before the next line end.
  std::size_t len = 1;
  while (i + len < count && bytes[i + len] != '\n') ++len;
  if (i + len >= count || len >= sizeof buffer2) return false;
  std::memcpy(buffer2, bytes + i, len);
  buffer2[len] = '\0';
  return true;
}

std::uint32_t delay_count(double ratio) {
  // 20.0 single, 23.99 double: a ratio of 23.99 gives exactly 20.
  volatile double quotient = ratio * 20.0f / 23.99;
  double count = std::ceil(quotient);
  if (!(count > 0)) return 0;
  if (count >= 4294967295.0) return 0xFFFFFFFFu;
  return static_cast<std::uint32_t>(count);
}

namespace {

// Only a regular file is clock.dat: a FIFO in its place would hang the
// start, a device would take the report, a planted link would send it
// elsewhere. What it is instead is told under the message.
struct clock_refusal {
  file_kind kind;
  const char *reason;
};
constexpr clock_refusal CLOCK_REFUSALS[] = {
    {FILE_KIND_LINK, "clock.dat is a symbolic link"},
    {FILE_KIND_DIRECTORY, "clock.dat is not a regular file"},
    {FILE_KIND_OTHER, "clock.dat is not a regular file"},
};

// Text-mode read: a CR LF pair reads as "\n" and Ctrl-Z ends the file.
std::size_t read_text(int fd, unsigned char *buf, std::size_t size) {
  unsigned char raw[256];
  long n = file_read(fd, raw, sizeof raw);
  std::size_t out = 0;
  for (long i = 0; i < n && out < size; ++i) {
    if (raw[i] == 0x1A) break;
    if (raw[i] == '\r' && i + 1 < n && raw[i + 1] == '\n') continue;
    buf[out++] = raw[i];
  }
  return out;
}

}  // namespace

std::string clock_not_open_text(file_kind kind, int err) {
  std::string reason = std::string(clock_file) + ": " + std::strerror(err);
  for (const clock_refusal &r : CLOCK_REFUSALS)
    if (r.kind == kind) reason = r.reason;
  return "\nFile(clock.dat) not open !\n" + reason + "\n";
}

int use_cache_clock_file() {
  std::string cache = xdg_made_program_dir(XDG_CACHE);
  if (cache.empty() || cache.size() + 10 >= sizeof clock_file) return 0;
  std::snprintf(clock_file, sizeof clock_file, "%s/clock.dat", cache.c_str());
  return 1;
}

void choose_clock_file() {
  std::snprintf(clock_file, sizeof clock_file, "%s", "clock.dat");
  // A build tree or a portable copy keeps its report where it is started;
  // an installed program leaves the user's directories alone.
  if (!program_dir_is_installed() && dir_is_writable(".")) return;
  // Installed, or started from / or a read-only mount: the report is made
  // again at every start, so the user's cache is its place. Without one the
  // current directory stays, and its failure ends the program as it always did.
  use_cache_clock_file();
}

int read_clock_report(file_kind &kind) {
  // Made just now by the speed test, which refuses a link in its place:
  // a link found here is none of ours.
  int fd = file_open_regular(clock_file, FILE_READ_NOFOLLOW, &kind);
  if (fd < 0) return -1;
  std::size_t count = read_text(fd, buffer1, sizeof buffer1);
  file_close(fd);
  // A report without its ratio line counts as unreadable.
  return count != 0 && cut_ratio_text(buffer1, count) ? 1 : 0;
}

std::string calibrate_from_clock_file() {
  file_kind kind = FILE_KIND_REGULAR;
  int read = read_clock_report(kind);
  if (read < 0) return clock_not_open_text(kind, errno);
  if (read == 0) return "\nFile(clock.dat) read error !";
  delay_time = delay_count(std::atof(reinterpret_cast<const char *>(buffer2)));
  return "";
}

void calibration_reset() {
  delay_time = 0;
  std::snprintf(clock_file, sizeof clock_file, "%s", "clock.dat");
  std::memset(buffer1, 0, sizeof buffer1);
  std::memset(buffer2, 0, sizeof buffer2);
}
