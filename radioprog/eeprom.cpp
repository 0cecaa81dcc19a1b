// The Radio menu's Read, Write and Information commands: their progress and
// capacity windows, and the panels their messages show in.
#include "radioprog/eeprom.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/lpt.h"
#include "radio/channel.h"
#include "radio/compare.h"
#include "radioprog/document.h"
#include "radioprog/file.h"
#include "radioprog/main.h"
#include "radioprog/menu.h"
#include "radioprog/questions.h"
#include "stdpanel/stdpanel.h"
#include "tuix/tuix.h"

namespace {

// ----- progress window --------------------------------------------------------

constexpr int PROGRESS_Y = 8;
constexpr int PROGRESS_X = 20;
constexpr int PROGRESS_HEIGHT = 6;
constexpr int PROGRESS_WIDTH = 38;
constexpr int BAR_Y = 12;
constexpr int BAR_X = 22;
constexpr int BAR_WIDTH = 34;
constexpr unsigned char BAR_CHAR = 0xB0;

// ----- capacity window --------------------------------------------------------

struct placed_text {
  int y, x;
  const char *text;
};

// Who sells memory expansions; a plain setting of this program.
const char *const DEALER_CONTACT[4] = {
    "Tesmar Products Co. Ltd.",
    "Radio Division, Service Department",
    "Tel: (please see your warranty card)",
    "Fax: (please see your warranty card)",
};

const placed_text CAPACITY_TEXTS[] = {
    {4, 12, "You are attempting to program a channel that exceeds the"},
    {5, 12, "maximum channel capacity of your radio."},
    {7, 12, "Please contact the nearest Tesmar dealer for a memory"},
    {8, 12, "channel expansion, or only program channels upto the"},
    {9, 12, "channel capacity listing in the RADIO INFORMATION box."},
    {11, 12, "For the dealer nearest you, please contact Tesmar"},
    {12, 12, "Electronics at:"},
    {14, 27, DEALER_CONTACT[0]},
    {15, 27, DEALER_CONTACT[1]},
    {16, 27, DEALER_CONTACT[2]},
    {17, 27, DEALER_CONTACT[3]},
    {19, 26, "<Press ANY key to continue>"},
};

bool key_stops_transfer() {
  if (my_poll_keyboard() == 0) return false;
  GETKEY();
  return true;
}

dialog_handle *open_progress(const char *title) {
  dialog_handle *d = create_dialog(PROGRESS_Y, PROGRESS_X, PROGRESS_HEIGHT, PROGRESS_WIDTH, title, nullptr, 0);
  put_dialog(d, 3, 3, "Channels Complete");
  put_dialog(d, 3, 31, "  0%");
  put_area(BAR_Y, BAR_X, 1, BAR_WIDTH, WRITE_CELL, ' ', color_data.menu_highlight_color);
  my_setcursor(CURSOR_HIDDEN);
  put_dialog(d, 1, 3, "Read Information ...");
  return d;
}

// ----- the progress window as the view of a transfer ----------------------------

struct activity_text {
  transfer_step step;
  const char *format;  // with the channel, where it has a conversion
};
const activity_text ACTIVITY_TEXTS[] = {
    {transfer_step::reading, "     Reading Channel %3.3d ...     "},
    {transfer_step::image, "      Backing Up Radio ...       "},
    {transfer_step::writing, "     Writing Channel %3.3d ...     "},
    {transfer_step::restoring, "   Restoring Address 0x%03X ...   "},
    {transfer_step::checking, "       Verifying Radio ...       "},
    {transfer_step::resetting, "       Resetting Radio ...       "},
};

void show_fraction(const dialog_handle *d, double fraction) {
  int cells = int(BAR_WIDTH * fraction);
  if (cells > 0) put_area(BAR_Y, BAR_X, 1, cells, WRITE_CHAR, BAR_CHAR, 0);
  printf_dialog(d, 3, 31, "%3d%%", int(fraction * 100.0));
}

// Below the dealer's address, above the prompt: how much of the table is
// left out.
constexpr int UNFIT_Y = 18, UNFIT_X = 12;

void capacity_window(const channels_beyond &over) {
  unsigned char attr = color_data.error_color;
  window_handle *win = create_window({.y = 3,
                                      .x = 10,
                                      .height = 18,
                                      .width = 60,
                                      .border_attr = attr,
                                      .title_attr = attr,
                                      .fill_attr = attr,
                                      .title = "ERROR",
                                      .is_shadow = 1});
  for (const placed_text &t : CAPACITY_TEXTS) put_text(t.y, t.x, t.text, attr, attr);
  char range[40];
  if (over.count == 1)
    std::snprintf(range, sizeof range, ": channel %d.", over.first);
  else
    std::snprintf(range, sizeof range, ": channels %d to %d.", over.first, over.last);
  put_text(UNFIT_Y, UNFIT_X, (unfit_count_text(over) + range).c_str(), attr, attr);
  my_getch();
  remove_window(win);
}

void window_show(const dialog_handle *window, transfer_step step, int number) {
  for (const activity_text &t : ACTIVITY_TEXTS)
    if (t.step == step) printf_dialog(window, 1, 3, t.format, number);
}
bool window_stop() { return key_stops_transfer(); }
// A Write stopped half way leaves a radio that holds neither table: a key
// asks first.
bool window_stop_write() {
  return key_stops_transfer() && confirmation_panel(PROGRESS_Y, CONFIRM_QUESTIONS[QUESTION_STOP_WRITE]);
}
void window_beyond(const channels_beyond &over) { capacity_window(over); }
bool window_blanks(int held) {
  char question[80];
  std::snprintf(question, sizeof question, held == 1 ? WRITE_BLANKS_ONE_CHANNEL : WRITE_BLANKS_CHANNELS, held);
  return confirmation_panel(PROGRESS_Y, question, confirm_focus::no) == 1;
}

// What went wrong in one transfer is one panel when the command ends, the
// port's reason over what the command could not do: two panels one after
// the other read as two failures.
std::string pending_messages;

void panel_message(const char *text) {
  if (!pending_messages.empty()) pending_messages += '\n';
  pending_messages += text;
}

const char NOT_RESPONDING_TEXT[] = "The Unit is Not Responding";
const char DOCTOR_HINT[] = "Run radioctl doctor for a diagnosis";

// 1 when the transfer went without a message. A radio that does not answer
// has many causes, which the doctor tells apart.
bool show_messages() {
  if (pending_messages.empty()) return true;
  std::string text;
  text.swap(pending_messages);
  if (text.find(NOT_RESPONDING_TEXT) != std::string::npos) text += std::string("\n") + DOCTOR_HINT;
  error_panel(text.c_str());
  return false;
}

const char RESTORE_HINT[] = "Radio > Restore Backup puts it back";
const char READ_FAILED_AT[] = "Read Operation Failed; Address 0x%03X";

std::string count_note(const char *format, int channels) {
  char text[80];
  std::snprintf(text, sizeof text, format, channels);
  return text;
}

// The view of a transfer in the progress window; a Write asks before it stops.
transfer_view window_view(const dialog_handle *window, bool writing = false) {
  return {[window](transfer_step step, int number) { window_show(window, step, number); },
          [window](double fraction) { show_fraction(window, fraction); },
          writing ? window_stop_write : window_stop,
          window_beyond,
          panel_message,
          {},
          writing ? window_blanks : std::function<bool(int)>{}};
}

int page_size_used = FIRST_PAGE_SIZE;

// The port the user chose, as the command line has the editor drive it.
radio_begun begin_radio(const transfer_view &view, bool writing = false) {
  set_port();
  // The editor has it on its command line alone.
  return begin_transfer(
      printer_port, {byte_write, delay_time, radio_system, "--byte-write on radioprog's command line", bus_speed_khz},
      view, writing);
}

// What the command learned of the radio stays for the next one to show.
void keep_learned(const radio_begun &begun) {
  if (begun.answered) max_channel = begun.link.max_channel;
  page_size_used = begun.link.page_size();
}

// How far a Write that did not end got, and where the radio's old memory
// is kept. Nothing is said of a Write that sent nothing but was refused or
// failed: its message said so.
void tell_partly_written(const transfer_result &r) {
  if (r.outcome == transfer_outcome::stopped && !r.info_block) panel_message("Write Stopped; Nothing Written");
  if (r.outcome == transfer_outcome::stopped && r.info_block)
    panel_message(count_note("Write Stopped After Channel %d", r.channels).c_str());
  if (!r.sent) return;
  if (r.backup.empty()) {
    panel_message("Radio Partly Written; No Backup Kept");
    return;
  }
  // The whole path, which the panel wraps: a path cut short names no file.
  panel_message(("Radio Partly Written; Backup In " + r.backup).c_str());
  panel_message(RESTORE_HINT);
}

const char READ_MODULE[] = "EEPROM";
constexpr int CHECK_READ_LINE = 509;

// A failed Read leaves the table and settings as they were: a pulled cable
// must not cost the user his table. Stopped by the user, the partly read
// table counts as saved, as a fresh table does; only a whole Read takes the
// radio's settings and leaves a table to save.
void take_read(const read_result &read) {
  if (read.result.outcome == transfer_outcome::failed) return;
  new_channel_list();
  take_table(read.channels, READ_MODULE, CHECK_READ_LINE);
  if (read.result.outcome != transfer_outcome::done) return;
  current_settings = read.settings;
  update_status();
  is_saved = 0;
}

}  // namespace

