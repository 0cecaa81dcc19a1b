// radioctl's command line: the subcommands, their options and their help.
#include <cstdio>
#include <cstring>

#include "platform/lpt.h"
#include "platform/process.h"
#include "platform/program_dir.h"
#include "radio/bus.h"
#include "radio/calibration.h"
#include "radio/channel.h"
#include "radioctl/radioctl.h"
#include "version.h"

namespace {

enum option_bit : unsigned {
  OPT_PORT = 0x01,
  OPT_OUTPUT = 0x02,
  OPT_NO_BACKUP = 0x04,
  OPT_FULL_WRITE = 0x08,
  OPT_FORCE = 0x10,
  OPT_SKIP_BAD = 0x20,
  OPT_BYTE_WRITE = 0x40,
};

struct option_spec {
  const char *name;  // the long form; "-o" is the short form of --output
  unsigned bit;
  bool takes_value;
  const char *help;
};

const option_spec OPTIONS[] = {
    {"--port", OPT_PORT, true,
     "  --port=PORT   lpt1, lpt2, lpt3, /dev/parportN or emulator:PATH\n"
     "                (default: the printer port in EEP.CFG)\n"},
    {"--output", OPT_OUTPUT, true, "  -o FILE       write to FILE instead of standard output\n"},
    {"--no-backup", OPT_NO_BACKUP, false, "  --no-backup   keep no backup of the radio before writing it\n"},
    {"--full-write", OPT_FULL_WRITE, false, "  --full-write  send every record, also those the radio holds already\n"},
    {"--force", OPT_FORCE, false, "  --force       restore an image of another radio\n"},
    {"--skip-bad", OPT_SKIP_BAD, false, "  --skip-bad    leave the channels of refused lines blank and go on\n"},
    {"--byte-write", OPT_BYTE_WRITE, false,
     "  --byte-write  talk to the radio a byte at a time, with a fixed wait after\n"
     "                each (for a writer or EEPROM the fast page writes fail on)\n"},
};

struct subcommand {
  const char *name;
  int (*run)(const invocation &);
  unsigned options;
  int min_args, max_args;  // names after the options; max -1 for any number
  bool needs_output;
  const char *usage;  // after "radioctl "
  const char *summary;
  const char *description;
};

constexpr unsigned RADIO = OPT_PORT | OPT_BYTE_WRITE;
constexpr unsigned WRITING = RADIO | OPT_NO_BACKUP | OPT_FULL_WRITE;

const subcommand COMMANDS[] = {
    {"info", run_info, RADIO, 0, 0, false, "info [--port=PORT] [--byte-write]",
     "capacity and the seven settings of the radio", "Shows the radio's channel capacity and its seven settings.\n"},
    {"read", run_read, RADIO | OPT_OUTPUT, 0, 0, false, "read [--port=PORT] [--byte-write] [-o FILE]",
     "radio -> channel file (default: standard output)",
     "Reads the radio's channels and settings into a channel file.\n"},
    {"write", run_write, WRITING, 1, 1, false, "write [--port=PORT] [--byte-write] [--no-backup] [--full-write] FILE",
     "channel file -> radio, then verified",
     "Writes a channel file into the radio. The whole EEPROM is kept as a backup\n"
     "first; only records the radio does not hold already are sent, and every\n"
     "byte is read back and compared afterwards.\n"},
    {"verify", run_verify, RADIO, 1, 1, false, "verify [--port=PORT] [--byte-write] FILE",
     "compare radio and file; exit 1 and list the differences",
     "Compares the radio with a channel file and lists what a write would change.\n"
     "Exit status 0 when they are the same, 1 when they differ, 3 when they\n"
     "cannot be compared.\n"},
    {"backup", run_backup, RADIO | OPT_OUTPUT, 0, 0, true, "backup [--port=PORT] [--byte-write] -o IMAGE",
     "the whole 2048-byte EEPROM to a raw image", "Reads the radio's whole EEPROM into a raw 2048-byte image.\n"},
    {"restore", run_restore, WRITING | OPT_FORCE, 1, 1, false,
     "restore [--port=PORT] [--byte-write] [--no-backup] [--full-write] [--force] IMAGE",
     "a raw image back to the radio, then verified",
     "Writes a raw 2048-byte image back into the radio's EEPROM, after a backup.\n"
     "Refused unless the image's check byte and capacity match the radio's.\n"},
    {"check", run_check, 0, 1, -1, false, "check FILE...", "validate channel files; the first bad line of each",
     "Checks channel files (and CHIRP CSV files) as Open reads them.\n"},
    {"export", run_export, OPT_OUTPUT, 1, 1, false, "export FILE [-o CSV]", "channel file -> CHIRP CSV",
     "Writes the channels of a channel file as CHIRP CSV.\n"},
    {"import", run_import, OPT_OUTPUT | OPT_SKIP_BAD, 1, 1, false, "import [--skip-bad] CSV [-o FILE]",
     "CHIRP CSV -> channel file",
     "Makes a channel file of a CHIRP CSV file. A line the radio cannot hold is\n"
     "refused with its reason; names and comments are dropped.\n"},
    {"ports", run_ports, 0, 0, 0, false, "ports", "printer ports, I2C adapters and CH341As on this machine",
     "Lists what can reach the radio here, each as --port names it, and whether\n"
     "you may use it; if not, why and what to do.\n"},
};

const char TOOL_HELP_HEAD[] =
    "usage: radioctl COMMAND [OPTIONS] [NAMES]\n"
    "The HB-731 radio and its channel files from the command line.\n\n"
    "Commands:\n";
const char TOOL_HELP_TAIL[] =
    "\nPORT: --port=lpt1|lpt2|lpt3|/dev/parportN|emulator:PATH, by default the\n"
    "printer port in EEP.CFG. Each command takes --help; --version and --quiet.\n"
    "Before every write the radio's EEPROM is kept in\n"
    "$XDG_STATE_HOME/radioprog/backups (by default ~/.local/state/radioprog/backups).\n\n"
    "Exit status: 0 done, 1 a radio or file failure, 2 a usage error, 130\n"
    "interrupted; verify: 0 the same, 1 different, 3 cannot compare.\n";

void tool_help(std::FILE *out) {
  std::fputs(TOOL_HELP_HEAD, out);
  for (const subcommand &c : COMMANDS) std::fprintf(out, "  %-8s %s\n", c.name, c.summary);
  std::fputs(TOOL_HELP_TAIL, out);
}

void command_help(const subcommand &c) {
  std::printf("usage: radioctl %s\n%s", c.usage, c.description);
  std::printf("\nOptions:\n");
  for (const option_spec &o : OPTIONS)
    if (c.options & o.bit) std::fputs(o.help, stdout);
  std::fputs("  --quiet       no notes, only failures\n  --help        show this text\n", stdout);
}

int usage_error(const subcommand *c, const char *what, const char *arg) {
  char text[256];
  if (c == nullptr)
    std::snprintf(text, sizeof text, "%s '%s' (try 'radioctl --help')", what, arg);
  else
    std::snprintf(text, sizeof text, "%s: %s '%s' (try 'radioctl %s --help')", c->name, what, arg, c->name);
  say(text);
  return EXIT_USAGE;
}

int count_error(const subcommand &c) {
  char text[256];
  std::snprintf(text, sizeof text, "%s: usage: radioctl %s (try 'radioctl %s --help')", c.name, c.usage, c.name);
  say(text);
  return EXIT_USAGE;
}

const subcommand *find_command(const char *name) {
  for (const subcommand &c : COMMANDS)
    if (std::strcmp(c.name, name) == 0) return &c;
  return nullptr;
}

const option_spec *find_option(const char *arg, std::size_t length) {
  for (const option_spec &o : OPTIONS)
    if (std::strlen(o.name) == length && std::strncmp(arg, o.name, length) == 0) return &o;
  return nullptr;
}

void set_flag(invocation &inv, unsigned bit, const char *value) {
  switch (bit) {
    case OPT_PORT: inv.port = value; break;
    case OPT_OUTPUT: inv.output = value; break;
    case OPT_NO_BACKUP: inv.no_backup = true; break;
    case OPT_FULL_WRITE: inv.full_write = true; break;
    case OPT_FORCE: inv.force = true; break;
    case OPT_SKIP_BAD: inv.skip_bad = true; break;
    case OPT_BYTE_WRITE: inv.byte_write = true; break;
  }
}

constexpr int KEEP_GOING = -1;

// One option at argv[i] (i may move on to its value); KEEP_GOING, or the
// exit status when the command line ends here.
int take_option(const subcommand &c, int argc, char **argv, int &i, invocation &inv) {
  const char *arg = argv[i];
  if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
    command_help(c);
    return EXIT_DONE;
  }
  if (std::strcmp(arg, "--quiet") == 0 || std::strcmp(arg, "-q") == 0) {
    inv.quiet = true;
    return KEEP_GOING;
  }
  const char *eq = std::strchr(arg, '=');
  const option_spec *o = nullptr;
  const char *value = nullptr;
  if (arg[1] == 'o') {  // -o FILE, -oFILE
    o = find_option("--output", 8);
    value = arg[2] != '\0' ? arg + 2 : nullptr;
  } else {
    o = find_option(arg, eq != nullptr ? std::size_t(eq - arg) : std::strlen(arg));
    value = eq != nullptr ? eq + 1 : nullptr;
  }
  if (o == nullptr || !(c.options & o->bit)) return usage_error(&c, "unknown option", arg);
  if (!o->takes_value && value != nullptr) return usage_error(&c, "takes no value:", arg);
  if (o->takes_value && value == nullptr) {
    if (i + 1 >= argc) return usage_error(&c, "needs a value:", arg);
    value = argv[++i];
  }
  if (o->takes_value && value[0] == '\0') return usage_error(&c, "needs a value:", arg);
  set_flag(inv, o->bit, value);
  return KEEP_GOING;
}

