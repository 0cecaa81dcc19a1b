// A tmpfs of a test's own, for file systems that are full or read-only.
#pragma once

#include <string>

// Mounted in a mount namespace of this test's process; gone again when the
// object is. Where mounting is not allowed, why_not says why (skip then).
struct own_tmpfs {
  std::string dir;
  std::string why_not;  // empty when mounted
  explicit own_tmpfs(const char *options);
  ~own_tmpfs();
  bool read_only();
  // Fills what room is left with a file of its own; false when it cannot.
  bool fill();
};
