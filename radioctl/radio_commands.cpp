// The subcommands that talk to the radio: info, read, write, verify,
// backup and restore.
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/emulator.h"
#include "platform/lpt.h"
#include "radio/bus.h"
#include "radio/channel.h"
#include "radio/channel_file.h"
#include "radio/doctor.h"
#include "radio/port_config.h"
#include "radioctl/json.h"
#include "radioctl/radioctl.h"

namespace {

const char READ_FAILED_AT[] = "Read Operation Failed; Address 0x%03X";
const char PORT_FORMS[] = "use lpt1, lpt2, lpt3, /dev/parportN, i2c:/dev/i2c-N, ch341a[:BUS-ADDRESS] or emulator:PATH";
const char PORT_VARIABLE[] = "RADIOCTL_PORT";

// The port the command works through (LPT1..LPT3) and how it drives it.
int command_lpt = 1;
bus_options command_bus;

std::string format(const char *fmt, int a, int b = 0, int c = 0) {
  char text[160];
  std::snprintf(text, sizeof text, fmt, a, b, c);
  return text;
}

write_options write_options_of(const invocation &inv) { return {!inv.no_backup, inv.full_write}; }

void note_backup(const invocation &inv, const transfer_result &r) {
  if (!r.backup.empty()) note(inv, "backup kept in " + r.backup);
}

int stopped(const std::string &what) {
  say("Stopped; " + what);
  return interrupted_status();
}

// A name the shell takes as it is, quoted where it would not.
std::string shell_word(const std::string &word) {
  if (word.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789/._-+=:,@%") ==
      std::string::npos)
    return word;
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// A Write or restore that did not end leaves a radio that holds neither
// the old memory nor the new: where the old is kept, and how to put it back.
void tell_partly_written(const invocation &inv, const transfer_result &r) {
  if (r.outcome == transfer_outcome::done || !r.sent) return;
  if (r.backup.empty()) {
    say("Radio Partly Written; No Backup Kept");
    return;
  }
  say("Radio Partly Written; Backup In " + r.backup);
  std::string port = inv.port != nullptr ? " " + shell_word(std::string("--port=") + inv.port) : "";
  say("to put it back: radioctl restore" + port + " " + shell_word(r.backup));
}

// What a stopped Write leaves in the radio.
std::string write_left(const transfer_result &r, int end) {
  int last = end - 1;
  if (!r.info_block) return "nothing written to the radio";
  if (r.channels >= last) return "everything written, not yet compared";
  if (r.channels == 0) return format("information block written, channels 1 to %d not written", last);
  return format("information block and channels 1 to %d written, channels %d to %d not written", r.channels,
                r.channels + 1, last);
}

std::string restore_left(const transfer_result &r) {
  if (r.bytes == 0) return "nothing written to the radio";
  if (r.bytes >= RADIO_EEPROM_SIZE) return "everything written, not yet compared";
  return format("0x000 to 0x%03X written, 0x%03X to 0x7FF not written", r.bytes - 1, r.bytes);
}

// A file with no channel at all over a programmed radio is most likely
// the wrong file, or one that lost its channels on the way: it is written
// only when forced. Fewer channels than the radio holds is an owner's own
// choice, said with --verbose.
transfer_view write_view(const invocation &inv, const channel_table &table) {
  transfer_view view = LINE_VIEW;
  bool empty = is_blank_table(table) != 0;
  view.blanks = [&inv, empty](int held) {
    if (empty && !inv.force) {
      say_about(inv.args[0],
                format("no channels; writing it would blank the %d channels the radio holds; --force writes it", held));
      return false;
    }
    step(format("the write blanks %d channels the radio holds", held));
    return true;
  };
  return view;
}

int outcome_status(const transfer_result &r, int failed_status) {
  return r.outcome == transfer_outcome::done ? EXIT_DONE : failed_status;
}

// ---- verify ----------------------------------------------------------------

json difference_json(const radio_difference &d) {
  if (d.channel > 0) return {{"channel", d.channel}, {"radio", d.radio}, {"file", d.file}};
  if (d.setting.empty()) return {{"setting", nullptr}, {"radio", d.radio}, {"file", nullptr}};
  return {{"setting", d.setting}, {"radio", d.radio}, {"file", d.file}};
}

int put_differences(const invocation &inv, const std::vector<radio_difference> &found) {
  std::string text;
  json items = json::array();
  for (const radio_difference &d : found) {
    text += d.line + "\n";
    items.push_back(difference_json(d));
  }
  bool put = inv.json ? put_json(inv, {{"same", found.empty()}, {"differences", items}}) : put_output(inv, text);
  if (!put) return EXIT_NO_COMPARE;
  return found.empty() ? EXIT_DONE : EXIT_FAILED;
}

// ---- the port --------------------------------------------------------------

// 1 when p names a port; else 0, with the port table's reason in why when
// it has one (an emulated part's option, say).
bool is_lpt_name(const char *p) {
  return std::strlen(p) == 4 && std::tolower(p[0]) == 'l' && std::tolower(p[1]) == 'p' && std::tolower(p[2]) == 't' &&
         p[3] >= '1' && p[3] <= '3';
}

int known_port(const char *p, std::string &why) {
  if (is_lpt_name(p)) {
    command_lpt = p[3] - '0';
    return 1;
  }
  char message[LPT_MESSAGE_SIZE] = "";
  if (std::strcmp(p, "none") == 0) return 0;
  if (!lpt_configure(1, p, message, sizeof message)) {
    // A form the table does not know is told with the forms there are; any
    // other refusal (an emulated part's option) says what is wrong itself.
    const char PREFIX[] = "LPT1: ";
    if (std::strstr(message, "unknown device") == nullptr && std::strncmp(message, PREFIX, 6) == 0) why = message + 6;
    return 0;
  }
  command_lpt = 1;
  return 1;
}

// A missing emulated radio is made only by the commands that write one.
void plug_emulator(const invocation &inv) {
  emulator_state *e = lpt_emulator(command_lpt);
  if (e != nullptr) e->create_missing = inv.makes_radio;
}

// How the writes went: the page size the fast bus learned, or the bytes.
void say_bus_used(const radio_connection &link) {
  step(link.byte_write() ? std::string("byte writes") : format("page writes of %d bytes", link.page_size()));
}

void say_new_emulator() {
  const emulator_state *e = lpt_emulator(command_lpt);
  if (e != nullptr && e->created) say(std::string("new emulated radio: ") + e->path);
}

// The rates the CH341A makes that parts of the family take.
constexpr int SPEEDS[] = {STANDARD_KHZ, 400, 750};

// --speed into command_bus: 0 after the usage message for a rate it does
// not take. Past 400 kHz the part is pushed beyond what most 24C16s are
// made for, which is said however quiet the command.
int choose_speed(const invocation &inv) {
  command_bus.speed_khz = 0;
  if (inv.speed == nullptr) command_bus.speed_khz = STANDARD_KHZ;
  for (int khz : SPEEDS)
    if (inv.speed != nullptr && std::to_string(khz) == inv.speed) command_bus.speed_khz = khz;
  if (command_bus.speed_khz == 0) {
    say(std::string("--speed: use 100, 400 or 750 (kHz), not '") + inv.speed + "'");
    return 0;
  }
  if (command_bus.speed_khz > 400) say("--speed=750: faster than most 24C16 parts take; for parts rated at 1 MHz only");
  return 1;
}

std::string port_name() {
  char device[LPT_MESSAGE_SIZE] = "";
  lpt_kind kind = lpt_device(command_lpt, device, sizeof device);
  std::string name = "LPT" + std::to_string(command_lpt);
  if (kind == lpt_kind::absent) return name + " (no device)";
  return name + " (" + (kind == lpt_kind::emulator ? "emulator:" : "") + device + ")";
}

}  // namespace

int choose_port(const invocation &inv) {
  command_lpt = 1;
  // The bus is paced by the clock alone: every bus delay is one half
  // period of a standard-mode bus, with no speed test to calibrate it.
  command_bus = {inv.byte_write, 1, inv.system};
  const char *p = inv.port;
  const char *from = "--port";
  const char *variable = std::getenv(PORT_VARIABLE);
  if (p == nullptr && variable != nullptr && variable[0] != '\0') {
    p = variable;
    from = PORT_VARIABLE;
  }
  // LPTn is the device the user's ports file gives it, as in the editor;
  // --port=DEV does without the file.
  if (p == nullptr || is_lpt_name(p)) {
    const bool named[3] = {};
    std::string problem;
    if (!read_port_devices(named, problem)) {
      say(problem);
      return 0;
    }
  }
  if (p == nullptr) {
    command_lpt = read_printer_port_config(command_lpt);
  } else if (std::string why; !known_port(p, why)) {
    if (!why.empty())
      say(std::string(from) + ": " + why);
    else
      say(std::string(from) + ": unknown port '" + p + "' (" + PORT_FORMS + ")");
    return 0;
  }
  plug_emulator(inv);
  if (!choose_speed(inv)) return 0;
  // The other kinds keep their own rate: a printer port its standard
  // mode, an I2C adapter what the system gives it.
  if (command_bus.speed_khz != STANDARD_KHZ && !lpt_kind_sets_speed(lpt_device(command_lpt)))
    note(inv, "--speed is for a CH341A: " + port_name() + " keeps its own bus rate");
  return 1;
}

radio_begun begin_radio(bool writing) {
  step("port " + port_name());
  radio_begun begun = begin_transfer(command_lpt, command_bus, LINE_VIEW, writing);
  say_new_emulator();
  if (begun.answered) step(format("the radio answered: %d channels", begun.link.max_channel - 1));
  return begun;
}

std::string capacity_text(int capacity) {
  if (capacity > MAP_CHANNELS)
    return "This radio has " + std::to_string(capacity) + " channels; " + std::to_string(MAP_CHANNELS) +
           " fit its memory.\n";
  return "This radio has " + std::to_string(capacity) + " channels.\n";
}

int read_whole_radio(const invocation &inv, command_table &table, int *capacity) {
  if (!choose_port(inv)) return EXIT_USAGE;
  catch_interrupt();
  transfer_result r{};
  {
    radio_begun begun = begin_radio(false);
    if (!begun.answered) return EXIT_FAILED;
    if (capacity != nullptr) *capacity = begun.link.max_channel - 1;
    read_result read = read_radio(begun.link, LINE_VIEW, table.settings);
    r = read.result;
    table = {read.channels, read.settings, true};
  }
  end_progress_line();
  if (r.outcome == transfer_outcome::stopped || was_interrupted())
    return stopped(format("channels 1 to %d read; nothing written", r.channels));
  return r.outcome == transfer_outcome::failed ? EXIT_FAILED : EXIT_DONE;
}

int run_info(const invocation &inv) {
  if (!choose_port(inv)) return EXIT_USAGE;
  int capacity = 0;
  radio_settings settings;
  {
    radio_begun begun = begin_radio(false);
    if (!begun.answered) return EXIT_FAILED;
    take_settings_eep(begun.link.info, settings);
    capacity = begun.link.max_channel - 1;
  }
  if (inv.json)
    return put_json(inv, {{"capacity", capacity}, {"settings", settings_json(settings)}}) ? EXIT_DONE : EXIT_FAILED;
  // Through put_output, so that output that cannot be written fails.
  std::string text = capacity_text(capacity);
  for (const std::string &line : setting_lines(settings)) text += line + "\n";
  return put_output(inv, text) ? EXIT_DONE : EXIT_FAILED;
}

int run_read(const invocation &inv) {
  command_table table;
  int status = read_whole_radio(inv, table);
  if (status != EXIT_DONE) return status;
  return put_output(inv, channel_file_text(table.channels, table.settings)) ? EXIT_DONE : EXIT_FAILED;
}

int run_write(const invocation &inv) {
  if (!choose_port(inv)) return EXIT_USAGE;
  command_table table;
  if (!load_table(inv.args[0], table)) return EXIT_FAILED;
  catch_interrupt();
  transfer_result r{};
  int end = 0;
  {
    radio_begun begun = begin_radio(true);
    if (!begun.answered) return EXIT_FAILED;
    // A CSV file says nothing of the settings: the radio keeps its own.
    if (!table.with_settings) take_settings_eep(begun.link.info, table.settings);
    end = transfer_end(begun.link.max_channel);
    r = write_radio(begun.link, write_view(inv, table.channels), table.channels, table.settings, write_options_of(inv));
    say_bus_used(begun.link);
  }
  end_progress_line();
  note_backup(inv, r);
  if (r.outcome == transfer_outcome::done)
    note(inv, write_complete_note(r, programmed_count(table.channels, 1, end - 1), !inv.full_write));
  int status = r.outcome == transfer_outcome::stopped ? stopped(write_left(r, end)) : outcome_status(r, EXIT_FAILED);
  tell_partly_written(inv, r);
  return status;
}

int run_verify(const invocation &inv) {
  if (!choose_port(inv)) return EXIT_USAGE;
  command_table table;
  if (!load_table(inv.args[0], table)) return EXIT_NO_COMPARE;
  catch_interrupt();
  std::uint8_t image[RADIO_EEPROM_SIZE];
  transfer_result r{};
  int end = 0;
  _info_block block{};
  {
    radio_begun begun = begin_radio(false);
    if (!begun.answered) return EXIT_NO_COMPARE;
    if (!table.with_settings) take_settings_eep(begun.link.info, table.settings);
    end = transfer_end(begun.link.max_channel);
    block = begun.link.info;
    r = read_radio_image(begun.link, LINE_VIEW, image, READ_FAILED_AT);
  }
  end_progress_line();
  if (r.outcome == transfer_outcome::stopped) return stopped("nothing compared");
  if (r.outcome == transfer_outcome::failed) return EXIT_NO_COMPARE;
  std::uint8_t wanted[RADIO_EEPROM_SIZE] = {};
  if (radio_result made = wanted_image(wanted, block, end, table.channels, table.settings); !made.ok()) {
    say(made.message);
    return EXIT_NO_COMPARE;
  }
  return put_differences(inv, radio_differences(image, wanted, end, table.channels, table.settings));
}

int run_backup(const invocation &inv) {
  // Binary on a terminal helps nobody and may upset it.
  if ((inv.output == nullptr || is_standard_stream(inv.output)) && isatty(STDOUT_FILENO) == 1) {
    say("a radio image is binary; use -o FILE");
    return EXIT_USAGE;
  }
  if (!choose_port(inv)) return EXIT_USAGE;
  catch_interrupt();
  std::uint8_t image[RADIO_EEPROM_SIZE];
  transfer_result r{};
  {
    radio_begun begun = begin_radio(false);
    if (!begun.answered) return EXIT_FAILED;
    r = read_radio_image(begun.link, LINE_VIEW, image, READ_FAILED_AT);
  }
  end_progress_line();
  if (r.outcome == transfer_outcome::stopped) return stopped("no image written");
  if (r.outcome == transfer_outcome::failed) return EXIT_FAILED;
  return put_output(inv, std::string(reinterpret_cast<const char *>(image), RADIO_EEPROM_SIZE)) ? EXIT_DONE
                                                                                                : EXIT_FAILED;
}

namespace {

const char NOT_AN_IMAGE[] = "not a 2048-byte EEPROM image";

// An image file, or standard input. 1, or 0 after the reason.
int read_image(const char *file, std::uint8_t image[RADIO_EEPROM_SIZE]) {
  std::string why;
  if (!is_standard_stream(file)) {
    radio_result read = read_image_file(file, image);
    if (read.ok()) return 1;
    why = read.message;
  } else {
    std::string bytes;
    bool read = read_input(file, bytes, &why) == 1;
    if (read && bytes.size() != std::size_t(RADIO_EEPROM_SIZE)) why = NOT_AN_IMAGE;
    if (read && why.empty()) std::memcpy(image, bytes.data(), RADIO_EEPROM_SIZE);
    if (why.empty()) return 1;
  }
  say_about(file, why);
  return 0;
}

}  // namespace

int run_restore(const invocation &inv) {
  if (!choose_port(inv)) return EXIT_USAGE;
  const char *file = inv.args[0];
  std::uint8_t image[RADIO_EEPROM_SIZE];
  if (!read_image(file, image)) return EXIT_FAILED;
  catch_interrupt();
  transfer_result r{};
  {
    radio_begun begun = begin_radio(true);
    // Forced, a radio whose own block is damaged gets its image back; the
    // backup's reads still show whether anything is there.
    if (!begun.answered && !(inv.force && begun.link.ready())) return EXIT_FAILED;
    if (!begun.answered) note(inv, "restoring all the same (--force)");
    r = restore_radio(begun.link, LINE_VIEW, image, write_options_of(inv), inv.force);
    if (!r.refused.empty()) {
      say_about(file, r.refused + "; --force restores it anyway");
      return EXIT_FAILED;
    }
    say_bus_used(begun.link);
  }
  end_progress_line();
  note_backup(inv, r);
  int status = r.outcome == transfer_outcome::stopped ? stopped(restore_left(r)) : outcome_status(r, EXIT_FAILED);
  tell_partly_written(inv, r);
  return status;
}

// ---- doctor ------------------------------------------------------------------

namespace {

json doctor_json(const doctor_findings &f) {
  json steps = json::array();
  for (const doctor_step &s : f.steps)
    steps.push_back({{"step", doctor_step_name(s.kind)},
                     {"ok", s.ok},
                     {"found", s.found},
                     {"try", s.ok ? json(nullptr) : json(s.advice)}});
  auto count = [](int n) { return n < 0 ? json(nullptr) : json(n); };
  return {{"programmable", f.ok()},
          {"device", f.device},
          {"steps", steps},
          {"blocks", f.blocks},
          {"reads", f.reads},
          {"info_differing", count(f.info_differing)},
          {"image_differing", count(f.image_differing)},
          {"first_differing", count(f.first_differing)},
          {"capacity", f.capacity != 0 ? json(f.capacity) : json(nullptr)},
          {"backup", f.backup.empty() ? json(nullptr) : json(f.backup)}};
}

// A line a step, "ok" or "FAILED", and under the failed one what to try.
std::string doctor_text(const doctor_findings &f) {
  std::string text;
  for (const doctor_step &s : f.steps) {
    text += std::string(doctor_step_name(s.kind)) + (s.ok ? ": ok: " : ": FAILED: ") + s.found + "\n";
    if (!s.ok) text += "  try: " + s.advice + "\n";
  }
  text += f.ok() ? "The radio can be programmed.\n" : "The radio cannot be programmed yet.\n";
  return text;
}

}  // namespace

int run_doctor(const invocation &inv) {
  if (!choose_port(inv)) return EXIT_USAGE;
  step("port " + port_name());
  doctor_findings f = diagnose_radio(command_lpt, command_bus);
  say_new_emulator();
  bool put = inv.json ? put_json(inv, doctor_json(f)) : put_output(inv, doctor_text(f));
  if (!put) return EXIT_FAILED;
  return f.ok() ? EXIT_DONE : EXIT_FAILED;
}
