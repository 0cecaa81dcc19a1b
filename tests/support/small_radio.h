// A radio of a few channels and the table the port tests write into it and
// read back, whatever port kind they go through.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/radio.h"

constexpr int SMALL_CAPACITY = 4;

// The filled line of channel number, and its record.
std::string sample_line(int number);
std::vector<std::uint8_t> record_of(int number);
// A factory-fresh radio of SMALL_CAPACITY channels.
radio_image small_radio();
// channel_list holds the sample lines of numbers and nothing else
// (editor_radio.cpp: in the editor's test programs only).
bool table_holds(const std::vector<int> &numbers);
