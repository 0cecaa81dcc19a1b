// The radio against a channel table: what a full Write of the table would
// change, one difference a line, as radioctl verify and the editor's
// Verify list them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "radio/channel_table.h"
#include "radio/memory_map.h"
#include "radio/result.h"
#include "radio/settings.h"

// One thing a Write would change. channel 0 is a setting, named by setting
// (empty when the radio keeps its settings in other bytes than a Write
// sends); radio and file are each side as shown.
struct radio_difference {
  int channel = 0;
  std::string setting;
  std::string radio;
  std::string file;
  std::string line;  // "Channel 005: radio blank, file 146.5200 146.5200 NONE NONE"
};

// What a full Write of channels and settings leaves in the bytes of a radio
// whose information block is block and whose channels end before end.
// Fails with why a line cannot be encoded.
radio_result wanted_image(std::uint8_t wanted[RADIO_EEPROM_SIZE], _info_block block, int end,
                          const channel_table &channels, const radio_settings &settings);
// The differences between the radio's image and wanted (wanted_image's),
// the settings first, then the channels in order, then those the table
// holds past the radio's end.
std::vector<radio_difference> radio_differences(const std::uint8_t *image, const std::uint8_t *wanted, int end,
                                                const channel_table &channels, const radio_settings &settings);

// A channel line's four columns as shown: "146.5200", "146.5200", "67.0",
// "NONE".
std::vector<std::string> channel_columns(const char *line);
// The settings' lines as a channel file has them, without their line
// ends: "TOT Setting: 120".
std::vector<std::string> setting_lines(const radio_settings &settings);
