// radioctl's command line: the subcommands, their options and their help.
// These two tables are the one list of both: the help is made from them,
// and the manual page and the completion script are checked against it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/file.h"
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
  OPT_JSON = 0x40,
  OPT_BYTE_WRITE = 0x80,
  OPT_RENUMBER = 0x100,
  OPT_KEEP = 0x200,
  OPT_SPEED = 0x400,
  OPT_TITLE = 0x800,
  OPT_CARD = 0x10000,
  // Every command takes these.
  OPT_QUIET = 0x1000,
  OPT_VERBOSE = 0x2000,
  OPT_HELP = 0x4000,
  OPT_VERSION = 0x8000,
};
constexpr unsigned EVERY_COMMAND = OPT_QUIET | OPT_VERBOSE | OPT_HELP | OPT_VERSION;

// An option sets a flag or takes a value; a new option is a row here, a
// bit above and a member of invocation.
struct option_spec {
  const char *name;   // the long form
  char short_name;    // 0 for none
  const char *value;  // the value's name in the help, null for a flag
  unsigned bit;
  bool invocation::*flag;         // a flag's member
  const char *invocation::*text;  // a value's member
  const char *help;
};

bool help_asked = false;
bool version_asked = false;
bool invocation::*const NO_FLAG = nullptr;
const char *invocation::*const NO_TEXT = nullptr;

const option_spec OPTIONS[] = {
    {"--port", 0, "PORT", OPT_PORT, NO_FLAG, &invocation::port,
     "lpt1, lpt2, lpt3, /dev/parportN, i2c:/dev/i2c-N, ch341a[:BUS-ADDRESS] or emulator:PATH"},
    {"--output", 'o', "FILE", OPT_OUTPUT, NO_FLAG, &invocation::output,
     "write to FILE instead of standard output ('-': standard output)"},
    {"--no-backup", 0, nullptr, OPT_NO_BACKUP, &invocation::no_backup, NO_TEXT,
     "keep no backup of the radio before writing it"},
    {"--full-write", 0, nullptr, OPT_FULL_WRITE, &invocation::full_write, NO_TEXT,
     "send every record, also those the radio holds already"},
    {"--force", 0, nullptr, OPT_FORCE, &invocation::force, NO_TEXT,
     "restore an image of another radio; write a file with no channels over a radio that holds some"},
    {"--skip-bad", 0, nullptr, OPT_SKIP_BAD, &invocation::skip_bad, NO_TEXT,
     "leave the channels of refused CSV lines blank and go on"},
    {"--renumber", 0, nullptr, OPT_RENUMBER, &invocation::renumber, NO_TEXT,
     "place the CSV lines the radio can hold in file order from channel 1"},
    {"--keep", 0, "CSV", OPT_KEEP, NO_FLAG, &invocation::keep,
     "take the names, comments and other columns the radio does not hold from CSV, row by row"},
    {"--json", 0, nullptr, OPT_JSON, &invocation::json, NO_TEXT, "one JSON document on standard output"},
    {"--byte-write", 0, nullptr, OPT_BYTE_WRITE, &invocation::byte_write, NO_TEXT,
     "talk to the radio a byte at a time, a fixed wait after each (for a writer or EEPROM the fast bus fails on)"},
    {"--speed", 0, "KHZ", OPT_SPEED, NO_FLAG, &invocation::speed,
     "the CH341A's bus rate: 100 (the default), 400, or 750 for parts rated at 1 MHz"},
    {"--title", 0, "TEXT", OPT_TITLE, NO_FLAG, &invocation::title,
     "the page's title (default: the file's name, or the radio's)"},
    {"--card", 0, nullptr, OPT_CARD, &invocation::card, NO_TEXT,
     "a pocket card: two columns of small type, 100 channels to one side of a page"},
    {"--quiet", 'q', nullptr, OPT_QUIET, &invocation::quiet, NO_TEXT, "no notes, only failures"},
    {"--verbose", 0, nullptr, OPT_VERBOSE, &invocation::verbose, NO_TEXT,
     "say each step, each retry and the time taken"},
    {"--help", 'h', nullptr, OPT_HELP, NO_FLAG, NO_TEXT, "show this text"},
    {"--version", 'V', nullptr, OPT_VERSION, NO_FLAG, NO_TEXT, "show the version"},
};

