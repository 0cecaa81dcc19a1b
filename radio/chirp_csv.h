// The CSV side of CHIRP's format, which import and export share: its
// records and header line read, its columns and tone modes, its numbers,
// and the radio's rule for what a channel can be. Inside the radio layer
// only; chirp.h is what the others use.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "radio/channel.h"

namespace chirp_csv {

// ---- text ---------------------------------------------------------------------

std::string say(const char *format, ...);
std::string trim(const std::string &text);
bool is_digits(const std::string &text);
// Only strings of a few digits come here.
long long digits_value(const std::string &digits);

// ---- the columns ------------------------------------------------------------

enum column {
  LOCATION,
  NAME,
  FREQUENCY,
  DUPLEX,
  OFFSET,
  TONE,
  RTONE,
  CTONE,
  DTCS_CODE,
  DTCS_POLARITY,
  RX_DTCS_CODE,
  CROSS_MODE,
  MODE,
  TSTEP,
  SKIP,
  POWER,
  COMMENT,
  URCALL,
  RPT1CALL,
  RPT2CALL,
  DVCODE,
  COLUMN_COUNT
};

// CHIRP's columns in the order it writes them. standard is what CHIRP
// writes for a memory that says nothing of the column, absent what it takes
// when a file lacks the column; dropped marks what the radio has no room
// for, held what a channel line says (every other column is kept for the
// file's sake).
struct column_spec {
  const char *name;
  const char *standard;
  const char *absent;
  bool dropped;
  bool held;
};

extern const column_spec COLUMNS[COLUMN_COUNT];

// ---- tone modes -----------------------------------------------------------------

extern const char CROSS[];

// The tone column a tone is taken from.
enum class tone_slot { none, r, c };

struct tone_mode {
  const char *name;
  tone_slot enc, dec;
  const char *refusal;  // null when the radio holds the mode; may name it with %s
  bool cross;           // CrossMode says the rest
};

// In the order of simplicity: export writes the first row that says what a
// channel holds.
constexpr int TONE_MODE_COUNT = 7;
constexpr int CROSS_MODE_COUNT = 8;
extern const tone_mode TONE_MODES[TONE_MODE_COUNT];
extern const tone_mode CROSS_MODES[CROSS_MODE_COUNT];

// ---- numbers ----------------------------------------------------------------

constexpr long long HZ_PER_MHZ = 1000000;
constexpr long long HZ_PER_UNIT = 100;  // the unit of a channel line's fraction
constexpr std::size_t MAX_WHOLE_DIGITS = 6;
constexpr std::size_t FRACTION_DIGITS = 6;

// A decimal number in millionths: "146.52", "146.520000", ".5", "146".
// Frequencies in MHz come out in Hz.
bool read_millionths(const std::string &text, long long *value);
// CHIRP's form: whole MHz and six decimals.
std::string hz_text(long long hz);
// The form the radio's own messages use, four decimals, more where needed.
std::string mhz_text(long long hz);

// ---- the channel and the radio's rules --------------------------------------

struct csv_channel {
  long long rev_hz = 0, send_hz = 0;
  int dec_select = 1, enc_select = 1;
};

// Why the radio cannot use hz as the frequency label names; empty when it can.
std::string frequency_refusal(const char *label, long long hz);
// The line the edit dialog makes of the channel, or why the radio cannot
// hold it.
std::string make_line(const csv_channel &ch, int number, char (&line)[CHANNEL_LINE_SIZE]);

// ---- reading records ----------------------------------------------------------

struct csv_reader {
  const std::string &text;
  std::size_t at;
  int line;  // of the byte at
};

struct csv_record {
  int line = 0;  // where it begins
  std::vector<std::string> fields;
  bool closed = true;  // false: a quoted field ran to the end of the text
};

// first_line: the number of the text's first line.
csv_reader open_reader(const std::string &text, int first_line = 1);
// One record: fields split at commas outside quotes, a quote doubled inside
// quotes standing for itself, a line end inside quotes kept in its field.
bool next_record(csv_reader &r, csv_record &record);
bool is_empty(const csv_record &record);
bool is_comment(const csv_record &record);

struct csv_header {
  int width = 0;                     // its number of fields
  std::array<int, COLUMN_COUNT> at;  // the field of each column, -1 when the file lacks it
  std::vector<std::string> names;    // each field's column: CHIRP's name of it, else the file's
};

// The first record that is neither empty nor a comment; true when it names
// Location and Frequency. Names match CHIRP's whatever their case ("Tstep"
// is TStep); a column named twice is the first of them.
bool read_header(csv_reader &r, csv_header &header);

// The column of CHIRP's that name is (as read_header matches it); null for
// none.
const column_spec *find_column(const std::string &name);
// Values that read as the same number are the same ("5", "5.00"); an empty
// field says nothing either.
bool is_standard(const std::string &field, const char *standard);

}  // namespace chirp_csv