// ===== The commands =============================================================

void show_progress(const dialog_handle *d, int channel, int end) {
  show_fraction(d, end > 0 ? std::min(1.0, double(channel + 1) / double(end)) : 1.0);
}

std::uint16_t port = 0;
bool byte_write = false;
int bus_speed_khz = STANDARD_KHZ;
bool backup_before_write = true;
bool full_write = false;
std::uint16_t max_channel = 0;
const port_system *radio_system = &SYSTEM_PORTS;

int bus_page_size() { return page_size_used; }

int known_capacity() { return max_channel > 0 ? transfer_end(max_channel) - 1 : MAP_CHANNELS; }

void set_port() {
  if (printer_port >= 1 && printer_port <= 3) port = lpt_bios_port(printer_port);
}

void eeprom_reset() {
  port = 0;
  byte_write = false;
  bus_speed_khz = STANDARD_KHZ;
  backup_before_write = true;
  full_write = false;
  max_channel = 0;
  radio_system = &SYSTEM_PORTS;
  page_size_used = FIRST_PAGE_SIZE;
}

int range_error() {
  channels_beyond over = beyond_capacity(document_table(), transfer_end(max_channel) - 1);
  if (over.count == 0) return 0;
  capacity_window(over);
  return 1;
}

void read_all() {
  if (!are_you_sure_dialog()) return;
  dialog_handle *d = open_progress("READ");
  transfer_view view = window_view(d);
  transfer_result r{};
  bool answered = false;
  {
    radio_begun begun = begin_radio(view);
    answered = begun.answered;
    if (answered) {
      read_result read = read_radio(begun.link, view, current_settings);
      r = read.result;
      take_read(read);
    }
    keep_learned(begun);
  }
  // Over the window, which shows where the transfer stopped.
  bool quiet = show_messages();
  remove_dialog(d);
  if (quiet && answered && r.outcome == transfer_outcome::done)
    show_note(count_note("Read complete: %d channels", r.channels));
}

