// What console.cpp needs from each back end. Only the platform layer
// includes this; everything above it sees console.h.
#pragma once

#include <cstddef>
#include <string>

#include "platform/console.h"

// ---- the key queue shared by both back ends (console.cpp) -----------------
// Returns false when the queue is full.
bool key_queue_push(unsigned key);
bool key_queue_empty();
unsigned key_queue_front();
unsigned key_queue_pop();
std::size_t key_queue_size();

// ---- terminal back end (terminal*.cpp) ------------------------------------
bool terminal_open();
void terminal_close();
bool terminal_is_monochrome();
void terminal_flush();
// Reads and decodes what the terminal sent into the key queue. With wait
// set it returns only once at least one key is queued; without, it takes
// what is there and returns at once.
void terminal_read_keys(bool wait);
// What the terminal sends of the paste under way is passed over.
void terminal_drop_paste();
void terminal_bell();
void terminal_set_options(const console_options &options);
void terminal_set_title(const char *utf8_text);
void terminal_set_backdrop(unsigned char attr);
void terminal_set_clipboard(const std::string &text);

// A seam for the benchmark and the tests: the terminal back end drawing
// into a buffer, as on a rows x cols terminal of the given colour depth,
// with no tty, no termios and no signal handlers.
enum class terminal_colours { truecolor, ansi16, mono };
void terminal_open_capture(std::string *sink, int rows, int cols, terminal_colours depth);
// The console with that terminal behind it (console_close ends it).
void console_open_capture(std::string *sink, int rows, int cols, terminal_colours colours);

// ---- headless back end (headless.cpp) -------------------------------------
void headless_open(bool monochrome);
// Counts, colours and the empty-queue hook as at start-up.
void headless_reset();
bool headless_is_monochrome();
// Called when a key is wanted and none is queued; returns only once one is.
void headless_key_needed();
void headless_count_beep(unsigned ms);
void headless_count_delay(unsigned ms);
void headless_count_flush();
void headless_set_title(const char *utf8_text);
void headless_set_clipboard(const std::string &text);
