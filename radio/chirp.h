// CHIRP's generic CSV: the channel table to and from the format in which most
// channel lists and repeater directories are exchanged.
//
// Text in, values out and back: nothing here shows a panel, writes to the
// terminal or touches a file. The editor and radioctl read and write the
// files and show the refusals their own way.
//
// The file: a header line naming the columns, then one line per memory.
//   Location   channel number, 1..200; a file whose lowest Location is 0
//              (most CHIRP exports) is placed one channel up
//   Frequency  receive frequency in MHz ("146.52", "146.520000", "146.52 MHz")
//   Duplex     blank (send on Frequency), "+" or "-" (send Offset above or
//              below), "split" (Offset is the send frequency), "off"
//   Offset     MHz
//   Tone       blank, "Tone" (encode rToneFreq), "TSQL" (encode and decode
//              cToneFreq), "Cross" (as CrossMode says: "Tone->Tone" encodes
//              rToneFreq and decodes cToneFreq, "Tone->" only encodes,
//              "->Tone" only decodes); "DTCS", "DTCS-R", "TSQL-R" and the
//              cross modes with DTCS are refused
//   Mode       blank, "FM" or "NFM"; every other mode is refused
//   and CHIRP's further columns, of which the radio keeps none.
// Columns are found by their names, whatever their case, in any order;
// unknown ones are ignored.
// Fields may be quoted ("a, b" and "say ""hi"""); lines end in CR LF, LF or
// CR. Lines whose first field begins with '#' are comments; empty lines and
// lines with an empty or zero Frequency hold no channel and are passed over.
// A column the file lacks has CHIRP's default (Offset 0.6 MHz, tones
// 88.5 Hz); a file with only one of rToneFreq and cToneFreq uses it for both.
#pragma once

#include <string>
#include <vector>

#include "radio/channel_table.h"

// What export writes at the end of each line: what CHIRP itself writes.
extern const char CHIRP_LINE_END[];

// 1 when text begins (after a UTF-8 byte order mark and any '#' comment
// lines) with a header line that names the columns Location and Frequency.
int chirp_is_csv(const std::string &text);

// A line of a file the radio cannot hold, or a channel that cannot be
// written as CSV.
struct chirp_refusal {
  int line;             // import: line of the file (1-based; 0 the file as a whole); export: channel number
  std::string reason;   // plain English, e.g. "DTCS is not supported by the radio"
  std::string message;  // import: "file:line: reason"; export: "Channel 5: reason"
};

// A refusal as the editor tells it: "Line N: " and the reason.
std::string chirp_refusal_text(const chirp_refusal &refusal);

struct chirp_import_result {
  int ok;                              // 1: channels may replace the table
  channel_table channels;              // blank where the file fills no channel
  int filled;                          // channels the file filled
  std::vector<chirp_refusal> refused;  // every refused line, in file order
  std::string dropped;                 // the columns dropped, "Name, Comment and Power"; empty for none
  std::string note;                    // the one note about them, "file: ..."; empty for none
  std::string placement_note;          // "file: ..." when the Locations were placed one channel up
  int shift;                           // 1: the file's Location 0 is channel 1
};

// How the lines of a file find their channels.
enum class chirp_placement {
  location,  // by Location (a file starting at Location 0 one channel up)
  renumber,  // in file order from channel 1, whatever Location says
};

// Reads a whole CSV file's text. A line the radio cannot hold (a DTCS mode, a
// frequency off its range or grid, a tone not in its list, Duplex "off", a
// Mode other than FM, a Location given twice ...) is never changed to fit: it is
// refused, and its channel stays blank. Without skip_bad any refusal fails
// the import (ok 0); with it the refused lines are skipped (their messages
// say so) and the rest is imported. A Location given twice refuses the later
// line and keeps the first. What the radio has no room for (Name, Comment,
// Mode, Power, Skip, TStep, the D-STAR columns) is dropped, and the note
// names the columns that held more than CHIRP's default on an imported line.
// The lines beyond channel 200 are refused as one, with their count.
// file names the file in the messages ("-" when null); first_line_number
// is the number of the text's first line (0 for a header put before rows
// pasted without one).
chirp_import_result chirp_import(const std::string &text, const char *file, int skip_bad,
                                 chirp_placement how = chirp_placement::location, int first_line_number = 1);

// What the user is shown of the refusals: at most CHIRP_SHOWN_REFUSALS,
// then "and N more". as_lines: "Line 34: reason" (the editor's form), else
// the messages ("file:34: reason").
constexpr int CHIRP_SHOWN_REFUSALS = 10;
std::vector<std::string> chirp_refusal_lines(const std::vector<chirp_refusal> &refused, bool as_lines);

// The header line that export writes, with its line end: what rows pasted
// without one are read under.
std::string chirp_header();

struct chirp_export_result {
  int ok;                              // 1: every filled channel is in text
  std::string text;                    // the header and one line per filled channel, in channel order
  std::vector<chirp_refusal> refused;  // channels whose line cannot be read
};

// Writes the programmed channels of table as CSV with CHIRP's columns and
// defaults: Name empty, frequencies with six decimals, Duplex "+" or "-"
// with the offset, and the simplest tone mode that says the same ("Tone", "TSQL", "Cross" with "Tone->Tone", and
// "Cross" with "->Tone" for a decode tone alone). A channel read from a CSV
// file gets its row's other columns back, and while it is as it was read
// those columns too, as the file wrote them (an unused rToneFreq, an empty
// Offset), where they still read as the channel; the columns CHIRP does
// not know follow CHIRP's own. With shift 1 channel 1 is Location 0.
chirp_export_result chirp_export(const channel_table &table, int shift = 0);

// 1 when a channel holds what a channel file has no room for: a column of
// its CSV row that its line does not say, with more than CHIRP's default.
int chirp_holds_columns(const channel_table &table);

// What pairing rows with channels left over.
struct chirp_pairing {
  std::vector<int> channels;  // channels of the table that no row holds
  std::vector<int> rows;      // channels of the rows' table that no channel took
};

// The CSV rows of the channels of from given to the channels of table that
// they hold: the row of the same channel number while it holds the same
// frequencies and tones, else the first one left that does (a table
// reordered since). A channel without one keeps what it has.
chirp_pairing chirp_pair_rows(channel_table &table, const channel_table &from);
