// How radioctl speaks: the editor's messages as lines on standard error,
// a progress line while a transfer runs, and Ctrl-C (or SIGTERM, SIGHUP)
// between records.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "radioctl/radioctl.h"

namespace {

const char PROGRAM[] = "radioctl";
const char LINE_SUFFIX[] = "; Line ";

bool line_shown = false;  // a progress line stands on the terminal
std::string activity;     // what the progress line says the transfer is doing

volatile sig_atomic_t interrupted = 0;  // the signal that asked to stop, 0 for none

// Ctrl-C, and the ends of a session or a system: each stops a transfer at
// the next record, with the port given back and what was done told.
constexpr int STOPPING_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};

void on_interrupt(int sig) { interrupted = sig; }

bool progress_wanted() { return isatty(STDERR_FILENO) == 1; }

struct step_text {
  transfer_step step;
  const char *format;  // with the channel or address, if it has a conversion
};
const step_text STEP_TEXTS[] = {
    {transfer_step::reading, "Reading Channel %03d"},
    {transfer_step::image, "Reading EEPROM"},
    {transfer_step::writing, "Writing Channel %03d"},
    {transfer_step::restoring, "Restoring 0x%03X"},
    {transfer_step::checking, "Checking"},
    {transfer_step::resetting, "Resetting Radio"},
};

double done_fraction = 0.0;

void draw_line() {
  if (!progress_wanted()) return;
  std::fprintf(stderr, "\r%3d%% %s\033[K", int(done_fraction * 100.0), activity.c_str());
  std::fflush(stderr);
  line_shown = true;
}

void line_show(transfer_step step, int number) {
  for (const step_text &t : STEP_TEXTS) {
    if (t.step != step) continue;
    char text[64];
    std::snprintf(text, sizeof text, t.format, number);
    activity = text;
  }
  draw_line();
}

void line_progress(double fraction) {
  done_fraction = fraction;
  draw_line();
}

bool line_stop() { return interrupted != 0; }

void line_message(const char *text) { say(text); }

void line_beyond(int channel, int capacity) {
  char text[80];
  std::snprintf(text, sizeof text, "Channel %d is beyond the radio's %d channels", channel, capacity);
  say(text);
}

}  // namespace

const transfer_view LINE_VIEW = {line_show, line_progress, line_stop, line_beyond, line_message};

void end_progress_line() {
  if (!line_shown) return;
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
  line_shown = false;
}

void say(const char *text) {
  end_progress_line();
  std::fprintf(stderr, "%s: %s\n", PROGRAM, text);
}

void tell(const std::string &line) {
  end_progress_line();
  std::fprintf(stderr, "%s\n", line.c_str());
}

void note(const invocation &inv, const std::string &text) {
  if (!inv.quiet) say(text.c_str());
}

std::string file_message(const char *file, int line, const char *message) {
  std::string text = message;
  std::size_t suffix = text.find(LINE_SUFFIX);
  if (suffix != std::string::npos) text.erase(suffix);
  if (line > 0) return std::string(file) + ":" + std::to_string(line) + ": " + text;
  return std::string(file) + ": " + text;
}

void catch_interrupt() {
  struct sigaction action {};
  action.sa_handler = on_interrupt;
  sigemptyset(&action.sa_mask);
  for (int sig : STOPPING_SIGNALS) sigaction(sig, &action, nullptr);
}

bool was_interrupted() { return interrupted != 0; }

int interrupted_status() { return 128 + (interrupted != 0 ? int(interrupted) : SIGINT); }
