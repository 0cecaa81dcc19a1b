#include "radioprog/main.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "help/help.h"
#include "platform/file.h"
#include "platform/lpt.h"
#include "platform/process.h"
#include "platform/program_dir.h"
#include "platform/xdg.h"
#include "radio/calibration.h"
#include "radio/port_config.h"
#include "radioprog/document.h"
#include "radioprog/edit.h"
#include "radioprog/eeprom.h"
#include "stdpanel/stdpanel.h"
#include "tuix/tuix.h"
#include "version.h"

namespace {

const char USAGE_TEXT[] =
    "usage: radioprog [--lpt1=DEV] [--lpt2=DEV] [--lpt3=DEV] [--no-mouse]\n"
    "                 [--no-resize] [--no-backup] [--full-write] [--byte-write]\n"
    "                 [--speed=KHZ] [--help] [--version] [FILE]\n"
    "  FILE               channel file to open at start\n"
    "  --lptN=DEV         the device behind printer port LPTN:\n"
    "      /dev/parportN  a real printer port (Linux ppdev)\n"
    "      i2c:/dev/i2c-N an I2C adapter wired to the radio's EEPROM (i2c-dev)\n"
    "      ch341a[:BUS-ADDRESS]  a CH341A USB programmer clipped to it\n"
    "      emulator:PATH  an emulated writer and radio, EEPROM image in PATH\n"
    "      none           no such port\n"
    "  --no-mouse         leave the mouse to the terminal (its own selection)\n"
    "  --no-resize        leave a window smaller than 80 x 25 as it is\n"
    "  --no-backup        write the radio without keeping a backup of it first\n"
    "  --full-write       send every record, also those the radio holds already\n"
    "  --byte-write       talk to the radio a byte at a time, a fixed wait after each\n"
    "  --speed=KHZ        a CH341A's bus rate: 100 (the default), 400, or 750 for\n"
    "                     parts rated at 1 MHz\n"
    "  --help             show this text\n"
    "  --version          show the version\n";

// "--lpt2=DEV" gives 2 and DEV; anything else 0.
int port_option(const char *arg, const char **dev) {
  if (std::strncmp(arg, "--lpt", 5) != 0 || arg[5] < '1' || arg[5] > '3' || arg[6] != '=') return 0;
  *dev = arg + 7;
  return arg[5] - '0';
}

// "--speed=400" gives 400; 0 for a rate the CH341A makes no part of the
// family take, -1 for another option.
int speed_option(const char *arg) {
  const char PREFIX[] = "--speed=";
  if (std::strncmp(arg, PREFIX, sizeof PREFIX - 1) != 0) return -1;
  const char *value = arg + sizeof PREFIX - 1;
  for (int khz : {STANDARD_KHZ, 400, 750})
    if (std::to_string(khz) == value) return khz;
  return 0;
}

int bad_option(const char *arg, const char *why) {
  std::fprintf(stderr, "radioprog: %s '%s' (try --help)\n", why, arg);
  return 2;
}

}  // namespace

int parse_command_line(int argc, char **argv, command_line &cl) {
  bool options_done = false;
  for (int i = 1; i < argc; ++i) {
    const char *arg = argv[i];
    if (options_done || arg[0] != '-' || arg[1] == '\0') {
      if (cl.file == nullptr) cl.file = arg;  // further names are ignored
      continue;
    }
    if (std::strcmp(arg, "--") == 0) {
      options_done = true;
    } else if (std::strcmp(arg, "--help") == 0) {
      std::fputs(USAGE_TEXT, stdout);
      return 0;
    } else if (std::strcmp(arg, "--no-mouse") == 0) {
      cl.mouse = false;
    } else if (std::strcmp(arg, "--no-resize") == 0) {
      cl.resize = false;
    } else if (std::strcmp(arg, "--no-backup") == 0) {
      cl.backup = false;
    } else if (std::strcmp(arg, "--full-write") == 0) {
      cl.full_write = true;
    } else if (std::strcmp(arg, "--byte-write") == 0) {
      cl.byte_write = true;
    } else if (std::strcmp(arg, "--version") == 0) {
      std::printf("radioprog %s\n", RADIOPROG_VERSION);
      return 0;
    } else if (int khz = speed_option(arg); khz >= 0) {
      if (khz == 0) return bad_option(arg, "use 100, 400 or 750 (kHz):");
      cl.speed_khz = khz;
    } else if (const char *dev = nullptr; int lpt = port_option(arg, &dev)) {
      if (!lpt_known_device(dev)) return bad_option(arg, "not a port device:");
      cl.lpt[lpt - 1] = dev;
    } else {
      return bad_option(arg, "unknown option");
    }
  }
  return RUN_PROGRAM;
}

// ---- program directory -------------------------------------------------------

unsigned char desktop_attribute(unsigned char highlight) {
  return static_cast<unsigned char>(((highlight & 0x07) << 4) | ((highlight & 0x70) >> 4));
}

