// Keys typed in rounds: each time the code under test waits for a key and
// none is queued, the next round first looks at the screen (as the user
// sees it at that moment) and then types its keys. No round left: the
// headless console fails the test as for any missing key.
//
//   key_rounds({{[] { EXPECT_EQ(screen_char(4, 7), 0x10); }, {KEY_DOWN}},
//               {nullptr, {KEY_TAB}}});
#pragma once

#include <functional>
#include <vector>

struct key_round {
  std::function<void()> look;  // may be empty
  std::vector<unsigned> keys;
};

// Replaces any rounds still waiting.
void key_rounds(std::vector<key_round> rounds);
// Rounds not yet used (a test that ended early left keys untyped).
int key_rounds_left();
// Drops the rounds not used yet.
void forget_key_rounds();
