// The command registry against what terminals really send: every bound
// key, as the bytes of xterm and VTE, rxvt and the Linux console, goes
// through the key decoder into the main window and reaches its command,
// and a menu item's key chooses the item in its pull-down too. The bytes
// are written out here, never taken from the key constants, so a constant
// that no terminal gives fails.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "radio/channel.h"
#include "radioprog/commands.h"
#include "radioprog/document.h"
#include "radioprog/main.h"
#include "radioprog/menu.h"
#include "support/screen.h"
#include "support/support.h"
#include "tuix/tuix.h"

namespace {

// The sequences of each of a command's keys, in the order of its keys
// (ESC in octal, so that no letter after it reads as a hex digit).
struct terminal_keys {
  command id;
  std::vector<std::vector<std::string>> keys;
};
const terminal_keys TERMINAL_KEYS[] = {
    {command::help, {{"\033OP", "\033[11~", "\033[[A"}}},
    {command::edit_channel, {{"\r", "\033OM"}}},  // and the keypad's Enter
    {command::blank_channel, {{"\033[3~"}}},
    {command::menu_bar, {{"\033[21~"}}},
    {command::file_menu, {{"\033f", "\033F"}}},
    {command::radio_menu, {{"\033r"}}},
    {command::options_menu, {{"\033o"}}},
    {command::help_menu, {{"\033h"}}},
    {command::open, {{"\033OR", "\033[13~", "\033[[C"}}},
    {command::save, {{"\033OQ", "\033[12~", "\033[[B"}}},
    {command::exit, {{"\033x"}}},
    {command::edit_menu, {{"\033e"}}},
    {command::undo, {{"\033\177"}}},
    {command::redo, {{"\031"}}},
    {command::cut, {{"\033[3;2~", "\033[3$"}, {"\030"}}},
    {command::copy, {{"\033[2;5~", "\033[2^"}}},
    {command::paste, {{"\033[2;2~", "\033[2$"}}},
    {command::insert, {{"\033[2~"}}},
    {command::delete_channels, {{"\033[3;5~", "\033[3^"}}},
    {command::move_up, {{"\033[1;5A", "\033Oa"}}},
    {command::move_down, {{"\033[1;5B", "\033Ob"}}},
    {command::paste_text, {{"\033[200~146.52\033[201~"}}},
};

const terminal_keys *terminal_keys_of(command id) {
  for (const terminal_keys &t : TERMINAL_KEYS)
    if (t.id == id) return &t;
  return nullptr;
}

int bound_key_count(const command_row &row) {
  int count = 0;
  for (unsigned key : row.keys) count += key != 0 ? 1 : 0;
  return count;
}

std::string shown(const std::string &bytes) {
  std::string text;
  for (unsigned char c : bytes)
    text += c == 033                ? std::string("ESC ")
            : c < 0x20 || c == 0x7F ? "^" + std::to_string(c) + " "
                                    : std::string(1, static_cast<char>(c));
  return text;
}

// A key loop that asks for more has not taken the bytes as its key; it
// gets one key to end it, and a second ask ends the test.
bool ran_dry = false;
unsigned key_at_dry = 0;
void end_a_dry_loop() {
  if (ran_dry) return;
  ran_dry = true;
  headless_push_key(key_at_dry);
}

struct CommandKeys : ScreenTest {
  void SetUp() override {
    ScreenTest::SetUp();
    set_program_dir((make_temp_dir() + "/radioprog").c_str());
    new_channel_list();
    headless_set_empty_hook(end_a_dry_loop);
  }
  void TearDown() override {
    headless_set_empty_hook(nullptr);
    ScreenTest::TearDown();
  }
};

}  // namespace

void PrintTo(command id, std::ostream *os) { *os << "command " << static_cast<int>(id); }

TEST_F(CommandKeys, EveryBoundKeyAsTerminalsSendItReachesItsCommand) {
  main_window window = open_main_window();
  key_at_dry = command_rows().front().keys[0];
  for (const command_row &row : command_rows()) {
    if (bound_key_count(row) == 0) continue;
    const terminal_keys *t = terminal_keys_of(row.id);
    ASSERT_NE(t, nullptr) << "command " << static_cast<int>(row.id) << " has keys but no terminal sequences here";
    EXPECT_EQ(static_cast<int>(t->keys.size()), bound_key_count(row)) << "command " << static_cast<int>(row.id);
    for (const std::vector<std::string> &sequences : t->keys)
      for (const std::string &bytes : sequences) {
        SCOPED_TRACE(shown(bytes));
        ran_dry = false;
        headless_push_bytes(bytes.data(), bytes.size());
        EXPECT_EQ(next_command(window), row.id);
        EXPECT_FALSE(ran_dry) << "what the terminal sends is no key of the main window";
        EXPECT_EQ(headless_pending_keys(), 0u);
        click_take_pasted_text();  // the paste's text, which its command would take
      }
  }
  close_main_window(window);
}

TEST_F(CommandKeys, AMenuItemsKeyChoosesItInItsPullDown) {
  key_at_dry = KEY_ESC;
  int tried = 0;
  for (const command_row &row : command_rows()) {
    if (row.item.menu == command::none || row.keys[0] == 0) continue;
    const terminal_keys *opener = terminal_keys_of(row.item.menu);
    const terminal_keys *t = terminal_keys_of(row.id);
    ASSERT_NE(opener, nullptr);
    ASSERT_NE(t, nullptr);
    for (const std::string &bytes : t->keys[0]) {
      SCOPED_TRACE(shown(opener->keys[0][0]) + " then " + shown(bytes));
      ran_dry = false;
      headless_push_bytes(opener->keys[0][0].data(), opener->keys[0][0].size());
      headless_push_bytes(bytes.data(), bytes.size());
      EXPECT_EQ(dialog_menu_bar(MENU_BAR), row.id);
      EXPECT_FALSE(ran_dry) << "the pull-down did not take the key";
      ++tried;
    }
  }
  EXPECT_GT(tried, 10);
}
