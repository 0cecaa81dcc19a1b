// A 2048-byte backup and a full 100-channel Write through each port kind
// that makes the bus itself (i2c-dev, the CH341A), on its model with the
// radio's EEPROM behind it (page 16, 5 ms write cycle), against that bus's
// own floor at 100 kHz: the data bytes' bits alone, and for the Write one
// write cycle a page on top.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "bench_support.h"
#include "models/ch341_model.h"
#include "models/i2cdev_model.h"
#include "platform/lpt.h"
#include "radio/channel.h"
#include "radio/factory_image.h"
#include "radioprog/document.h"
#include "radioprog/eeprom.h"
#include "radioprog/main.h"
#include "radioprog/menu.h"
#include "stdpanel/stdpanel.h"

namespace {

constexpr double BIT_S = 10e-6;  // 100 kHz
constexpr double BYTE_S = 9 * BIT_S;
constexpr double WRITE_CYCLE_S = 5e-3;
constexpr int PAGE = 16;

// The backup believes two agreeing reads: its best is 2.0 of one pass.
double backup_floor() { return RADIO_EEPROM_SIZE * BYTE_S; }

double write_floor() {
  int bytes = INFO_BLOCK_SIZE + MAP_CHANNELS * CHANNEL_EEP_SIZE;
  int pages = (bytes + PAGE - 1) / PAGE;
  return bytes * BYTE_S + pages * WRITE_CYCLE_S;
}

void report(const char *what, double spent, double floor) {
  std::printf("%-30s %8.3f s   against %8.3f s   ratio %.3f\n", what, spent, floor, spent / floor);
}

struct kind {
  const char *name;
  const char *device;
  emulator_state *part;
};

bool measure(const kind &k, const std::filesystem::path &image) {
  char why[LPT_MESSAGE_SIZE] = "";
  k.part->fresh_image = factory_image();  // the image file is made on first use
  if (lpt_configure(1, k.device) != 1 || emulator_attach(k.part, image.c_str(), why, sizeof why) != 1) {
    std::fprintf(stderr, "cannot set up %s: %s\n", k.name, why);
    return false;
  }
  printer_port = 1;
  new_channel_list();
  for (int n = 1; n <= MAP_CHANNELS; ++n) store_channel_line(n, line_of(n).c_str(), "BENCH", 1);
  double write_s = seconds_of([] {
    radio_begun begun = begin_transfer(printer_port, {byte_write, delay_time, radio_system}, VIEW, true);
    if (begun.answered)
      write_radio(begun.link, VIEW, document_table(), current_settings, {backup_before_write, full_write});
  });
  std::uint8_t bytes[RADIO_EEPROM_SIZE];
  radio_begun begun = begin_transfer(printer_port, {byte_write, delay_time, radio_system}, VIEW);
  double backup_s = seconds_of(
      [&bytes, &begun] { read_radio_image(begun.link, VIEW, bytes, "Read Operation Failed; Address 0x%03X"); });
  begun.link.close();
  emulator_detach(k.part);
  std::string what = std::string(k.name) + ", full Write";
  report(what.c_str(), write_s, write_floor());
  what = std::string(k.name) + ", backup";
  report(what.c_str(), backup_s, backup_floor());
  return true;
}

}  // namespace

int main() {
  std::error_code ec;
  std::filesystem::path dir = std::filesystem::temp_directory_path(ec) / ("bench_links." + std::to_string(getpid()));
  std::filesystem::remove_all(dir, ec);
  std::filesystem::create_directories(dir, ec);
  setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
  delay_time = 1;
  backup_before_write = false;
  full_write = true;
  set_error_panel_hook(count_message);

  i2cdev_model adapter;
  ch341_model programmer;
  i2cdev_model_use(&adapter);
  ch341_model_use(&programmer);
  const port_system models = {SYSTEM_PORTS.ppdev, &I2CDEV_MODEL_CALLS, &CH341_MODEL_CALLS, "/dev", "/sys"};
  radio_system = &models;
  const kind kinds[] = {{"i2c-dev", "i2c:/dev/i2c-1", &adapter.part}, {"CH341A", "ch341a", &programmer.part}};
  std::printf("Transfers through the port kinds' models (USB latency not modelled)\n");
  bool ok = true;
  for (const kind &k : kinds) ok = measure(k, dir / (std::string(k.name) + ".eep")) && ok;
  std::printf("messages %d, malformed CH341A packets %ld\n", messages_told, programmer.malformed);
  std::filesystem::remove_all(dir, ec);
  return ok && messages_told == 0 && programmer.malformed == 0 ? 0 : 1;
}
