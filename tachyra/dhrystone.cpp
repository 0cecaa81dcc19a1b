// Dhrystone 1.1 (Weicker), run over the storage of the benchmark block.
//
// Every procedure reaches the benchmark's globals through `dd`, the block's
// data, as the block's code reached them through its own data segment. The
// compiler gets to see no procedure from another, as if each were compiled
// on its own: the calls are part of what the benchmark measures, and a
// compiler that sees the whole loop may fold away the very work we time.
#include <cstdio>
#include <new>

#include "tachyra.h"

// Each procedure starts on a cache line of its own, so that how the timed
// code falls on lines and fetch blocks does not change with code elsewhere.
#if defined(__clang__)
#define DHRY_PROC [[gnu::noinline, gnu::aligned(64)]]
#else
#define DHRY_PROC [[gnu::noipa, gnu::aligned(64)]]
#endif

namespace {
// The measuring thread keeps its thread-local storage at the top of its
// stack, inside the area, so this pointer is there too: at the same place in
// every process, like all else the passes touch.
thread_local benchmark_data *dd;

const char *const block_strings[3] = {
    "DHRYSTONE PROGRAM, SOME STRING",
    "DHRYSTONE PROGRAM, 1'ST STRING",
    "DHRYSTONE PROGRAM, 2'ND STRING",
};
enum { SOME_STRING, FIRST_STRING, SECOND_STRING };

// The block carries its own string copy and compare: it refers to nothing
// outside itself.
DHRY_PROC void str_copy(char *to, const char *from) {
  while ((*to++ = *from++) != '\0') {
  }
}

DHRY_PROC int str_compare(const char *a, const char *b) {
  while (*a != '\0' && *a == *b) {
    ++a;
    ++b;
  }
  return static_cast<unsigned char>(*a) - static_cast<unsigned char>(*b);
}

// Tells the compiler that something it cannot see reads the block.
void escape(const void *place) { asm volatile("" : : "r"(place) : "memory"); }

DHRY_PROC void proc_7(one_to_fifty int_par_i1, one_to_fifty int_par_i2, one_to_fifty *int_par_out) {
  one_to_fifty int_loc = static_cast<one_to_fifty>(int_par_i1 + 2);
  *int_par_out = static_cast<one_to_fifty>(int_par_i2 + int_loc);
}

DHRY_PROC boolean func_3(enumeration enum_par_in) {
  enumeration enum_loc = enum_par_in;
  if (enum_loc == ident_3) return 1;
  return 0;
}

DHRY_PROC void proc_6(enumeration enum_par_in, enumeration *enum_par_out) {
  *enum_par_out = enum_par_in;
  if (!func_3(enum_par_in)) *enum_par_out = ident_4;
  switch (enum_par_in) {
    case ident_1: *enum_par_out = ident_1; break;
    case ident_2: *enum_par_out = dd->int_glob > 100 ? ident_1 : ident_4; break;
    case ident_3: *enum_par_out = ident_2; break;
    case ident_4: break;
    case ident_5: *enum_par_out = ident_3; break;
  }
}

DHRY_PROC void proc_3(record_type **ptr_par_out) {
  if (dd->ptr_glob != nullptr)
    *ptr_par_out = dd->ptr_glob->ptr_comp;
  else
    dd->int_glob = 100;
  proc_7(10, dd->int_glob, &dd->ptr_glob->int_comp);
}

DHRY_PROC void proc_1(record_type *ptr_par_in) {
  record_type &next_record = *ptr_par_in->ptr_comp;
  next_record = *dd->ptr_glob;
  ptr_par_in->int_comp = 5;
  next_record.int_comp = ptr_par_in->int_comp;
  next_record.ptr_comp = ptr_par_in->ptr_comp;
  proc_3(&next_record.ptr_comp);
  if (next_record.discr == ident_1) {
    next_record.int_comp = 6;
    proc_6(ptr_par_in->enum_comp, &next_record.enum_comp);
    next_record.ptr_comp = dd->ptr_glob->ptr_comp;
    proc_7(next_record.int_comp, 10, &next_record.int_comp);
  } else {
    *ptr_par_in = next_record;
  }
}

DHRY_PROC void proc_2(one_to_fifty *int_par_io) {
  one_to_fifty int_loc = static_cast<one_to_fifty>(*int_par_io + 10);
  enumeration enum_loc = ident_2;
  for (;;) {
    if (dd->char_1_glob == 'A') {
      --int_loc;
      *int_par_io = static_cast<one_to_fifty>(int_loc - dd->int_glob);
      enum_loc = ident_1;
    }
    if (enum_loc == ident_1) break;
  }
}

DHRY_PROC void proc_4() {
  boolean bool_loc = dd->char_1_glob == 'A';
  bool_loc = boolean(bool_loc | dd->bool_glob);
  (void)bool_loc;
  dd->char_2_glob = 'B';
}

DHRY_PROC void proc_5() {
  dd->char_1_glob = 'A';
  dd->bool_glob = 0;
}

DHRY_PROC void proc_8(array_1_dim array_1_par, array_2_dim array_2_par, one_to_fifty int_par_i1,
                      one_to_fifty int_par_i2) {
  one_to_fifty int_loc = static_cast<one_to_fifty>(int_par_i1 + 5);
  array_1_par[int_loc] = int_par_i2;
  array_1_par[int_loc + 1] = array_1_par[int_loc];
  array_1_par[int_loc + 30] = int_loc;
  for (one_to_fifty int_index = int_loc; int_index <= int_loc + 1; ++int_index)
    array_2_par[int_loc][int_index] = int_loc;
  ++array_2_par[int_loc][int_loc - 1];
  array_2_par[int_loc + 20][int_loc] = array_1_par[int_loc];
  dd->int_glob = 5;
}

DHRY_PROC enumeration func_1(capital_letter char_par_1, capital_letter char_par_2) {
  capital_letter char_loc_1 = char_par_1;
  capital_letter char_loc_2 = char_loc_1;
  if (char_loc_2 != char_par_2) return ident_1;
  return ident_2;
}

DHRY_PROC boolean func_2(const char *str_par_i1, const char *str_par_i2) {
  one_to_thirty int_loc = 1;
  capital_letter char_loc = '\0';
  while (int_loc <= 1)
    if (func_1(str_par_i1[int_loc], str_par_i2[int_loc + 1]) == ident_1) {
      char_loc = 'A';
      ++int_loc;
    }
  if (char_loc >= 'W' && char_loc <= 'Z') int_loc = 7;
  if (char_loc == 'X') return 1;
  if (str_compare(str_par_i1, str_par_i2) > 0) {
    int_loc = static_cast<one_to_thirty>(int_loc + 7);
    return 1;
  }
  return 0;
}
}  // namespace

