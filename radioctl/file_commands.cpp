// The subcommands that work on files alone: check, export and import; and
// the reading and writing of files that every subcommand shares.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/file.h"
#include "radio/channel.h"
#include "radio/channel_file.h"
#include "radio/chirp.h"
#include "radioctl/radioctl.h"

namespace {

const char MODULE[] = "RADIOCTL";
constexpr int CHECK_IMPORTED_LINE = 1;

// The text of path when it is a CHIRP CSV file.
bool read_csv(const char *path, std::string &text) { return file_read_all(path, text) && chirp_is_csv(text); }

void tell_refusals(const std::vector<chirp_refusal> &refused) {
  for (const std::string &line : chirp_refusal_lines(refused, false)) tell(line);
}

chirp_placement placement_of(const invocation &inv) {
  return inv.renumber ? chirp_placement::renumber : chirp_placement::location;
}

void tell_notes(const invocation &inv, const chirp_import_result &r) {
  if (inv.quiet) return;
  for (const std::string *text : {&r.placement_note, &r.note})
    if (!text->empty()) tell(*text);
}

// The columns the radio does not hold, from the CSV file a table came from.
bool read_kept(const invocation &inv, chirp_kept &kept) {
  if (inv.keep == nullptr) return true;
  std::string text;
  if (!file_read_all(inv.keep, text)) {
    tell(std::string(inv.keep) + ": " + std::strerror(errno));
    return false;
  }
  chirp_import_result r = chirp_import(text, inv.keep, 1, placement_of(inv));
  if (!chirp_is_csv(text)) {
    tell(r.refused.front().message);
    return false;
  }
  kept = r.kept;
  return true;
}

void take_channels(const std::vector<std::string> &lines) {
  new_channel_list();
  take_channel_lines(lines, MODULE, CHECK_IMPORTED_LINE);
}

std::string first_file_failure(const char *path, const channel_file_contents &file) {
  const channel_file_result &f = file.failures.front();
  return file_message(path, f.line, f.message);
}

// The first failure of a channel file or a CSV file; "" when it reads.
std::string first_failure(const char *path) {
  std::string text;
  if (read_csv(path, text)) {
    chirp_import_result r = chirp_import(text, path, 0);
    return r.refused.empty() ? "" : r.refused.front().message;
  }
  channel_file_contents file = read_channel_file(path);
  return file.failures.empty() ? "" : first_file_failure(path, file);
}

}  // namespace

radio_settings table_settings;

int load_table(const char *path, bool &with_settings) {
  std::string text;
  if (read_csv(path, text)) {
    chirp_import_result r = chirp_import(text, path, 0);
    tell_refusals(r.refused);
    if (!r.ok) return 0;
    take_channels(r.channels);
    with_settings = false;
    return 1;
  }
  channel_file_contents file = read_channel_file(path);
  if (!file.failures.empty()) {
    tell(first_file_failure(path, file));
    return 0;
  }
  take_channels(file.channels);
  table_settings = file.settings;
  with_settings = true;
  return 1;
}

int put_output(const invocation &inv, const std::string &text) {
  if (inv.output == nullptr || std::strcmp(inv.output, "-") == 0) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
      say((std::string("standard output: ") + std::strerror(errno)).c_str());
      return 0;
    }
    return 1;
  }
  // The saving's messages name the file they concern.
  std::string message = save_text_file(inv.output, text);
  if (message.empty()) return 1;
  tell(file_message(inv.output, 0, message.c_str()));
  return 0;
}

int run_check(const invocation &inv) {
  int status = EXIT_DONE;
  for (const char *path : inv.args) {
    std::string failure = first_failure(path);
    if (failure.empty()) continue;
    tell(failure);
    status = EXIT_FAILED;
  }
  return status;
}

int run_export(const invocation &inv) {
  bool with_settings = true;
  chirp_kept kept;
  if (!read_kept(inv, kept)) return EXIT_FAILED;
  if (!load_table(inv.args[0], with_settings)) return EXIT_FAILED;
  chirp_export_result r = chirp_export(channel_list, inv.keep != nullptr ? &kept : nullptr);
  tell_refusals(r.refused);
  if (!r.ok) return EXIT_FAILED;
  if (with_settings) note(inv, std::string(inv.args[0]) + ": the radio settings are not kept in CSV");
  return put_output(inv, r.text) ? EXIT_DONE : EXIT_FAILED;
}

int run_import(const invocation &inv) {
  const char *path = inv.args[0];
  std::string text;
  if (!file_read_all(path, text)) {
    tell(std::string(path) + ": " + std::strerror(errno));
    return EXIT_FAILED;
  }
  chirp_import_result r = chirp_import(text, path, inv.skip_bad ? 1 : 0, placement_of(inv));
  tell_refusals(r.refused);
  // A file of which nothing could be held would only empty the output.
  if (!r.ok || (r.filled == 0 && !r.refused.empty())) return EXIT_FAILED;
  tell_notes(inv, r);
  take_channels(r.channels);
  // A CSV file holds no settings: the new file gets the start values.
  if (!put_output(inv, channel_file_text(radio_settings{}))) return EXIT_FAILED;
  return r.refused.empty() ? EXIT_DONE : EXIT_FAILED;
}
