// The operations over many channels and the rows read from pasted text and
// files, on small tables written as their programmed channels.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "radio/channel.h"
#include "radio/chirp.h"
#include "radio/table_ops.h"
#include "support/messages.h"

namespace {

std::string filled(int number, const char *rev, const char *send = nullptr) {
  char line[CHANNEL_LINE_SIZE];
  merge_channel(line, number, rev, pair_select(rev + 6), send ? send : rev, pair_select((send ? send : rev) + 6), 1, 1);
  return line;
}

std::string blank(int number) {
  char line[CHANNEL_LINE_SIZE];
  make_blank_channel(line, number);
  return line;
}

// A table from its programmed channels: number -> receive frequency.
using fixture = std::map<int, const char *>;

channel_table table_of(const fixture &channels) {
  channel_table t;
  for (const auto &[n, rev] : channels) t.set_line(n, filled(n, rev).c_str());
  return t;
}

// Every line numbered by its place, and what the programmed ones hold.
::testing::AssertionResult holds(const channel_table &t, const fixture &channels) {
  channel_table want = table_of(channels);
  for (int n = 1; n <= CHANNEL_COUNT; ++n)
    if (t.line(n) != want.line(n)) return ::testing::AssertionFailure() << "line " << n << ": \"" << t.line(n) << "\"";
  return ::testing::AssertionSuccess();
}

// The lines of rows, in order.
std::vector<std::string> lines_of(const std::vector<channel_row> &rows) {
  std::vector<std::string> lines;
  for (const channel_row &row : rows) lines.push_back(row.line);
  return lines;
}

const char A[] = "145.0000", B[] = "146.5200", C[] = "433.0125", D[] = "145.6000";

}  // namespace

TEST(TableOps, RenumberedKeepsTheColumnsAndBlankLinesStayBlank) {
  EXPECT_EQ(renumbered(filled(7, A), 123), filled(123, A));
  EXPECT_EQ(renumbered(blank(7), 200), blank(200));
}

TEST(TableOps, BlankRangeAtTheTopTheBottomAndAcross) {
  const struct {
    const char *what;
    channel_range range;
    fixture before, after;
  } cases[] = {
      {"the top", {1, 2}, {{1, A}, {2, B}, {3, C}}, {{3, C}}},
      {"the bottom", {199, 200}, {{198, A}, {199, B}, {200, C}}, {{198, A}}},
      {"the whole table", {1, 200}, {{1, A}, {100, B}, {200, C}}, {}},
      {"blank ones", {5, 6}, {{1, A}}, {{1, A}}},
  };
  for (const auto &c : cases) {
    channel_table t = table_of(c.before);
    blank_range(t, c.range);
    EXPECT_TRUE(holds(t, c.after)) << c.what;
  }
}

TEST(TableOps, CopyRangeGivesTheLinesAsTheyStand) {
  channel_table t = table_of({{1, A}, {3, C}, {200, B}});
  EXPECT_EQ(lines_of(copy_range(t, {1, 3})), (std::vector<std::string>{filled(1, A), blank(2), filled(3, C)}));
  EXPECT_EQ(lines_of(copy_range(t, {200, 200})), (std::vector<std::string>{filled(200, B)}));
  EXPECT_EQ(copy_range(t, {1, 200}).size(), 200u);
}

TEST(TableOps, InsertMovesTheRestDownAndNeedsTheLastChannelBlank) {
  const struct {
    const char *what;
    int at;
    fixture before;
    bool done;
    fixture after;
  } cases[] = {
      {"the top", 1, {{1, A}, {2, B}}, true, {{2, A}, {3, B}}},
      {"between two", 2, {{1, A}, {2, B}}, true, {{1, A}, {3, B}}},
      {"the last place", 200, {{199, A}}, true, {{199, A}}},
      {"channel 199 goes to 200", 5, {{199, A}}, true, {{200, A}}},
      {"channel 200 programmed", 1, {{1, A}, {200, B}}, false, {{1, A}, {200, B}}},
  };
  for (const auto &c : cases) {
    channel_table t = table_of(c.before);
    EXPECT_EQ(insert_blank(t, c.at), c.done) << c.what;
    EXPECT_TRUE(holds(t, c.after)) << c.what;
  }
}

