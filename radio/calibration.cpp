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

bool cut_ratio_text(const unsigned char *bytes, std::size_t count, std::string &ratio) {
  std::size_t i = 0;
  for (int colons = 0; colons < 3; ++i) {
    if (i >= count) return false;
    if (bytes[i] == ':') ++colons;
  }
  // The first byte is always taken; the text ends before the next line end.
  std::size_t len = 1;
  while (i + len < count && bytes[i + len] != '\n') ++len;
  if (i + len >= count || len >= RATIO_TEXT_SIZE) return false;
  ratio.assign(reinterpret_cast<const char *>(bytes + i), len);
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

constexpr std::size_t CLOCK_PATH_LIMIT = 4096;  // as long as a Linux path may be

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

std::string clock_not_open_text(const std::string &clock_file, file_kind kind, int err) {
  std::string reason = clock_file + ": " + std::strerror(err);
  for (const clock_refusal &r : CLOCK_REFUSALS)
    if (r.kind == kind) reason = r.reason;
  return "\nFile(clock.dat) not open !\n" + reason + "\n";
}

std::string cache_clock_file() {
  std::string cache = xdg_made_program_dir(XDG_CACHE);
  // A path no longer than Linux takes.
  if (cache.empty() || cache.size() + 10 >= CLOCK_PATH_LIMIT) return "";
  return cache + "/clock.dat";
}

std::string choose_clock_file() {
  // A build tree or a portable copy keeps its report where it is started;
  // an installed program leaves the user's directories alone.
  // Another user's clock.dat in a shared directory is none of ours to read
  // or replace: the cache takes the report, as when "." cannot be written.
  if (!program_dir_is_installed() && dir_is_writable(".") && !entry_of_another_user("clock.dat")) return "clock.dat";
  // Installed, or started from / or a read-only mount: the report is made
  // again at every start, so the user's cache is its place. Without one the
  // current directory stays, and its failure ends the program as it always did.
  std::string cache = cache_clock_file();
  return cache.empty() ? "clock.dat" : cache;
}

int read_clock_report(const std::string &clock_file, file_kind &kind, std::string &ratio) {
  // Made just now by the speed test, which refuses a link in its place:
  // a link found here is none of ours.
  int fd = file_open_regular(clock_file.c_str(), FILE_READ_NOFOLLOW, &kind);
  if (fd < 0) return -1;
  unsigned char report[256];
  std::size_t count = read_text(fd, report, sizeof report);
  file_close(fd);
  // A report without its ratio line counts as unreadable.
  return count != 0 && cut_ratio_text(report, count, ratio) ? 1 : 0;
}

calibration calibrate_from_clock_file(const std::string &clock_file) {
  file_kind kind = FILE_KIND_REGULAR;
  std::string ratio;
  int read = read_clock_report(clock_file, kind, ratio);
  if (read < 0) return {0, clock_not_open_text(clock_file, kind, errno)};
  if (read == 0) return {0, "\nFile(clock.dat) read error !"};
  return {delay_count(std::atof(ratio.c_str())), ""};
}
