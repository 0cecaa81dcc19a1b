// How a transfer reaches the user: the editor's windows and panels, or
// radioctl's lines on standard error.
#pragma once

// What a transfer is doing, for whoever shows it.
enum class transfer_step { reading, image, writing, restoring, checking, resetting };  // image: the whole EEPROM read

struct transfer_view {
  void (*show)(transfer_step step, int number);  // number: the channel, or the address restored
  void (*progress)(double fraction);             // 0..1, after each channel or block
  bool (*stop)();                                // polled between records: true stops there
  void (*beyond)(int channel, int capacity);     // Write refused for a channel past the radio's reach
  void (*message)(const char *text);             // what went wrong, one message at a time
};

// format has one integer conversion for value; the message is cut to 79
// characters, as every message naming a channel, a line or an address is.
void view_message(const transfer_view &view, const char *format, int value);

// Where a transfer tells its details (each retry, and how the bus moves the
// bytes) to whoever wants them, as radioctl --verbose does; null for nobody.
extern void (*transfer_detail)(const char *text);
// format has one integer conversion for value; nothing when nobody listens.
void tell_detail(const char *format, int value);