TEST(TableOps, DeleteMovesTheRestUpAndLeavesBlanksAtTheEnd) {
  const struct {
    const char *what;
    channel_range range;
    fixture before, after;
  } cases[] = {
      {"the top", {1, 1}, {{1, A}, {2, B}, {200, C}}, {{1, B}, {199, C}}},
      {"a range", {2, 3}, {{1, A}, {2, B}, {3, C}, {4, D}}, {{1, A}, {2, D}}},
      {"the bottom", {199, 200}, {{198, A}, {199, B}, {200, C}}, {{198, A}}},
      {"the whole table", {1, 200}, {{1, A}, {200, C}}, {}},
  };
  for (const auto &c : cases) {
    channel_table t = table_of(c.before);
    delete_range(t, c.range);
    EXPECT_TRUE(holds(t, c.after)) << c.what;
  }
}

TEST(TableOps, MoveTakesTheRangeOnePlaceAndStopsAtTheEnds) {
  const struct {
    const char *what;
    channel_range range;
    int step;
    fixture before;
    bool done;
    fixture after;
  } cases[] = {
      {"one up", {2, 2}, -1, {{1, A}, {2, B}}, true, {{1, B}, {2, A}}},
      {"a range up", {2, 3}, -1, {{1, A}, {2, B}, {3, C}}, true, {{1, B}, {2, C}, {3, A}}},
      {"a range down", {1, 2}, +1, {{1, A}, {2, B}, {3, C}}, true, {{1, C}, {2, A}, {3, B}}},
      {"down to the bottom", {198, 199}, +1, {{198, A}, {199, B}, {200, C}}, true, {{198, C}, {199, A}, {200, B}}},
      {"up at the top", {1, 2}, -1, {{1, A}}, false, {{1, A}}},
      {"down at the bottom", {199, 200}, +1, {{200, A}}, false, {{200, A}}},
      {"the whole table", {1, 200}, +1, {{1, A}}, false, {{1, A}}},
  };
  for (const auto &c : cases) {
    channel_table t = table_of(c.before);
    EXPECT_EQ(move_range(t, c.range, c.step), c.done) << c.what;
    EXPECT_TRUE(holds(t, c.after)) << c.what;
  }
}

TEST(TableOps, SortKeepsEqualFrequenciesInOrderAndBlanksLast) {
  channel_table t = table_of({{2, C}, {5, A}, {9, B}, {200, A}});
  // Two channels on A told apart by their send frequency.
  t.set_line(200, filled(200, A, "145.6000").c_str());
  sort_by_receive(t);
  EXPECT_EQ(t.line(1), filled(1, A));
  EXPECT_EQ(t.line(2), filled(2, A, "145.6000"));
  EXPECT_EQ(t.line(3), filled(3, B));
  EXPECT_EQ(t.line(4), filled(4, C));
  for (int n = 5; n <= CHANNEL_COUNT; ++n) EXPECT_EQ(t.line(n), blank(n));
}

TEST(TableOps, CompactClosesTheGapsInOrder) {
  channel_table t = table_of({{3, C}, {50, A}, {200, B}});
  compact(t);
  EXPECT_TRUE(holds(t, {{1, C}, {2, A}, {3, B}}));
  channel_table full = table_of({});
  compact(full);
  EXPECT_TRUE(holds(full, {}));
}

// A table of more channels than the radio: which ones, and whether the
// remedy can bring them all within reach.
TEST(TableOps, ChannelsBeyondTheCapacityAreNamedWithWhatFitsThem) {
  const struct {
    fixture channels;
    int capacity;
    const char *note;
    const char *unfit;
  } cases[] = {
      {{{1, A}, {100, B}}, 100, "", "0 channels do not fit"},
      {{{1, A}, {150, B}}, 100, "channel 150 is beyond a 100-channel radio; Compact fits it", "1 channel does not fit"},
      {{{3, A}, {101, B}, {157, C}},
       100,
       "channels 101-157 are beyond a 100-channel radio; Compact fits them",
       "2 channels do not fit"},
      {{{1, A}, {2, B}, {3, C}, {4, D}},
       3,
       "channel 4 is beyond a 3-channel radio; 3 of the 4 fit",
       "1 channel does not fit"},
      {{{51, A}, {200, B}},
       50,
       "channels 51-200 are beyond a 50-channel radio; Compact fits them",
       "2 channels do not fit"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.note);
    channels_beyond over = beyond_capacity(table_of(c.channels), c.capacity);
    EXPECT_EQ(beyond_capacity_note(over, "Compact"), c.note);
    EXPECT_EQ(unfit_count_text(over), c.unfit);
  }
  // A radio that never answered holds none.
  EXPECT_EQ(beyond_capacity(table_of({{1, A}}), -1).count, 1);
}

