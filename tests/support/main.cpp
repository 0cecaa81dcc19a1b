// The main of every test program.
#include <gtest/gtest.h>

#include "support/home.h"
#include "support/reset.h"

int main(int argc, char **argv) {
  ::testing::InitGoogleTest(&argc, argv);
  install_module_resets();
  use_temporary_home();
  return RUN_ALL_TESTS();
}
