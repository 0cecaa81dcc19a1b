// The one way the libraries and the programs take memory from the heap.
#include "platform/alloc.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
heap_source source = std::malloc;
heap_failure_handler failure_handler = nullptr;

[[noreturn]] void fail(const char *library, const char *module, int check) {
  if (failure_handler != nullptr) failure_handler(library, module, check);
  print_assertion_failure(library, module, check);
  std::exit(EXIT_ASSERTION);
}
}  // namespace

void assertion_module_name(const char *module, char *out, std::size_t size) {
  if (module == nullptr) module = "";
  const char *slash = std::strrchr(module, '\\');
  const char *name = slash ? slash + 1 : module;
  std::size_t i = 0;
  for (; name[i] != '\0' && i + 1 < size; ++i)
    out[i] = static_cast<char>(name[i] >= 'A' && name[i] <= 'Z' ? name[i] - 'A' + 'a' : name[i]);
  out[i] = '\0';
}

void set_heap_failure_handler(heap_failure_handler handler) { failure_handler = handler; }

// Standard error, so the message is seen even when output is redirected.
void print_assertion_failure(const char *library, const char *module, int line) {
  char name[64];
  assertion_module_name(module, name, sizeof name);
  std::fprintf(stderr, "Unrecoverable Error: \"%s Assertion Failed\"\n", library != nullptr ? library : "");
  std::fprintf(stderr, "                     Module: %s, Line: %d\n", name, line);
  std::fflush(stderr);
}

void heap_use_source(heap_source given) { source = given != nullptr ? given : std::malloc; }

void *heap_alloc(std::size_t size, const char *library, const char *module, int check) {
  void *block = source(size ? size : 1);
  if (block == nullptr) fail(library, module, check);
  return block;
}

char *heap_strdup(const char *text, const char *library, const char *module, int check) {
  if (text == nullptr) text = "";
  std::size_t n = std::strlen(text) + 1;
  char *copy = static_cast<char *>(heap_alloc(n, library, module, check));
  std::memcpy(copy, text, n);
  return copy;
}

void heap_free(void *block) { std::free(block); }
