// The console of the tests: the video memory stays where the test reads it,
// keys come from a script, and time and sound are only counted.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/console.h"
#include "platform/console_backend.h"
#include "platform/keydecode.h"

namespace {

void report_empty_queue() {
  std::fputs(
      "headless console: the program waits for a key but the test queued no more keys "
      "(queue them with headless_push_key before running the code under test)\n",
      stderr);
  std::fflush(stderr);
  std::abort();
}

// Time and sound only counted, for the test to read.
struct headless_counts {
  unsigned beeps = 0;
  unsigned long elapsed = 0;  // milliseconds
  unsigned long flushes = 0;
};

struct headless_state {
  bool mono = false;
  headless_counts counts;
  headless_empty_hook empty_hook = report_empty_queue;
  std::string title;
  std::string clipboard;
};
headless_state headless;

void push_or_fail(unsigned key) {
  if (key_queue_push(key)) return;
  std::fputs("headless console: the key queue is full\n", stderr);
  std::abort();
}

}  // namespace

void headless_open(bool monochrome) {
  headless.mono = monochrome;
  headless.counts = {};
  headless.title.clear();
  headless.clipboard.clear();
}

void headless_reset() { headless = {}; }

bool headless_is_monochrome() { return headless.mono; }

void headless_key_needed() {
  headless.empty_hook();
  if (key_queue_empty()) report_empty_queue();
}

void headless_count_beep(unsigned ms) {
  ++headless.counts.beeps;
  headless.counts.elapsed += ms;
}

void headless_count_delay(unsigned ms) { headless.counts.elapsed += ms; }

void headless_count_flush() { ++headless.counts.flushes; }

void headless_push_key(unsigned key) { push_or_fail(key); }

void headless_push_keys(const unsigned *keys, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) push_or_fail(keys[i]);
}

void headless_push_text(const char *text) {
  for (const char *p = text; *p != '\0'; ++p) {
    unsigned key = key_of_ascii(static_cast<unsigned char>(*p));
    if (key != 0) push_or_fail(key);
  }
}

void headless_push_bytes(const char *bytes, std::size_t count) {
  const auto *b = reinterpret_cast<const unsigned char *>(bytes);
  key_decoder decoder;
  for (std::size_t at = 0; at < count;) {
    key_step step = decode_input(decoder, b + at, count - at, true);
    if (step.used == 0) {
      push_or_fail(end_paste(decoder));  // a paste never ended: the silence after the bytes ends it
      continue;
    }
    at += step.used;
    if (step.key != 0) push_or_fail(step.key);
  }
  if (unsigned ended = end_paste(decoder)) push_or_fail(ended);
}

void headless_set_title(const char *utf8_text) { headless.title = utf8_text != nullptr ? utf8_text : ""; }

const char *headless_title() { return headless.title.c_str(); }

void headless_set_clipboard(const std::string &text) { headless.clipboard = text; }

const char *headless_clipboard() { return headless.clipboard.c_str(); }

std::size_t headless_pending_keys() { return key_queue_size(); }

void headless_set_empty_hook(headless_empty_hook hook) {
  headless.empty_hook = hook != nullptr ? hook : report_empty_queue;
}

unsigned headless_beep_count() { return headless.counts.beeps; }

unsigned long headless_elapsed_ms() { return headless.counts.elapsed; }

unsigned long headless_flush_count() { return headless.counts.flushes; }
