#include "support/alloc_check.h"

#include <cstdlib>

#include "platform/alloc.h"
#include "platform/console.h"
#include "tuix/tuix.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {
void press_a_key() { headless_push_key(KEY_ENTER); }

int fail_countdown = 0;  // 0: disarmed

void *running_out(std::size_t size) {
  if (fail_countdown > 0 && --fail_countdown == 0) return nullptr;
  return std::malloc(size);
}
}  // namespace

void tuix_fail_allocation(int nth) {
  fail_countdown = nth < 0 ? 0 : nth;
  heap_use_source(fail_countdown > 0 ? running_out : nullptr);
}

void expect_the_assertion_handler() {
#if defined(__SANITIZE_ADDRESS__)
  __lsan_disable();
#endif
  beep_errors = 0;
  headless_set_empty_hook(press_a_key);
}

std::string check_pattern(const char *module, int check) {
  return "Module: " + std::string(module) + ", Line: " + std::to_string(check) + "\n";
}
