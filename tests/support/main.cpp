// The main of every test program.
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "support/home.h"
#include "support/reset.h"

int main(int argc, char **argv) {
  ::testing::InitGoogleTest(&argc, argv);
  install_module_resets();
  // Every case runs on the virtual clock (the resets switch it on again
  // before each); the programs the tests start keep the real one.
  clock_use_virtual(true);
  use_temporary_home();
  return RUN_ALL_TESTS();
}
