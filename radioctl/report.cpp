// How radioctl speaks: the editor's messages as lines on standard error,
// a progress line while a transfer runs, and Ctrl-C (or SIGTERM, SIGHUP)
// between records.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/cp437.h"
#include "radioctl/radioctl.h"

namespace {

const char PROGRAM[] = "radioctl";
const char LINE_SUFFIX[] = "; Line ";
constexpr std::size_t REFUSALS_LISTED = 10;

bool verbose = false;
bool step_said = false;  // the step of the transfer has been said once
transfer_step last_step = transfer_step::reading;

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

void line_show(transfer_step now, int number) {
  for (const step_text &t : STEP_TEXTS) {
    if (t.step != now) continue;
    char text[64];
    std::snprintf(text, sizeof text, t.format, number);
    activity = text;
  }
  // A step once, when it begins, not at every channel of it.
  if (!step_said || now != last_step) step(activity);
  step_said = true;
  last_step = now;
  draw_line();
}

void line_progress(double fraction) {
  done_fraction = fraction;
  draw_line();
}

bool line_stop() { return interrupted != 0; }

void line_message(const char *text) { say(text); }

void line_detail(const char *text) { step(text); }

void line_beyond(const channels_beyond &over) {
  char text[80];
  std::snprintf(text, sizeof text, "Channel %d is beyond the radio's %d channels; ", over.first, over.capacity);
  say(text + unfit_count_text(over));
}

}  // namespace

// Details are told only with --verbose, which step already heeds.
const transfer_view LINE_VIEW = {line_show, line_progress, line_stop, line_beyond, line_message, line_detail, {}};

void end_progress_line() {
  if (!line_shown) return;
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
  line_shown = false;
}

std::string escaped_controls(const std::string &text) {
  std::string out;
  out.reserve(text.size());
  const auto *bytes = reinterpret_cast<const unsigned char *>(text.data());
  for (std::size_t i = 0; i < text.size();) {
    unsigned long cp = 0;
    const std::size_t length = utf8_char_length(bytes + i, text.size() - i, &cp);
    // A byte that starts no character is shown as it is, unless an 8-bit
    // terminal takes it for a control (0x80..0x9F, 0x9B a sequence).
    const bool control = length == 0 ? bytes[i] >= 0x80 && bytes[i] <= 0x9F : is_control_char(cp);
    const std::size_t taken = length == 0 ? 1 : length;
    for (std::size_t k = 0; k < taken; ++k) {
      if (control) {
        char hex[5];
        std::snprintf(hex, sizeof hex, "\\x%02X", bytes[i + k]);
        out += hex;
      } else {
        out += text[i + k];
      }
    }
    i += taken;
  }
  return out;
}

void say(const std::string &text) {
  end_progress_line();
  // File names and lines of files reach the terminal in messages: none of
  // their control characters may act on it.
  std::fprintf(stderr, "%s: %s\n", PROGRAM, escaped_controls(text).c_str());
}

void note(const invocation &inv, const std::string &text) {
  if (!inv.quiet) say(text);
}

void step(const std::string &text) {
  if (verbose) say(text);
}

void set_verbose(bool on) { verbose = on; }

void say_about(const char *path, const std::string &reason) { say(reason + ": " + shown_name(path)); }

std::string line_reason(const std::string &message) { return message.substr(0, message.find(LINE_SUFFIX)); }

std::string file_message(const char *file, int line, const std::string &reason) {
  std::string text = line_reason(reason);
  if (line > 0) return std::string(shown_name(file)) + ":" + std::to_string(line) + ": " + text;
  return text + ": " + shown_name(file);
}

void say_refusals(const char *file, const std::vector<std::string> &messages) {
  for (std::size_t n = 0; n < messages.size() && n < REFUSALS_LISTED; ++n) say(messages[n]);
  if (messages.size() > REFUSALS_LISTED)
    say_about(file, "and " + std::to_string(messages.size() - REFUSALS_LISTED) + " more");
}

bool is_standard_stream(const char *path) { return path != nullptr && std::strcmp(path, "-") == 0; }

const char *shown_name(const char *path) { return is_standard_stream(path) ? "standard input" : path; }

void catch_interrupt() {
  struct sigaction action {};
  action.sa_handler = on_interrupt;
  sigemptyset(&action.sa_mask);
  for (int sig : STOPPING_SIGNALS) sigaction(sig, &action, nullptr);
}

bool was_interrupted() { return interrupted != 0; }

int interrupted_status() { return 128 + (interrupted != 0 ? int(interrupted) : SIGINT); }
