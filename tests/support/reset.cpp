#include "support/reset.h"

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "support/home.h"
#include "support/key_rounds.h"
#include "support/messages.h"
#include "support/waiting.h"

namespace {

std::span<const module_reset> installed;

struct module_resets : ::testing::EmptyTestEventListener {
  bool first = true;
  void OnTestStart(const ::testing::TestInfo &) override {
    // The first case finds the program as it starts, so that cases about
    // the starting state check the program's own initial values.
    if (!first) reset_modules();
    first = false;
  }
};

}  // namespace

void support_reset() {
  // Waits cost no wall time; a case that measures real time turns this off.
  clock_use_virtual(true);
  messages.clear();
  forget_waiting_checks();
  forget_key_rounds();
}

void reset_modules() {
  for (module_reset reset : installed) reset();
}

int run_tests(int argc, char **argv, std::span<const module_reset> resets) {
  ::testing::InitGoogleTest(&argc, argv);
  installed = resets;
  ::testing::UnitTest::GetInstance()->listeners().Append(new module_resets);
  // Every case runs on the virtual clock (the resets switch it on again
  // before each); the programs the tests start keep the real one.
  clock_use_virtual(true);
  use_temporary_home();
  return RUN_ALL_TESTS();
}