int run_help(const invocation &inv);

struct subcommand {
  const char *name;
  int (*run)(const invocation &);
  unsigned options;
  int min_args, max_args;  // names after the options; max -1 for any number
  bool makes_radio;        // a missing emulated radio is made, not refused
  const char *operands;    // after the options in the usage line
  const char *summary;
  const char *description;
};

constexpr unsigned RADIO = OPT_PORT | OPT_BYTE_WRITE | OPT_SPEED;
constexpr unsigned WRITING = RADIO | OPT_NO_BACKUP | OPT_FULL_WRITE;

const subcommand COMMANDS[] = {
    {"info", run_info, RADIO | OPT_JSON, 0, 0, false, "", "capacity and the seven settings of the radio",
     "Shows the radio's channel capacity and its seven settings.\n"},
    {"read", run_read, RADIO | OPT_OUTPUT, 0, 0, false, "", "radio -> channel file (default: standard output)",
     "Reads the radio's channels and settings into a channel file.\n"},
    {"write", run_write, WRITING | OPT_FORCE, 1, 1, true, "FILE", "channel file -> radio, then verified",
     "Writes a channel file ('-': standard input) into the radio. The whole EEPROM\n"
     "is kept as a backup first; only records the radio does not hold already are\n"
     "sent, and every byte is read back and compared afterwards. A file with no\n"
     "channel at all over a radio that holds some is refused unless --force.\n"},
    {"verify", run_verify, RADIO | OPT_JSON, 1, 1, false, "FILE",
     "compare radio and file; exit 1 and list the differences",
     "Compares the radio with a channel file ('-': standard input) and lists what\n"
     "a write would change. Exit status 0 when they are the same, 1 when they\n"
     "differ, 3 when they cannot be compared.\n"},
    {"backup", run_backup, RADIO | OPT_OUTPUT, 0, 0, false, "", "the whole 2048-byte EEPROM to a raw image",
     "Reads the radio's whole EEPROM into a raw 2048-byte image, by default onto\n"
     "standard output when that is not a terminal.\n"},
    {"restore", run_restore, WRITING | OPT_FORCE, 1, 1, true, "IMAGE", "a raw image back to the radio, then verified",
     "Writes a raw 2048-byte image ('-': standard input) back into the radio's\n"
     "EEPROM, after a backup. Refused unless the image's check byte and capacity\n"
     "match the radio's.\n"},
    {"show", run_show, RADIO | OPT_JSON | OPT_SKIP_BAD | OPT_RENUMBER, 0, 1, false, "[FILE]",
     "the channels and settings of a file or the radio",
     "Shows the used channels and the settings of a channel file or CHIRP CSV file\n"
     "('-': standard input), or without FILE of the radio, in columns for people.\n"
     "A CSV file is read as import reads it: with --skip-bad what the radio can\n"
     "hold is shown and the refused lines are listed on standard error (exit\n"
     "status 1).\n"},
    {"check", run_check, OPT_JSON | OPT_SKIP_BAD | OPT_RENUMBER, 1, -1, false, "FILE...",
     "validate channel files; every bad line of each",
     "Checks channel files (and CHIRP CSV files; '-': standard input) as Open\n"
     "reads them, and lists every bad line of each. A CSV file is checked as\n"
     "import reads it, with the same --skip-bad and --renumber.\n"},
    {"export", run_export, OPT_OUTPUT | OPT_KEEP | OPT_RENUMBER, 1, 1, false, "FILE", "channel file -> CHIRP CSV",
     "Writes the channels of a channel file ('-': standard input) as CHIRP CSV. With\n"
     "--keep each channel gets back the other columns of its row in the CSV file it\n"
     "was imported from (read with the same --renumber), found by its frequencies\n"
     "and tones where the channel file was reordered since.\n"},
    {"import", run_import, OPT_OUTPUT | OPT_SKIP_BAD | OPT_RENUMBER, 1, 1, false, "CSV", "CHIRP CSV -> channel file",
     "Makes a channel file of a CHIRP CSV file ('-': standard input). A line the\n"
     "radio cannot hold is refused with its reason; names and comments are dropped\n"
     "(export --keep puts them back). A file that starts at Location 0 is placed\n"
     "one channel up. With --skip-bad the exit status is 1 when any line was\n"
     "refused, and nothing is written when no line could be held.\n"},
    {"print", run_print, RADIO | OPT_OUTPUT | OPT_TITLE | OPT_CARD | OPT_SKIP_BAD | OPT_RENUMBER, 1, 1, false,
     "FILE|radio", "a page of the channels for a browser to print",
     "Writes the channels of a channel file or CHIRP CSV file ('-': standard\n"
     "input), or of the radio when FILE is 'radio' (a file of that name: ./radio),\n"
     "as one HTML page that any browser prints: the title, the date, the seven\n"
     "settings and a table of the programmed channels with their offsets, and\n"
     "the names and comments a CSV file gave them. Nothing in it is fetched. The\n"
     "page fits A4 and Letter; --card makes a pocket card. A CSV file is read as\n"
     "show reads it.\n"},
    {"help", run_help, 0, 0, 1, false, "[COMMAND]", "the commands, or one command's options",
     "Shows the commands, or with a command its usage and options.\n"},
    {"ports", run_ports, OPT_JSON, 0, 0, false, "", "printer ports, I2C adapters and CH341As on this machine",
     "Lists what can reach the radio here, each as --port names it, and whether\n"
     "you may use it; if not, why and what to do. The bus rate where it is known\n"
     "(an I2C adapter's from the device tree, set there as i2c-dev cannot).\n"},
    {"doctor", run_doctor, RADIO | OPT_JSON, 0, 0, false, "",
     "what stands between this machine and the radio, step by step",
     "Walks from the machine to the radio and stops at the first step that fails,\n"
     "saying what it found and what to try: the device (there, and yours to use),\n"
     "the part (which of its eight blocks answer), reads (the information block\n"
     "and the whole part read 3 times: agree or not, and how many bytes differ),\n"
     "the radio (its check byte, capacity and whether a backup of it is kept).\n"
     "Exit status 0 when the radio can be programmed, 1 when a step failed.\n"},
};

