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

// A program of the build running by itself, standard input and output on
// /dev/null and standard error into err_path, so that a test can signal it
// while it works.
struct background_run {
  int pid = -1;
  std::string err_path;
  // Its exit status, 128 + the signal when a signal ended it; -2 when it did
  // not end within timeout_s seconds (it is killed then).
  int wait(int timeout_s);
};
// Started in cwd, standard error into cwd/stderr.txt; pid -1 when it could
// not be started.
background_run start_program(const std::string &program, const std::vector<std::string> &args, const std::string &cwd);