TEST(TableOps, PlacedRowsOverwriteAndAreRenumbered) {
  const std::vector<channel_row> rows = {{filled(7, A)}, {blank(8)}, {filled(9, B)}};
  const struct {
    const char *what;
    int at;
    fixture before;
    int overwritten;
    bool done;
    fixture after;
  } cases[] = {
      {"the top over blanks", 1, {}, 0, true, {{1, A}, {3, B}}},
      {"a blank row overwrites", 10, {{11, C}, {12, D}}, 2, true, {{10, A}, {12, B}}},
      {"the last rows", 198, {{200, C}}, 1, true, {{198, A}, {200, B}}},
      {"past channel 200", 199, {{199, C}}, 1, false, {{199, C}}},
  };
  for (const auto &c : cases) {
    channel_table t = table_of(c.before);
    EXPECT_EQ(overwritten_count(t, c.at, 3), c.overwritten) << c.what;
    EXPECT_EQ(place_rows(t, c.at, rows), c.done) << c.what;
    EXPECT_TRUE(holds(t, c.after)) << c.what;
  }
}

// The CSV rows export writes for channels, without the header.
std::string csv_rows_of(const fixture &channels) {
  return chirp_export(table_of(channels)).text.substr(chirp_header().size());
}

TEST(TableOps, PastedTextOfChannelLinesOrCsvRows) {
  const std::string header = chirp_header();
  std::string bad_row = csv_rows_of({{2, A}});
  bad_row.replace(bad_row.find("145.000000"), 10, "1.000000");
  const struct {
    const char *what;
    std::string text;
    std::vector<std::string> rows;
    std::string message;
  } cases[] = {
      {"channel lines, numbers as they were",
       with_separators(
           "  017   | 145.0000 | 145.0000 |  NONE |  NONE\n\n  003   |          |          |       |       \n"
           "  090   | 146.5200 | 146.5200 |  NONE |  NONE"),
       {filled(17, A), blank(3), filled(90, B)},
       ""},
      {"CR LF line ends", with_separators("  001   | 145.0000 | 145.0000 |  NONE |  NONE\r\n"), {filled(1, A)}, ""},
      {"a bad line refuses them all",
       with_separators("  001   | 145.0000 | 145.0000 |  NONE |  NONE\n  002   | 145.0025 | 145.0000 |  NONE |  NONE"),
       {},
       "Illegal Receive Frequency; Line 2"},
      {"text that is no channel", "hello", {}, "Bad Channel Number; Line 1"},
      {"nothing but blanks", "  \n\n", {}, ""},
      {"CSV rows with the header", header + csv_rows_of({{1, B}}), {filled(1, B)}, ""},
      {"CSV rows alone, in Location order",
       csv_rows_of({{5, C}}) + csv_rows_of({{2, A}}),
       {filled(2, A), filled(5, C)},
       ""},
      {"a CSV row the radio cannot hold apart from the rest, its line without the header counted",
       csv_rows_of({{1, A}}) + bad_row,
       {filled(1, A)},
       "Line 2: "},
      {"the lines a reason names counted so too",
       csv_rows_of({{1, A}}) + csv_rows_of({{1, B}}),
       {filled(1, A)},
       "Line 2: Location 1 appears twice (first on line 1)"},
  };
  for (const auto &c : cases) {
    channel_rows r = rows_of_text(c.text);
    EXPECT_EQ(lines_of(r.rows), c.rows) << c.what;
    std::string told = r.refused.empty() ? r.message : chirp_refusal_text(r.refused.front());
    if (c.message.empty())
      EXPECT_EQ(told, "") << c.what;
    else
      EXPECT_NE(told.find(c.message), std::string::npos) << c.what << ": " << told;
  }
}

TEST(TableOps, RowsOfAFileAreItsProgrammedChannelsOrAreRefused) {
  EXPECT_EQ(lines_of(rows_of_table(table_of({{4, A}, {150, B}})).rows),
            (std::vector<std::string>{filled(4, A), filled(150, B)}));
  EXPECT_EQ(rows_of_table(table_of({})).message, "File Holds No Channels");
  EXPECT_EQ(rows_of_csv(chirp_header(), "x.csv").message, "File Holds No Channels");
  std::string row = csv_rows_of({{1, A}});
  channel_rows named = rows_of_csv(chirp_header() + row.insert(row.find(',') + 1, "Home"), "x.csv");
  EXPECT_EQ(lines_of(named.rows), (std::vector<std::string>{filled(1, A)}));
  EXPECT_EQ(named.dropped, "Name");
}

// ---- the CSV rows channels keep -------------------------------------------------

