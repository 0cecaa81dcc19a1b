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
#include <vector>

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

// Every cell, character and attribute, to tell that a panel put all back:
//   screen_cells before = screen_save();  ...  ASSERT_TRUE(screen_is(before));
using screen_cells = std::vector<screen_element>;
screen_cells screen_save();
// Fails naming the first cell (row, column, character, attribute) that is
// not as saved.
::testing::AssertionResult screen_is(const screen_cells &saved);

// What a panel opens over and must give back: the desktop (0xB0 in 0x17)
// and the cursor at y, x in shape.
struct screen_state {
  screen_cells cells;
  int y = 0, x = 0;
  unsigned shape = 0;
};
screen_state backdrop(int y, int x, unsigned shape);
// Every cell as saved and the cursor in its place and shape again; fails
// naming what is not.
::testing::AssertionResult screen_state_is(const screen_state &saved);

// Keys in the order they are typed; queue_text types printable ASCII.
void queue_keys(std::initializer_list<unsigned> keys);
void queue_text(const char *text);

// A fresh colour screen per test.
struct ScreenTest : ::testing::Test {
  void SetUp() override { open_test_screen(); }
  void TearDown() override { console_close(); }
};
