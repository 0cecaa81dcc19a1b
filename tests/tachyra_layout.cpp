// A helper of tachyra_test, no test: runs the speed test as the program does
// and prints, one "name value" line each, where its timed passes found what
// they touch, as offsets from the area's 64 KB boundary, and where this
// process's own stack and heap were. Its two arguments are bytes of heap and
// of stack to take first, so that two runs start from different layouts.
#include <alloca.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// tachyra shares no code with radioprog: its modules are compiled in here.
#include "tachyra/dhrystone.cpp"
#include "tachyra/report.cpp"
#include "tachyra/tachyra.cpp"
#include "tachyra/timer.cpp"

namespace {
// The area comes filled with this, so the stack's deepest use shows.
constexpr unsigned char UNTOUCHED = 0xA5;
void *area_base = nullptr;

void *marked_area(std::size_t size) {
  area_base = std::malloc(size);
  if (area_base != nullptr) std::memset(area_base, UNTOUCHED, size);
  return area_base;
}

long long low_bits(const void *place) {
  return static_cast<long long>(reinterpret_cast<std::uintptr_t>(place) & 0xFFFF);
}

void print_layout(const area_layout &layout, const void *frame) {
  auto print = [&layout](const char *name, const void *place) {
    std::printf("%s %lld\n", name, static_cast<long long>(static_cast<const unsigned char *>(place) - layout.boundary));
  };
  const benchmark_data &d = layout.block->data;
  const unsigned char *deepest = layout.stack;
  while (deepest < layout.stack + STACK_SIZE && *deepest == UNTOUCHED) ++deepest;
  std::printf("boundary_low_bits %lld\n", low_bits(layout.boundary));
  print("globals", &d);
  print("array_1_glob", d.array_1_glob);
  print("array_2_glob", d.array_2_glob);
  print("ptr_glob", d.ptr_glob);
  print("ptr_glob_next", d.ptr_glob_next);
  print("next_of_ptr_glob", d.ptr_glob->ptr_comp);
  for (int i = 0; i < 3; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "string_%d", i);
    print(name, d.strings[i]);
  }
  print("string_1_loc", d.string_1_loc);
  print("string_2_loc", d.string_2_loc);
  print("int_loc_1", &d.int_loc_1);
  print("enum_loc", &d.enum_loc);
  print("data_pointer", data_pointer_place());
  print("thread_frame", frame);
  print("stack_deepest", deepest);
}

[[gnu::noinline]] int run_below(std::size_t stack_bytes) {
  auto *taken = static_cast<volatile char *>(alloca(stack_bytes + 1));
  taken[0] = 0;
  volatile char here = 0;
  std::printf("main_stack_low_bits %lld\n", low_bits(const_cast<const char *>(&here)));
  std::FILE *report = std::tmpfile();
  if (report == nullptr) return 1;
  char name[] = "tachyra";
  char *argv[] = {name, nullptr};
  int status = tachyra_main(1, argv, report, stderr);
  std::fclose(report);
  return status;
}
}  // namespace

int main(int argc, char **argv) {
  if (argc != 3) {
    std::fputs("usage: tachyra_layout HEAP_BYTES STACK_BYTES\n", stderr);
    return 2;
  }
  void *taken = std::malloc(std::strtoul(argv[1], nullptr, 10) + 1);
  area_allocate = marked_area;
  after_measure = print_layout;
  int status = run_below(std::strtoul(argv[2], nullptr, 10));
  std::printf("area_base_low_bits %lld\n", low_bits(area_base));
  std::free(taken);
  return status;
}
