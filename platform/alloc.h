// The one way the libraries and the programs take memory from the heap, and
// the one answer to an exhausted heap.
#pragma once

#include <cstddef>

// The library named when an allocation fails.
inline constexpr const char *HEAP_LIBRARY = "ARDEVON SAA/CUA Library";

// Every heap record and copy goes through here; a failed allocation never
// returns: it ends in the installed failure handler, by default the plain
// "Unrecoverable Error" message on standard error and exit status 3.
void *heap_alloc(std::size_t size, const char *library, const char *module, int check);
char *heap_strdup(const char *text, const char *library, const char *module, int check);
void heap_free(void *block);
// Where the blocks come from: malloc, or what a test puts in its place (a
// heap that runs out where the test wants it to); null gives malloc back.
using heap_source = void *(*)(std::size_t size);
void heap_use_source(heap_source given);

// What a failed allocation ends in; the text user interface puts its
// message window here. Null gives the plain message back.
using heap_failure_handler = void (*)(const char *library, const char *module, int check);
void set_heap_failure_handler(heap_failure_handler handler);

constexpr int EXIT_ASSERTION = 3;
// The plain form of the failure, on standard error.
void print_assertion_failure(const char *library, const char *module, int line);
// The module as the message names it: its lower-case base name ("C\\WINDOW"
// is "window").
void assertion_module_name(const char *module, char *out, std::size_t size);
