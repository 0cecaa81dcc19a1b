// The subcommands that work on files alone: check, export and import; and
// the reading and writing of files that every subcommand shares.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/file.h"
#include "radio/channel_file.h"
#include "radio/chirp.h"
#include "radio/memory_map.h"
#include "radioctl/json.h"
#include "radioctl/radioctl.h"

namespace {

const char STANDARD_OUTPUT[] = "standard output";
// Where the saving's message already says what became of the old file, the
// system's reason is added to it; else it takes its place.
const char MSG_CANNOT_CREATE[] = "Cannot Open File For Output";

std::string system_reason(int err, const std::string &otherwise) { return err != 0 ? std::strerror(err) : otherwise; }

chirp_placement placement_of(const invocation &inv) {
  return inv.renumber ? chirp_placement::renumber : chirp_placement::location;
}

// The CSV file a table came from, whose rows export gives back to their
// channels.
struct kept_rows {
  channel_table channels;
  int shift = 0;
};

bool read_kept(const invocation &inv, kept_rows &kept) {
  if (inv.keep == nullptr) return true;
  std::string text, why;
  if (!read_input(inv.keep, text, &why)) {
    say_about(inv.keep, why);
    return false;
  }
  if (!chirp_is_csv(text)) {
    say_about(inv.keep, "not a CHIRP CSV file");
    return false;
  }
  chirp_import_result r = chirp_import(text, shown_name(inv.keep), 1, placement_of(inv));
  kept = {r.channels, r.shift};
  return true;
}

// Each channel its row, wherever the channel has gone since the import;
// what found no partner is told, as those channels go out with CHIRP's
// defaults and those rows not at all.
void pair_kept(const invocation &inv, channel_table &table, const kept_rows &kept) {
  chirp_pairing left = chirp_pair_rows(table, kept.channels);
  std::string file = shown_name(inv.args[0]), keep = shown_name(inv.keep);
  for (int n : left.channels)
    note(inv, file + ": channel " + std::to_string(n) + " matches no row of " + keep + "; written without its columns");
  for (int n : left.rows)
    note(inv, keep + ": Location " + std::to_string(n - kept.shift) + " matches no channel of " + file +
                  "; its columns are not written");
}

// A refusal of a file's line, with the line and the reason apart.
struct refusal {
  int line;  // 0: the file as a whole
  std::string reason;
};

// What a file held: read as a CSV file or a channel file, or not at all.
struct table_file {
  bool read = false;  // the file's text was read
  bool csv = false;
  std::vector<refusal> refused;
  chirp_import_result import{};
  channel_file_contents contents;
  std::string remedy;  // for a CSV file not loaded, the option of the command that would load it; "" for none
};

bool loads(const table_file &f) { return f.read && (f.csv ? f.import.ok != 0 : f.refused.empty()); }

// A file that gives no table: not loaded, or a CSV file of which the radio
// can hold no line.
bool holds_nothing(const table_file &f) { return !loads(f) || (f.csv && f.import.filled == 0 && !f.refused.empty()); }

// The option of the command that would load a refused CSV file: every line
// once placed in file order, else the lines the radio can hold.
std::string remedy_for(const invocation &inv, const std::string &text, const char *path) {
  const char *name = shown_name(path);
  if (!inv.renumber && takes_option(inv, "--renumber")) {
    chirp_import_result r = chirp_import(text, name, inv.skip_bad ? 1 : 0, chirp_placement::renumber);
    if (r.refused.empty() && r.filled > 0)
      return std::string(name) + ": --renumber would load every line, in file order from channel 1";
  }
  if (!inv.skip_bad && takes_option(inv, "--skip-bad")) {
    chirp_import_result r = chirp_import(text, name, 1, placement_of(inv));
    if (r.filled > 0)
      return std::string(name) + ": --skip-bad would load the " + std::to_string(r.filled) +
             (r.filled == 1 ? " line" : " lines") + " the radio can hold";
  }
  return "";
}

// A file as inv's command reads it: a CSV file with its --skip-bad and
// --renumber; csv: as a CSV file whatever its first line.
table_file read_table_file(const invocation &inv, const char *path, bool csv = false) {
  table_file f;
  std::string text;
  std::string why;
  if (!read_input(path, text, &why)) {
    f.refused.push_back({0, why});
    return f;
  }
  f.read = true;
  f.csv = csv || chirp_is_csv(text) != 0;
  if (f.csv) {
    f.import = chirp_import(text, shown_name(path), inv.skip_bad ? 1 : 0, placement_of(inv));
    for (const chirp_refusal &r : f.import.refused) f.refused.push_back({r.line, r.reason});
    if (holds_nothing(f)) f.remedy = remedy_for(inv, text, path);
    return f;
  }
  f.contents = read_channel_text(text);
  for (const channel_file_result &r : f.contents.failures)
    f.refused.push_back({r.line, line_reason(channel_file_message(r))});
  return f;
}

const channel_table &channels_of(const table_file &f) { return f.csv ? f.import.channels : f.contents.channels; }

// A file that loads but holds no channel is told: written to a radio it
// would blank it.
const char NO_CHANNELS[] = "no channels";
bool holds_none(const table_file &f) { return loads(f) && is_blank_table(channels_of(f)) != 0; }

int channel_count(const table_file &f) {
  int n = 0;
  for (int c = 1; loads(f) && c <= CHANNEL_COUNT; ++c) n += channels_of(f).is_blank(c) ? 0 : 1;
  return n;
}

void say_refused(const char *path, const table_file &f) {
  std::vector<std::string> messages;
  for (const refusal &r : f.refused) messages.push_back(file_message(path, r.line, r.reason));
  say_refusals(path, messages);
  if (!f.remedy.empty()) say(f.remedy);
}

// Any file that is not a regular one (a device, a FIFO, a terminal): no
// file can be put beside it and renamed over it.
bool written_directly(const char *path) {
  file_kind kind = FILE_KIND_REGULAR;
  int fd = file_open_regular(path, FILE_READ, &kind);
  if (fd >= 0) file_close(fd);
  return fd < 0 && kind != FILE_KIND_REGULAR;
}

int write_directly(const char *path, const std::string &text) {
  int fd = file_open(path, FILE_CREATE);
  bool written = fd >= 0 && file_write(fd, text.data(), text.size()) >= 0;
  int err = errno;
  if (fd >= 0 && file_close(fd) != 0 && written) {
    written = false;
    err = errno;
  }
  if (written) return 1;
  say_about(path, std::strerror(err));
  return 0;
}

int write_saved(const char *path, const std::string &text) {
  errno = 0;
  radio_result saved = save_text_file(path, text);
  if (saved.ok()) return 1;
  std::string message = saved.message;
  int err = errno;
  if (message == MSG_CANNOT_CREATE)
    message = system_reason(err, message);
  else if (err != 0)
    message += std::string(" (") + std::strerror(err) + ")";
  say_about(path, message);
  return 0;
}

int write_standard_output(const std::string &text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 1;
  say(std::string(std::strerror(errno)) + ": " + STANDARD_OUTPUT);
  return 0;
}

json check_json(const char *path, const table_file &f) {
  json refusals = json::array();
  for (const refusal &r : f.refused)
    refusals.push_back({{"line", r.line > 0 ? json(r.line) : json(nullptr)}, {"reason", r.reason}});
  return {
      {"file", shown_name(path)}, {"ok", !holds_nothing(f)}, {"channels", channel_count(f)}, {"refusals", refusals}};
}

}  // namespace

