// The EEPROM of a radio as it leaves the factory, for an emulated radio
// whose image file is missing.
#pragma once

#include <cstdint>
#include <vector>

// All 2048 bytes: the information block with the check byte, the map's 100
// channels as capacity and the settings a new table starts with; every
// channel record blank; the bytes the radio does not use 0xFF.
std::vector<std::uint8_t> factory_image();
