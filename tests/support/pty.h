// A program under test on the slave side of a pseudo-terminal, the test on
// the master side: what it sends is read with a time-out, keys are typed as
// bytes, and the child never outlives the record.
//
//   pty_child child;
//   ASSERT_TRUE(pty_start(child, "xterm", [] { run_the_program(); }));
//   ASSERT_TRUE(child.wait_for("READY")) << child.seen;
//   child.type("q");
//   int status = child.finish();
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

struct pty_child {
  pid_t pid = -1;
  int master = -1;
  std::string seen;  // everything the child has sent so far

  // Reads what the child sends until text has appeared at or after from,
  // for at most ms.
  bool wait_for(const std::string &text, long ms = 5000, std::size_t from = 0);
  void type(const std::string &bytes);
  // Reaps the child within ms (killing it if it lingers) and reads what it
  // wrote last; its wait status.
  int finish(long ms = 5000);

  pty_child() = default;
  pty_child(const pty_child &) = delete;
  pty_child &operator=(const pty_child &) = delete;
  ~pty_child();
};

// Forks with the child on a fresh rows x cols pseudo-terminal, TERM set to
// term and the colour variables of the test's own terminal unset; the child
// runs body and ends with status 0 should body return. False when no
// pseudo-terminal could be had.
bool pty_start(pty_child &child, const char *term, const std::function<void()> &body, int rows = 25, int cols = 80);

// Whether the terminal is in its ordinary line mode again (canonical input
// with echo), as a program must leave it.
bool pty_cooked(const pty_child &child);
