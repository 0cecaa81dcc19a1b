// The speed test: options, the aligned area, the timed runs, the report.
#include <pthread.h>
#include <sched.h>

#include <cctype>
#include <cstdlib>
#include <ctime>

#include "tachyra.h"

std::uint16_t exec_segment = 0;

namespace {
void *allocate_from_heap(std::size_t size) { return std::malloc(size); }

// ---- Options

struct timer_option {
  char letter;
  int mode;
};
const timer_option timer_options[] = {{'F', 3}, {'I', 2}, {'P', 1}};

// -A<hex>: at most 11 characters, read in upper case. Anything that does not
// read as a 16-bit segment, and 0, leaves the segment to the allocation.
void read_segment(const char *value) {
  char text[12] = {};
  for (std::size_t i = 0; i < sizeof text - 1 && value[i] != '\0'; ++i)
    text[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(value[i])));
  char *end = text;
  unsigned long segment = std::strtoul(text, &end, 16);
  exec_segment = end != text && segment <= 0xFFFF ? static_cast<std::uint16_t>(segment) : 0;
}

void read_option(const char *arg) {
  if (arg[0] != '-') return;
  char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(arg[1])));
  if (letter == 'A') {
    read_segment(arg + 2);
    return;
  }
  for (const timer_option &option : timer_options)
    if (option.letter == letter) timer_mode = option.mode;
}

// ---- Timed runs

// A whole run of the passes is timed in stretches; the fastest stretch seen
// stands for all of them. A run takes a couple of milliseconds and is hit by
// a clock interrupt or a busy neighbour nearly every time; a stretch of 1000
// passes often is not.
constexpr int STRETCH_PASSES = 1000;
constexpr int STRETCHES = DHRYSTONE_PASSES / STRETCH_PASSES;
static_assert(STRETCHES * STRETCH_PASSES == DHRYSTONE_PASSES);

struct batch_plan {
  int min_batches;
  int max_batches;
  std::uint64_t budget_ns;  // batches go on until this much time has passed
  bool visit_cpus;          // each batch on the next processor we may run on
};
// A processor may stay slowed for seconds: on a virtual machine, as a busy
// neighbour on the host's core does, the loads and stores that Dhrystone is
// made of take half as long again, while a plain counting loop keeps its
// pace; the address layout makes no difference we can see. So the benchmark
// visits the processors in turn and goes on for as long as a start of
// radioprog can afford, to catch a quiet moment on one; a quarter second
// often did not. The budget is time passed, not time timed: moving to a
// busy processor or being put off by others does not make the run longer.
const batch_plan overhead_plan = {5, 200, 5000000, false};
const batch_plan benchmark_plan = {5, 4000, 400000000, true};

typedef void (*timed_work)(benchmark_block *block);
void overhead_work(benchmark_block *) { run_overhead(STRETCH_PASSES); }
void benchmark_work(benchmark_block *block) { run_passes(block, STRETCH_PASSES); }

std::uint64_t monotonic_ns() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * 1000000000u + static_cast<std::uint64_t>(now.tv_nsec);
}

// The allowed processor after cpu, round the set.
int next_cpu(const cpu_set_t &allowed, int cpu) {
  for (int step = 1; step <= CPU_SETSIZE; ++step) {
    int candidate = (cpu + step) % CPU_SETSIZE;
    if (CPU_ISSET(candidate, &allowed)) return candidate;
  }
  return cpu;
}

void move_to_cpu(int cpu) {
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(cpu, &one);
  sched_setaffinity(0, sizeof one, &one);  // staying put is fine too
}

// One batch: a whole run from a fresh block, stretch by stretch. Returns
// false when the clock tells nothing finer than 0.
bool time_batch(timed_work work, benchmark_block *block, std::uint64_t *best) {
  place_block(block);
  begin_benchmark(block);
  for (int stretch = 0; stretch < STRETCHES; ++stretch) {
    timer_start();
    work(block);
    timer_stop();
    if (tick_count < *best) *best = tick_count;
  }
  return *best != 0;
}

