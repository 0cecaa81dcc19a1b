// The backup and the Write that sends only what changed, on the emulated
// radio: a whole backup against its bus floor (two sequential reads of the
// 2048 bytes), and a Write that changes 3 of 100 channels, with its backup
// and its comparison afterwards, against a full Write of the same table.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "bench_support.h"
#include "platform/emulator.h"
#include "platform/lpt.h"
#include "radio/channel.h"
#include "radioprog/document.h"
#include "radioprog/eeprom.h"
#include "radioprog/main.h"
#include "radioprog/menu.h"
#include "stdpanel/stdpanel.h"

namespace {

// Bus delays: START 4, STOP 3, a byte with its acknowledge clock 27.
constexpr long BYTE_DELAYS = 27;
constexpr long SEQUENTIAL_SETUP_DELAYS = 4 + 2 * BYTE_DELAYS + 4 + BYTE_DELAYS + 3;
constexpr double HALF_PERIOD_S = 5e-6;
constexpr int CHANGED[] = {5, 42, 99};

double sequential_read_floor(long bytes) {
  return double(SEQUENTIAL_SETUP_DELAYS + bytes * BYTE_DELAYS) * HALF_PERIOD_S;
}

void table(int variant_of_changed) {
  new_channel_list();
  for (int n = 1; n <= MAP_CHANNELS; ++n) store_channel_line(n, line_of(n, 0).c_str(), "BENCH", 1);
  for (int n : CHANGED) store_channel_line(n, line_of(n, variant_of_changed).c_str(), "BENCH", 1);
}

// A radio holding the table of variant 0, at LPT1.
bool fresh_radio(const std::filesystem::path &dir, const char *name) {
  std::string device = "emulator:" + (dir / name).string();
  if (lpt_configure(1, device.c_str()) != 1) return false;
  printer_port = 1;
  table(0);
  backup_before_write = false;
  full_write = true;
  radio_begun begun = begin_transfer(printer_port, {byte_write, delay_time, radio_system}, VIEW, true);
  return begun.answered &&
         write_radio(begun.link, VIEW, document_table(), current_settings, {backup_before_write, full_write}).outcome ==
             transfer_outcome::done;
}

double timed_write() {
  return seconds_of([] {
    radio_begun begun = begin_transfer(printer_port, {byte_write, delay_time, radio_system}, VIEW, true);
    if (begun.answered)
      write_radio(begun.link, VIEW, document_table(), current_settings, {backup_before_write, full_write});
  });
}

void report(const char *what, double spent, double floor, const char *floor_name) {
  std::printf("%-26s %8.3f s   %-11s %8.3f s   ratio %.3f\n", what, spent, floor_name, floor, spent / floor);
}

}  // namespace

int main() {
  std::error_code ec;
  std::filesystem::path dir = std::filesystem::temp_directory_path(ec) / ("bench_backup." + std::to_string(getpid()));
  std::filesystem::remove_all(dir, ec);
  std::filesystem::create_directories(dir, ec);
  // The backups go beside the radios, not into the user's state directory.
  setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
  delay_time = 1;  // one bus delay is one half period whatever the count
  set_error_panel_hook(count_message);

  if (!fresh_radio(dir, "backup.eep")) {
    std::fprintf(stderr, "cannot set up the emulated radio\n");
    return 1;
  }
  std::uint8_t image[RADIO_EEPROM_SIZE];
  // The information block read that every command begins with is not the
  // backup's: it is made before the clock starts.
  radio_begun begun = begin_transfer(printer_port, {byte_write, delay_time, radio_system}, VIEW);
  double backup_s = seconds_of(
      [&image, &begun] { read_radio_image(begun.link, VIEW, image, "Read Operation Failed; Address 0x%03X"); });
  begun.link.close();
  double backup_floor = 2 * sequential_read_floor(RADIO_EEPROM_SIZE);

  fresh_radio(dir, "full.eep");
  table(3);
  backup_before_write = false;
  full_write = true;
  double full_s = timed_write();

  fresh_radio(dir, "changed.eep");
  table(3);
  backup_before_write = true;
  full_write = false;
  double changed_s = timed_write();

  long violations = emulator_timing_violations(lpt_emulator(1));
  std::filesystem::remove_all(dir, ec);

  std::printf("Backups and the Write of what changed, on the emulated radio\n");
  report("Backup of 2048 bytes", backup_s, backup_floor, "bus floor");
  report("Write of 3 of 100 channels", changed_s, full_s, "full Write");
  std::printf("timing violations %ld, messages %d\n", violations, messages_told);
  return violations == 0 && messages_told == 0 ? 0 : 1;
}
