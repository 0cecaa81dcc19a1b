// How a transfer reaches the user: the editor's windows and panels, or
// radioctl's lines on standard error.
#pragma once

#include <functional>

struct channels_beyond;

// What a transfer is doing, for whoever shows it.
enum class transfer_step { reading, image, writing, restoring, checking, resetting };  // image: the whole EEPROM read

// Where a transfer tells its details (each retry, and how the bus moves the
// bytes) to whoever wants them, as radioctl --verbose does; empty for nobody.
using detail_sink = std::function<void(const char *text)>;

// Each carries what it needs (the editor's progress window, say), so that
// a view is a value and no front end keeps its state in globals for it.
struct transfer_view {
  std::function<void(transfer_step step, int number)> show;  // number: the channel, or the address restored
  std::function<void(double fraction)> progress;             // 0..1, after each channel or block
  std::function<bool()> stop;                                // polled between records: true stops there
  std::function<void(const channels_beyond &over)> beyond;   // Write refused: channels past the radio's reach
  std::function<void(const char *text)> message;             // what went wrong, one message at a time
  detail_sink detail;                                        // the details, for whoever listens
  // A Write would blank this many channels the radio holds: true goes on.
  // Empty: it goes on.
  std::function<bool(int held)> blanks;
};

// format has one integer conversion for value; the message is cut to 79
// characters, as every message naming a channel, a line or an address is.
void view_message(const transfer_view &view, const char *format, int value);

// format has one integer conversion for value; nothing when nobody listens.
void tell_detail(const detail_sink &detail, const char *format, int value);
