// Looking at a panel while it waits for a key.
//
// Panels restore the screen before they return, so their looks are checked
// while they wait: each time the code under test wants a key and none is
// queued, the next check runs (it may EXPECT on the screen) and queues the
// keys that go on. With no check left the test fails as any empty queue does.
//
//   when_waiting([] { EXPECT_EQ(screen_text(9, 27, 5), "Blank"); queue_keys({KEY_ESC}); });
#pragma once

#include <functional>

void when_waiting(std::function<void()> check);
// Drops the checks not run yet; how many there were.
int forget_waiting_checks();
