// print: a file's or the radio's channels as a page for a browser to print.
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>

#include "radio/print_page.h"
#include "radioctl/radioctl.h"

namespace {

const char RADIO_SOURCE[] = "radio";
const char RADIO_TITLE[] = "HB-731 radio";
// Standard input has no name worth a title.
const char INPUT_TITLE[] = "HB-731 channels";

std::string today() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  char text[16] = "";
  if (localtime_r(&now, &local) != nullptr) std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

// A file's own name, without the directories it was reached through.
std::string file_title(const char *path) {
  if (is_standard_stream(path)) return INPUT_TITLE;
  std::string name = std::filesystem::path(path).filename().string();
  return name.empty() ? path : name;
}

}  // namespace

int run_print(const invocation &inv) {
  const char *source = inv.args[0];
  bool from_radio = std::strcmp(source, RADIO_SOURCE) == 0;
  if (!from_radio && inv.port != nullptr) {
    say("print: --port is for 'print radio', not a FILE (try 'radioctl print --help')");
    return EXIT_USAGE;
  }
  command_table table;
  if (from_radio) {
    int status = read_whole_radio(inv, table);
    if (status != EXIT_DONE) return status;
  } else if (!load_table(inv, source, table)) {
    return EXIT_FAILED;
  }
  print_layout layout;
  layout.title = inv.title != nullptr ? inv.title : from_radio ? RADIO_TITLE : file_title(source);
  layout.date = today();
  layout.settings = table.with_settings ? &table.settings : nullptr;
  layout.card = inv.card;
  bool put = put_output(inv, print_page(table.channels, layout));
  // What was printed is not all the file holds, as show would say.
  return put && table.skipped == 0 ? EXIT_DONE : EXIT_FAILED;
}
