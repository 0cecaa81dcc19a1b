// Key codes, the keyboard reads and the cursor.
#include <gtest/gtest.h>

#include "support/screen.h"
#include "tuix/tuix.h"

namespace {

using KeyinScreen = ScreenTest;

struct key_case {
  unsigned key;
  int expected;
};

TEST(Keyin, ToaltClearsTheCharacter) {
  const unsigned keys[] = {0x326D, 0x324D, 0x3200};  // m, M, Alt-M
  for (unsigned key : keys) EXPECT_EQ(toalt(key), 0x3200u) << std::hex << key;
  // Plain O, Shift-O and Alt-O all become Alt-O for menus and buttons.
  const unsigned o_keys[] = {0x186F, 0x184F, 0x1800};
  for (unsigned key : o_keys) EXPECT_EQ(toalt(key), static_cast<unsigned>(KEY_ALT_O)) << std::hex << key;
}

TEST(Keyin, ToascIsTheSignedLowByte) {
  EXPECT_EQ(toasc(0x1E61), 'a');
  EXPECT_EQ(toasc(0x011B), '\x1B');
  EXPECT_EQ(toasc(0x48E0), static_cast<char>(static_cast<signed char>(-32)));
  EXPECT_EQ(toasc(0x4800), '\0');
}

TEST(Keyin, Isprint) {
  const key_case cases[] = {
      {KEY_BACKSPACE, 0}, {KEY_ESC, 0}, {KEY_UP, 0}, {KEY_GREY_UP, 0}, {KEY_CTRL_BACKSPACE, 0},
      {0x007F, 0},        {0x0080, 0},  {0x00FF, 0}, {0x001F, 0},      {KEY_SPACE, 1},
      {0x297E, 1},        {0x1E61, 1},  {0x0231, 1}, {0x2B7C, 1},
  };
  for (const key_case &c : cases) EXPECT_EQ(my_isprint(c.key), c.expected) << std::hex << c.key;
}

TEST(Keyin, Isalpha) {
  const key_case cases[] = {
      {KEY_GREY_UP, 0}, {0x0231, 0}, {0x0B30, 0}, {0x1E61, 1}, {0x1E41, 1}, {0x2C7A, 1},    {0x2C5A, 1},
      {0x0040, 0},      {0x005B, 0}, {0x0060, 0}, {0x007B, 0}, {0x0084, 0}, {KEY_ALT_A, 0},
  };
  for (const key_case &c : cases) EXPECT_EQ(my_isalpha(c.key) != 0, c.expected != 0) << std::hex << c.key;
}

TEST(Keyin, CtrlLettersAreNotLetters) {
  for (unsigned key = 0x01; key <= 0x1A; ++key) EXPECT_EQ(my_isalpha(0x1E00 | key), 0) << key;
}

TEST(Keyin, CoreleftReportsSomeFreeMemory) {
  unsigned free_bytes = my_coreleft();
  EXPECT_GT(free_bytes, 0u);
  EXPECT_LE(free_bytes, 0xFFFFu);
}

struct read_case {
  unsigned typed;       // what the keyboard delivers (enhanced)
  unsigned compatible;  // what my_getch returns
};

// Grey keys lose their 0xE0 marker; everything else arrives unchanged.
constexpr read_case read_cases[] = {
    {KEY_GREY_UP, KEY_UP},
    {KEY_GREY_DOWN, KEY_DOWN},
    {KEY_GREY_LEFT, KEY_LEFT},
    {KEY_GREY_RIGHT, KEY_RIGHT},
    {KEY_GREY_HOME, KEY_HOME},
    {KEY_GREY_END, KEY_END},
    {KEY_GREY_PGUP, KEY_PGUP},
    {KEY_GREY_PGDN, KEY_PGDN},
    {0x52E0, KEY_INS},
    {0x53E0, KEY_DEL},
    {KEY_KEYPAD_ENTER, KEY_ENTER},
    {0xE02F, 0x352F},
    {KEY_ENTER, KEY_ENTER},
    {KEY_ESC, KEY_ESC},
    {0x1E61, 0x1E61},
    {KEY_KEYPAD_INS, KEY_KEYPAD_INS},
    {KEY_KEYPAD_DEL, KEY_KEYPAD_DEL},
    {KEY_UP, KEY_UP},
    {KEY_SHIFT_TAB, KEY_SHIFT_TAB},
    {0x00E0, 0x00E0},  // the character 0xE0 typed on its own stays a character
};

TEST_F(KeyinScreen, GetchGivesCompatibleCodes) {
  for (const read_case &c : read_cases) queue_keys({c.typed});
  for (const read_case &c : read_cases) EXPECT_EQ(my_getch(), c.compatible) << std::hex << c.typed;
}

TEST_F(KeyinScreen, GetkeyGivesEnhancedCodes) {
  for (const read_case &c : read_cases) queue_keys({c.typed});
  for (const read_case &c : read_cases) EXPECT_EQ(GETKEY(), c.typed) << std::hex << c.typed;
}

TEST_F(KeyinScreen, PollSeesTheKeyWithoutTakingIt) {
  EXPECT_EQ(my_poll_keyboard(), 0u);
  queue_keys({KEY_GREY_UP, KEY_ESC});
  EXPECT_EQ(my_poll_keyboard(), static_cast<unsigned>(KEY_UP));
  EXPECT_EQ(my_poll_keyboard(), static_cast<unsigned>(KEY_UP));
  EXPECT_EQ(headless_pending_keys(), 2u);
  EXPECT_EQ(GETKEY(), static_cast<unsigned>(KEY_GREY_UP));
  EXPECT_EQ(my_poll_keyboard(), static_cast<unsigned>(KEY_ESC));
  EXPECT_EQ(my_getch(), static_cast<unsigned>(KEY_ESC));
  EXPECT_EQ(my_poll_keyboard(), 0u);
}

// Where the cursor stood when the keyboard was asked for a key.
int waited_at_y = -1;
int waited_at_x = -1;

void note_cursor_and_type_enter() {
  waited_at_y = my_wherey();
  waited_at_x = my_wherex();
  headless_push_key(KEY_ENTER);
}

TEST_F(KeyinScreen, GetchAtWaitsWithTheCursorThere) {
  my_gotoyx(0, 0);
  headless_set_empty_hook(note_cursor_and_type_enter);
  EXPECT_EQ(my_getch_at(5, 10), static_cast<unsigned>(KEY_ENTER));
  EXPECT_EQ(waited_at_y, 5);
  EXPECT_EQ(waited_at_x, 10);
  EXPECT_EQ(my_wherey(), 5);
  EXPECT_EQ(my_wherex(), 10);
}

TEST_F(KeyinScreen, CursorPositionAndShape) {
  my_gotoyx(24, 79);
  EXPECT_EQ(my_wherey(), 24);
  EXPECT_EQ(my_wherex(), 79);
  const unsigned shapes[] = {0x0607, 0x0007, 0x0B0C, 0x000C, CURSOR_HIDDEN};
  for (unsigned shape : shapes) {
    my_setcursor(shape);
    EXPECT_EQ(my_getcursor(), shape) << std::hex << shape;
  }
}

TEST(KeyinAdapter, MonochromeFollowsTheConsole) {
  console_open_headless(true);
  EXPECT_EQ(is_monochrome_adapter(), 1);
  console_close();
  console_open_headless(false);
  EXPECT_EQ(is_monochrome_adapter(), 0);
  console_close();
}

TEST_F(KeyinScreen, BeepOnlyWhileBeepErrorsIsSet) {
  unsigned before = headless_beep_count();
  beep_errors = 0;
  my_beep(1000, 1);
  EXPECT_EQ(headless_beep_count(), before);
  beep_errors = 1;
  my_beep(1000, 1);
  EXPECT_EQ(headless_beep_count(), before + 1);
}

TEST_F(KeyinScreen, ClrscrBlanksTheScreenAndHomesTheCursor) {
  clear_screen(0xB0, 0x71);
  my_gotoyx(12, 40);
  clrscr();
  for (int y = 0; y < SCREEN_ROWS; ++y) {
    EXPECT_EQ(screen_row(y), std::string(SCREEN_COLS, ' ')) << y;
    EXPECT_TRUE(screen_attr_is(y, 0, SCREEN_COLS, 0x07)) << y;
  }
  EXPECT_EQ(my_wherey(), 0);
  EXPECT_EQ(my_wherex(), 0);
}

}  // namespace
