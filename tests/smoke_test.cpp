#include <gtest/gtest.h>
#include "tuix/tuix.h"
TEST(Smoke, Builds) { EXPECT_EQ(KEY_ESC, 0x011Bu); }