std::uint64_t fastest_stretch(timed_work work, benchmark_block *block, const batch_plan &plan) {
  cpu_set_t allowed;
  bool hop = plan.visit_cpus && sched_getaffinity(0, sizeof allowed, &allowed) == 0;
  int cpu = hop ? sched_getcpu() : -1;
  hop = hop && cpu >= 0 && cpu < CPU_SETSIZE && CPU_ISSET(cpu, &allowed);
  std::uint64_t best = UINT64_MAX;
  std::uint64_t end = monotonic_ns() + plan.budget_ns;
  for (int batch = 0; batch < plan.max_batches && (batch < plan.min_batches || monotonic_ns() < end); ++batch) {
    if (hop && batch > 0) move_to_cpu(cpu = next_cpu(allowed, cpu));
    if (!time_batch(work, block, &best)) break;
  }
  if (hop) sched_setaffinity(0, sizeof allowed, &allowed);
  return best;
}

long long measure(benchmark_block *block) {
  auto overhead = static_cast<long long>(fastest_stretch(overhead_work, block, overhead_plan));
  auto benchmark = static_cast<long long>(fastest_stretch(benchmark_work, block, benchmark_plan));
  return (benchmark - overhead) * STRETCHES;
}

struct measurement {
  area_layout layout;
  long long net_ns;
};

void *measure_on_thread(void *arg) {
  auto *m = static_cast<measurement *>(arg);
  m->net_ns = measure(m->layout.block);
  if (after_measure != nullptr) after_measure(m->layout, __builtin_frame_address(0));
  return nullptr;
}

void put_text(const char *text, int length, std::FILE *out) {
  if (length > 0) std::fputs(text, out);
}
}  // namespace

void *(*area_allocate)(std::size_t size) = allocate_from_heap;
void (*after_measure)(const area_layout &layout, const void *frame) = nullptr;

void read_options(int argc, char **argv) {
  for (int i = 1; i < argc; ++i) read_option(argv[i]);
}

// The real-mode segment of the boundary, as a DOS program would see it; for a
// 64 KB boundary it is a multiple of 0x1000. 0 stands for "not chosen", and
// DOS never hands out segment 0, so that one is shown as 1000.
std::uint16_t segment_of(std::uintptr_t boundary) {
  auto segment = static_cast<std::uint16_t>((boundary >> 4) & 0xFFFF);
  return segment != 0 ? segment : 0x1000;
}

area_layout lay_out_area(void *area) {
  auto *bytes = static_cast<unsigned char *>(area);
  unsigned char *boundary = bytes + ((0x10000 - (reinterpret_cast<std::uintptr_t>(area) & 0xFFFF)) & 0xFFFF);
  return {boundary, place_block(boundary), boundary + STACK_OFFSET};
}

// Where the stack of the timed passes lies decides which of their accesses
// share cache sets and address bits with which; on our own stack that would
// change with the environment's size and the address-space randomisation, so
// the passes run on a stack at the same place in the area every time.
long long measure_in_area(const area_layout &layout) {
  measurement m{layout, 0};
  pthread_attr_t attr;
  pthread_t thread;
  bool started = false;
  if (pthread_attr_init(&attr) == 0) {
    started = pthread_attr_setstack(&attr, layout.stack, STACK_SIZE) == 0 &&
              pthread_create(&thread, &attr, measure_on_thread, &m) == 0;
    pthread_attr_destroy(&attr);
  }
  if (started)
    pthread_join(thread, nullptr);
  else
    measure_on_thread(&m);
  return m.net_ns;
}

// -A only chooses the segment the report shows: the block always runs in the
// area allocated here, never in memory the program was not given.
int tachyra_main(int argc, char **argv, std::FILE *out, std::FILE *err) {
  if (argc > 3) {
    std::fputs("Parameter error.\n", err);
    return 1;
  }
  read_options(argc, argv);
  char text[160];
  put_text(text, format_head(text, sizeof text), out);

  void *area = area_allocate(AREA_SIZE);
  if (area == nullptr) {
    std::fflush(out);
    std::fputs("Not enough memory for the benchmark block.\n", err);
    return 1;
  }
  area_layout layout = lay_out_area(area);
  if (exec_segment == 0) exec_segment = segment_of(reinterpret_cast<std::uintptr_t>(layout.boundary));
  put_text(text, format_memory_area(text, sizeof text, exec_segment), out);

  put_text(text, format_result(text, sizeof text, measure_in_area(layout)), out);
  std::free(area);

  // A report that did not get written is no run.
  return std::fflush(out) == 0 && !std::ferror(out) ? 0 : 1;
}
