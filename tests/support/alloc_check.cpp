#include "support/alloc_check.h"

#include "platform/console.h"
#include "tuix/tuix.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {
void press_a_key() { headless_push_key(KEY_ENTER); }
}  // namespace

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
