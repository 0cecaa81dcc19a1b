// 100-channel Reads and Writes on the emulated radio, fast bus and
// byte-write protocol in one run, against the byte-write protocol's
// physical floor: every bus delay one standard-mode half period (5 us), and
// every written byte its 10 ms write cycle on top.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

#include "bench_support.h"
#include "platform/console.h"
#include "platform/emulator.h"
#include "platform/lpt.h"
#include "radio/bus.h"
#include "radio/channel.h"
#include "radioprog/document.h"
#include "radioprog/eeprom.h"
#include "radioprog/main.h"
#include "radioprog/menu.h"
#include "stdpanel/stdpanel.h"
#include "tuix/tuix.h"

namespace {

// Bus delays of the steps a transfer is made of: START 4, STOP 3, a byte
// with its acknowledge clock 27, a byte read 24.
constexpr long ADDRESS_DELAYS = 4 + 27 + 27;                                    // START, device and word address
constexpr long READ_BYTE_DELAYS = ADDRESS_DELAYS + 4 + 27 + 24 + 3;             // random read of one byte
constexpr long WAKE_UP_DELAYS = 4 + 27 + 3;                                     // the preamble of every block read
constexpr long WRITE_BYTE_DELAYS = ADDRESS_DELAYS + 27 + 3 + READ_BYTE_DELAYS;  // write, then read back
constexpr double HALF_PERIOD_S = 5e-6;
constexpr double WRITE_CYCLE_S = 10e-3;

long block_read_delays(int len) { return WAKE_UP_DELAYS + READ_BYTE_DELAYS * len; }

// Every read is made twice so that a flipped bit shows as a disagreement:
// the information block before either transfer, and each record of a Read.
constexpr int COPIES = 2;

double read_floor() {
  return double(COPIES * block_read_delays(INFO_BLOCK_SIZE) +
                MAP_CHANNELS * COPIES * block_read_delays(CHANNEL_EEP_SIZE)) *
         HALF_PERIOD_S;
}

double write_floor() {
  long bytes = INFO_BLOCK_SIZE + MAP_CHANNELS * CHANNEL_EEP_SIZE;
  return double(COPIES * block_read_delays(INFO_BLOCK_SIZE) + bytes * WRITE_BYTE_DELAYS) * HALF_PERIOD_S +
         double(bytes) * WRITE_CYCLE_S;
}

void report(const char *what, double spent, double floor) {
  std::printf("%-34s %8.3f s   against %8.3f s   ratio %.3f\n", what, spent, floor, spent / floor);
}

struct outcome {
  double seconds = 0.0;
  long violations = 0;
  int wrong = 0;
};

// A fresh radio of the part the options name, then command on it.
template <typename Command>
outcome on_radio(const std::filesystem::path &dir, const char *options, bool bytes, Command command) {
  std::error_code ec;
  std::filesystem::remove(dir / "radio.eep", ec);  // made factory-fresh
  std::string device = "emulator:" + (dir / "radio.eep").string() + options;
  if (lpt_configure(1, device.c_str()) != 1) {
    std::fprintf(stderr, "cannot set up the emulated radio %s\n", device.c_str());
    std::exit(1);
  }
  printer_port = 1;
  byte_write = bytes;
  outcome o;
  o.seconds = seconds_of(command);
  o.violations = emulator_timing_violations(lpt_emulator(1));
  return o;
}

void put_table() {
  new_channel_list();
  for (int n = 1; n <= MAP_CHANNELS; ++n) store_channel_line(n, line_of(n).c_str(), "BENCH", 1);
}

int table_wrong() {
  int wrong = 0;
  for (int n = 1; n <= MAP_CHANNELS; ++n) wrong += line_of(n) != channel_list[n - 1];
  return wrong;
}

// A full Write, then a Read of what it wrote; the Read's time and the
// channels it got wrong.
outcome write_then_read(const std::filesystem::path &dir, const char *options, bool bytes, outcome *read) {
  outcome w = on_radio(dir, options, bytes, [] {
    put_table();
    write_all();
  });
  byte_write = bytes;
  new_channel_list();
  read->seconds = seconds_of(read_all);
  read->wrong = table_wrong();
  read->violations = emulator_timing_violations(lpt_emulator(1));
  return w;
}

}  // namespace

int main() {
  std::error_code ec;
  std::filesystem::path dir = std::filesystem::temp_directory_path(ec) / ("bench_radio." + std::to_string(getpid()));
  std::filesystem::remove_all(dir, ec);
  std::filesystem::create_directories(dir, ec);
  delay_time = 1;  // one bus delay is one half period whatever the count
  // Full Writes against the floor: every record sent, nothing read first.
  backup_before_write = false;
  full_write = true;
  console_open_headless();
  init_tuix(2, 0);
  set_error_panel_hook(count_message);

  outcome byte_read, fast_read, read8, read10;
  outcome byte_w = write_then_read(dir, "", true, &byte_read);
  outcome fast_w = write_then_read(dir, "", false, &fast_read);
  outcome page8_w = write_then_read(dir, ",page=8", false, &read8);
  outcome cycle10_w = write_then_read(dir, ",cycle=10", false, &read10);
  // What the editor's Write does by default: the backup, the records that
  // differ (three of a hundred), and the check of every byte sent.
  backup_before_write = true;
  full_write = false;
  outcome changed = on_radio(dir, "", false, [] {
    put_table();
    write_all();
    for (int n : {7, 50, 93}) store_channel_line(n, line_of(n + 1).c_str(), "BENCH", 1);
    write_all();
  });
  outcome first = on_radio(dir, "", false, [] {
    put_table();
    write_all();
  });
  changed.seconds -= first.seconds;
  console_close();
  std::filesystem::remove_all(dir, ec);

  std::printf("100-channel transfers on the emulated radio\n");
  report("full Write, byte-write protocol", byte_w.seconds, write_floor());
  report("full Write, fast (page 16, 5 ms)", fast_w.seconds, write_floor());
  report("full Write, fast (page 8, 5 ms)", page8_w.seconds, write_floor());
  report("full Write, fast (page 16, 10 ms)", cycle10_w.seconds, write_floor());
  report("Write of 3 changed, backup, check", changed.seconds, write_floor());
  report("Read, byte-write protocol", byte_read.seconds, read_floor());
  report("Read, fast / Read, byte-write", fast_read.seconds, byte_read.seconds);
  long violations = 0;
  int wrong = 0;
  for (const outcome &o : {byte_w, fast_w, page8_w, cycle10_w, changed, byte_read, fast_read, read8, read10}) {
    violations += o.violations;
    wrong += o.wrong;
  }
  std::printf("timing violations %ld, messages %d, channels read back wrong %d\n", violations, messages_told, wrong);
  return violations == 0 && messages_told == 0 && wrong == 0 ? 0 : 1;
}
