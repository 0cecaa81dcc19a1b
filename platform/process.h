// Running the speed test, finding our own program file, and the memory
// left to the process.
#pragma once

#include <cstddef>
#include <string>

// Full path of the running executable: as Linux knows it (/proc/self/exe),
// else from argv0 when it holds a slash, else found in PATH as the shell
// found it. The current directory is never taken for the program's, so a
// planted file there is never run or read as ours: PATH's empty and
// relative entries are passed over. Returns false when none of these tells
// it or it does not fit in size bytes.
bool platform_program_path(char *path, std::size_t size, const char *argv0 = nullptr);
// The same from argv0 alone, as where /proc is not mounted.
bool platform_program_path_named(char *path, std::size_t size, const char *argv0);

// Runs program (a full path; no shell, no search path) with standard output
// on the open descriptor fd, which it closes, and waits for it. Returns
// false, with a complaint on standard error, when the program cannot be
// started; the output file is then left as it was handed over.
bool platform_run_to_fd(const char *program, int fd);
// Runs program (as above) with standard output on a pipe and waits for it:
// output gets the first limit bytes it wrote (the rest is read and
// dropped, so it never blocks). False, with a complaint on standard error,
// when the program cannot be started.
bool platform_run_output(const char *program, std::string &output, std::size_t limit);

// Bytes the process could still allocate: what is free inside the
// allocator plus the physical memory the heap could still grow into.
unsigned long long platform_free_memory();
