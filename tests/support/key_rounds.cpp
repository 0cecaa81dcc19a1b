#include "support/key_rounds.h"

#include <deque>

#include "platform/console.h"

namespace {
std::deque<key_round> waiting;

void next_round() {
  if (waiting.empty()) return;
  key_round round = std::move(waiting.front());
  waiting.pop_front();
  if (round.look) round.look();
  headless_push_keys(round.keys.data(), round.keys.size());
}
}  // namespace

void key_rounds(std::vector<key_round> rounds) {
  waiting.assign(rounds.begin(), rounds.end());
  headless_set_empty_hook(next_round);
}

int key_rounds_left() { return static_cast<int>(waiting.size()); }

void forget_key_rounds() {
  waiting.clear();
  headless_set_empty_hook(nullptr);
}
