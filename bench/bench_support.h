// What the benchmarks share: a sample table, a quiet transfer view that
// counts messages, and the time a command takes.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>

#include "radio/channel.h"
#include "radio/transfer_view.h"

// Messages the commands gave; a benchmark whose run gave any fails.
inline int messages_told = 0;
inline void count_message(const char *message) {
  std::fprintf(stderr, "message: %s\n", message);
  ++messages_told;
}

// A transfer's view that shows nothing and counts the messages.
inline const transfer_view VIEW = {[](transfer_step, int) {},
                                   [](double) {},
                                   [] { return false; },
                                   [](const channels_beyond &) {},
                                   count_message,
                                   {},
                                   {}};

// A filled line of channel number; another variant gives another receive frequency.
inline std::string line_of(int number, int variant = 0) {
  char rev[FRQ_TEXT_SIZE];
  std::snprintf(rev, sizeof rev, "%3.3u.%4.4u", 140u + unsigned(number + variant) % 10u, unsigned(number) % 8u * 1250u);
  char line[CHANNEL_LINE_SIZE];
  merge_channel(line, number, rev, pair_select(rev + 6), rev, pair_select(rev + 6), 1 + number % 51,
                1 + number * 7 % 51);
  return line;
}

template <typename Command>
double seconds_of(Command command) {
  auto start = std::chrono::steady_clock::now();
  command();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
