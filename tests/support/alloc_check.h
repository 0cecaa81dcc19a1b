// For death tests of an allocation that fails on purpose: the assertion
// handler shows its message, waits for a key and stops the program.
#pragma once

#include <string>

// Call first in the death test's statement: the key the message waits for
// comes when asked, and what the stopped program still holds (the message
// window among it) is not reported as a leak.
void expect_the_assertion_handler();

// A heap that runs out on purpose: the nth allocation from now (1 = the
// next) fails, and the ones after it are served again; 0 disarms.
void tuix_fail_allocation(int nth);

// The pattern of the handler's report for a module's check, e.g.
// check_pattern("list", 51) for "Module: list, Line: 51".
std::string check_pattern(const char *module, int check);
