// What every fuzz target shares: a failed property stops the run with the
// input kept, as a crash does; inputs that need a file get one of their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// A property that must hold for every input.
#define FUZZ_REQUIRE(condition)                                                             \
  do {                                                                                      \
    if (!(condition)) {                                                                     \
      std::fprintf(stderr, "%s:%d: property broken: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                         \
    }                                                                                       \
  } while (0)

// A directory of this run's own, made once; its path ends in '/'.
const std::string &fuzz_dir();
// data as the file name in fuzz_dir(); its path.
std::string fuzz_file(const char *name, const std::uint8_t *data, std::size_t size);
// The headless console and the library, as a panel needs them; messages and
// help requests go nowhere.
void fuzz_quiet_screen();