const char TOOL_HELP_HEAD[] =
    "usage: radioctl COMMAND [OPTIONS] [NAMES]\n"
    "The HB-731 radio and its channel files from the command line.\n\n"
    "Commands:\n";
const char TOOL_HELP_TAIL[] =
    "\nPORT: --port=lpt1|lpt2|lpt3|/dev/parportN|i2c:/dev/i2c-N|ch341a[:BUS-ADDRESS]|\n"
    "emulator:PATH, by default $RADIOCTL_PORT, else the printer port in EEP.CFG.\n"
    "Options go anywhere on the line; 'radioctl help COMMAND' shows a command's.\n"
    "Every command takes --quiet, --verbose, --help and --version (-V). Before\n"
    "every write the radio's EEPROM is kept in $XDG_STATE_HOME/radioprog/backups\n"
    "(by default ~/.local/state/radioprog/backups).\n\n"
    "Exit status: 0 done, 1 a radio or file failure, 2 a usage error, 130\n"
    "interrupted (143 SIGTERM, 129 SIGHUP); verify: 0 the same, 1 different,\n"
    "3 cannot compare.\n";

void tool_help(std::FILE *out) {
  std::fputs(TOOL_HELP_HEAD, out);
  for (const subcommand &c : COMMANDS) std::fprintf(out, "  %-8s %s\n", c.name, c.summary);
  std::fputs(TOOL_HELP_TAIL, out);
}

// "--port=PORT", "-o, --output=FILE", "--quiet".
std::string option_form(const option_spec &o) {
  std::string form = o.short_name != 0 ? std::string("-") + o.short_name + ", " + o.name : o.name;
  if (o.value != nullptr) form += std::string("=") + o.value;
  return form;
}

