// The subcommands that work on files alone: check, export and import; and
// the reading and writing of files that every subcommand shares.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/file.h"
#include "radioctl/radioctl.h"
#include "radioprog/channel.h"
#include "radioprog/chirp.h"
#include "radioprog/file.h"

namespace {

const char MODULE[] = "RADIOCTL";
constexpr int CHECK_IMPORTED_LINE = 1;

// The text of path when it is a CHIRP CSV file.
bool read_csv(const char *path, std::string &text) { return file_read_all(path, text) && chirp_is_csv(text); }

void tell_refusals(const std::vector<chirp_refusal> &refused) {
  for (const chirp_refusal &r : refused) tell(r.message);
}

void take_channels(const std::vector<std::string> &lines) {
  new_channel_list();
  for (int n = 1; n <= CHANNEL_COUNT && n <= int(lines.size()); ++n)
    store_channel_line(n, lines[n - 1].c_str(), MODULE, CHECK_IMPORTED_LINE);
}

// The first failure of a channel file or a CSV file; "" when it reads.
std::string first_failure(const char *path) {
  std::string text;
  if (read_csv(path, text)) {
    chirp_import_result r = chirp_import(text, path, 0);
    return r.refused.empty() ? "" : r.refused.front().message;
  }
  channel_file_result r = read_channel_file(path);
  return r.message == nullptr ? "" : file_message(path, r.line, r.message);
}

}  // namespace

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
  channel_file_result r = read_channel_file(path);
  if (r.message != nullptr) {
    tell(file_message(path, r.line, r.message));
    return 0;
  }
  take_new_settings();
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
  speak_messages_for(inv.output);
  int saved = save_text_file(inv.output, text);
  speak_messages_for(nullptr);
  return saved;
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
  if (!load_table(inv.args[0], with_settings)) return EXIT_FAILED;
  chirp_export_result r = chirp_export(channel_list);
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
  chirp_import_result r = chirp_import(text, path, inv.skip_bad ? 1 : 0);
  tell_refusals(r.refused);
  if (!r.ok) return EXIT_FAILED;
  if (!r.note.empty() && !inv.quiet) tell(r.note);
  take_channels(r.channels);
  // A CSV file holds no settings: the new file gets the editor's defaults.
  new_settings_from_defaults();
  take_new_settings();
  return put_output(inv, channel_file_text()) ? EXIT_DONE : EXIT_FAILED;
}
