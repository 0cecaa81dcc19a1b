// Every module's state as the program starts, before each test case, so
// that a test binary run whole passes as its cases do one per process.
//
// Each test main names the resets of the layers its program links, lowest
// first: the radio's tests know nothing of the editor's modules. A module
// with state adds its reset to the table of its layer's main.
#pragma once

#include <span>

using module_reset = void (*)();

// The shared fixtures' state (messages kept, waiting checks, key rounds,
// the virtual clock): the last reset of every table.
void support_reset();

// Starts GoogleTest with resets run before each case (not before the first
// case of a process, which finds the program as it starts); every case on
// the virtual clock, HOME in a temporary directory. Returns what
// RUN_ALL_TESTS does.
int run_tests(int argc, char **argv, std::span<const module_reset> resets);
// Every reset of the running program's table, in its order.
void reset_modules();
