// A 100-channel Read and Write on the emulated radio, each against its
// physical floor: every bus delay one standard-mode half period (5 us), and
// every written byte its 10 ms write cycle on top.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

#include "platform/console.h"
#include "platform/emulator.h"
#include "platform/lpt.h"
#include "radio/calibration.h"
#include "radio/channel.h"
#include "radioprog/eeprom.h"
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

int messages = 0;
void count_message(const char *message) {
  std::fprintf(stderr, "message: %s\n", message);
  ++messages;
}

std::string line_of(int number) {
  char rev[FRQ_TEXT_SIZE];
  std::snprintf(rev, sizeof rev, "%3.3u.%4.4u", 140u + unsigned(number) % 10u, unsigned(number) % 8u * 1250u);
  char line[CHANNEL_LINE_SIZE];
  merge_channel(line, number, rev, pair_select(rev + 6), rev, pair_select(rev + 6), 1 + number % 51,
                1 + number * 7 % 51);
  return line;
}

template <typename Command>
double seconds_of(Command command) {
  auto start = std::chrono::steady_clock::now();
  command();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void report(const char *what, double spent, double floor) {
  std::printf("%-6s %8.3f s   floor %8.3f s   ratio %.3f\n", what, spent, floor, spent / floor);
}

}  // namespace

int main() {
  std::error_code ec;
  std::filesystem::path dir = std::filesystem::temp_directory_path(ec) / ("bench_radio." + std::to_string(getpid()));
  std::filesystem::remove_all(dir, ec);
  std::filesystem::create_directories(dir, ec);
  std::string device = "emulator:" + (dir / "radio.eep").string();  // made factory-fresh
  if (lpt_configure(1, device.c_str()) != 1) {
    std::fprintf(stderr, "cannot set up the emulated radio\n");
    return 1;
  }
  printer_port = 1;
  delay_time = 1;  // one bus delay is one half period whatever the count
  // The full Write against its floor: every record sent, nothing read first
  // (bench_backup measures the backup and the Write of what changed).
  backup_before_write = false;
  full_write = true;
  console_open_headless();
  init_tuix(2, 0);
  set_error_panel_hook(count_message);

  new_channel_list();
  for (int n = 1; n <= MAP_CHANNELS; ++n) store_channel_line(n, line_of(n).c_str(), "BENCH", 1);
  double write_s = seconds_of(write_all);
  new_channel_list();
  double read_s = seconds_of(read_all);

  int wrong = 0;
  for (int n = 1; n <= MAP_CHANNELS; ++n) wrong += line_of(n) != channel_list[n - 1];
  long violations = emulator_timing_violations(lpt_emulator(1));
  console_close();
  std::filesystem::remove_all(dir, ec);

  std::printf("100-channel transfers on the emulated radio\n");
  report("Read", read_s, read_floor());
  report("Write", write_s, write_floor());
  std::printf("timing violations %ld, messages %d, channels read back wrong %d\n", violations, messages, wrong);
  return violations == 0 && messages == 0 && wrong == 0 ? 0 : 1;
}
