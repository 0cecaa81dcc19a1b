// Running the speed test, finding our own program file, and the memory
// left to the process.
#pragma once

#include <cstddef>

// Full path of the running executable (Linux knows it even when the program
// was found through PATH). Returns false when it cannot be told or does not
// fit in size bytes.
bool platform_program_path(char *path, std::size_t size);

// Runs program (a full path; no shell, no search path) with standard output
// on the open descriptor fd, which it closes, and waits for it. Returns
// false, with a complaint on standard error, when the program cannot be
// started; the output file is then left as it was handed over.
bool platform_run_to_fd(const char *program, int fd);

// Bytes the process could still allocate: what is free inside the
// allocator plus the physical memory the heap could still grow into.
unsigned long long platform_free_memory();