int read_input(const char *path, std::string &text, std::string *why) {
  if (!is_standard_stream(path)) {
    // Bounded as a table's file is, once (a pipe gives its bytes only once).
    table_input input = read_table_input(path, true);
    text = std::move(input.text);
    if (input.refusal == nullptr && !input.read_failed) return 1;
    // The system's reason where it has one; a device or a file too large
    // is told by the reader's own words.
    if (why != nullptr) *why = input.error != 0 && input.error != EINVAL ? std::strerror(input.error) : input.refusal;
    return 0;
  }
  text.clear();
  char chunk[8192];
  long n;
  while ((n = file_read(STDIN_FILENO, chunk, sizeof chunk)) > 0) text.append(chunk, static_cast<std::size_t>(n));
  if (n != 0 && why != nullptr) *why = std::strerror(errno);
  return n == 0 ? 1 : 0;
}

int load_table(const char *path, command_table &table) { return load_table(invocation{}, path, table); }

int load_table(const invocation &inv, const char *path, command_table &table) {
  step(std::string("reading ") + shown_name(path));
  table_file f = read_table_file(inv, path);
  say_refused(path, f);
  if (holds_nothing(f)) return 0;
  if (f.csv) {
    table = {f.import.channels, radio_settings{}, false, int(f.refused.size())};
    return 1;
  }
  table = {f.contents.channels, f.contents.settings, true, 0};
  return 1;
}