void write_all() {
  dialog_handle *d = open_progress("WRITE");
  transfer_view view = window_view(d, true);
  transfer_result r{};
  bool began = false;
  {
    radio_begun begun = begin_radio(view, true);
    began = begun.answered;
    if (began) r = write_radio(begun.link, view, document_table(), current_settings, {backup_before_write, full_write});
    keep_learned(begun);
  }
  if (r.outcome != transfer_outcome::done) tell_partly_written(r);
  bool quiet = show_messages();
  remove_dialog(d);
  if (quiet && began && r.outcome == transfer_outcome::done)
    show_note(
        write_complete_note(r, programmed_count(document_table(), 1, transfer_end(max_channel) - 1), !full_write));
}

void information() {
  const unsigned keys[] = {KEY_ESC};
  dialog_handle *d = create_dialog(PROGRESS_Y, PROGRESS_X, PROGRESS_HEIGHT, PROGRESS_WIDTH, "INFORMATION", keys, 1);
  my_setcursor(CURSOR_HIDDEN);
  put_dialog(d, 1, 3, "Read Information ...");
  bool ok = false;
  {
    // The port is given back before the user is waited for.
    radio_begun begun = begin_radio(window_view(d));
    ok = begun.answered;
    keep_learned(begun);
  }
  ok = show_messages() && ok;
  const int capacity = max_channel - 1;
  // A radio that says it has more channels than its memory holds is told
  // as both, so that the capacity window at channel 101 agrees with it.
  const bool beyond_map = capacity > MAP_CHANNELS;
  if (ok) {
    printf_dialog(d, 1, 3, beyond_map ? "  This radio has %d channels;  " : "  This radio has %d channels.  ",
                  capacity);
    if (beyond_map) printf_dialog(d, 2, 3, "  %d fit its memory.  ", MAP_CHANNELS);
    button_handle *b = create_button(d, 3, 13, "OK|<ENTER>|");
    dialog_button(b);
    remove_button(b);
  }
  remove_dialog(d);
  if (ok && beyond_map) {
    char note[80];
    std::snprintf(note, sizeof note, "Information complete: this radio has %d channels; %d fit its memory", capacity,
                  MAP_CHANNELS);
    show_note(note);
  } else if (ok) {
    show_note(count_note("Information complete: this radio has %d channels", capacity));
  }
}

