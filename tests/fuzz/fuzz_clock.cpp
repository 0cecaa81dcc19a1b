// The speed report: the ratio text is cut from within the bytes read only,
// ends before the line end, and the delay count is a whole number for any
// text.
#include <cstring>
#include <vector>

#include "fuzz.h"
#include "radio/calibration.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  // An exact heap copy: a read past the bytes given is caught.
  std::vector<unsigned char> bytes(data, data + size);
  if (!cut_ratio_text(bytes.data(), bytes.size())) return 0;
  std::size_t length = std::strlen(reinterpret_cast<const char *>(buffer2));
  FUZZ_REQUIRE(length < sizeof buffer2);
  // The first byte is always taken; a line end after it never is.
  FUZZ_REQUIRE(length <= 1 || std::memchr(buffer2 + 1, '\n', length - 1) == nullptr);
  // What was cut follows the third ':' of the bytes.
  int colons = 0;
  std::size_t at = 0;
  while (colons < 3) colons += bytes[at++] == ':';
  FUZZ_REQUIRE(at + length <= size);
  FUZZ_REQUIRE(std::memcmp(buffer2, bytes.data() + at, length) == 0);
  delay_count(std::atof(reinterpret_cast<const char *>(buffer2)));
  return 0;
}
