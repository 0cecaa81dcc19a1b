// Reading the headless screen and typing keys, for every screen test.
//
//   using WindowScreen = ScreenTest;  // one name per test file keeps the
//                                     // test names unique across files
//   TEST_F(WindowScreen, ...) { queue_keys({KEY_TAB, KEY_ENTER}); ...
//                               EXPECT_EQ(screen_text(8, 20, 2), "OK"); }
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "platform/console.h"

// Opens the headless console and starts the library as the editor does
// (adapter detection, help line as given).
void open_test_screen(bool monochrome = false, int help_line = 0);

// Cells read straight from the video memory, characters as code page 437
// bytes (so "\xB3" is the single vertical line). Cells off the screen read
// as nothing: screen_text stops at column 79.
std::string screen_text(int y, int x, int width);
std::string screen_row(int y);  // all 80 characters of a row
unsigned char screen_char(int y, int x);
unsigned char screen_attr(int y, int x);
// True when every cell of the run has the attribute.
bool screen_attr_is(int y, int x, int width, unsigned char attr);
// The whole screen, one line a row, for failure messages.
std::string screen_dump();

// Keys in the order they are typed; queue_text types printable ASCII.
void queue_keys(std::initializer_list<unsigned> keys);
void queue_text(const char *text);

// A fresh colour screen per test.
struct ScreenTest : ::testing::Test {
  void SetUp() override { open_test_screen(); }
  void TearDown() override { console_close(); }
};