const void *data_pointer_place() { return &dd; }

benchmark_block *place_block(void *place) {
  benchmark_block *block = new (place) benchmark_block{};
  for (int i = 0; i < 3; ++i)
    std::snprintf(block->data.strings[i], sizeof block->data.strings[i], "%s", block_strings[i]);
  return block;
}

void begin_benchmark(benchmark_block *block) {
  dd = &block->data;
  // What the heap would have given: both records live in the block.
  dd->ptr_glob_next = &dd->records[0];
  dd->ptr_glob = &dd->records[1];
  dd->ptr_glob->ptr_comp = dd->ptr_glob_next;
  dd->ptr_glob->discr = ident_1;
  dd->ptr_glob->enum_comp = ident_3;
  dd->ptr_glob->int_comp = 40;
  str_copy(dd->ptr_glob->string_comp, dd->strings[SOME_STRING]);
  str_copy(dd->string_1_loc, dd->strings[FIRST_STRING]);
  dd->array_2_glob[8][7] = 10;
  escape(block);
}

// The locals whose address the procedures take live in the block, as they
// lived on its own stack; int_loc_2 and char_index were register variables.
// Each pass sets its locals afresh, so a run may go in several stretches.
DHRY_PROC void run_passes(benchmark_block *block, int passes) {
  dd = &block->data;
  one_to_fifty int_loc_2 = dd->int_loc_2;
  for (int i = 0; i < passes; ++i) {
    proc_5();
    proc_4();
    dd->int_loc_1 = 2;
    int_loc_2 = 3;
    str_copy(dd->string_2_loc, dd->strings[SECOND_STRING]);
    dd->enum_loc = ident_2;
    dd->bool_glob = !func_2(dd->string_1_loc, dd->string_2_loc);
    while (dd->int_loc_1 < int_loc_2) {
      dd->int_loc_3 = static_cast<one_to_fifty>(5 * dd->int_loc_1 - int_loc_2);
      proc_7(dd->int_loc_1, int_loc_2, &dd->int_loc_3);
      ++dd->int_loc_1;
    }
    proc_8(dd->array_1_glob, dd->array_2_glob, dd->int_loc_1, dd->int_loc_3);
    proc_1(dd->ptr_glob);
    for (capital_letter char_index = 'A'; char_index <= dd->char_2_glob; ++char_index)
      if (dd->enum_loc == func_1(char_index, 'C')) proc_6(ident_1, &dd->enum_loc);
    dd->int_loc_3 = static_cast<one_to_fifty>(int_loc_2 * dd->int_loc_1);
    int_loc_2 = static_cast<one_to_fifty>(dd->int_loc_3 / dd->int_loc_1);
    int_loc_2 = static_cast<one_to_fifty>(7 * (dd->int_loc_3 - int_loc_2) - dd->int_loc_1);
    proc_2(&dd->int_loc_1);
  }
  dd->int_loc_2 = int_loc_2;
  escape(block);
}

DHRY_PROC void run_overhead(int passes) {
  for (int i = 0; i < passes; ++i) asm volatile("" : "+r"(i));
}
