// radioprog in a real terminal, for the end-to-end tests: a tmux session of
// its own and a fresh temporary directory as the working directory. Without
// tmux the cases are skipped.
//
//   using Desktop = RadioprogTerminal;  // one name per test file
//   TEST_F(Desktop, ...) {
//     ASSERT_TRUE(start({"--lpt1=none"}));  // waits for the desktop
//     tmux_send_keys(term, {"F10"});
//     ASSERT_TRUE(shows("Channel Step..."));
//     end_program();
//   }
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "support/tmux.h"

// Code page 437 as the terminal shows it.
inline constexpr char SHADE[] = "\u2591";  // 0xB0, the desktop's fill
inline constexpr char BAR[] = "\u2502";    // 0xB3, between the columns of a channel line

// The speed test runs before the desktop comes up.
constexpr int DESKTOP_MS = 15000;

struct RadioprogTerminal : ::testing::Test {
  tmux_session term;
  std::string dir;      // the working directory, removed afterwards
  std::string program;  // bin/radioprog unless a test runs a copy
  void SetUp() override;
  void TearDown() override;

  // Runs program with args (each quoted for the shell) in dir, env entries
  // "NAME=value" set, in a terminal of width x height; launch returns at
  // once, start also waits (up to DESKTOP_MS) for the desktop.
  ::testing::AssertionResult launch(const std::vector<std::string> &args = {},
                                    std::initializer_list<std::string> env = {}, int width = 80, int height = 25);
  ::testing::AssertionResult start(const std::vector<std::string> &args = {},
                                   std::initializer_list<std::string> env = {}, int width = 80, int height = 25);
  // Waits for text on the screen; a failure shows the screen.
  ::testing::AssertionResult shows(const std::string &text, int timeout_ms = 5000);
  // The program has ended, within 10 s, with status 0.
  void expect_clean_exit();
  // Alt-X on an empty table ends the program without a question.
  void end_program();
};

// A file's bytes ("" when it cannot be read).
std::string read_bytes(const std::string &path);
// Waits (at most timeout_ms) until the file holds bytes: what the program
// saves arrives while the test watches.
bool file_becomes(const std::string &path, const std::string &bytes, int timeout_ms = 5000);
