// The parts of the JSON documents, from the radio's records and texts.
#include "radioctl/json.h"

#include <string>

#include "radio/channel.h"

namespace {

double number_of(const std::string &text) { return std::stod(text); }

json tone_json(const std::string &text) { return text == "NONE" ? json(nullptr) : json(number_of(text)); }

json channel_json(int number, const char *line) {
  std::vector<std::string> columns = channel_columns(line);
  return {{"number", number},
          {"receive", number_of(columns[0])},
          {"send", number_of(columns[1])},
          {"decode", tone_json(columns[2])},
          {"encode", tone_json(columns[3])}};
}

}  // namespace

json settings_json(const radio_settings &s) {
  return {{"tot", std::stoi(setting_text(tot_list, TOT_COUNT, s.tot))},
          {"protect", s.write_protect},
          {"penalty", std::stoi(setting_text(penalty_list, PENALTY_COUNT, s.penalty))},
          {"channel_step", number_of(setting_text(ch_step_list, CH_STEP_COUNT, s.ch_step))},
          {"bclo", s.bclo},
          {"monitor_key", s.monitor},
          {"sql_key", s.sql}};
}

json channels_json(const channel_table &table) {
  json channels = json::array();
  for (int n = 1; n <= CHANNEL_COUNT; ++n)
    if (!table.is_blank(n)) channels.push_back(channel_json(n, table.line(n).c_str()));
  return channels;
}

int put_json(const invocation &inv, const json &document) { return put_output(inv, document.dump(2) + "\n"); }
