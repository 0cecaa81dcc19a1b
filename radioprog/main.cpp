#include "radioprog/main.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "help/help.h"
#include "platform/file.h"
#include "platform/lpt.h"
#include "platform/process.h"
#include "platform/xdg.h"
#include "radio/channel.h"
#include "radioprog/eeprom.h"
#include "stdpanel/stdpanel.h"
#include "tuix/tuix.h"
#include "version.h"

char clock_file[PROGRAM_PATH_SIZE] = "clock.dat";
unsigned char buffer1[256];
unsigned char buffer2[256];

namespace {

const char USAGE_TEXT[] =
    "usage: radioprog [--lpt1=DEV] [--lpt2=DEV] [--lpt3=DEV] [--no-mouse]\n"
    "                 [--no-resize] [--no-backup] [--full-write]\n"
    "                 [--help] [--version] [FILE]\n"
    "  FILE               channel file to open at start\n"
    "  --lptN=DEV         the device behind printer port LPTN:\n"
    "      /dev/parportN  a real printer port (Linux ppdev)\n"
    "      emulator:PATH  an emulated writer and radio, EEPROM image in PATH\n"
    "      none           no such port\n"
    "  --no-mouse         leave the mouse to the terminal (its own selection)\n"
    "  --no-resize        leave a window smaller than 80 x 25 as it is\n"
    "  --no-backup        write the radio without keeping a backup of it first\n"
    "  --full-write       send every record, also those the radio holds already\n"
    "  --help             show this text\n"
    "  --version          show the version\n";

bool valid_port_device(const char *dev) {
  if (std::strcmp(dev, "none") == 0) return true;
  if (std::strncmp(dev, "emulator:", 9) == 0) return dev[9] != '\0';
  return dev[0] == '/';
}

// "--lpt2=DEV" gives 2 and DEV; anything else 0.
int port_option(const char *arg, const char **dev) {
  if (std::strncmp(arg, "--lpt", 5) != 0 || arg[5] < '1' || arg[5] > '3' || arg[6] != '=') return 0;
  *dev = arg + 7;
  return arg[5] - '0';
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
    } else if (std::strcmp(arg, "--version") == 0) {
      std::printf("radioprog %s\n", RADIOPROG_VERSION);
      return 0;
    } else if (const char *dev = nullptr; int port = port_option(arg, &dev)) {
      if (!valid_port_device(dev)) return bad_option(arg, "not a port device:");
      cl.lpt[port - 1] = dev;
    } else {
      return bad_option(arg, "unknown option");
    }
  }
  return RUN_PROGRAM;
}

// ---- calibration -------------------------------------------------------------

bool cut_ratio_text(const unsigned char *bytes, std::size_t count) {
  std::size_t i = 0;
  for (int colons = 0; colons < 3; ++i) {
    if (i >= count) return false;
    if (bytes[i] == ':') ++colons;
  }
  // The first byte is always taken; the text ends before the next line end.
  std::size_t len = 1;
  while (i + len < count && bytes[i + len] != '\n') ++len;
  if (i + len >= count || len >= sizeof buffer2) return false;
  std::memcpy(buffer2, bytes + i, len);
  buffer2[len] = '\0';
  return true;
}

std::uint32_t delay_count(double ratio) {
  // 20.0 single, 23.99 double: a ratio of 23.99 gives exactly 20.
  volatile double quotient = ratio * 20.0f / 23.99;
  double count = std::ceil(quotient);
  if (!(count > 0)) return 0;
  if (count >= 4294967295.0) return 0xFFFFFFFFu;
  return static_cast<std::uint32_t>(count);
}

namespace {

[[noreturn]] void calibration_failed(const char *message) {
  std::fputs(message, stdout);
  std::fflush(stdout);
  std::exit(1);
}

// Only a regular file is clock.dat: a FIFO in its place would hang the
// start, a device would take the report, a planted link would send it
// elsewhere. What it is instead is told under the message.
struct clock_refusal {
  file_kind kind;
  const char *reason;
};
constexpr clock_refusal CLOCK_REFUSALS[] = {
    {FILE_KIND_LINK, "clock.dat is a symbolic link"},
    {FILE_KIND_DIRECTORY, "clock.dat is not a regular file"},
    {FILE_KIND_OTHER, "clock.dat is not a regular file"},
};

[[noreturn]] void clock_not_open(file_kind kind, int err) {
  std::string reason = std::string(clock_file) + ": " + std::strerror(err);
  for (const clock_refusal &r : CLOCK_REFUSALS)
    if (r.kind == kind) reason = r.reason;
  std::printf("\nFile(clock.dat) not open !\n%s\n", reason.c_str());
  std::fflush(stdout);
  std::exit(1);
}

// Text-mode read: a CR LF pair reads as "\n" and Ctrl-Z ends the file.
std::size_t read_text(int fd, unsigned char *buf, std::size_t size) {
  unsigned char raw[256];
  long n = file_read(fd, raw, sizeof raw);
  std::size_t out = 0;
  for (long i = 0; i < n && out < size; ++i) {
    if (raw[i] == 0x1A) break;
    if (raw[i] == '\r' && i + 1 < n && raw[i + 1] == '\n') continue;
    buf[out++] = raw[i];
  }
  return out;
}

}  // namespace