int put_output(const invocation &inv, const std::string &text) {
  const char *path = inv.output;
  if (path == nullptr || is_standard_stream(path)) return write_standard_output(text);
  step(std::string("writing ") + path);
  return written_directly(path) ? write_directly(path, text) : write_saved(path, text);
}

int run_check(const invocation &inv) {
  int status = EXIT_DONE;
  json files = json::array();
  for (const char *path : inv.args) {
    table_file f = read_table_file(inv, path);
    // As import would: lines skipped fail the check too.
    if (holds_nothing(f) || !f.refused.empty()) status = EXIT_FAILED;
    if (inv.json) {
      files.push_back(check_json(path, f));
    } else {
      say_refused(path, f);
      if (holds_none(f)) say_about(path, NO_CHANNELS);
    }
  }
  if (inv.json && !put_json(inv, {{"files", files}})) return EXIT_FAILED;
  return status;
}

int run_export(const invocation &inv) {
  command_table table;
  kept_rows kept;
  if (!read_kept(inv, kept)) return EXIT_FAILED;
  if (!load_table(inv.args[0], table)) return EXIT_FAILED;
  if (inv.keep != nullptr) pair_kept(inv, table.channels, kept);
  chirp_export_result r = chirp_export(table.channels, kept.shift);
  for (const std::string &line : chirp_refusal_lines(r.refused, false)) say(line);
  if (!r.ok) return EXIT_FAILED;
  if (table.with_settings) note(inv, std::string(shown_name(inv.args[0])) + ": the radio settings are not kept in CSV");
  return put_output(inv, r.text) ? EXIT_DONE : EXIT_FAILED;
}

int run_import(const invocation &inv) {
  const char *path = inv.args[0];
  table_file f = read_table_file(inv, path, true);
  say_refused(path, f);
  // A file of which nothing could be held would only empty the output.
  if (holds_nothing(f)) return EXIT_FAILED;
  if (holds_none(f)) {
    say_about(path, NO_CHANNELS);
    return EXIT_FAILED;
  }
  for (const std::string *text : {&f.import.placement_note, &f.import.note})
    if (!text->empty()) note(inv, *text);
  // No radio is asked: the memory map's 100 is what every radio of the model holds.
  std::string beyond = beyond_capacity_note(beyond_capacity(f.import.channels, MAP_CHANNELS), "Compact or --renumber");
  if (!beyond.empty()) note(inv, std::string(shown_name(path)) + ": " + beyond);
  // A CSV file holds no settings: the new file gets the start values.
  if (!put_output(inv, channel_file_text(f.import.channels, radio_settings{}))) return EXIT_FAILED;
  return f.import.refused.empty() ? EXIT_DONE : EXIT_FAILED;
}
