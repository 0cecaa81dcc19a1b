// The key decoder as the reader uses it (decode_input, with its paste
// state): it never takes more bytes than it is given, always takes at
// least one once the line is quiet (inside a paste, once the silence has
// ended the paste), never goes back on a decision made before a pause,
// gives the same keys however the bytes are split into reads, and nothing
// pasted comes out as a command.
#include <vector>

#include "fuzz.h"
#include "platform/console.h"
#include "platform/keydecode.h"

namespace {

bool same(const key_decoder &a, const key_decoder &b) { return a.in_paste == b.in_paste; }

// One step of the reader; checks what holds for every step.
key_step step_of(key_decoder &decoder, const unsigned char *bytes, std::size_t count, bool quiet) {
  bool pasting = decoder.in_paste;
  key_step step = decode_input(decoder, bytes, count, quiet);
  FUZZ_REQUIRE(step.used <= count);
  if (quiet && !pasting && count > 0) FUZZ_REQUIRE(step.used > 0);
  FUZZ_REQUIRE(step.key != KEY_PASTE_BEGIN && step.key != KEY_PASTE_END);
  if (pasting && step.key != 0) FUZZ_REQUIRE(is_pasted_code(step.key));
  if (!pasting && step.key != 0) FUZZ_REQUIRE(!is_pasted_code(step.key));
  return step;
}

// Decodes what is buffered as the reader does: keys while the bytes decide
// them, and, when quiet, the rest as well; a paste still open then is
// ended by its silence.
void drain(key_decoder &decoder, std::vector<unsigned char> &buffer, bool quiet, std::vector<unsigned> &keys) {
  while (!buffer.empty()) {
    key_step step = step_of(decoder, buffer.data(), buffer.size(), quiet);
    if (step.used == 0 && quiet && decoder.in_paste) {
      keys.push_back(end_paste(decoder));
      continue;
    }
    if (step.used == 0) return;
    if (step.key != 0) keys.push_back(step.key);
    buffer.erase(buffer.begin(), buffer.begin() + long(step.used));
  }
}

std::vector<unsigned> keys_of(const std::uint8_t *data, const std::vector<std::size_t> &reads) {
  key_decoder decoder;
  std::vector<unsigned char> buffer;
  std::vector<unsigned> keys;
  std::size_t at = 0;
  for (std::size_t length : reads) {
    buffer.insert(buffer.end(), data + at, data + at + length);
    at += length;
    drain(decoder, buffer, false, keys);
  }
  drain(decoder, buffer, true, keys);
  return keys;
}

// The decision on bytes[0..count) before a pause stands whatever follows:
// on fewer bytes it is either not yet made or the same, and the pause
// does not change it.
void check_decision(const key_decoder &state, const unsigned char *bytes, std::size_t count) {
  key_decoder decided = state;
  key_step step = step_of(decided, bytes, count, false);
  if (step.used == 0) return;
  for (std::size_t prefix = step.used; prefix < count; prefix += 1 + prefix / 4) {
    key_decoder early_state = state;
    key_step early = step_of(early_state, bytes, prefix, false);
    FUZZ_REQUIRE(early.used == 0 || (early.used == step.used && early.key == step.key && same(early_state, decided)));
  }
  key_decoder later_state = state;
  key_step later = step_of(later_state, bytes, count, true);
  FUZZ_REQUIRE(later.used == step.used && later.key == step.key && same(later_state, decided));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size < 1) return 0;
  // The first byte chooses how the rest is split into reads.
  unsigned seed = data[0];
  data++;
  size--;

  // Every decision on the way through the bytes, in the state the bytes
  // before it left (in a paste or not); a quiet line decides at once.
  key_decoder decoder;
  std::size_t at = 0;
  for (int steps = 0; at < size && steps < 64; ++steps) {
    check_decision(decoder, data + at, size - at);
    key_decoder quiet_state = decoder;
    step_of(quiet_state, data + at, size - at, true);
    key_step step = step_of(decoder, data + at, size - at, false);
    if (step.used == 0) break;
    at += step.used;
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
