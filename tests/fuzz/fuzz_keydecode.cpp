// The key decoder: it never takes more bytes than it is given, always takes
// at least one once the line is quiet, never goes back on a decision made
// before a pause, and gives the same keys however the bytes are split into
// reads.
#include <vector>

#include "fuzz.h"
#include "platform/keydecode.h"

namespace {

// Decodes what is buffered as a reader does: keys while the bytes decide
// them, and, when quiet, the rest as well.
void drain(std::vector<unsigned char> &buffer, bool quiet, std::vector<unsigned> &keys) {
  while (!buffer.empty()) {
    key_step step = decode_key(buffer.data(), buffer.size(), quiet);
    FUZZ_REQUIRE(step.used <= buffer.size());
    if (quiet) FUZZ_REQUIRE(step.used > 0);
    if (step.used == 0) return;
    if (step.key != 0) keys.push_back(step.key);
    buffer.erase(buffer.begin(), buffer.begin() + long(step.used));
  }
}

std::vector<unsigned> keys_of(const std::uint8_t *data, const std::vector<std::size_t> &reads) {
  std::vector<unsigned char> buffer;
  std::vector<unsigned> keys;
  std::size_t at = 0;
  for (std::size_t length : reads) {
    buffer.insert(buffer.end(), data + at, data + at + length);
    at += length;
    drain(buffer, false, keys);
  }
  drain(buffer, true, keys);
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size < 1) return 0;
  // The first byte chooses how the rest is split into reads.
  unsigned seed = data[0];
  data++;
  size--;

  // A single decision, and that it stands when more bytes come after it.
  for (bool quiet : {false, true}) {
    key_step step = decode_key(data, size, quiet);
    FUZZ_REQUIRE(step.used <= size);
    if (quiet && size > 0) FUZZ_REQUIRE(step.used > 0);
    if (!quiet && step.used > 0) {
      for (std::size_t prefix = step.used; prefix < size; prefix += 1 + prefix / 4) {
        key_step early = decode_key(data, prefix, false);
        FUZZ_REQUIRE(early.used == 0 || (early.used == step.used && early.key == step.key));
      }
      key_step later = decode_key(data, size, true);
      FUZZ_REQUIRE(later.used == step.used && later.key == step.key);
    }
  }

  std::vector<std::size_t> whole = {size};
  std::vector<std::size_t> split;
  for (std::size_t left = size; left > 0;) {
    seed = seed * 1103515245u + 12345u;
    std::size_t length = 1 + (seed >> 16) % 5;
    if (length > left) length = left;
    split.push_back(length);
    left -= length;
  }
  FUZZ_REQUIRE(keys_of(data, whole) == keys_of(data, split));
  return 0;
}
