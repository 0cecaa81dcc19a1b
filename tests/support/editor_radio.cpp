// The editor's half of support/radio.h and support/small_radio.h: the
// settings and the table it holds are the editor's, so the radio's test
// programs do without them.
#include <algorithm>

#include "radio/channel.h"
#include "radioprog/document.h"
#include "radioprog/eeprom.h"
#include "radioprog/main.h"
#include "radioprog/menu.h"
#include "support/radio.h"
#include "support/small_radio.h"

radio_settings settings_in_use() { return current_settings; }

void use_settings(const radio_settings &s) { current_settings = s; }

bool table_holds(const std::vector<int> &numbers) {
  for (int n = 1; n <= CHANNEL_COUNT; ++n) {
    bool filled = std::find(numbers.begin(), numbers.end(), n) != numbers.end();
    if (filled != !is_blank_channel(channel_list[n - 1])) return false;
    if (filled && sample_line(n) != channel_list[n - 1]) return false;
  }
  return true;
}

radio_begun radio_begin(const transfer_view &view, bool writing) {
  return begin_transfer(printer_port, {byte_write, delay_time, radio_system}, view, writing);
}

radio_connection radio_connect() { return radio_connection(printer_port, {byte_write, delay_time, radio_system}); }

write_options editor_write_options() { return {backup_before_write, full_write}; }
