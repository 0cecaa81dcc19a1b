// The channel file format: writing it safely, reading and checking it.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/file.h"
#include "radioprog/channel.h"
#include "radioprog/chirp.h"
#include "radioprog/file.h"
#include "radioprog/menu.h"
#include "stdpanel/stdpanel.h"
#include "tuix/tuix.h"

int new_tot = 0, new_write_protect = 2, new_penalty = 0, new_ch_step = 2, new_bclo = 1, new_monitor = 1, new_sql = 1;

// A channel file open for reading: DOS text, read in chunks.
struct channel_file_reader {
  int fd;
  int line_number;  // of the line read last
  bool at_end;      // the file has no more bytes to give
  bool failed;      // a read failed: the file cannot be trusted past here
  std::size_t next, count;
  char buffer[4096];
};

namespace {

const char MODULE[] = "FILE";
constexpr int CHECK_LOADED_LINE = 201;

const char MSG_NOT_FOUND[] = "File Not Found or Cannot Open File";
const char MSG_NOT_EEP[] = "File Is Not An EEP Type File";
const char MSG_CANNOT_READ[] = "Cannot Read File; Line %d";
const char MSG_BAD_NUMBER[] = "Bad Channel Number; Line %d";
const char MSG_SEQUENCE[] = "Channels Found Out Of Sequence; Line %d";
const char MSG_ABOVE_200[] = "Channel Number Found Greater Than 200; Line %d";
const char MSG_BAD_REV[] = "Bad Receive Frequency; Line %d";
const char MSG_ILLEGAL_REV[] = "Illegal Receive Frequency; Line %d";
const char MSG_BAD_SEND[] = "Bad Send Frequency; Line %d";
const char MSG_ILLEGAL_SEND[] = "Illegal Send Frequency; Line %d";
const char MSG_OFFSET[] = "Illegal Offset Combination; Line %d";
const char MSG_BAD_DEC[] = "Bad DEC; Line %d";
const char MSG_BAD_ENC[] = "Bad ENC; Line %d";
const char MSG_CANNOT_CREATE[] = "Cannot Open File For Output";
const char MSG_OLD_FILE_KEPT[] = "Cannot Write File; Old File Kept";
const char MSG_DAMAGED[] = "Cannot Write File; File May Be Damaged";

const char LINE_END[] = "\r\n";
constexpr char CTRL_Z = 0x1A;
// DOS read a line into 80 bytes: 79 characters and the terminator.
constexpr int LINE_SIZE = 80;
constexpr int MAX_LINE = LINE_SIZE - 1;

#define SEP "\xB3"
const char COLUMN_HEADER[] = "Channel " SEP " Rev_Frq  " SEP " Send_Frq " SEP " DEC   " SEP " ENC";
#undef SEP
// Its last letter was never compared; files that differ there still load.
constexpr int COLUMN_HEADER_COMPARED = 42;

const char YES[] = "Yes";
const char NO[] = "No";

// ---- the header -------------------------------------------------------------

enum class header_kind { table, yes_no, empty, columns };

// One header line: its label and how its value maps to a setting. The
// tables and the yes and no values serve writing and reading alike.
struct header_line {
  const char *label;
  header_kind kind;
  int *setting;
  int *parsed;  // the new_ variable the value is read into
  int default_value;
  // table: the value texts, all of width characters; a text that matches
  // none refuses the file only when required, else the value stays.
  const char *const *texts;
  int count;
  int width;
  bool required;
  // yes_no: the setting's value for "Yes" and for "No".
  int yes, no;
};

const header_line HEADER[] = {
    {"TOT Setting: ", header_kind::table, &tot, &new_tot, 0, tot_file_data, TOT_COUNT, 3, true, 0, 0},
    {"Protect: ", header_kind::yes_no, &write_protect, &new_write_protect, 2, nullptr, 0, 0, false, 1, 2},
    {"Penalty: ", header_kind::table, &penalty, &new_penalty, 0, penalty_file_data, PENALTY_COUNT, 2, false, 0, 0},
    {"Channel Step: ", header_kind::table, &ch_step, &new_ch_step, 2, ch_step_file_data, CH_STEP_COUNT, 4, false, 0, 0},
    {"BCLO: ", header_kind::yes_no, &bclo, &new_bclo, 1, nullptr, 0, 0, false, 0, 1},
    {"Monitor Key: ", header_kind::yes_no, &monitor, &new_monitor, 1, nullptr, 0, 0, false, 1, 0},
    {"Sql Key: ", header_kind::yes_no, &sql, &new_sql, 1, nullptr, 0, 0, false, 1, 0},
    {"", header_kind::empty, nullptr, nullptr, 0, nullptr, 0, 0, false, 0, 0},
    {COLUMN_HEADER, header_kind::columns, nullptr, nullptr, 0, nullptr, 0, 0, false, 0, 0},
};

// A setting is always within its table; should one ever not be, the file
// gets the default rather than a text that no reader would accept.
const char *table_value(const header_line &h) {
  int value = *h.setting >= 0 && *h.setting < h.count ? *h.setting : h.default_value;
  return h.texts[value];
}

std::string header_text(const header_line &h) {
  std::string text = h.label;
  if (h.kind == header_kind::table) text += table_value(h);
  if (h.kind == header_kind::yes_no) text += *h.setting == h.yes ? YES : NO;
  return text;
}

bool starts_with(const char *text, const char *prefix, std::size_t length) {
  return std::strncmp(text, prefix, length) == 0;
}

// The value of one header line into its new_ variable; false refuses the file.
bool parse_header_line(const header_line &h, const char *line) {
  if (h.kind == header_kind::columns) return starts_with(line, COLUMN_HEADER, COLUMN_HEADER_COMPARED);
  std::size_t label = std::strlen(h.label);
  if (!starts_with(line, h.label, label)) return false;
  const char *value = line + label;
  switch (h.kind) {
    case header_kind::table:
      for (int i = 0; i < h.count; ++i) {
        if (starts_with(value, h.texts[i], static_cast<std::size_t>(h.width))) {
          *h.parsed = i;
          return true;
        }
      }
      return !h.required;
    case header_kind::yes_no:
      // "Yes" over three letters, "No" over two: whatever follows is not looked at.
      if (starts_with(value, YES, 3))
        *h.parsed = h.yes;
      else if (starts_with(value, NO, 2))
        *h.parsed = h.no;
      else
        return false;
      return true;
    case header_kind::empty:
    case header_kind::columns: break;
  }
  return true;
}

// ---- reading lines ----------------------------------------------------------

// The next byte, or -1 at the end of the file, at its Ctrl-Z, or after a
// failed read. ahead looks further without taking (0: the next byte).
int peek_byte(channel_file_reader *r, std::size_t ahead = 0) {
  if (r->at_end) return -1;
  while (r->count - r->next <= ahead) {
    std::memmove(r->buffer, r->buffer + r->next, r->count - r->next);
    r->count -= r->next;
    r->next = 0;
    long n = file_read(r->fd, r->buffer + r->count, sizeof r->buffer - r->count);
    if (n <= 0) {
      r->failed = n < 0;
      r->at_end = true;  // a failed read is not tried again
      return -1;
    }
    r->count += static_cast<std::size_t>(n);
  }
  char c = r->buffer[r->next + ahead];
  return c == CTRL_Z ? -1 : static_cast<unsigned char>(c);
}

// The line end at the reading position, if there is one there: its length.
std::size_t line_end_here(channel_file_reader *r) {
  int c = peek_byte(r);
  if (c == '\n') return 1;
  if (c == '\r' && peek_byte(r, 1) == '\n') return 2;
  return 0;
}

// The next line into line, without its line end (CR LF or LF), at most 79
// characters: the rest of a longer line comes as a line of its own. A line
// of exactly 79 characters takes its line end with it. False when there is
// no line left.
bool next_line(channel_file_reader *r, char (&line)[LINE_SIZE]) {
  int length = 0;
  bool any = false;
  for (;;) {
    std::size_t end = line_end_here(r);
    if (end != 0) {
      r->next += end;
      any = true;
      break;
    }
    int c = peek_byte(r);
    if (c < 0) break;
    if (length == MAX_LINE) break;
    line[length++] = static_cast<char>(c);
    ++r->next;
    any = true;
  }
  line[length] = '\0';
  if (!any || r->failed) return false;
  ++r->line_number;
  return true;
}

channel_file_result failure(int line, const char *message) { return {line, message}; }

// ---- channel lines ----------------------------------------------------------

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The line without blanks at its end, which editors like to strip.
std::string without_trailing_blanks(const char *text) {
  std::string s = text;
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

bool is_blank_form(const char *line, int number) {
  char blank[CHANNEL_LINE_SIZE];
  make_blank_channel(blank, number);
  return without_trailing_blanks(line) == without_trailing_blanks(blank);
}

// The decimal number from column 2 on; large numbers stop growing, as all
// of them are refused alike.
int channel_number(const char *line) {
  constexpr int CAP = 10000;
  int number = 0;
  for (const char *p = line + 2; is_digit(*p); ++p) number = number < CAP ? number * 10 + (*p - '0') : CAP;
  return number;
}

// Checks one filled line in the order the user is told of its faults; on
// success line holds the rebuilt text.
const char *check_filled_line(const char *text, int number, char (&line)[CHANNEL_LINE_SIZE]) {
  char rev_frq[FRQ_TEXT_SIZE] = "";
  char send_frq[FRQ_TEXT_SIZE] = "";
  int rev_select = 0, send_select = 0, dec_select = 0, enc_select = 0;
  split_channel(text, rev_frq, &rev_select, send_frq, &send_select, &dec_select, &enc_select);
  if (!is_frequency_text(rev_frq)) return MSG_BAD_REV;
  if (!convert_rev_frq(rev_frq) || !is_valid_frequency(rev_fmhz, rev_fkhz)) return MSG_ILLEGAL_REV;
  if (!is_frequency_text(send_frq)) return MSG_BAD_SEND;
  if (!convert_send_frq(send_frq) || !is_valid_frequency(send_fmhz, send_fkhz)) return MSG_ILLEGAL_SEND;
  // Beyond 15.9950 MHz the radio's record has no room for the offset.
  if (check_frq_pair(rev_frq, send_frq) != frq_rule::ok) return MSG_OFFSET;
  if (dec_select == 0) return MSG_BAD_DEC;
  if (enc_select == 0) return MSG_BAD_ENC;
  merge_channel(line, number, rev_frq, rev_select, send_frq, send_select, dec_select, enc_select);
  return nullptr;
}

// The channel-line reader: every line after the header, until the end of
// the file or the first line it refuses.
channel_file_result read_channel_lines(channel_file_reader *r) {
  int previous = -1;
  char text[LINE_SIZE];
  while (next_line(r, text)) {
    int line = r->line_number;
    if (std::strlen(text) < 5 || !is_digit(text[2]) || !is_digit(text[3]) || !is_digit(text[4]))
      return failure(line, MSG_BAD_NUMBER);
    int number = channel_number(text);
    if (number <= previous) return failure(line, MSG_SEQUENCE);
    // Channel 000 rises above nothing but the start, and has no slot in the table.
    if (number == 0) return failure(line, MSG_BAD_NUMBER);
    if (number > CHANNEL_COUNT) return failure(line, MSG_ABOVE_200);
    previous = number;
    if (is_blank_form(text, number)) continue;
    char rebuilt[CHANNEL_LINE_SIZE];
    if (const char *message = check_filled_line(text, number, rebuilt)) return failure(line, message);
    store_channel_line(number, rebuilt, MODULE, CHECK_LOADED_LINE);
  }
  if (r->failed) return failure(r->line_number + 1, MSG_CANNOT_READ);
  return failure(0, nullptr);
}

// ---- writing ----------------------------------------------------------------

std::string directory_of(const std::string &path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A new file beside target under a hidden name of its own, or -1 with
// errno. One that is to take an old file's bits starts readable by its
// owner alone, so that a private file is never open to others meanwhile.
int create_temporary(const std::string &target, bool replacing, std::string &temporary) {
  constexpr std::size_t KEPT = 200;  // of the name: the whole stays within NAME_MAX
  std::string directory = directory_of(target);
  std::string name = target.substr(directory.size()).substr(0, KEPT);
  auto seed = static_cast<unsigned long>(std::chrono::steady_clock::now().time_since_epoch().count());
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".%06lx", (seed + static_cast<unsigned long>(attempt) * 7919ul) & 0xFFFFFF);
    temporary = directory + "." + name + suffix;
    int fd = file_create_new(temporary.c_str(), replacing ? 0600 : 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

bool write_all(int fd, const std::string &text) { return file_write(fd, text.data(), text.size()) >= 0; }

// Failing in the middle leaves the file as far as it got, so the user is
// told so; until the first byte is written the old file is whole.
int write_in_place(int fd, const std::string &text) {
  auto size = static_cast<long long>(text.size());
  if (file_reserve(fd, size) != 0 || file_seek(fd, 0) != 0) {
    file_close(fd);
    error_panel(MSG_OLD_FILE_KEPT);
    return 0;
  }
  bool written = write_all(fd, text) && file_truncate(fd, size) == 0 && file_sync(fd) == 0;
  if (file_close(fd) != 0) written = false;
  if (!written) error_panel(MSG_DAMAGED);
  return written ? 1 : 0;
}

int refuse(const char *message) {
  error_panel(message);
  return 0;
}

int give_up_temporary(int fd, const std::string &temporary) {
  if (fd >= 0) file_close(fd);
  file_remove(temporary.c_str());
  return refuse(MSG_OLD_FILE_KEPT);
}

}  // namespace

// ===== Writing ================================================================

// The file a link names need not exist yet: the save makes it.
int write_target(const char *path, std::string &target) {
  constexpr int MAX_LINKS = 40;  // as the kernel allows
  std::string name = path;
  for (int hop = 0; hop < MAX_LINKS; ++hop) {
    file_node node{};
    if (file_lstat(name.c_str(), &node) != 0 || node.kind != FILE_KIND_LINK) {
      target = name;
      return 1;
    }
    std::string link;
    if (!file_read_link(name.c_str(), link)) return 0;
    name = link[0] == '/' ? link : directory_of(name) + link;
  }
  errno = ELOOP;
  return 0;
}

int check_output_file(const char *path, std::string &created) {
  created.clear();
  std::string target;
  if (!write_target(path, target)) return refuse(MSG_CANNOT_CREATE);
  int fd = file_create_new(target.c_str());
  if (fd >= 0) {
    created = target;
  } else if (errno == EEXIST) {
    // Opening a FIFO for writing waits for a reader; nothing but a regular
    // file is written anyway.
    file_node node{};
    if (file_lstat(target.c_str(), &node) != 0 || node.kind != FILE_KIND_REGULAR) return refuse(MSG_CANNOT_CREATE);
    fd = file_open_existing(target.c_str());
  }
  if (fd < 0) return refuse(MSG_CANNOT_CREATE);
  file_close(fd);
  return 1;
}

std::string channel_file_text() {
  std::string text;
  for (const header_line &h : HEADER) text += header_text(h) + LINE_END;
  for (const char *line : channel_list)
    if (line != nullptr && !is_blank_channel(line)) text += std::string(line) + LINE_END;
  return text;
}

int save_channel_file(const char *path) {
  if (!is_csv_name(path)) return save_text_file(path, channel_file_text());
  chirp_export_result csv = chirp_export(channel_list);
  if (!csv.ok) return refuse(csv.refused.front().message.c_str());
  return save_text_file(path, csv.text);
}

int save_text_file(const char *path, const std::string &text) {
  std::string target;
  if (!write_target(path, target)) return refuse(MSG_CANNOT_CREATE);
  file_node old{};
  bool exists = file_lstat(target.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) return refuse(MSG_CANNOT_CREATE);
  // A directory or a device is not replaced by a file.
  if (exists && old.kind != FILE_KIND_REGULAR) return refuse(MSG_CANNOT_CREATE);
  // A file the user may not write is not replaced either, even where the
  // directory would allow it.
  int old_fd = exists ? file_open_existing(target.c_str()) : -1;
  if (exists && old_fd < 0) return refuse(MSG_CANNOT_CREATE);

  std::string temporary;
  int fd = create_temporary(target, exists, temporary);
  if (fd < 0) {
    bool directory_closed = errno == EACCES || errno == EPERM;
    if (exists && directory_closed) return write_in_place(old_fd, text);
    if (old_fd >= 0) file_close(old_fd);
    return refuse(MSG_CANNOT_CREATE);
  }
  if (old_fd >= 0) file_close(old_fd);
  if (exists && file_take_attributes(fd, &old) != 0) return give_up_temporary(fd, temporary);
  if (!write_all(fd, text) || file_sync(fd) != 0) return give_up_temporary(fd, temporary);
  if (file_close(fd) != 0) return give_up_temporary(-1, temporary);
  if (file_rename(temporary.c_str(), target.c_str()) != 0) return give_up_temporary(-1, temporary);
  return 1;
}

int save_it() {
  if (!save_channel_file(filename)) return 0;
  is_saved = 1;
  return 1;
}

// ===== Reading ================================================================

int parse_header(channel_file_reader *reader, channel_file_result *result) {
  char line[LINE_SIZE];
  for (const header_line &h : HEADER) {
    if (!next_line(reader, line) || !parse_header_line(h, line)) {
      *result = reader->failed ? failure(reader->line_number + 1, MSG_CANNOT_READ) : failure(0, MSG_NOT_EEP);
      return 0;
    }
  }
  return 1;
}

void new_settings_from_defaults() {
  for (const header_line &h : HEADER)
    if (h.parsed != nullptr) *h.parsed = h.default_value;
}

channel_file_result read_channel_file(const char *path) {
  new_settings_from_defaults();
  new_channel_list();
  // Only a regular file: a directory holds no lines, and a FIFO or a device
  // would hang the editor before any message.
  int fd = file_open_regular(path, FILE_READ);
  if (fd < 0) return failure(0, MSG_NOT_FOUND);
  channel_file_reader reader{fd, 0, false, false, 0, 0, {}};
  channel_file_result result = failure(0, nullptr);
  if (parse_header(&reader, &result)) result = read_channel_lines(&reader);
  file_close(fd);
  if (result.message != nullptr) new_channel_list();
  return result;
}

void take_new_settings() {
  for (const header_line &h : HEADER)
    if (h.parsed != nullptr) *h.setting = *h.parsed;
}

void show_channel_file_result(const channel_file_result &result) {
  if (result.message == nullptr) return;
  if (result.line > 0)
    diagnostic_error(result.message, result.line);
  else
    error_panel(result.message);
}

// Every message naming a channel or a line number goes through here, so
// that they all share one bounded buffer.
void diagnostic_error(const char *msg, int value) {
  char message[80];
  std::snprintf(message, sizeof message, msg, value);
  error_panel(message);
}
