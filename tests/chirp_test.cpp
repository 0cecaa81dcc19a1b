// CHIRP CSV: channel lists from CHIRP's generic CSV into channel lines under
// the radio's rules, and the table back out in CHIRP's columns.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "radio/channel.h"
#include "radio/chirp.h"
#include "support/messages.h"
#include "support/support.h"

namespace {

const std::string HEADER =
    "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,RxDtcsCode,CrossMode,"
    "Mode,TStep,Skip,Power,Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE";

// One memory in CHIRP's columns, with the values CHIRP writes by default.
struct memory {
  const char *location = "1", *name = "", *frequency = "146.520000", *duplex = "", *offset = "0.000000";
  const char *tone = "", *rtone = "88.5", *ctone = "88.5", *dtcs = "023", *polarity = "NN", *rx_dtcs = "023";
  const char *cross = "Tone->Tone", *mode = "FM", *tstep = "5.00", *skip = "", *power = "50W", *comment = "";
};

std::string row(const memory &m) {
  std::string text = m.location;
  for (const char *field :
       {m.name,  m.frequency, m.duplex, m.offset, m.tone,  m.rtone,   m.ctone, m.dtcs, m.polarity, m.rx_dtcs,
        m.cross, m.mode,      m.tstep,  m.skip,   m.power, m.comment, "",      "",     "",         ""})
    text += std::string(",") + field;
  return text;
}

std::string file_of(const std::vector<std::string> &rows, const char *end = "\r\n") {
  std::string text = HEADER + end;
  for (const std::string &r : rows) text += r + end;
  return text;
}

// The channel line the editor shows, from "REV SEND DEC ENC" (NONE for no tone).
std::string channel(int number, const std::string &words) {
  char rev[16], send[16], dec[16], enc[16];
  EXPECT_EQ(std::sscanf(words.c_str(), "%15s %15s %15s %15s", rev, send, dec, enc), 4) << words;
  char line[80];
  std::snprintf(line, sizeof line, "  %03d   | %s | %s | %5s | %5s", number, rev, send, dec, enc);
  return with_separators(line);
}

std::string blank(int number) {
  char line[CHANNEL_LINE_SIZE];
  make_blank_channel(line, number);
  return line;
}

std::vector<std::string> blank_table() {
  std::vector<std::string> table;
  for (int number = 1; number <= CHANNEL_COUNT; ++number) table.push_back(blank(number));
  return table;
}

channel_table table_of(const std::vector<std::string> &lines) {
  channel_table table;
  for (int n = 1; n <= CHANNEL_COUNT; ++n) table.rows[std::size_t(n - 1)].line = lines[std::size_t(n - 1)];
  return table;
}

std::vector<std::string> lines_of(const channel_table &table) {
  std::vector<std::string> lines;
  for (const channel_row &row : table.rows) lines.push_back(row.line);
  return lines;
}

std::string exported(const channel_table &table);
std::string exported(const std::vector<std::string> &lines) { return exported(table_of(lines)); }
std::string exported(const channel_table &table) {
  chirp_export_result result = chirp_export(table);
  EXPECT_EQ(result.ok, 1);
  for (const chirp_refusal &r : result.refused) ADD_FAILURE() << r.message;
  return result.text;
}

std::string read_text(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// ===== Import: one line and what it becomes ==================================

struct row_case {
  const char *what;
  memory m;
  const char *line;    // "REV SEND DEC ENC" of channel 1; "" for no channel; null when refused
  const char *reason;  // when refused
};

const row_case ROW_CASES[] = {
    // tone modes
    {"no tone", {}, "146.5200 146.5200 NONE NONE", nullptr},
    {"Tone encodes rToneFreq",
     {.tone = "Tone", .rtone = "100.0", .ctone = "123.0"},
     "146.5200 146.5200 NONE 100.0",
     nullptr},
    {"TSQL encodes and decodes cToneFreq",
     {.tone = "TSQL", .rtone = "100.0", .ctone = "123.0"},
     "146.5200 146.5200 123.0 123.0",
     nullptr},
    {"Cross Tone->Tone",
     {.tone = "Cross", .rtone = "100.0", .ctone = "123.0", .cross = "Tone->Tone"},
     "146.5200 146.5200 123.0 100.0",
     nullptr},
    {"Cross Tone->",
     {.tone = "Cross", .rtone = "100.0", .ctone = "123.0", .cross = "Tone->"},
     "146.5200 146.5200 NONE 100.0",
     nullptr},
    {"Cross ->Tone",
     {.tone = "Cross", .rtone = "100.0", .ctone = "123.0", .cross = "->Tone"},
     "146.5200 146.5200 123.0 NONE",
     nullptr},
    {"CrossMode matters only with Cross",
     {.tone = "Tone", .rtone = "67.0", .cross = "DTCS->DTCS"},
     "146.5200 146.5200 NONE 67.0",
     nullptr},
    {"unused tone columns are not read", {.rtone = "junk", .ctone = ""}, "146.5200 146.5200 NONE NONE", nullptr},
    {"tone with two decimals", {.tone = "Tone", .rtone = "254.10"}, "146.5200 146.5200 NONE 254.1", nullptr},
    {"tone without decimals", {.tone = "Tone", .rtone = "100"}, "146.5200 146.5200 NONE 100.0", nullptr},
    {"DTCS", {.tone = "DTCS", .dtcs = "445"}, nullptr, "DTCS is not supported by the radio"},
    {"DTCS-R", {.tone = "DTCS-R"}, nullptr, "DTCS-R (reverse DTCS) is not supported by the radio"},
    {"TSQL-R", {.tone = "TSQL-R"}, nullptr, "TSQL-R (reverse tone squelch) is not supported by the radio"},
    {"Cross DTCS->Tone",
     {.tone = "Cross", .cross = "DTCS->Tone"},
     nullptr,
     "DTCS is not supported by the radio (CrossMode DTCS->Tone)"},
    {"Cross Tone->DTCS",
     {.tone = "Cross", .cross = "Tone->DTCS"},
     nullptr,
     "DTCS is not supported by the radio (CrossMode Tone->DTCS)"},
    {"Cross ->DTCS",
     {.tone = "Cross", .cross = "->DTCS"},
     nullptr,
     "DTCS is not supported by the radio (CrossMode ->DTCS)"},
    {"unknown tone mode",
     {.tone = "CTCSS"},
     nullptr,
     "Tone 'CTCSS' is not one of blank, Tone, TSQL, DTCS, TSQL-R, DTCS-R and Cross"},
    {"unknown cross mode",
     {.tone = "Cross", .cross = "Tone=>Tone"},
     nullptr,
     "CrossMode 'Tone=>Tone' is not a cross mode CHIRP knows"},
    {"tone off the list", {.tone = "Tone", .rtone = "69.4"}, nullptr, "tone 69.4 Hz is not in the radio's list"},
    {"tone between tenths", {.tone = "TSQL", .ctone = "88.55"}, nullptr, "tone 88.55 Hz is not in the radio's list"},
    {"decode tone off the list",
     {.tone = "Cross", .rtone = "100.0", .ctone = "150.0"},
     nullptr,
     "tone 150.0 Hz is not in the radio's list"},
    {"empty tone", {.tone = "TSQL", .ctone = ""}, nullptr, "cToneFreq is empty"},
    {"tone that is no number", {.tone = "Tone", .rtone = "88.5Hz"}, nullptr, "rToneFreq '88.5Hz' is not a tone in Hz"},
    // duplex and offset
    {"plus", {.duplex = "+", .offset = "0.600000"}, "146.5200 147.1200 NONE NONE", nullptr},
    {"minus", {.duplex = "-", .offset = "0.6"}, "146.5200 145.9200 NONE NONE", nullptr},
    {"split sends on Offset", {.duplex = "split", .offset = "147.120000"}, "146.5200 147.1200 NONE NONE", nullptr},
    {"largest offset", {.duplex = "+", .offset = "15.995"}, "146.5200 162.5150 NONE NONE", nullptr},
    {"blank duplex ignores Offset", {.offset = "junk"}, "146.5200 146.5200 NONE NONE", nullptr},
    {"Duplex off", {.duplex = "off"}, nullptr, "Duplex off (receive only) is not supported by the radio"},
    {"unknown duplex", {.duplex = "minus"}, nullptr, "Duplex 'minus' is not one of blank, +, -, split and off"},
    {"offset that is no number",
     {.duplex = "+", .offset = "0.6MHz"},
     nullptr,
     "Offset '0.6MHz' is not a frequency in MHz"},
    {"offset too large",
     {.duplex = "-", .offset = "16.000000"},
     nullptr,
     "offset 16.0000 MHz is beyond the radio's largest offset of 15.9950 MHz"},
    {"cross-band split",
     {.frequency = "145.800000", .duplex = "split", .offset = "435.000000"},
     nullptr,
     "offset 289.2000 MHz is beyond the radio's largest offset of 15.9950 MHz"},
    {"offset step between the grids",
     {.frequency = "145.012500", .duplex = "+", .offset = "0.592500"},
     nullptr,
     "offset 0.5925 MHz is not a multiple of 5 kHz or of 12.5 kHz"},
    {"send frequency off the grid",
     {.duplex = "+", .offset = "0.600100"},
     nullptr,
     "send frequency 147.1201 MHz is not on the radio's 5 kHz or 12.5 kHz grid"},
    {"send frequency beyond the range",
     {.frequency = "519.995", .duplex = "+", .offset = "1"},
     nullptr,
     "send frequency 520.9950 MHz is outside the radio's range of 25.0000 to 519.9950 MHz"},
    // frequencies
    {"short frequency", {.frequency = "146.52"}, "146.5200 146.5200 NONE NONE", nullptr},
    {"whole megahertz", {.frequency = "146"}, "146.0000 146.0000 NONE NONE", nullptr},
    {"12.5 kHz point", {.frequency = "446.012500"}, "446.0125 446.0125 NONE NONE", nullptr},
    {"below 100 MHz", {.frequency = "29.62", .duplex = "-", .offset = "0.1"}, "029.6200 029.5200 NONE NONE", nullptr},
    {"lowest frequency, largest split",
     {.frequency = "25", .duplex = "split", .offset = "40.9950"},
     "025.0000 040.9950 NONE NONE",
     nullptr},
    {"highest frequency", {.frequency = "519.995000"}, "519.9950 519.9950 NONE NONE", nullptr},
    {"with MHz", {.frequency = "146.52 MHz"}, "146.5200 146.5200 NONE NONE", nullptr},
    {"in kHz", {.frequency = "146520 kHz"}, "146.5200 146.5200 NONE NONE", nullptr},
    {"off the grid",
     {.frequency = "146.523000"},
     nullptr,
     "frequency 146.5230 MHz is not on the radio's 5 kHz or 12.5 kHz grid"},
    {"6.25 kHz channel",
     {.frequency = "446.00625"},
     nullptr,
     "frequency 446.00625 MHz is not on the radio's 5 kHz or 12.5 kHz grid"},
    {"above the range",
     {.frequency = "600"},
     nullptr,
     "frequency 600.0000 MHz is outside the radio's range of 25.0000 to 519.9950 MHz"},
    {"below the range",
     {.frequency = "24.995"},
     nullptr,
     "frequency 24.9950 MHz is outside the radio's range of 25.0000 to 519.9950 MHz"},
    {"seven decimals", {.frequency = "146.5200001"}, nullptr, "Frequency '146.5200001' is not a frequency in MHz"},
    {"no number", {.frequency = "two metres"}, nullptr, "Frequency 'two metres' is not a frequency in MHz"},
    {"empty frequency is an empty memory", {.location = "x", .frequency = ""}, "", nullptr},
    {"zero frequency is an empty memory", {.frequency = "0.000000"}, "", nullptr},
    // locations
    {"last channel", {.location = "200"}, "146.5200 146.5200 NONE NONE", nullptr},
    {"no location", {.location = ""}, nullptr, "Location is empty"},
    {"location that is no number", {.location = "A1"}, nullptr, "Location 'A1' is not a channel number"},
    // modes: the radio is an FM radio
    {"narrow FM", {.mode = "NFM"}, "146.5200 146.5200 NONE NONE", nullptr},
    {"no mode", {.mode = ""}, "146.5200 146.5200 NONE NONE", nullptr},
    {"DMR", {.mode = "DMR"}, nullptr, "Mode DMR: the radio sends FM only"},
    {"D-STAR", {.mode = "DV"}, nullptr, "Mode DV: the radio sends FM only"},
    {"AM", {.mode = "AM"}, nullptr, "Mode AM: the radio sends FM only"},
    {"broadcast FM", {.mode = "WFM"}, nullptr, "Mode WFM: the radio sends FM only"},
    // what a reason quotes cannot steer a terminal
    {"control bytes", {.duplex = "\x1b[2J\x07"}, nullptr, "Duplex '?[2J?' is not one of blank, +, -, split and off"},
    {"long field",
     {.tone = "ToneToneToneToneToneToneTone"},
     nullptr,
     "Tone 'ToneToneToneToneToneTone...' is not one of blank, Tone, TSQL, DTCS, TSQL-R, DTCS-R and Cross"},
};

TEST(ChirpImport, EachLineBecomesTheEditorsChannelLineOrIsRefused) {
  for (const row_case &c : ROW_CASES) {
    SCOPED_TRACE(c.what);
    chirp_import_result result = chirp_import(file_of({row(c.m)}), "list.csv", 0);
    ASSERT_EQ(result.channels.rows.size(), std::size_t(CHANNEL_COUNT));
    int number = std::atoi(c.m.location);
    std::vector<std::string> expected = blank_table();
    if (c.line != nullptr && c.line[0] != '\0') expected[number - 1] = channel(number, c.line);
    EXPECT_EQ(lines_of(result.channels), expected);
    if (c.line != nullptr) {
      EXPECT_EQ(result.ok, 1);
      EXPECT_EQ(result.filled, c.line[0] != '\0' ? 1 : 0);
      EXPECT_TRUE(result.refused.empty()) << result.refused[0].message;
      continue;
    }
    EXPECT_EQ(result.ok, 0);
    EXPECT_EQ(result.filled, 0);
    ASSERT_EQ(result.refused.size(), 1u);
    EXPECT_EQ(result.refused[0].line, 2);
    EXPECT_EQ(result.refused[0].reason, c.reason);
    EXPECT_EQ(result.refused[0].message, std::string("list.csv:2: ") + c.reason);
  }
}

// ===== Import: the file around the lines =====================================

TEST(ChirpImport, QuotedFieldsKeepCommasQuotesAndLineEnds) {
  std::string text = HEADER + "\r\n" +
                     "1,\"Club, North \"\"Main\"\"\",\"146.940000\",-,0.600000,TSQL,88.5,\"123.0\",023,NN,023,"
                     "Tone->Tone,FM,5.00,,50W,\"two\r\nlines, of comment\",,,,\r\n" +
                     row({.location = "2", .frequency = "\"146,52\""}) + "\r\n";
  chirp_import_result result = chirp_import(text, "q.csv", 0);
  EXPECT_EQ(result.channels.line(1), channel(1, "146.9400 146.3400 123.0 123.0"));
  // The comment's line end is inside its quotes: the next line is line 4.
  ASSERT_EQ(result.refused.size(), 1u);
  EXPECT_EQ(result.refused[0].message, "q.csv:4: Frequency '146,52' is not a frequency in MHz");
}

TEST(ChirpImport, ColumnsAreFoundByNameInAnyOrderAndUnknownOnesIgnored) {
  std::string text =
      "Tone,Frequency,Callsign,cToneFreq,Location,Duplex,Offset,rToneFreq\n"
      "Cross,146.94,XX1AAA,123.0,3,-,0.6,100.0,extra,fields\n";
  chirp_import_result result = chirp_import(text, "o.csv", 0);
  EXPECT_EQ(result.ok, 1);
  // No CrossMode column: CHIRP's default, Tone->Tone.
  EXPECT_EQ(result.channels.line(3), channel(3, "146.9400 146.3400 123.0 100.0"));
  EXPECT_EQ(result.filled, 1);
}

TEST(ChirpImport, MissingColumnsTakeChirpsDefaults) {
  struct {
    const char *header, *line, *expected;
  } cases[] = {
      // Older files kept the TSQL tone in rToneFreq alone.
      {"Location,Frequency,Tone,rToneFreq", "1,146.94,TSQL,123.0", "146.9400 146.9400 123.0 123.0"},
      {"Location,Frequency,Tone,cToneFreq", "1,146.94,Tone,123.0", "146.9400 146.9400 NONE 123.0"},
      // With both columns TSQL takes cToneFreq.
      {"Location,Frequency,Tone,rToneFreq,cToneFreq", "1,146.94,TSQL,100.0,123.0", "146.9400 146.9400 123.0 123.0"},
      {"Location,Frequency,Tone", "1,146.94,Tone", "146.9400 146.9400 NONE 88.5"},
      {"Location,Frequency,Duplex", "1,146.94,-", "146.9400 146.3400 NONE NONE"},
      {"Location,Frequency", "1,146.94", "146.9400 146.9400 NONE NONE"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.header);
    chirp_import_result result = chirp_import(std::string(c.header) + "\n" + c.line + "\n", "d.csv", 0);
    EXPECT_EQ(result.ok, 1);
    EXPECT_EQ(result.channels.line(1), channel(1, c.expected));
  }
}

TEST(ChirpImport, LineEndsOfEveryKindReadAlike) {
  std::vector<std::string> rows = {row({.location = "1", .duplex = "+", .offset = "0.6"}), "",
                                   row({.location = "2", .tone = "DTCS"}),
                                   row({.location = "3", .frequency = "446.0125", .tone = "Tone", .rtone = "67.0"})};
  chirp_import_result lf = chirp_import(file_of(rows, "\n"), "e.csv", 1);
  for (const char *end : {"\r\n", "\r"}) {
    SCOPED_TRACE(end[1] == '\n' ? "CR LF" : "CR");
    chirp_import_result other = chirp_import(file_of(rows, end), "e.csv", 1);
    EXPECT_EQ(other.channels, lf.channels);
    ASSERT_EQ(other.refused.size(), 1u);
    EXPECT_EQ(other.refused[0].message, lf.refused[0].message);
  }
  EXPECT_EQ(lf.channels.line(1), channel(1, "146.5200 147.1200 NONE NONE"));
  EXPECT_EQ(lf.channels.line(3), channel(3, "446.0125 446.0125 NONE 67.0"));
  // The empty line counts: the DTCS line is the file's fourth.
  EXPECT_EQ(lf.refused[0].message, "e.csv:4: DTCS is not supported by the radio; line skipped");
}

TEST(ChirpImport, ByteOrderMarkAndCommentLinesArePassedOver) {
  std::string text = "\xEF\xBB\xBF# exported list\r\n#,more\r\n" + HEADER + "\r\n# between\r\n" +
                     row({.location = "7", .tone = "Tone", .rtone = "77.0"}) + "\r\n" +
                     row({.location = "8", .duplex = "off"}) + "\r\n";
  chirp_import_result result = chirp_import(text, "c.csv", 0);
  EXPECT_EQ(result.channels.line(7), channel(7, "146.5200 146.5200 NONE 77.0"));
  ASSERT_EQ(result.refused.size(), 1u);
  EXPECT_EQ(result.refused[0].line, 6);
}

TEST(ChirpImport, ALocationGivenTwiceRefusesTheLaterLine) {
  std::string text = file_of({row({.location = "5"}), row({.location = "5", .frequency = "147.0"}),
                              row({.location = "6", .tone = "DTCS"}), row({.location = "6"})});
  chirp_import_result result = chirp_import(text, "t.csv", 1);
  EXPECT_EQ(result.ok, 1);
  EXPECT_EQ(result.channels.line(5), channel(5, "146.5200 146.5200 NONE NONE"));
  // A refused first line still holds its Location: 6 stays blank.
  EXPECT_EQ(result.channels.line(6), blank(6));
  ASSERT_EQ(result.refused.size(), 3u);
  EXPECT_EQ(result.refused[0].message, "t.csv:3: Location 5 appears twice (first on line 2); line skipped");
  EXPECT_EQ(result.refused[2].message, "t.csv:5: Location 6 appears twice (first on line 4); line skipped");
  EXPECT_EQ(result.filled, 1);
}

TEST(ChirpImport, BrokenLinesAreRefusedWithTheirNumbers) {
  std::string text = HEADER + "\n1,,146.52\n" + row({.location = "2"}) + "\n3,\"unclosed,146.52\n4,,146.52\n";
  chirp_import_result result = chirp_import(text, "b.csv", 0);
  EXPECT_EQ(result.ok, 0);
  ASSERT_EQ(result.refused.size(), 2u);
  EXPECT_EQ(result.refused[0].message, "b.csv:2: the line has 3 columns but the header names 21");
  EXPECT_EQ(result.refused[1].message, "b.csv:4: a quoted field is not closed before the end of the file");
  EXPECT_EQ(result.channels.line(2), channel(2, "146.5200 146.5200 NONE NONE"));
}

TEST(ChirpImport, WithoutSkipBadAnyRefusalFailsAndWithItTheLineIsSkipped) {
  std::string text = file_of(
      {row({.location = "1"}), row({.location = "2", .tone = "DTCS"}), row({.location = "3", .frequency = "146.523"})});
  chirp_import_result strict = chirp_import(text, "s.csv", 0);
  chirp_import_result skipping = chirp_import(text, "s.csv", 1);
  EXPECT_EQ(strict.ok, 0);
  EXPECT_EQ(skipping.ok, 1);
  EXPECT_EQ(skipping.channels, strict.channels);
  EXPECT_EQ(skipping.channels.line(2), blank(2));
  EXPECT_EQ(skipping.channels.line(3), blank(3));
  ASSERT_EQ(strict.refused.size(), 2u);
  EXPECT_EQ(strict.refused[0].message, "s.csv:3: DTCS is not supported by the radio");
  EXPECT_EQ(skipping.refused[1].message,
            "s.csv:4: frequency 146.5230 MHz is not on the radio's 5 kHz or 12.5 kHz grid; line skipped");
}

TEST(ChirpImport, OneNoteNamesTheColumnsThatHeldMoreThanTheirDefault) {
  struct {
    const char *what;
    std::vector<std::string> rows;
    const char *dropped;
  } cases[] = {
      {"CHIRP's defaults", {row({}), row({.location = "2", .tstep = "5", .power = ""})}, ""},
      {"a name", {row({.name = "CALL"})}, "Name"},
      {"everything",
       {row({.name = "A", .mode = "NFM", .tstep = "12.50", .skip = "S", .power = "5.0W", .comment = "c"})},
       "Name, Mode, TStep, Skip, Power and Comment"},
      {"only what was imported", {row({.name = "A", .tone = "DTCS"}), row({.location = "2", .mode = "NFM"})}, "Mode"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    chirp_import_result result = chirp_import(file_of(c.rows), "n.csv", 1);
    EXPECT_EQ(result.dropped, c.dropped);
    EXPECT_EQ(result.note, c.dropped[0] == '\0'
                               ? ""
                               : std::string("n.csv: dropped ") + c.dropped + ", which the radio has no room for");
  }
  std::string dstar = "Location,Frequency,URCALL,RPT1CALL,RPT2CALL,DVCODE\n1,146.52,CQCQCQ,,XX1AAA B,0\n";
  EXPECT_EQ(chirp_import(dstar, "n.csv", 0).dropped, "URCALL, RPT2CALL and DVCODE");
}

TEST(ChirpImport, ARepeaterDirectoryExportWithExtraColumns) {
  chirp_import_result result = chirp_import(read_text(source_path("tests/data/repeaters.csv")), "repeaters.csv", 1);
  std::vector<std::string> expected = blank_table();
  expected[0] = channel(1, "145.3700 144.7700 NONE 100.0");
  expected[1] = channel(2, "146.9400 146.3400 123.0 123.0");
  expected[2] = channel(3, "443.4500 448.4500 NONE 131.8");
  expected[6] = channel(7, "146.5200 146.5200 NONE NONE");
  expected[7] = channel(8, "029.6200 029.5200 NONE 103.5");
  expected[8] = channel(9, "053.0100 052.0100 NONE 107.2");
  expected[9] = channel(10, "441.0125 446.0125 151.4 151.4");
  EXPECT_EQ(lines_of(result.channels), expected);
  EXPECT_EQ(result.filled, 7);
  std::vector<std::string> messages;
  for (const chirp_refusal &r : result.refused) messages.push_back(r.message);
  EXPECT_EQ(messages, (std::vector<std::string>{
                          "repeaters.csv:6: DTCS is not supported by the radio; line skipped",
                          "repeaters.csv:7: frequency 446.00625 MHz is not on the radio's 5 kHz or 12.5 kHz grid; "
                          "line skipped",
                          "repeaters.csv:8: offset 289.2000 MHz is beyond the radio's largest offset of 15.9950 MHz; "
                          "line skipped",
                      }));
  EXPECT_EQ(result.note, "repeaters.csv: dropped Name, Mode, TStep, Skip and Comment, which the radio has no room for");
}

TEST(ChirpImport, AFileThatIsNoChirpCsvIsRefusedWhole) {
  for (const char *text : {"", "TOT Setting: Off\r\nProtect: No\r\n", "Location,Name\r\n1,A\r\n", "\n\n"}) {
    SCOPED_TRACE(text);
    chirp_import_result result = chirp_import(text, "radio.eep", 1);
    EXPECT_EQ(result.ok, 0);
    EXPECT_EQ(lines_of(result.channels), blank_table());
    ASSERT_EQ(result.refused.size(), 1u);
    EXPECT_EQ(result.refused[0].line, 0);
    EXPECT_EQ(result.refused[0].message,
              "radio.eep: not a CHIRP CSV file: its first line does not name the columns Location and Frequency");
  }
}

TEST(ChirpImport, OddTextIsRefusedOrPassedOverNeverTakenInPart) {
  // Whatever the bytes, each line either gives a whole channel or a reason.
  const std::string odd[] = {
      HEADER + "\n1,,146.52" + std::string(1, '\0') + ",,,,,,,,,,,,,,,,,,\n",
      HEADER + "\n,,,,,,,,,,,,,,,,,,,,\n",
      HEADER + "\n\"\"\n\"1\",\"\",\"146.52\"\"\",,,,,,,,,,,,,,,,,,\n",
      HEADER + "\n99999999999999999999,,999999999999999999,,,,,,,,,,,,,,,,,,\n",
      HEADER + "\n1,,146.52,+,99999999.999999,,,,,,,,,,,,,,,,\n",
      HEADER + "\n1,,.,,,,,,,,,,,,,,,,,,\n2,,146.,,,,,,,,,,,,,,,,,,\n",
      HEADER + "\n\"",
  };
  for (const std::string &text : odd) {
    SCOPED_TRACE(text);
    chirp_import_result result = chirp_import(text, "odd.csv", 1);
    ASSERT_EQ(result.channels.rows.size(), std::size_t(CHANNEL_COUNT));
    int filled = 0;
    for (int i = 0; i < CHANNEL_COUNT; ++i) {
      if (result.channels.line(int(i) + 1) == blank(i + 1)) continue;
      ++filled;
      EXPECT_EQ(check_frq_pair(result.channels.line(int(i) + 1).substr(10, 8).c_str(),
                               result.channels.line(int(i) + 1).substr(21, 8).c_str())
                    .rule,
                frq_rule::ok);
    }
    EXPECT_EQ(filled, result.filled);
    for (const chirp_refusal &r : result.refused) EXPECT_GT(r.line, 1) << r.message;
  }
}

TEST(ChirpCsv, IsRecognisedByItsHeaderLine) {
  struct {
    const char *text;
    int is_csv;
  } cases[] = {
      {"Location,Name,Frequency\r\n", 1},
      {"\"Location\",\"Frequency\"\n1,146.52\n", 1},
      {"Frequency,Location", 1},
      {"\xEF\xBB\xBF# CHIRP\nLocation,Frequency\n", 1},
      {"Location,Name,Freq\n", 0},
      {"TOT Setting: Off\r\n", 0},
      {"1,146.52\nLocation,Frequency\n", 0},
      {"", 0},
  };
  for (const auto &c : cases) EXPECT_EQ(chirp_is_csv(c.text), c.is_csv) << c.text;
}

// ===== Export ================================================================

TEST(ChirpExport, WritesChirpsColumnsAndTheSimplestToneMode) {
  std::vector<std::string> table = blank_table();
  table[0] = channel(1, "146.5200 146.5200 NONE NONE");
  table[1] = channel(2, "145.3700 144.7700 NONE 100.0");
  table[2] = channel(3, "443.4500 448.4500 123.0 123.0");
  table[3] = channel(4, "441.0125 446.0125 151.4 67.0");
  table[4] = channel(5, "029.6200 029.6200 254.1 NONE");
  table[199] = channel(200, "519.9950 504.0000 NONE 88.5");
  EXPECT_EQ(exported(table),
            HEADER +
                "\r\n"
                "1,,146.520000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,50W,,,,,\r\n"
                "2,,145.370000,-,0.600000,Tone,100.0,88.5,023,NN,023,Tone->Tone,FM,5.00,,50W,,,,,\r\n"
                "3,,443.450000,+,5.000000,TSQL,88.5,123.0,023,NN,023,Tone->Tone,FM,5.00,,50W,,,,,\r\n"
                "4,,441.012500,+,5.000000,Cross,67.0,151.4,023,NN,023,Tone->Tone,FM,5.00,,50W,,,,,\r\n"
                "5,,29.620000,,0.000000,Cross,88.5,254.1,023,NN,023,->Tone,FM,5.00,,50W,,,,,\r\n"
                "200,,519.995000,-,15.995000,Tone,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,50W,,,,,\r\n");
}

TEST(ChirpExport, AnEmptyTableIsTheHeaderAlone) {
  EXPECT_EQ(exported(blank_table()), HEADER + "\r\n");
  EXPECT_EQ(chirp_export(channel_table{}).text, HEADER + "\r\n");
}

TEST(ChirpExport, ALineTheRadioCannotHoldIsRefusedNotWritten) {
  std::vector<std::string> table = blank_table();
  table[0] = channel(1, "146.5200 146.5200 NONE NONE");
  table[1] = channel(2, "146.52?? 146.5200 NONE NONE");
  table[2] = channel(3, "146.5200 146.5225 NONE NONE");
  table[3] = channel(4, "146.5200 146.5200 NONE 150.0");
  table[4] = channel(5, "146.5200 166.5200 NONE NONE");
  table[5] = with_separators("  006   | 146.5200 |          |       |       ");
  chirp_export_result result = chirp_export(table_of(table));
  EXPECT_EQ(result.ok, 0);
  std::vector<std::string> messages;
  for (const chirp_refusal &r : result.refused) messages.push_back(r.message);
  EXPECT_EQ(messages, (std::vector<std::string>{
                          "Channel 2: its receive frequency cannot be read",
                          "Channel 3: send frequency 146.5225 MHz is not on the radio's 5 kHz or 12.5 kHz grid",
                          "Channel 4: its ENC tone is not in the radio's list",
                          "Channel 5: offset 20.0000 MHz is beyond the radio's largest offset of 15.9950 MHz",
                          "Channel 6: its DEC tone is not in the radio's list",
                      }));
  EXPECT_EQ(result.text, HEADER + "\r\n1,,146.520000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,50W,,,,,\r\n");
}

// ===== Import: files as radio owners export them ============================

std::string fixture(const char *name) { return read_text(source_path(std::string("tests/data/") + name)); }

std::vector<std::string> shown_lines(const std::vector<chirp_refusal> &refused) {
  return chirp_refusal_lines(refused, true);
}

std::vector<std::string> lines_like(const char *format, int first, int count) {
  std::vector<std::string> lines;
  for (int i = first; i < first + count; ++i) {
    char text[160];
    std::snprintf(text, sizeof text, format, i);
    lines.emplace_back(text);
  }
  return lines;
}

std::vector<std::string> pmr_lines() {
  std::vector<std::string> lines;
  for (int i = 0; i < 10; ++i) {
    char text[160];
    std::snprintf(text, sizeof text, "Line %d: frequency 446.%05d MHz is not on the radio's 5 kHz or 12.5 kHz grid",
                  i + 2, 625 + i * 1250);
    lines.emplace_back(text);
  }
  lines.emplace_back("and 6 more");
  return lines;
}

TEST(ChirpImport, ExportsAsRadioOwnersHaveThem) {
  struct {
    const char *file;
    chirp_placement how;
    int filled;
    std::vector<std::string> shown;  // the refusals as the editor lists them
    bool shifted;
    std::vector<std::pair<int, std::string>> channels;  // some of what was filled
  } cases[] = {
      {"chirp_location0.csv",
       chirp_placement::location,
       5,
       {},
       true,
       {{1, "146.5200 146.5200 NONE NONE"}, {2, "146.9400 146.3400 NONE 100.0"}, {5, "442.1000 447.1000 NONE 123.0"}}},
      {"chirp_437.csv",
       chirp_placement::location,
       200,
       {"237 rows beyond channel 200"},
       true,
       {{1, "144.0000 144.0000 NONE NONE"}, {200, "144.9950 144.9950 NONE NONE"}}},
      {"chirp_437.csv", chirp_placement::renumber, 200, {"237 rows beyond channel 200"}, false, {}},
      {"chirp_digital.csv",
       chirp_placement::location,
       3,
       {"Line 3: Mode DMR: the radio sends FM only", "Line 4: Mode DV: the radio sends FM only",
        "Line 5: Mode DN: the radio sends FM only", "Line 6: Mode P25: the radio sends FM only",
        "Line 7: Mode AM: the radio sends FM only", "Line 8: Mode WFM: the radio sends FM only"},
       false,
       {{1, "145.6500 145.0500 NONE 88.5"}, {8, "446.5000 446.5000 NONE NONE"}, {9, "145.5000 145.5000 NONE NONE"}}},
      {"pmr446.csv", chirp_placement::location, 0, pmr_lines(), false, {}},
      {"chirp_dtcs.csv",
       chirp_placement::location,
       2,
       {"Line 3: DTCS is not supported by the radio",
        "Line 4: DTCS is not supported by the radio (CrossMode Tone->DTCS)",
        "Line 5: DTCS-R (reverse DTCS) is not supported by the radio"},
       false,
       {{1, "146.7000 146.1000 NONE 103.5"}, {5, "147.1200 147.7200 146.2 146.2"}}},
      {"mac_cr.csv",
       chirp_placement::location,
       3,
       {},
       false,
       {{1, "145.6000 145.0000 NONE 77.0"}, {2, "433.1000 434.7000 NONE NONE"}, {3, "145.5000 145.5000 NONE NONE"}}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.file);
    chirp_import_result result = chirp_import(fixture(c.file), c.file, 1, c.how);
    EXPECT_EQ(result.filled, c.filled);
    EXPECT_EQ(shown_lines(result.refused), c.shown);
    EXPECT_EQ(result.placement_note,
              c.shifted ? std::string(c.file) + ": Location 0 is on channel 1, every Location one channel up" : "");
    for (const auto &[number, words] : c.channels) EXPECT_EQ(result.channels.line(number), channel(number, words));
  }
}

TEST(ChirpImport, RenumberedLinesTakeTheChannelsInFileOrder) {
  std::string text = file_of({row({.location = "40"}), row({.location = "", .frequency = "145.5"}),
                              row({.location = "7", .name = "empty", .frequency = ""}),
                              row({.location = "40", .mode = "DMR"}), row({.location = "x", .frequency = "146.0"})});
  chirp_import_result result = chirp_import(text, "r.csv", 1, chirp_placement::renumber);
  std::vector<std::string> expected = blank_table();
  expected[0] = channel(1, "146.5200 146.5200 NONE NONE");
  expected[1] = channel(2, "145.5000 145.5000 NONE NONE");
  // The refused line takes no channel: the next one follows the last filled.
  expected[2] = channel(3, "146.0000 146.0000 NONE NONE");
  EXPECT_EQ(lines_of(result.channels), expected);
  EXPECT_EQ(shown_lines(result.refused), std::vector<std::string>{"Line 5: Mode DMR: the radio sends FM only"});
}

// Column names as spreadsheets and other programs spell them are CHIRP's
// own, and written back as CHIRP spells them.
TEST(ChirpImport, HeaderNamesMatchWhateverTheirCase) {
  std::string text =
      "location,NAME,Frequency,duplex,OFFSET,tone,rtonefreq,Tstep,My Notes\r\n"
      "1,Home,146.940000,-,0.600000,Tone,100.0,12.50,porch\r\n";
  chirp_import_result result = chirp_import(text, "case.csv", 0);
  ASSERT_EQ(result.ok, 1);
  EXPECT_EQ(result.channels.line(1), channel(1, "146.9400 146.3400 NONE 100.0"));
  EXPECT_EQ(result.dropped, "Name and TStep");
  std::string out = chirp_export(result.channels).text;
  EXPECT_EQ(out.substr(0, out.find("\r\n")), HEADER + ",My Notes") << "TStep is no column of its own";
  EXPECT_NE(
      out.find("\r\n1,Home,146.940000,-,0.600000,Tone,100.0,88.5,023,NN,023,Tone->Tone,FM,12.50,,50W,,,,,,porch\r\n"),
      std::string::npos)
      << out;
}

TEST(ChirpImport, AFileFromLocationZeroNamesItsOwnLocationsInItsReasons) {
  std::string text = file_of({row({.location = "0"}), row({.location = "3"}), row({.location = "3"})});
  chirp_import_result result = chirp_import(text, "z.csv", 1);
  EXPECT_EQ(result.channels.line(4), channel(4, "146.5200 146.5200 NONE NONE"));
  EXPECT_EQ(shown_lines(result.refused),
            std::vector<std::string>{"Line 4: Location 3 appears twice (first on line 3)"});
  // Without Location 0 the file counts from 1 as it always did.
  EXPECT_EQ(chirp_import(file_of({row({.location = "3"})}), "z.csv", 1).placement_note, "");
}

TEST(ChirpImport, AtMostTenReasonsAreShownThenHowManyMore) {
  for (int count : {9, 10, 11, 30}) {
    SCOPED_TRACE(count);
    std::vector<chirp_refusal> refused;
    for (int i = 1; i <= count; ++i) refused.push_back({i, "why", "f.csv:" + std::to_string(i) + ": why"});
    std::vector<std::string> shown = chirp_refusal_lines(refused, false);
    std::vector<std::string> expected = lines_like("f.csv:%d: why", 1, std::min(count, 10));
    if (count > 10) expected.push_back("and " + std::to_string(count - 10) + " more");
    EXPECT_EQ(shown, expected);
  }
  EXPECT_EQ(chirp_refusal_lines({{0, "a whole-file reason", "f.csv: a whole-file reason"}}, true),
            std::vector<std::string>{"a whole-file reason"});
}

// ===== Round trips ===========================================================

TEST(ChirpRoundTrip, ExportThenImportGivesTheSameTable) {
  std::vector<std::string> table = blank_table();
  table[0] = channel(1, "025.0000 025.0000 NONE NONE");
  table[1] = channel(2, "145.3700 144.7700 NONE 100.0");
  table[2] = channel(3, "443.4500 448.4500 123.0 123.0");
  table[3] = channel(4, "441.0125 446.0125 151.4 67.0");
  table[4] = channel(5, "146.0375 146.0375 254.1 NONE");
  table[99] = channel(100, "145.6000 145.0125 71.9 71.9");
  table[199] = channel(200, "519.9950 504.0000 NONE 88.5");
  chirp_import_result back = chirp_import(exported(table), "r.csv", 0);
  EXPECT_EQ(back.ok, 1);
  EXPECT_EQ(lines_of(back.channels), table);
  EXPECT_EQ(back.filled, 7);
  EXPECT_EQ(back.note, "");
}

TEST(ChirpRoundTrip, ImportThenExportKeepsTheChannelData) {
  chirp_import_result first = chirp_import(read_text(source_path("tests/data/repeaters.csv")), "repeaters.csv", 1);
  std::string text = exported(first.channels);
  chirp_import_result second = chirp_import(text, "again.csv", 0);
  EXPECT_EQ(second.ok, 1);
  EXPECT_EQ(lines_of(second.channels), lines_of(first.channels));
  EXPECT_EQ(exported(second.channels), text);
  // Each row as its file had it, the simplex channel with the Offset it
  // does not use; the columns the file lacked with CHIRP's defaults.
  EXPECT_NE(text.find("\r\n1,XX1AAA,145.370000,-,0.600000,Tone,100.0,88.5,023,NN,023,Tone->Tone,FM,"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\r\n7,SIMPLEX,146.520000,,0.600000,,88.5,88.5,"), std::string::npos) << text;
}

// Rows of a file with all of CHIRP's columns: each channel as read is
// written as its file had it, one changed since from its line.
TEST(ChirpRoundTrip, AChannelAsReadIsWrittenAsItsFileHadIt) {
  std::string text = file_of({row({.location = "1", .name = "EMPTY OFS", .offset = ""}),
                              row({.location = "2", .name = "UNUSED", .rtone = "100.0"}),
                              row({.location = "3", .tone = "Cross", .rtone = "100.0", .cross = "Tone->"}),
                              row({.location = "4", .tone = "Cross", .rtone = "123.0", .ctone = "123.0"}),
                              row({.location = "5", .frequency = "146.52", .power = "5.0W"})});
  chirp_import_result in = chirp_import(text, "r.csv", 0);
  ASSERT_EQ(in.ok, 1);
  EXPECT_EQ(chirp_export(in.channels).text, text);

  channel_table edited = in.channels;
  edited.set_line(2, channel(2, "146.5500 146.5500 NONE NONE").c_str());
  std::string out = chirp_export(edited).text;
  EXPECT_NE(out.find("\r\n2,UNUSED,146.550000,,0.000000,,88.5,88.5,"), std::string::npos) << out;
  // A column the file lacked would make the row read otherwise: what the
  // line says is then written anew.
  std::string lacking = "Location,Frequency,Tone,cToneFreq,CrossMode\r\n1,146.520000,Cross,100.0,Tone->Tone\r\n";
  out = chirp_export(chirp_import(lacking, "l.csv", 0).channels).text;
  EXPECT_NE(out.find("\r\n1,,146.520000,,0.000000,TSQL,88.5,100.0,"), std::string::npos) << out;
  // Without their rows the old-style modes come back in their simplest form.
  out = exported(lines_of(in.channels));
  EXPECT_NE(out.find("\r\n3,,146.520000,,0.000000,Tone,100.0,88.5,"), std::string::npos) << out;
  EXPECT_NE(out.find("\r\n4,,146.520000,,0.000000,TSQL,88.5,123.0,"), std::string::npos) << out;
}

TEST(ChirpRoundTrip, LinesReadFromTheRadioExportAsTheEditorsDo) {
  std::vector<std::string> table = blank_table();
  unsigned char record[CHANNEL_EEP_SIZE];
  char line[CHANNEL_LINE_SIZE];
  std::string edited = channel(9, "446.0125 438.5125 88.5 123.0");
  ASSERT_EQ(encode_channel_eep(edited.c_str(), 9, record), 1);
  ASSERT_EQ(decode_channel_eep(record, 9, line), 1);
  table[8] = line;
  EXPECT_EQ(chirp_import(exported(table), "eep.csv", 0).channels.line(9), edited);
}

// Deterministic stand-in for a fuzzer: many tables of valid channels, each
// written and read back unchanged.
TEST(ChirpRoundTrip, GeneratedTablesSurviveExportAndImport) {
  unsigned long state = 731;
  auto next = [&state](unsigned long n) {
    state = state * 6364136223846793005ul + 1442695040888963407ul;
    return (state >> 33) % n;
  };
  // Every fraction the grid allows within a megahertz, in 100 Hz units.
  std::vector<unsigned> fractions;
  for (unsigned f = 0; f < 10000; ++f)
    if (is_valid_frequency(145, f)) fractions.push_back(f);
  ASSERT_EQ(fractions.size(), 240u);
  for (int round = 0; round < 20; ++round) {
    std::vector<std::string> table = blank_table();
    for (int number = 1; number <= CHANNEL_COUNT; ++number) {
      if (next(4) == 0) continue;
      char rev[FRQ_TEXT_SIZE], send[FRQ_TEXT_SIZE];
      do {
        unsigned mhz = 25 + unsigned(next(495)), send_mhz = mhz;
        if (next(2) == 0) send_mhz = std::min(519u, std::max(25u, unsigned(int(mhz) + int(next(31)) - 15)));
        std::snprintf(rev, sizeof rev, "%03u.%04u", mhz % 1000, fractions[next(240)] % 10000);
        std::snprintf(send, sizeof send, "%03u.%04u", send_mhz % 1000, fractions[next(240)] % 10000);
        if (next(3) == 0) std::snprintf(send, sizeof send, "%s", rev);
      } while (check_frq_pair(rev, send).rule != frq_rule::ok);
      char line[CHANNEL_LINE_SIZE];
      merge_channel(line, number, rev, pair_select(rev + 6), send, pair_select(send + 6), int(next(TONE_COUNT)) + 1,
                    int(next(TONE_COUNT)) + 1);
      table[number - 1] = line;
    }
    chirp_import_result back = chirp_import(exported(table), "gen.csv", 0);
    ASSERT_EQ(back.ok, 1) << round;
    ASSERT_EQ(lines_of(back.channels), table) << round;
  }
}

TEST(ChirpRoundTrip, TheColumnsTheRadioDoesNotHoldComeBackRowByRow) {
  chirp_import_result first = chirp_import(fixture("mac_cr.csv"), "mac_cr.csv", 1);
  channel_table table = first.channels;
  table.set_line(2, channel(2, "433.1250 434.7250 NONE NONE").c_str());    // edited: its row's columns stay
  table.set_line(3, blank(3).c_str());                                     // blanked: its row goes
  table.set_line(10, channel(10, "145.2500 145.2500 NONE NONE").c_str());  // new: CHIRP's defaults
  chirp_export_result out = chirp_export(table);
  ASSERT_EQ(out.ok, 1);
  EXPECT_EQ(out.text,
            HEADER + ",Region,Last Checked\r\n" +
                "1,\"Hill, North\",145.600000,-,0.600000,Tone,77.0,88.5,023,NN,023,Tone->Tone,FM,5.00,,50W,"
                "\"Open, 24 h\",,,,,North,2024-05-01\r\n"
                "2,\"The \"\"Club\"\"\",433.125000,+,1.600000,,88.5,88.5,023,NN,023,Tone->Tone,NFM,5.00,,50W,,,,,,"
                "South,2023-12-12\r\n"
                "10,,145.250000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,50W,,,,,,,\r\n");
  // Read again, the file gives the same channels and the same columns.
  chirp_import_result again = chirp_import(out.text, "again.csv", 0);
  EXPECT_EQ(lines_of(again.channels), lines_of(table));
  EXPECT_EQ(chirp_export(again.channels).text, out.text);
}

TEST(ChirpRoundTrip, AFileFromLocationZeroIsWrittenBackFromLocationZero) {
  std::string text = fixture("chirp_location0.csv");
  chirp_import_result first = chirp_import(text, "l0.csv", 0);
  ASSERT_EQ(first.ok, 1);
  chirp_export_result out = chirp_export(first.channels, first.shift);
  EXPECT_EQ(out.text, text);
}

// Import, an edit, export and import give the same table: with channel 1
// blanked (or its row refused), a file from Location 0 still says it
// counts from 0, by a row at Location 0 that holds no channel.
TEST(ChirpRoundTrip, AFileFromLocationZeroStaysOnItsChannelsWhenChannelOneIsBlank) {
  chirp_import_result first = chirp_import(fixture("chirp_location0.csv"), "l0.csv", 0);
  ASSERT_EQ(first.ok, 1);
  for (int blanked : {1, 2}) {
    SCOPED_TRACE(blanked);
    channel_table edited = first.channels;
    edited.set_line(blanked, blank_row(blanked).line.c_str());
    chirp_export_result out = chirp_export(edited, first.shift);
    ASSERT_EQ(out.ok, 1);
    chirp_import_result again = chirp_import(out.text, "l0.csv", 0);
    ASSERT_EQ(again.ok, 1) << out.text;
    EXPECT_EQ(again.channels, edited) << out.text;
    EXPECT_EQ(again.shift, 1);
  }
}

}  // namespace
