// show: the channels and settings of a file or the radio, for people: the
// used channels in columns, drawn with box lines on a UTF-8 terminal and
// with ASCII anywhere else.
#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstring>
#include <string>

#include "radio/channel.h"
#include "radio/link.h"
#include "radioctl/json.h"
#include "radioctl/radioctl.h"

namespace {

struct box_style {
  const char *across, *down;
  const char *top[3];  // left, between columns, right
  const char *middle[3];
  const char *bottom[3];
};
const box_style UTF8_BOX = {
    "\u2500", "\u2502", {"\u250c", "\u252c", "\u2510"}, {"\u251c", "\u253c", "\u2524"}, {"\u2514", "\u2534", "\u2518"}};
const box_style ASCII_BOX = {"-", "|", {"+", "+", "+"}, {"+", "+", "+"}, {"+", "+", "+"}};

struct column {
  const char *title;
  std::size_t width;
  bool right;  // numbers of channels line up on the right
};
const column COLUMNS[] = {
    {"Channel", 7, true}, {"Receive", 8, false}, {"Send", 8, false}, {"Decode", 6, false}, {"Encode", 6, false},
};

bool utf8_terminal() {
  if (isatty(STDOUT_FILENO) != 1) return false;
  std::setlocale(LC_CTYPE, "");
  bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  std::setlocale(LC_CTYPE, "C");
  return utf8;
}

std::string rule(const box_style &box, const char *const (&corners)[3]) {
  std::string line = corners[0];
  bool first = true;
  for (const column &c : COLUMNS) {
    if (!first) line += corners[1];
    first = false;
    for (std::size_t n = 0; n < c.width + 2; ++n) line += box.across;
  }
  return line + corners[2] + "\n";
}

std::string row(const box_style &box, const std::vector<std::string> &cells) {
  std::string line = box.down;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    std::string pad(COLUMNS[i].width - std::min(COLUMNS[i].width, cells[i].size()), ' ');
    // Appended piece by piece: GCC 12 takes " " + text for overlapping
    // copies (-Wrestrict).
    line += ' ';
    line += COLUMNS[i].right ? pad + cells[i] : cells[i] + pad;
    line += ' ';
    line += box.down;
  }
  return line + "\n";
}

std::string table_text(const box_style &box, const channel_table &table) {
  std::vector<std::string> titles;
  for (const column &c : COLUMNS) titles.push_back(c.title);
  std::string text = rule(box, box.top) + row(box, titles) + rule(box, box.middle);
  for (int n = 1; n <= CHANNEL_COUNT; ++n) {
    if (table.is_blank(n)) continue;
    char number[8];
    std::snprintf(number, sizeof number, "%03d", n);
    std::vector<std::string> cells{number};
    for (const std::string &c : channel_columns(table.line(n).c_str())) cells.push_back(c);
    text += row(box, cells);
  }
  return text + rule(box, box.bottom);
}

std::string settings_text(const radio_settings &settings) {
  std::string text;
  for (const std::string &line : setting_lines(settings)) text += line + "\n";
  return text + "\n";
}

int show_file(const invocation &inv, const char *path) {
  command_table table;
  if (!load_table(inv, path, table)) return EXIT_FAILED;
  bool put = false;
  if (inv.json)
    put = put_json(inv, {{"file", shown_name(path)},
                         {"settings", table.with_settings ? settings_json(table.settings) : json(nullptr)},
                         {"channels", channels_json(table.channels)}});
  else
    put = put_output(inv, (table.with_settings ? settings_text(table.settings) : "") +
                              table_text(utf8_terminal() ? UTF8_BOX : ASCII_BOX, table.channels));
  // What was shown is not all the file holds, as import would say.
  return put && table.skipped == 0 ? EXIT_DONE : EXIT_FAILED;
}

int show_radio(const invocation &inv) {
  command_table table;
  int capacity = 0;
  int status = read_whole_radio(inv, table, &capacity);
  if (status != EXIT_DONE) return status;
  bool put = false;
  if (inv.json)
    put = put_json(inv, {{"capacity", capacity},
                         {"settings", settings_json(table.settings)},
                         {"channels", channels_json(table.channels)}});
  else
    put = put_output(inv, capacity_text(capacity) + settings_text(table.settings) +
                              table_text(utf8_terminal() ? UTF8_BOX : ASCII_BOX, table.channels));
  return put ? EXIT_DONE : EXIT_FAILED;
}

}  // namespace

int run_show(const invocation &inv) {
  if (inv.args.empty()) return show_radio(inv);
  if (inv.port != nullptr) {
    say("show: a FILE or --port, not both (try 'radioctl show --help')");
    return EXIT_USAGE;
  }
  return show_file(inv, inv.args[0]);
}