int parse_command(const subcommand &c, int argc, char **argv, invocation &inv) {
  bool options_done = false;
  for (int i = 2; i < argc; ++i) {
    const char *arg = argv[i];
    if (!options_done && std::strcmp(arg, "--") == 0) {
      options_done = true;
    } else if (!options_done && std::strcmp(arg, "--version") == 0) {
      std::printf("radioctl %s\n", RADIOPROG_VERSION);
      return EXIT_DONE;
    } else if (!options_done && arg[0] == '-' && arg[1] != '\0') {
      int status = take_option(c, argc, argv, i, inv);
      if (status != KEEP_GOING) return status;
    } else {
      inv.args.push_back(arg);
    }
  }
  int n = int(inv.args.size());
  if (n < c.min_args || (c.max_args >= 0 && n > c.max_args)) return count_error(c);
  if (c.needs_output && inv.output == nullptr) return count_error(c);
  return KEEP_GOING;
}

// The program directory holds EEP.CFG and the help files, as for the editor.
void find_program_dir(const char *argv0) {
  char path[PROGRAM_PATH_SIZE];
  set_program_dir(platform_program_path(path, sizeof path) ? path : argv0);
}

}  // namespace

int radioctl_main(int argc, char **argv) {
  if (argc < 2) {
    tool_help(stderr);
    return EXIT_USAGE;
  }
  const char *first = argv[1];
  if (std::strcmp(first, "--help") == 0 || std::strcmp(first, "-h") == 0) {
    tool_help(stdout);
    return EXIT_DONE;
  }
  if (std::strcmp(first, "--version") == 0) {
    std::printf("radioctl %s\n", RADIOPROG_VERSION);
    return EXIT_DONE;
  }
  if (first[0] == '-') return usage_error(nullptr, "unknown option", first);
  const subcommand *c = find_command(first);
  if (c == nullptr) return usage_error(nullptr, "not a command:", first);
  invocation inv;
  inv.command = c->name;
  int status = parse_command(*c, argc, argv, inv);
  if (status != KEEP_GOING) return status;

  find_program_dir(argv[0]);
  // An absent port's message names the remedy of this command line.
  lpt_set_port_option("radioctl", "--port=DEV");
  // The bus is paced by the clock alone: every bus delay is one half
  // period of a standard-mode bus, with no speed test to calibrate it.
  delay_time = 1;
  new_channel_list();
  return c->run(inv);
}
