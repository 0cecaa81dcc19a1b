/*
 * Keeps the table twice: as heap-allocated text lines for the list, and as whole rows in one
 * value. Edits work on a copy from document_table and come back through take_table, which stores
 * the lines first and then the rows. Storing leaves is_saved alone, so the caller sets it.
 */
#include "radioprog/document.h"

#include <cstdio>

#include "platform/alloc.h"

char *channel_list[CHANNEL_COUNT] = {};
int channel_start = 1;
int channel_select = 1;
int is_saved = 1;

namespace {

const char MODULE[] = "CHANNEL";
constexpr int CHECK_NEW_LIST = 101;

// The rows channel_list shows, whole: what belongs to a channel beyond its
// line stays with it here.
channel_table document;

}  // namespace

void new_channel_list() {
  for (int i = 0; i < CHANNEL_COUNT; ++i) {
    heap_free(channel_list[i]);
    channel_list[i] = nullptr;
    char *line = static_cast<char *>(heap_alloc(CHANNEL_LINE_SIZE, HEAP_LIBRARY, MODULE, CHECK_NEW_LIST));
    make_blank_channel(line, i + 1);
    channel_list[i] = line;
  }
  document = channel_table{};
  is_saved = 1;
}

int is_blank_channel_list() {
  for (const char *line : channel_list)
    if (!is_blank_channel(line)) return 0;
  return 1;
}

int store_channel_line(int number, const char *line, const char *module, int check) {
  // Numbers count from 1 while the array counts from 0: channel 200 is channel_list[199].
  if (number < 1 || number > CHANNEL_COUNT) return 0;
  char *block = static_cast<char *>(heap_alloc(CHANNEL_LINE_SIZE, HEAP_LIBRARY, module, check));
  std::snprintf(block, CHANNEL_LINE_SIZE, "%s", line);
  // Freed only after the copy, so line may point into the block being replaced.
  heap_free(channel_list[number - 1]);
  channel_list[number - 1] = block;
  document.set_line(number, block);
  return 1;
}

channel_table document_table() { return document; }

void take_table(const channel_table &table, const char *module, int check) {
  for (int n = 1; n <= CHANNEL_COUNT; ++n) store_channel_line(n, table.line(n).c_str(), module, check);
  // The rows whole, their lines as stored.
  channel_table taken = table;
  // Storing cuts a line to 46 characters and a terminator; taking the stored text back keeps both
  // copies equal.
  for (int n = 1; n <= CHANNEL_COUNT; ++n) taken.set_line(n, channel_list[n - 1]);
  document = taken;
}

void document_reset() {
  for (char *&line : channel_list) {
    heap_free(line);
    line = nullptr;
  }
  document = channel_table{};
  channel_start = 1;
  channel_select = 1;
  is_saved = 1;
}