namespace {

// Four channels read from CSV rows, each named for its frequency.
const char NAMED_CSV[] =
    "Location,Name,Frequency,Comment\r\n"
    "2,LOW,145.000000,first\r\n"
    "5,UHF,433.012500,second\r\n"
    "9,CALL,146.520000,third\r\n"
    "12,RPT,145.600000,fourth\r\n";

// "NAME@FREQUENCY Comment" for each channel exported, in channel order (no
// field here needs quotes).
std::vector<std::string> named_rows(const channel_table &t) {
  std::vector<std::string> rows;
  std::istringstream lines(chirp_export(t).text);
  std::string line;
  std::getline(lines, line);
  while (std::getline(lines, line)) {
    std::vector<std::string> f;
    std::istringstream fields(line.substr(0, line.find('\r')));
    for (std::string field; std::getline(fields, field, ',');) f.push_back(field);
    f.resize(17);
    rows.push_back(f[1] + "@" + f[2] + " " + f[16]);
  }
  return rows;
}

}  // namespace

// The row goes wherever its channel goes, copies and pastes with it, and
// goes with the channel when it is blanked.
TEST(TableOps, EveryOperationTakesTheCsvRowWithItsChannel) {
  const std::string low = "LOW@145.000000 first", uhf = "UHF@433.012500 second", call = "CALL@146.520000 third",
                    rpt = "RPT@145.600000 fourth";
  const std::string pasted_csv = "Location,Name,Frequency,Comment\n1,PASTED,147.000000,new\n";
  const struct {
    const char *what;
    void (*operation)(channel_table &, const std::string &);
    std::vector<std::string> after;
  } cases[] = {
      {"sort", [](channel_table &t, const std::string &) { sort_by_receive(t); }, {low, rpt, call, uhf}},
      {"compact", [](channel_table &t, const std::string &) { compact(t); }, {low, uhf, call, rpt}},
      {"insert", [](channel_table &t, const std::string &) { ASSERT_TRUE(insert_blank(t, 3)); }, {low, uhf, call, rpt}},
      {"delete",
       [](channel_table &t, const std::string &) {
         delete_range(t, {2, 5});
       },
       {call, rpt}},
      {"move up",
       [](channel_table &t, const std::string &) {
         ASSERT_TRUE(move_range(t, {9, 12}, -1));
       },
       {low, uhf, call, rpt}},
      {"move down past another",
       [](channel_table &t, const std::string &) {
         for (int n = 2; n < 5; ++n) ASSERT_TRUE(move_range(t, {n, n}, +1));
         ASSERT_TRUE(move_range(t, {5, 5}, +1));
       },
       {uhf, low, call, rpt}},
      {"cut",
       [](channel_table &t, const std::string &) {
         blank_range(t, {5, 5});
       },
       {low, call, rpt}},
      {"blanked by its line",
       [](channel_table &t, const std::string &) { t.set_line(9, blank(9).c_str()); },
       {low, uhf, rpt}},
      {"copy and paste over another",
       [](channel_table &t, const std::string &) {
         ASSERT_TRUE(place_rows(t, 12, copy_range(t, {2, 2})));
       },
       {low, uhf, call, low}},
      {"edited: its row stays",
       [](channel_table &t, const std::string &) { t.set_line(2, filled(2, "145.0125").c_str()); },
       {"LOW@145.012500 first", uhf, call, rpt}},
      {"pasted CSV rows bring their own",
       [](channel_table &t, const std::string &csv) { ASSERT_TRUE(place_rows(t, 5, rows_of_text(csv).rows)); },
       {low, "PASTED@147.000000 new", call, rpt}},
      {"an inserted CSV file brings its own",
       [](channel_table &t, const std::string &csv) { ASSERT_TRUE(place_rows(t, 1, rows_of_csv(csv, "x.csv").rows)); },
       {"PASTED@147.000000 new", low, uhf, call, rpt}},
      {"pasted channel lines bring none",
       [](channel_table &t, const std::string &) {
         ASSERT_TRUE(place_rows(t, 9, rows_of_text(filled(1, "146.5200")).rows));
       },
       {low, uhf, "@146.520000 ", rpt}},
  };
  chirp_import_result named = chirp_import(NAMED_CSV, "named.csv", 0);
  ASSERT_EQ(named.ok, 1);
  for (const auto &c : cases) {
    channel_table t = named.channels;
    c.operation(t, pasted_csv);
    EXPECT_EQ(named_rows(t), c.after) << c.what;
    for (int n = 1; n <= CHANNEL_COUNT; ++n)
      EXPECT_TRUE(!t.is_blank(n) || t.rows[std::size_t(n - 1)].csv_fields().empty()) << c.what << ": channel " << n;
  }
}