std::string usage_line(const subcommand &c) {
  std::string line = c.name;
  for (const option_spec &o : OPTIONS)
    if ((c.options & o.bit) && o.value != nullptr) line += std::string(" [") + o.name + "=" + o.value + "]";
  for (const option_spec &o : OPTIONS)
    if ((c.options & o.bit) && o.value == nullptr) line += std::string(" [") + o.name + "]";
  if (c.operands[0] != '\0') line += std::string(" ") + c.operands;
  return line;
}

void command_help(const subcommand &c) {
  std::printf("usage: radioctl %s\n%s\nOptions:\n", usage_line(c).c_str(), c.description);
  for (const option_spec &o : OPTIONS)
    if ((c.options | EVERY_COMMAND) & o.bit) std::printf("  %-22s %s\n", option_form(o).c_str(), o.help);
}

int usage_error(const subcommand *c, const std::string &what) {
  if (c == nullptr)
    say(what + " (try 'radioctl --help')");
  else
    say(std::string(c->name) + ": " + what + " (try 'radioctl " + c->name + " --help')");
  return EXIT_USAGE;
}

int count_error(const subcommand &c) { return usage_error(&c, "usage: radioctl " + usage_line(c)); }

std::size_t edit_distance(const std::string &a, const std::string &b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// A name two edits or fewer from a command, or a beginning of one.
const subcommand *nearest_command(const std::string &name) {
  constexpr std::size_t NEAR = 2;
  const subcommand *best = nullptr;
  std::size_t best_distance = NEAR + 1;
  for (const subcommand &c : COMMANDS) {
    std::string candidate = c.name;
    std::size_t d = candidate.rfind(name, 0) == 0 ? 1 : edit_distance(name, candidate);
    if (d < best_distance) {
      best = &c;
      best_distance = d;
    }
  }
  return best;
}

int not_a_command(const char *name) {
  std::string what = std::string("not a command: '") + name + "'";
  const subcommand *near = nearest_command(name);
  if (near != nullptr) what += std::string(" (did you mean '") + near->name + "'?)";
  say(near != nullptr ? what : what + " (try 'radioctl --help')");
  return EXIT_USAGE;
}

const subcommand *find_command(const char *name) {
  for (const subcommand &c : COMMANDS)
    if (std::strcmp(c.name, name) == 0) return &c;
  return nullptr;
}

const option_spec *find_option(const std::string &name);

}  // namespace

bool takes_option(const invocation &inv, const char *option) {
  const subcommand *c = inv.command != nullptr ? find_command(inv.command) : nullptr;
  const option_spec *o = find_option(option);
  return c != nullptr && o != nullptr && (c->options & o->bit) != 0;
}

