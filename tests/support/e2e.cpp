#include "support/e2e.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "support/support.h"

namespace {

// One word for the shell, whatever it holds.
std::string shell_word(const std::string &word) {
  std::string text = "'";
  for (char c : word) text += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return text + "'";
}

}  // namespace

void RadioprogTerminal::SetUp() {
  if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
  program = bin_path("radioprog");
  ASSERT_TRUE(std::filesystem::exists(program)) << program << " is not built";
  dir = make_temp_dir();
}

void RadioprogTerminal::TearDown() {
  tmux_kill(term);
  std::error_code ec;
  if (!dir.empty()) std::filesystem::remove_all(dir, ec);
}

::testing::AssertionResult RadioprogTerminal::launch(const std::vector<std::string> &args,
                                                     std::initializer_list<std::string> env, int width, int height) {
  // The program runs under the harness's shell (no exec), so the pane
  // keeps its last screen and tells how it ended.
  std::string command = shell_word(program);
  for (const std::string &arg : args) command += " " + shell_word(arg);
  if (tmux_start(term, command, dir, env, width, height)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "tmux did not start " << command;
}

::testing::AssertionResult RadioprogTerminal::start(const std::vector<std::string> &args,
                                                    std::initializer_list<std::string> env, int width, int height) {
  ::testing::AssertionResult launched = launch(args, env, width, height);
  return launched ? shows(SHADE, DESKTOP_MS) : launched;
}

::testing::AssertionResult RadioprogTerminal::shows(const std::string &text, int timeout_ms) {
  std::string seen;
  if (tmux_wait_for(term, text, timeout_ms, &seen)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "waiting for \"" << text << "\"\n" << seen;
}

void RadioprogTerminal::expect_clean_exit() {
  int status = -1;
  ASSERT_TRUE(tmux_wait_dead(term, 10000, &status)) << tmux_capture(term);
  EXPECT_EQ(status, 0);
}

void RadioprogTerminal::end_program() {
  tmux_send_keys(term, {"M-x"});
  expect_clean_exit();
}

std::string read_bytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool file_becomes(const std::string &path, const std::string &bytes, int timeout_ms) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (read_bytes(path) != bytes) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}
