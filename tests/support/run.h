// Runs a program of the build as a user would, with its output captured.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct run_result {
  int status = -1;  // exit status, or -1 when it did not exit normally
  std::string out;
  std::string err;
};

// Runs program with args in directory cwd, standard input from /dev/null;
// kills it after timeout_s seconds.
run_result run_program(const std::string &program, const std::vector<std::string> &args, const std::string &cwd,
                       int timeout_s = 20);
// The same for body, run in a child of this process (a fork, no exec), its
// result the exit status: a program's main called with the test's state,
// such as its clock.
run_result run_in_child(const std::function<int()> &body, const std::string &cwd, int timeout_s = 20);
