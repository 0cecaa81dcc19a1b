#include "support/waiting.h"

#include <deque>
#include <utility>

#include "platform/console.h"

namespace {
std::deque<std::function<void()>> checks;

// An empty hook leaves the queue empty, and the headless console then
// reports the test's mistake and stops.
void run_next_check() {
  if (checks.empty()) {
    headless_set_empty_hook(nullptr);
    return;
  }
  std::function<void()> check = std::move(checks.front());
  checks.pop_front();
  check();
}
}  // namespace

void when_waiting(std::function<void()> check) {
  checks.push_back(std::move(check));
  headless_set_empty_hook(run_next_check);
}

int forget_waiting_checks() {
  int left = static_cast<int>(checks.size());
  checks.clear();
  headless_set_empty_hook(nullptr);
  return left;
}
