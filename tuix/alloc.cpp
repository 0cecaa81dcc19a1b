// The one way the library and the program take memory from the heap.
#include <cstdlib>
#include <cstring>

#include "tuix/tuix.h"

const char TUIX_LIBRARY[] = "ARDEVON SAA/CUA Library";

namespace {
int fail_countdown = 0;  // 0: disarmed

bool seam_says_fail() {
  if (fail_countdown == 0) return false;
  return --fail_countdown == 0;
}
}  // namespace

void tuix_fail_allocation(int nth) { fail_countdown = nth < 0 ? 0 : nth; }

void *tuix_alloc(std::size_t size, const char *library, const char *module, int check) {
  void *block = seam_says_fail() ? nullptr : std::malloc(size ? size : 1);
  if (block == nullptr) tuix_assertfail(library, module, check);
  return block;
}

char *tuix_strdup(const char *text, const char *library, const char *module, int check) {
  if (text == nullptr) text = "";
  std::size_t n = std::strlen(text) + 1;
  char *copy = static_cast<char *>(tuix_alloc(n, library, module, check));
  std::memcpy(copy, text, n);
  return copy;
}

void tuix_free(void *block) { std::free(block); }
