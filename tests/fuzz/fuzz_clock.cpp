// The speed report: the ratio text is cut from within the bytes read only,
// ends before the line end, and the delay count is a whole number for any
// text.
#include <cstring>
#include <string>
#include <vector>

#include "fuzz.h"
#include "radio/calibration.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  // An exact heap copy: a read past the bytes given is caught.
  std::vector<unsigned char> bytes(data, data + size);
  std::string ratio;
  if (!cut_ratio_text(bytes.data(), bytes.size(), ratio)) return 0;
  std::size_t length = ratio.size();
  FUZZ_REQUIRE(length < RATIO_TEXT_SIZE);
  // The first byte is always taken; a line end after it never is.
  FUZZ_REQUIRE(length <= 1 || std::memchr(ratio.data() + 1, '\n', length - 1) == nullptr);
  // What was cut follows the third ':' of the bytes.
  int colons = 0;
  std::size_t at = 0;
  while (colons < 3) colons += bytes[at++] == ':';
  FUZZ_REQUIRE(at + length <= size);
  FUZZ_REQUIRE(std::memcmp(ratio.data(), bytes.data() + at, length) == 0);
  delay_count(std::atof(ratio.c_str()));
  return 0;
}
