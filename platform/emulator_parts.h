// How the three parts of the emulated radio meet: the bus engine
// (emulator.cpp) calls the timing rules (emulator_timing.cpp) at every edge
// and the image file (emulator_image.cpp) for every byte it stores; the
// image file powers the engine on when the radio is plugged in. For the
// emulator's modules only.
#pragma once

#include <cstdint>

#include "platform/emulator.h"

// The timing rules at each edge of the lines: the edge is checked against
// the edges before it, a violation counted, and its time kept.
void timing_start(emulator_state *e, std::int64_t t);
void timing_stop(emulator_state *e, std::int64_t t);
void timing_clock_rise(emulator_state *e, std::int64_t t);
void timing_clock_fall(emulator_state *e, std::int64_t t);
void timing_data_change(emulator_state *e, std::int64_t t);
// No edge seen yet: nothing the next one could come too soon after.
void timing_power_on(emulator_state *e);

// A byte of a write cycle into the image, and through to the image file
// while the radio is plugged in; false when the file refused it, which
// leaves the byte unwritten.
bool image_store(emulator_state *e, std::uint16_t address, std::uint8_t value);

// The lines as the master left them, the chip just powered.
void engine_power_on(emulator_state *e);
