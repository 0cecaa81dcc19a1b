// The channel file format: writing it safely, reading and checking it.
#include "radio/channel_file.h"

#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/file.h"
#include "radio/channel.h"
#include "radio/chirp.h"

namespace {

// A channel file's text being read: DOS text, line by line.
struct channel_file_reader {
  const table_input &input;
  int line_number;  // of the line read last
  bool failed;      // the reading reached where a read of the file failed
  bool too_long;    // the line read last did not fit
  std::size_t next;
};

const char MSG_NOT_FOUND[] = "File Not Found or Cannot Open File";
const char MSG_NOT_EEP[] = "File Is Not An EEP Type File";
const char MSG_CANNOT_READ[] = "Cannot Read File; Line %d";
const char MSG_BAD_NUMBER[] = "Bad Channel Number; Line %d";
const char MSG_SEQUENCE[] = "Channels Found Out Of Sequence; Line %d";
const char MSG_ABOVE_200[] = "Channel Number Found Greater Than 200; Line %d";
const char MSG_TOO_LONG[] = "Line Too Long; Line %d";
const char MSG_CHANNEL_FILE_TOO_LARGE[] = "File Too Large For A Channel File (Over 64 KiB)";
const char MSG_CSV_TOO_LARGE[] = "File Too Large For A CSV File (Over 16 MiB)";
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
const std::string MSG_SHARED_LINK = "Link Not Followed In A Shared Directory: ";

const char LINE_END[] = "\r\n";
constexpr char CTRL_Z = 0x1A;
// DOS read a line into 80 bytes: 79 characters and the terminator.
constexpr int LINE_SIZE = 80;
constexpr int MAX_LINE = LINE_SIZE - 1;
// Editors on Windows like to start a UTF-8 file with its byte-order mark.
const char BYTE_ORDER_MARK[] = "\xEF\xBB\xBF";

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
// tables and the yes and no texts serve writing and reading alike.
struct header_line {
  const char *label;
  header_kind kind;
  int radio_settings::*index;  // table: the setting
  bool radio_settings::*yes;   // yes_no: the setting
  // table: the value texts, all of width characters; a text that matches
  // none refuses the file only when required, else the value stays.
  const char *const *texts;
  int count;
  int width;
  bool required;
};

const header_line HEADER[] = {
    {"TOT Setting: ", header_kind::table, &radio_settings::tot, nullptr, tot_list, TOT_COUNT, 3, true},
    {"Protect: ", header_kind::yes_no, nullptr, &radio_settings::write_protect, nullptr, 0, 0, false},
    {"Penalty: ", header_kind::table, &radio_settings::penalty, nullptr, penalty_list, PENALTY_COUNT, 2, false},
    {"Channel Step: ", header_kind::table, &radio_settings::ch_step, nullptr, ch_step_list, CH_STEP_COUNT, 4, false},
    {"BCLO: ", header_kind::yes_no, nullptr, &radio_settings::bclo, nullptr, 0, 0, false},
    {"Monitor Key: ", header_kind::yes_no, nullptr, &radio_settings::monitor, nullptr, 0, 0, false},
    {"Sql Key: ", header_kind::yes_no, nullptr, &radio_settings::sql, nullptr, 0, 0, false},
    {"", header_kind::empty, nullptr, nullptr, nullptr, 0, 0, false},
    {COLUMN_HEADER, header_kind::columns, nullptr, nullptr, nullptr, 0, 0, false},
};

// A setting is always within its table; should one ever not be, the file
// gets the start value rather than a text that no reader would accept.
const char *table_value(const header_line &h, const radio_settings &s) {
  int value = s.*h.index;
  if (value < 0 || value >= h.count) value = radio_settings{}.*h.index;
  return h.texts[value];
}

std::string header_text(const header_line &h, const radio_settings &s) {
  std::string text = h.label;
  if (h.kind == header_kind::table) text += table_value(h, s);
  if (h.kind == header_kind::yes_no) text += s.*h.yes ? YES : NO;
  return text;
}

bool starts_with(const char *text, const char *prefix, std::size_t length) {
  return std::strncmp(text, prefix, length) == 0;
}

// The value of one header line into its setting; false refuses the file.
bool parse_header_line(const header_line &h, const char *line, radio_settings &s) {
  if (h.kind == header_kind::columns) return starts_with(line, COLUMN_HEADER, COLUMN_HEADER_COMPARED);
  std::size_t label = std::strlen(h.label);
  if (!starts_with(line, h.label, label)) return false;
  const char *value = line + label;
  switch (h.kind) {
    case header_kind::table:
      for (int i = 0; i < h.count; ++i) {
        if (starts_with(value, h.texts[i], static_cast<std::size_t>(h.width))) {
          s.*h.index = i;
          return true;
        }
      }
      return !h.required;
    case header_kind::yes_no:
      // "Yes" over three letters, "No" over two: whatever follows is not looked at.
      if (starts_with(value, YES, 3))
        s.*h.yes = true;
      else if (starts_with(value, NO, 2))
        s.*h.yes = false;
      else
        return false;
      return true;
    case header_kind::empty:
    case header_kind::columns: break;
  }
  return true;
}

// ---- reading lines ----------------------------------------------------------

// The next byte, or -1 at the end of the file, at its Ctrl-Z, or where a
// read of it failed. ahead looks further without taking (0: the next byte).
int peek_byte(channel_file_reader *r, std::size_t ahead = 0) {
  const std::string &text = r->input.text;
  if (r->next + ahead >= text.size()) {
    if (r->input.read_failed) r->failed = true;
    return -1;
  }
  char c = text[r->next + ahead];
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
// characters. A longer line is read to its end and marked too_long; in the
// header the rest of it comes as a line of its own, which refuses the file
// as not a channel file. False when there is no line left.
bool next_line(channel_file_reader *r, char (&line)[LINE_SIZE], bool whole = true) {
  int length = 0;
  bool any = false;
  r->too_long = false;
  for (;;) {
    std::size_t end = line_end_here(r);
    if (end != 0) {
      r->next += end;
      any = true;
      break;
    }
    int c = peek_byte(r);
    if (c < 0) break;
    if (length == MAX_LINE && !whole) break;
    if (length == MAX_LINE)
      r->too_long = true;
    else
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

// A UTF-8 editor turns the 0xB3 between the columns into U+2502, and some
// users type '|' for it: both are read as 0xB3.
void take_separators(char (&line)[LINE_SIZE]) {
  static const char BOX_VERTICAL[] = "\xE2\x94\x82";
  char *to = line;
  for (const char *from = line; *from != '\0';) {
    bool box = std::strncmp(from, BOX_VERTICAL, 3) == 0;
    *to++ = box || *from == '|' ? '\xB3' : *from;
    from += box ? 3 : 1;
  }
  *to = '\0';
}

// The line of a channel file once its separators are read.
bool next_file_line(channel_file_reader *r, char (&line)[LINE_SIZE], bool whole = true) {
  if (!next_line(r, line, whole)) return false;
  take_separators(line);
  return true;
}

bool is_empty_line(const char *line) { return line[std::strspn(line, " ")] == '\0'; }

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
  if (check_rev_frq(rev_frq) != frq_rule::ok) return MSG_ILLEGAL_REV;
  if (!is_frequency_text(send_frq)) return MSG_BAD_SEND;
  frq_rule rule = check_frq_pair(rev_frq, send_frq).rule;
  if (rule == frq_rule::send_malformed || rule == frq_rule::send_off_grid) return MSG_ILLEGAL_SEND;
  // Beyond 15.9950 MHz the radio's record has no room for the offset.
  if (rule != frq_rule::ok) return MSG_OFFSET;
  if (dec_select == 0) return MSG_BAD_DEC;
  if (enc_select == 0) return MSG_BAD_ENC;
  merge_channel(line, number, rev_frq, rev_select, send_frq, send_select, dec_select, enc_select);
  return nullptr;
}

}  // namespace

const char *parse_channel_file_line(const char *text, int previous, int *number, char (&line)[CHANNEL_LINE_SIZE]) {
  *number = 0;
  if (std::strlen(text) < 5 || !is_digit(text[2]) || !is_digit(text[3]) || !is_digit(text[4])) return MSG_BAD_NUMBER;
  int n = channel_number(text);
  if (n <= previous) return MSG_SEQUENCE;
  if (n == 0) return MSG_BAD_NUMBER;  // rises above nothing but the start, and has no slot in the table
  if (n > CHANNEL_COUNT) return MSG_ABOVE_200;
  *number = n;
  if (!is_blank_form(text, n)) return check_filled_line(text, n, line);
  make_blank_channel(line, n);
  return nullptr;
}

namespace {

// The channel-line reader: every line after the header, to the end of the
// file or a read that fails. A refused line is noted and passed over.
void read_channel_lines(channel_file_reader *r, channel_file_contents &file) {
  int previous = -1;
  char text[LINE_SIZE];
  // Empty lines at the end, which editors leave, hold nothing; before a
  // channel line each is a bad line.
  std::vector<int> empty_lines;
  while (next_file_line(r, text)) {
    int line = r->line_number;
    if (is_empty_line(text)) {
      empty_lines.push_back(line);
      continue;
    }
    for (int empty : empty_lines) file.failures.push_back(failure(empty, MSG_BAD_NUMBER));
    empty_lines.clear();
    int number = 0;
    if (r->too_long) {
      file.failures.push_back(failure(line, MSG_TOO_LONG));
      continue;
    }
    char rebuilt[CHANNEL_LINE_SIZE];
    const char *refusal = parse_channel_file_line(text, previous, &number, rebuilt);
    // Past a line with a good number the sequence goes on from it, whatever
    // else the line breaks.
    if (number != 0) previous = number;
    if (refusal != nullptr)
      file.failures.push_back(failure(r->line_number, refusal));
    else
      file.channels.set_line(number, rebuilt);
  }
  if (r->failed) file.failures.push_back(failure(r->line_number + 1, MSG_CANNOT_READ));
}

// The nine header lines into the settings; false with the failure noted.
bool parse_header(channel_file_reader *reader, channel_file_contents &file) {
  char line[LINE_SIZE];
  for (const header_line &h : HEADER) {
    if (!next_file_line(reader, line, false) || !parse_header_line(h, line, file.settings)) {
      file.failures.push_back(reader->failed ? failure(reader->line_number + 1, MSG_CANNOT_READ)
                                             : failure(0, MSG_NOT_EEP));
      return false;
    }
  }
  return true;
}

// ---- writing ----------------------------------------------------------------

std::string directory_of(const std::string &path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool write_all(int fd, const std::string &text) { return file_write(fd, text.data(), text.size()) >= 0; }

// The old file's bytes, to be put back should writing in place fail; false
// when it cannot be read or is larger than any file this program writes.
bool old_bytes(const std::string &target, std::string &bytes) {
  int fd = file_open_regular(target.c_str(), FILE_READ);
  if (fd < 0) return false;
  bool read = file_read_upto(fd, bytes, CSV_FILE_LIMIT) == 1 && bytes.size() <= CSV_FILE_LIMIT;
  file_close(fd);
  return read;
}

radio_result refuse(const char *message) { return radio_result::failed(message); }

bool put_in_place(int fd, const std::string &text) {
  return file_seek(fd, 0) == 0 && write_all(fd, text) && file_truncate(fd, static_cast<long long>(text.size())) == 0 &&
         file_sync(fd) == 0;
}

// Until the first byte is written the old file is whole; a failure after
// that puts the old bytes back, and only when that fails too is the user
// told that the file may be damaged.
radio_result write_in_place(int fd, const std::string &target, const std::string &text) {
  std::string old;
  bool restorable = old_bytes(target, old);
  if (file_reserve(fd, static_cast<long long>(text.size())) != 0 || file_seek(fd, 0) != 0) {
    file_close(fd);
    return refuse(MSG_OLD_FILE_KEPT);
  }
  bool written = put_in_place(fd, text);
  bool restored = !written && restorable && put_in_place(fd, old);
  // Either text is on the device by now (synced), or nothing more can be
  // done: what closing says changes neither.
  file_close(fd);
  if (written) return radio_result::done();
  return refuse(restored ? MSG_OLD_FILE_KEPT : MSG_DAMAGED);
}

radio_result give_up_temporary(int fd, const std::string &temporary) {
  if (fd >= 0) file_close(fd);
  file_remove(temporary.c_str());
  return refuse(MSG_OLD_FILE_KEPT);
}

}  // namespace

// ===== Writing ================================================================

// The file a link names need not exist yet: the save makes it.
radio_result write_target(const char *path, std::string &target) {
  constexpr int MAX_LINKS = 40;  // as the kernel allows
  std::string name = path;
  for (int hop = 0; hop < MAX_LINKS; ++hop) {
    file_node node{};
    if (file_lstat(name.c_str(), &node) != 0 || node.kind != FILE_KIND_LINK) {
      target = name;
      return radio_result::done();
    }
    if (!file_link_may_be_followed(name.c_str())) return radio_result::failed(MSG_SHARED_LINK + name);
    std::string link;
    if (!file_read_link(name.c_str(), link)) return refuse(MSG_CANNOT_CREATE);
    name = link[0] == '/' ? link : directory_of(name) + link;
  }
  return refuse(MSG_CANNOT_CREATE);
}

radio_result check_output_file(const char *path, std::string &created) {
  created.clear();
  std::string target;
  radio_result found = write_target(path, target);
  if (!found.ok()) return found;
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
  return radio_result::done();
}

std::string channel_file_text(const channel_table &table, const radio_settings &settings) {
  std::string text;
  for (const header_line &h : HEADER) text += header_text(h, settings) + LINE_END;
  for (const channel_row &row : table.rows)
    if (!is_blank_channel(row.line.c_str())) text += row.line + LINE_END;
  return text;
}

int is_csv_name(const char *path) {
  std::size_t n = std::strlen(path);
  return n >= 4 && strcasecmp(path + n - 4, ".csv") == 0 ? 1 : 0;
}

radio_result save_channel_file(const char *path, const channel_table &table, const radio_settings &settings,
                               int csv_shift) {
  if (!is_csv_name(path)) return save_text_file(path, channel_file_text(table, settings));
  chirp_export_result csv = chirp_export(table, csv_shift);
  if (!csv.ok) return radio_result::failed(csv.refused.front().message);
  return save_text_file(path, csv.text);
}

radio_result save_text_file(const char *path, const std::string &text) {
  std::string target;
  radio_result found = write_target(path, target);
  if (!found.ok()) return found;
  file_remove_stale_temporaries(target.c_str());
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
  int fd = file_create_temporary(target.c_str(), temporary);
  if (fd < 0) {
    bool directory_closed = errno == EACCES || errno == EPERM;
    if (exists && directory_closed) return write_in_place(old_fd, target, text);
    if (old_fd >= 0) file_close(old_fd);
    return refuse(MSG_CANNOT_CREATE);
  }
  if (old_fd >= 0) file_close(old_fd);
  if ((exists ? file_take_attributes(fd, &old) : file_take_mode(fd)) != 0) return give_up_temporary(fd, temporary);
  if (!write_all(fd, text) || file_sync(fd) != 0) return give_up_temporary(fd, temporary);
  if (file_close(fd) != 0) return give_up_temporary(-1, temporary);
  if (file_rename(temporary.c_str(), target.c_str()) != 0) return give_up_temporary(-1, temporary);
  return radio_result::done();
}

// ===== Reading ================================================================

table_input read_table_input(const char *path, bool pipes) {
  table_input input;
  // A directory holds no lines, and a device would give bytes for ever.
  int fd = file_open_input(path, pipes);
  if (fd < 0) {
    input.error = errno;
    input.refusal = MSG_NOT_FOUND;
    return input;
  }
  // As much as a channel file may hold tells which kind it is.
  bool read = file_read_upto(fd, input.text, CHANNEL_FILE_LIMIT) == 1;
  input.csv = chirp_is_csv(input.text) == 1;
  if (read && input.csv) read = file_read_upto(fd, input.text, CSV_FILE_LIMIT) == 1;
  input.read_failed = !read;
  if (!read) input.error = errno;
  file_close(fd);
  if (input.text.size() > (input.csv ? CSV_FILE_LIMIT : CHANNEL_FILE_LIMIT))
    input.refusal = input.csv ? MSG_CSV_TOO_LARGE : MSG_CHANNEL_FILE_TOO_LARGE;
  return input;
}

channel_file_contents read_channel_text(const table_input &input) {
  channel_file_contents file;
  if (input.refusal != nullptr) {
    file.failures.push_back(failure(0, input.refusal));
    return file;
  }
  channel_file_reader reader{input, 0, false, false, 0};
  if (input.text.compare(0, sizeof BYTE_ORDER_MARK - 1, BYTE_ORDER_MARK) == 0) reader.next = sizeof BYTE_ORDER_MARK - 1;
  if (parse_header(&reader, file)) read_channel_lines(&reader, file);
  return file;
}

channel_file_contents read_channel_file(const char *path) { return read_channel_text(read_table_input(path)); }

channel_file_contents read_channel_text(const std::string &text) {
  table_input input;
  input.text = text;
  return read_channel_text(input);
}

std::string channel_file_message(const channel_file_result &failure) {
  if (failure.message == nullptr) return "";
  char message[80];
  std::snprintf(message, sizeof message, failure.message, failure.line);
  return message;
}