namespace {

const option_spec *find_option(const std::string &name) {
  for (const option_spec &o : OPTIONS)
    if (name == o.name || (o.short_name != 0 && name == std::string("-") + o.short_name)) return &o;
  return nullptr;
}

int run_help(const invocation &inv) {
  if (inv.args.empty()) {
    tool_help(stdout);
    return EXIT_DONE;
  }
  const subcommand *c = find_command(inv.args[0]);
  if (c == nullptr) return not_a_command(inv.args[0]);
  command_help(*c);
  return EXIT_DONE;
}

// An option as the line gave it, kept until the command is known.
struct given_option {
  const option_spec *spec;  // null for one no command knows
  const char *arg;
  const char *value;
};

constexpr int KEEP_GOING = -1;

// The option at argv[i] (i may move on to its value): "--name", "--name=V",
// "--name V", "-x", "-xV" and "-x V". KEEP_GOING, or the exit status of a
// value that is missing.
int take_option(int argc, char **argv, int &i, std::vector<given_option> &given) {
  const char *arg = argv[i];
  const char *eq = arg[1] == '-' ? std::strchr(arg, '=') : nullptr;
  bool short_form = arg[1] != '-';
  std::string name = eq != nullptr ? std::string(arg, eq) : short_form ? std::string(arg, 2) : std::string(arg);
  const option_spec *o = find_option(name);
  const char *value = eq != nullptr ? eq + 1 : short_form && arg[2] != '\0' ? arg + 2 : nullptr;
  if (o == nullptr || (o->value == nullptr && short_form && value != nullptr)) {
    given.push_back({nullptr, arg, nullptr});
    return KEEP_GOING;
  }
  if (o->value != nullptr && value == nullptr && i + 1 < argc) value = argv[++i];
  given.push_back({o, arg, value});
  return KEEP_GOING;
}

// The option's check against the command, and its effect. KEEP_GOING, or
// the exit status.
int use_option(const subcommand *c, const given_option &g, invocation &inv) {
  const option_spec *o = g.spec;
  // Without a command, an option of any command waits for the usage text.
  unsigned allowed = c != nullptr ? c->options | EVERY_COMMAND : ~0u;
  if (o == nullptr || !(allowed & o->bit)) return usage_error(c, std::string("unknown option '") + g.arg + "'");
  if (o->value == nullptr && g.value != nullptr) return usage_error(c, std::string("takes no value: '") + g.arg + "'");
  if (o->value != nullptr && (g.value == nullptr || g.value[0] == '\0'))
    return usage_error(c, std::string("needs a value: '") + g.arg + "'");
  if (o->bit == OPT_HELP) help_asked = true;
  if (o->bit == OPT_VERSION) version_asked = true;
  if (o->flag != nullptr) inv.*o->flag = true;
  if (o->text != nullptr) inv.*o->text = g.value;
  return KEEP_GOING;
}

// The whole line: the first name is the command, options anywhere, "--"
// ends the options. KEEP_GOING with c set, or the exit status.
int parse_line(int argc, char **argv, const subcommand *&c, invocation &inv) {
  std::vector<given_option> given;
  const char *command = nullptr;
  bool options_done = false;
  for (int i = 1; i < argc; ++i) {
    const char *arg = argv[i];
    if (!options_done && std::strcmp(arg, "--") == 0)
      options_done = true;
    else if (!options_done && arg[0] == '-' && arg[1] != '\0')
      take_option(argc, argv, i, given);
    else if (command == nullptr)
      command = arg;
    else
      inv.args.push_back(arg);
  }
  c = command != nullptr ? find_command(command) : nullptr;
  if (command != nullptr && c == nullptr) return not_a_command(command);
  for (const given_option &g : given) {
    int status = use_option(c, g, inv);
    if (status != KEEP_GOING) return status;
  }
  if (version_asked) {
    std::printf("radioctl %s\n", RADIOPROG_VERSION);
    return EXIT_DONE;
  }
  if (help_asked || c == nullptr) {
    if (c != nullptr)
      command_help(*c);
    else
      tool_help(help_asked ? stdout : stderr);
    return help_asked ? EXIT_DONE : EXIT_USAGE;
  }
  int n = int(inv.args.size());
  if (n < c->min_args || (c->max_args >= 0 && n > c->max_args)) return count_error(*c);
  inv.command = c->name;
  inv.makes_radio = c->makes_radio;
  return KEEP_GOING;
}

void say_time_taken(std::chrono::steady_clock::time_point start) {
  std::chrono::duration<double> taken = std::chrono::steady_clock::now() - start;
  char text[64];
  std::snprintf(text, sizeof text, "%.2f s taken", taken.count());
  step(text);
}

}  // namespace

int radioctl_main(int argc, char **argv, const port_system &system) {
  auto start = std::chrono::steady_clock::now();
  const subcommand *c = nullptr;
  invocation inv;
  inv.system = &system;
  int status = parse_line(argc, argv, c, inv);
  if (status != KEEP_GOING) return status;
  set_verbose(inv.verbose);

  // The program directory holds EEP.CFG and the help files, as for the editor.
  if (!find_program_dir("radioctl", argv[0])) return EXIT_FAILED;
  file_ignore_size_limit();
  // An absent port's message names the remedy of this command line.
  lpt_set_port_option("radioctl", "--port=DEV");
  status = c->run(inv);
  say_time_taken(start);
  return status;
}