namespace {

// What a command that reads the whole EEPROM got: read is true once it
// was read whole, with the radio's block and the end of its channels.
struct image_read {
  bool read = false;
  _info_block block{};
  int end = 0;
  std::vector<kept_backup> backups;  // of this radio, once the image is kept
  std::uint8_t image[RADIO_EEPROM_SIZE] = {};
};

// The whole EEPROM read in the progress window titled title, activity on
// its first line, the port given back before anything is shown. keep: the
// image is kept as a backup, and the backups of the radio listed.
image_read read_whole_eeprom(const char *title, const char *activity, bool keep) {
  image_read got;
  dialog_handle *d = open_progress(title);
  transfer_view view = window_view(d);
  view.show = [d, activity](transfer_step step, int number) {
    if (step == transfer_step::image)
      put_dialog(d, 1, 3, activity);
    else
      window_show(d, step, number);
  };
  {
    radio_begun begun = begin_radio(view);
    if (begun.answered) {
      got.block = begun.link.info;
      got.end = transfer_end(begun.link.max_channel);
      transfer_result r = read_radio_image(begun.link, view, got.image, READ_FAILED_AT);
      got.read = r.outcome == transfer_outcome::done;
      std::string path;
      if (got.read && keep) got.read = save_backup(view, got.image, path) == 1;
      if (got.read && keep) got.backups = radio_backups(begun.link);
    }
    keep_learned(begun);
  }
  got.read = show_messages() && got.read;
  remove_dialog(d);
  return got;
}

// A line a backup: when it was made and its name; the folder they are in
// is the first line where the list only shows them.
std::vector<std::string> backup_lines(const std::vector<kept_backup> &backups, bool with_folder) {
  std::vector<std::string> lines;
  if (with_folder) lines.push_back("In " + backup_dir() + ":");
  for (const kept_backup &b : backups) lines.push_back(b.made + "  " + b.path.substr(b.path.rfind('/') + 1));
  return lines;
}

}  // namespace

void verify_radio() {
  image_read got = read_whole_eeprom("VERIFY", "        Reading Radio ...        ", false);
  if (!got.read) return;
  std::uint8_t wanted[RADIO_EEPROM_SIZE] = {};
  radio_result made = wanted_image(wanted, got.block, got.end, document_table(), current_settings);
  if (!made.ok()) {
    error_panel(made.message.c_str());
    return;
  }
  std::vector<std::string> lines;
  for (const radio_difference &d : radio_differences(got.image, wanted, got.end, document_table(), current_settings))
    lines.push_back(d.line);
  if (lines.empty()) {
    show_note("Verify complete: the radio holds the table and its settings");
    return;
  }
  char text[80];
  std::snprintf(text, sizeof text,
                lines.size() == 1 ? "%d Difference: A Write Changes It" : "%d Differences: A Write Changes Them",
                int(lines.size()));
  list_panel("VERIFY", lines, text);
}

void backup_radio() {
  image_read got = read_whole_eeprom("BACKUP", "      Backing Up Radio ...       ", true);
  if (got.read)
    list_panel("BACKUP", backup_lines(got.backups, true), "Backup Kept; The Backups Of This Radio, Newest First");
}

void restore_backup() {
  dialog_handle *d = open_progress("RESTORE");
  std::vector<kept_backup> backups;
  bool answered = false;
  {
    radio_begun begun = begin_radio(window_view(d));
    answered = begun.answered;
    if (answered) backups = radio_backups(begun.link);
    keep_learned(begun);
  }
  bool quiet = show_messages();
  remove_dialog(d);
  if (!quiet || !answered) return;
  if (backups.empty()) {
    error_panel("No Backup Of This Radio");
    return;
  }
  int chosen = choice_panel("RESTORE BACKUP", backup_lines(backups, false), "Restore Which Backup?  Newest First");
  if (chosen == 0) return;
  std::uint8_t image[RADIO_EEPROM_SIZE];
  if (radio_result read = read_image_file(backups[std::size_t(chosen - 1)].path.c_str(), image); !read.ok()) {
    error_panel((read.message + ": " + backups[std::size_t(chosen - 1)].path).c_str());
    return;
  }
  d = open_progress("RESTORE");
  transfer_view view = window_view(d, true);
  transfer_result r{};
  {
    radio_begun begun = begin_radio(view, true);
    // Restored as a Write goes: after a backup, then read back and compared.
    if (begun.answered) r = restore_radio(begun.link, view, image, {backup_before_write, full_write});
    if (!r.refused.empty()) panel_message(r.refused.c_str());
    keep_learned(begun);
    answered = begun.answered;
  }
  if (r.outcome != transfer_outcome::done) tell_partly_written(r);
  quiet = show_messages();
  remove_dialog(d);
  if (quiet && answered && r.outcome == transfer_outcome::done) show_note("Restore complete: written and verified");
}
