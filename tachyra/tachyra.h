// tachyra: the processor speed test whose report calibrates radioprog's
// EEPROM bus. It shares no code with radioprog.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// ---- The benchmark block (dhrystone.cpp) --------------------------------

constexpr int DHRYSTONE_PASSES = 30000;
constexpr std::size_t BLOCK_LENGTH = 7208;  // 0x1C28
// From the area's first 64 KB boundary on: the block, then, on pages of its
// own, the stack the timed passes run on. The stack is the measuring
// thread's, which also keeps its thread-local storage at the stack's top.
constexpr std::size_t STACK_OFFSET = 8192;  // from the boundary
constexpr std::size_t STACK_SIZE = 256 * 1024;
constexpr std::size_t AREA_SIZE = 65536 + STACK_OFFSET + STACK_SIZE;

// int is 16 bits wide on the machines the ratio is measured against; that
// also keeps the 51 x 51 array inside the block.
typedef std::int16_t one_to_thirty;
typedef std::int16_t one_to_fifty;
typedef std::int16_t boolean;
typedef char capital_letter;
typedef char string_30[31];
typedef one_to_fifty array_1_dim[51];
typedef one_to_fifty array_2_dim[51][51];

enum enumeration : std::int16_t { ident_1, ident_2, ident_3, ident_4, ident_5 };

struct record_type {
  record_type *ptr_comp;
  enumeration discr;
  enumeration enum_comp;
  one_to_fifty int_comp;
  string_30 string_comp;
};

// Everything the benchmark reads or writes: its globals, the two records it
// would take from the heap, its three strings and the locals of its main
// loop (int_loc_2 as it stood at the end of the last stretch).
struct benchmark_data {
  one_to_fifty int_glob;
  boolean bool_glob;
  char char_1_glob;
  char char_2_glob;
  array_1_dim array_1_glob;
  array_2_dim array_2_glob;
  record_type *ptr_glob;
  record_type *ptr_glob_next;
  record_type records[2];
  string_30 strings[3];
  string_30 string_1_loc;
  string_30 string_2_loc;
  one_to_fifty int_loc_1;
  one_to_fifty int_loc_2;
  one_to_fifty int_loc_3;
  enumeration enum_loc;
};

// The block as it stands at the 64 KB boundary: its data, then room up to
// its full length.
struct benchmark_block {
  benchmark_data data;
  unsigned char reserve[BLOCK_LENGTH - sizeof(benchmark_data)];
};
static_assert(sizeof(benchmark_block) == BLOCK_LENGTH);

// Where the benchmark's procedures keep the pointer to the running block's
// data: thread-local, so on the measuring thread inside the area too.
const void *data_pointer_place();
// Puts a fresh block (zeroed globals, the three strings) at place, which
// must have room for BLOCK_LENGTH bytes suitably aligned.
benchmark_block *place_block(void *place);
// The Dhrystone 1.1 main program over the block's own storage: its set-up,
// then its main loop, which may be run in several stretches of passes.
void begin_benchmark(benchmark_block *block);
void run_passes(benchmark_block *block, int passes);
// The counted loop with an empty body whose time is taken off.
void run_overhead(int passes);

// ---- Clock (timer.cpp) --------------------------------------------------

// 0 = not chosen yet, 1 = -P, 2 = -I, 3 = -F; each names a Linux clock.
extern int timer_mode;
// Nanoseconds of the chosen clock between the last timer_start and its stop.
extern std::uint64_t tick_count;

void timer_start();
void timer_stop();

// ---- Report text (report.cpp) -------------------------------------------

struct elapsed_time {
  int minutes;
  int seconds;     // 0-59
  int hundredths;  // 0-99
  long total;      // the whole time in hundredths
};

elapsed_time to_elapsed(long hundredths);
// Speed relative to the first PC-9801's 69.10 s, in hundredths, from the
// net time of DHRYSTONE_PASSES passes. Always within 32 bits.
long speed_ratio(long long net_ns);
// The format_ calls return the length written, or -1 when size is too small.
// Lines 1 and 2: title and pass count.
int format_head(char *text, std::size_t size);
// Line 3: the memory-area line.
int format_memory_area(char *text, std::size_t size, unsigned segment);
// Lines 4 and 5: the ratio and the execute time, from the net time.
int format_result(char *text, std::size_t size, long long net_ns);

// ---- The program (tachyra.cpp) ------------------------------------------

// Segment shown in the memory-area line; 0 = take it from the allocation.
extern std::uint16_t exec_segment;
// Where the area comes from (given back with std::free); tests put a failing
// one here.
extern void *(*area_allocate)(std::size_t size);

struct area_layout {
  unsigned char *boundary;  // the area's first 64 KB boundary
  benchmark_block *block;   // at the boundary
  unsigned char *stack;     // lowest address of the measuring thread's stack
};
area_layout lay_out_area(void *area);
// Called on the measuring thread once its timed runs are over, with the
// thread's outermost frame; tests see there where the runs found everything.
extern void (*after_measure)(const area_layout &layout, const void *frame);

// Reads the options into exec_segment and timer_mode.
void read_options(int argc, char **argv);
// Segment figure for a 64 KB boundary address; never 0.
std::uint16_t segment_of(std::uintptr_t boundary);
// Net time of DHRYSTONE_PASSES passes, in nanoseconds, timed on a thread
// whose stack is the area's (on the caller's own stack when no such thread
// can be had).
long long measure_in_area(const area_layout &layout);
int tachyra_main(int argc, char **argv, std::FILE *out, std::FILE *err);
