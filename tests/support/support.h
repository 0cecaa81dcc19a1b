// Paths and helpers shared by the tests.
#pragma once

#include <string>

// A file of the program directory (the build's bin folder).
std::string bin_path(const std::string &name);
// A file of the source tree.
std::string source_path(const std::string &name);
// A fresh, empty directory, removed with everything in it when the test
// process that made it ends.
std::string make_temp_dir();