namespace {

// The devices named on the command line stand in the port table, then
// those of the user's ports file for the other ports.
bool configure_ports(const command_line &cl) {
  bool named[3] = {};
  for (int n = 1; n <= 3; ++n) {
    char message[256] = "";
    named[n - 1] = cl.lpt[n - 1] != nullptr;
    if (!named[n - 1] || lpt_configure(n, cl.lpt[n - 1], message, sizeof message)) continue;
    std::fprintf(stderr, "radioprog: --lpt%d: %s\n", n, message);
    return false;
  }
  std::string problem;
  if (read_port_devices(named, problem)) return true;
  std::fprintf(stderr, "radioprog: %s\n", problem.c_str());
  return false;
}

// Said before the screen is up, as the start goes on: a rate past what
// most parts take, and one that no port of the table can use.
void warn_of_speed(int khz) {
  if (khz > 400)
    std::fputs("radioprog: --speed=750: faster than most 24C16 parts take; for parts rated at 1 MHz only\n", stderr);
  bool any = false;
  for (int n = 1; n <= LPT_COUNT; ++n) any = any || lpt_kind_sets_speed(lpt_device(n));
  if (khz != STANDARD_KHZ && !any)
    std::fputs("radioprog: --speed is for a CH341A; no port is one, so each keeps its own bus rate\n", stderr);
}

// Before the screen is up: the message on standard output, the start ends.
[[noreturn]] void calibration_failed(const std::string &text) {
  std::fputs(text.c_str(), stdout);
  std::fflush(stdout);
  std::exit(1);
}

// Far more than a report of the speed test holds; its reader takes the
// first 256 bytes.
constexpr std::size_t CLOCK_REPORT_LIMIT = 64 * 1024;

// The write errors that mean the report has no room here: another place
// may take it. Any other failure stays this file's, for the reading to tell.
bool no_room_for_report(int err) {
  return err == ENOSPC || err == EFBIG || err == EDQUOT || err == EROFS || err == EACCES || err == EPERM;
}

// The speed test's report into clock_file, written by this program from
// what the speed test printed, so that a write that fails is told by its
// error rather than guessed from the file's size. Emptied only once it is
// known to be a regular file; anything else ends the start here, before
// the speed test runs. False when the report has no room there (a full
// disk, a size limit, a quota, a read-only file system, no permission),
// with the file removed. A report that was written stays as the speed test
// made it, empty or short: reading it says so.
bool make_clock_report(const char *tachyra) {
  file_kind kind = FILE_KIND_REGULAR;
  int fd = file_open_regular(clock_file.c_str(), FILE_CREATE, &kind);
  if (fd < 0 && kind != FILE_KIND_REGULAR) calibration_failed(clock_not_open_text(clock_file, kind, errno));
  if (fd < 0) return !no_room_for_report(errno);
  std::string report;
  // A speed test that did not start has said so; the empty file tells the rest.
  bool ran = platform_run_output(tachyra, report, CLOCK_REPORT_LIMIT);
  bool written = !ran || file_write(fd, report.data(), report.size()) == long(report.size());
  int err = errno;
  if (file_close(fd) != 0 && written) {
    written = false;
    err = errno;
  }
  if (written || !no_room_for_report(err)) return true;
  file_remove(clock_file.c_str());
  return false;
}

void run_speed_test() {
  std::fputs("\n\t===== CLOCK DATA MAKE START =====", stdout);
  std::fflush(stdout);
  char tachyra[PROGRAM_PATH_SIZE + 8];
  std::snprintf(tachyra, sizeof tachyra, "%stachyra", program_dir);
  // Where the report cannot be written, the user's cache takes it; with
  // no room there either, an old report is still read.
  std::string first = clock_file;
  if (!make_clock_report(tachyra)) {
    std::string cache = cache_clock_file();
    if (!cache.empty()) clock_file = cache;
    if (cache.empty() || cache == first || !make_clock_report(tachyra)) {
      std::fprintf(stderr, "\n%s: the speed test's report cannot be written\n", first.c_str());
      clock_file = first;
    }
  }
  std::fputs("\n\t===== CLOCK DATA MAKE END =====", stdout);
  std::fflush(stdout);
}

void start_interface(const command_line &cl) {
  console_set_options({.mouse = cl.mouse, .resize = cl.resize});
  if (!console_open_terminal()) {
    std::fputs("\nradioprog: standard input and output must be a terminal\n", stderr);
    std::exit(1);
  }
  init_tuix(2, 0);
  exploding_boxes = 0;
  harderr(cerror_panel);
  set_help_handler(help_system);
  click_check_paste_lines(paste_goes_on);
}

void paint_desktop() { clear_screen(0xB0, desktop_attribute(color_data.menu_highlight_color)); }

}  // namespace

int radioprog_main(int argc, char **argv) {
  command_line cl;
  int exit_status = parse_command_line(argc, argv, cl);
  if (exit_status != RUN_PROGRAM) return exit_status;
  if (!configure_ports(cl)) return 2;
  file_ignore_size_limit();
  backup_before_write = cl.backup;
  full_write = cl.full_write;
  byte_write = cl.byte_write;
  bus_speed_khz = cl.speed_khz;
  warn_of_speed(cl.speed_khz);

  // The speed test is found beside us, so the directory comes first here.
  if (!find_program_dir("radioprog", argv[0])) return 1;
  clock_file = choose_clock_file();
  run_speed_test();
  clock_call();
  std::snprintf(help_file, sizeof help_file, "%s", default_dir("TESMAR.HLP"));
  new_channel_list();

  start_interface(cl);
  screen_element *save_screen = get_screen(0, 0, 25, 80);
  int cursor_y = my_wherey();
  int cursor_x = my_wherex();
  unsigned cursor_type = my_getcursor();
  paint_desktop();
  display_menu_bar();
  display_status_line();
  heading();
  status();

  run_app(cl.file);

  put_screen(save_screen, 0, 0, 25, 80);
  tuix_free(save_screen);
  my_gotoyx(cursor_y, cursor_x);
  my_setcursor(cursor_type);
  console_close();
  clrscr();
  std::fputs("Thank-you for using Tesmar products!\n", stdout);
  return 0;
}

std::uint32_t delay_time = 0;
std::string clock_file = "clock.dat";

void clock_call() {
  calibration c = calibrate_from_clock_file(clock_file);
  if (!c.failure.empty()) calibration_failed(c.failure);
  delay_time = c.delay_time;
}

void main_reset() {
  program_dir_reset();
  delay_time = 0;
  clock_file = "clock.dat";
}