void choose_clock_file() {
  std::snprintf(clock_file, sizeof clock_file, "%s", "clock.dat");
  // A build tree or a portable copy keeps its report where it is started;
  // an installed program leaves the user's directories alone.
  if (!program_dir_is_installed() && dir_is_writable(".")) return;
  // Installed, or started from / or a read-only mount: the report is made
  // again at every start, so the user's cache is its place. Without one the
  // current directory stays, and its failure ends the program as it always did.
  std::string cache = xdg_made_program_dir(XDG_CACHE);
  if (!cache.empty() && cache.size() + 10 < sizeof clock_file)
    std::snprintf(clock_file, sizeof clock_file, "%s/clock.dat", cache.c_str());
}

void clock_call() {
  // Made just now by the speed test, which refuses a link in its place:
  // a link found here is none of ours.
  file_kind kind = FILE_KIND_REGULAR;
  int fd = file_open_regular(clock_file, FILE_READ_NOFOLLOW, &kind);
  if (fd < 0) clock_not_open(kind, errno);
  std::size_t count = read_text(fd, buffer1, sizeof buffer1);
  file_close(fd);
  // A report without its ratio line counts as unreadable.
  if (count == 0 || !cut_ratio_text(buffer1, count)) calibration_failed("\nFile(clock.dat) read error !");
  delay_time = delay_count(std::atof(reinterpret_cast<const char *>(buffer2)));
}

// ---- program directory -------------------------------------------------------

unsigned char desktop_attribute(unsigned char highlight) {
  return static_cast<unsigned char>(((highlight & 0x07) << 4) | ((highlight & 0x70) >> 4));
}

namespace {

// The devices named on the command line stand in the port table.
bool configure_ports(const command_line &cl) {
  for (int n = 1; n <= 3; ++n) {
    char message[256] = "";
    if (cl.lpt[n - 1] == nullptr || lpt_configure(n, cl.lpt[n - 1], message, sizeof message)) continue;
    std::fprintf(stderr, "radioprog: --lpt%d: %s\n", n, message);
    return false;
  }
  return true;
}

void find_program_dir(const char *argv0) {
  char path[PROGRAM_PATH_SIZE];
  set_program_dir(platform_program_path(path, sizeof path) ? path : argv0);
}

void run_speed_test() {
  std::fputs("\n\t===== CLOCK DATA MAKE START =====", stdout);
  std::fflush(stdout);
  char tachyra[PROGRAM_PATH_SIZE + 8];
  std::snprintf(tachyra, sizeof tachyra, "%stachyra", program_dir);
  // Emptied only once it is known to be a regular file; anything else
  // ends the start here, before the speed test runs. A report that cannot
  // be made for another reason leaves the old one to be read.
  file_kind kind = FILE_KIND_REGULAR;
  int fd = file_open_regular(clock_file, FILE_CREATE, &kind);
  if (fd < 0 && kind != FILE_KIND_REGULAR) clock_not_open(kind, errno);
  if (fd < 0)
    std::fprintf(stderr, "\n%s: %s\n", clock_file, std::strerror(errno));
  else
    platform_run_to_fd(tachyra, fd);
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
}

void paint_desktop() { clear_screen(0xB0, desktop_attribute(color_data.menu_highlight_color)); }

}  // namespace

int radioprog_main(int argc, char **argv) {
  command_line cl;
  int exit_status = parse_command_line(argc, argv, cl);
  if (exit_status != RUN_PROGRAM) return exit_status;
  if (!configure_ports(cl)) return 2;
  backup_before_write = cl.backup;
  full_write = cl.full_write;

  // The speed test is found beside us, so the directory comes first here.
  find_program_dir(argv[0]);
  choose_clock_file();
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

void main_reset() {
  delay_time = 0;
  program_dir_reset();
  std::snprintf(clock_file, sizeof clock_file, "%s", "clock.dat");
  std::memset(buffer1, 0, sizeof buffer1);
  std::memset(buffer2, 0, sizeof buffer2);
}
