// The editor's Radio menu: the Read, Write and Information commands with
// their progress and capacity windows.
#pragma once

#include "radio/bus.h"
#include "radio/link.h"
#include "radio/memory_map.h"
#include "radio/transfer.h"

// 1 when a channel beyond what the transfer can reach is programmed, after
// the ERROR window has been shown and acknowledged; 0 when there is none.
int range_error();

// The progress window's bar and percentage once channel has been handled
// in a transfer of the channels below end.
struct dialog_handle;
void show_progress(const dialog_handle *d, int channel, int end);

// The Radio menu's Read, Write and Information commands.
void read_all();
void write_all();
void information();
