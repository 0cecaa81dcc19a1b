// The channel file format: what is written byte for byte, what the reader
// accepts and refuses with which line, and saves that fail on real file
// systems (a full one, a read-only one, a file that cannot be replaced)
// without losing the old file.
#include <gtest/gtest.h>

#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "models/file_model.h"
#include "platform/file.h"
#include "radio/channel.h"
#include "radioprog/document.h"
#include "radioprog/file.h"
#include "radioprog/menu.h"
#include "stdpanel/stdpanel.h"
#include "support/messages.h"
#include "support/support.h"

namespace {

namespace fs = std::filesystem;

const std::string DEFAULT_HEADER = with_separators(
    "TOT Setting:   0\r\n"
    "Protect: No\r\n"
    "Penalty:  0\r\n"
    "Channel Step: 12.5\r\n"
    "BCLO: No\r\n"
    "Monitor Key: Yes\r\n"
    "Sql Key: Yes\r\n"
    "\r\n"
    "Channel | Rev_Frq  | Send_Frq | DEC   | ENC\r\n");

const char NOT_EEP[] = "File Is Not An EEP Type File";
const char CANNOT_CREATE[] = "Cannot Open File For Output";
const char OLD_FILE_KEPT[] = "Cannot Write File; Old File Kept";

// A filled channel line as a file holds it.
std::string chan(const char *number, const char *rev, const char *send, const char *dec = " NONE",
                 const char *enc = " NONE") {
  return with_separators(std::string("  ") + number + "   | " + rev + " | " + send + " | " + dec + " | " + enc);
}

std::string read_bytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const std::string &path, const std::string &bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::string lines_of(const std::vector<std::string> &lines, const char *end = "\r\n") {
  std::string text;
  for (const std::string &l : lines) text += l + end;
  return text;
}

struct device_question {
  int error;
};
std::vector<device_question> device_questions;

// Every device error is answered with Fail, as a user giving up would.
int failing_handler(int error, int, int, int) {
  device_questions.push_back({error});
  return hardresume(DEVICE_FAIL);
}

void default_settings() { current_settings = {}; }

// The settings a read found, to take as the editor's Open does.
radio_settings file_settings;
void take_file_settings() { current_settings = file_settings; }

// A read as the editor's Open makes it: a blank table, and the file's
// lines in it only when the file has no failure; the first failure.
channel_file_result read_file(const char *path) {
  channel_file_contents c = read_channel_file(path);
  new_channel_list();
  file_settings = c.settings;
  if (!c.failures.empty()) return c.failures.front();
  take_table(c.channels, "TEST", 1);
  return {0, nullptr};
}

// The saves with the settings in use; a message is kept as a panel's would be.
int kept(const radio_result &result) {
  if (!result.ok()) messages.push_back(result.message);
  return result.ok() ? 1 : 0;
}
int save_to(const char *path) { return kept(save_channel_file(path, document_table(), current_settings)); }
int check_output(const char *path, std::string &created) { return kept(check_output_file(path, created)); }
std::string text_now() { return channel_file_text(document_table(), current_settings); }

// A setting as a number: its index, or 1 for Yes and 0 for No.
using setting_of = int (*)(const radio_settings &);
int tot_of(const radio_settings &s) { return s.tot; }
int protect_of(const radio_settings &s) { return s.write_protect; }
int penalty_of(const radio_settings &s) { return s.penalty; }
int step_of(const radio_settings &s) { return s.ch_step; }
int bclo_of(const radio_settings &s) { return s.bclo; }
int monitor_of(const radio_settings &s) { return s.monitor; }
int sql_of(const radio_settings &s) { return s.sql; }

struct ChannelFile : ::testing::Test {
  std::string dir = make_temp_dir();
  void SetUp() override {
    messages.clear();
    device_questions.clear();
    set_error_panel_hook(keep_message);
    harderr(failing_handler);
    default_settings();
    file_reset();
    new_channel_list();
  }
  void TearDown() override {
    file_inject_errors(0, 0);
    harderr(nullptr);
    set_error_panel_hook(nullptr);
  }
  std::string path(const std::string &name) const { return dir + "/" + name; }
  channel_file_result read_text(const std::string &bytes) {
    write_bytes(path("in.chn"), bytes);
    return read_file(path("in.chn").c_str());
  }
  // What a file of these bytes is refused with, as the user would see it.
  std::string refusal(const std::string &bytes) {
    messages.clear();
    show_channel_file_result(read_text(bytes));
    return messages.empty() ? "" : messages.back();
  }
  void put(int number, const std::string &line) { ASSERT_EQ(store_channel_line(number, line.c_str(), "TEST", 1), 1); }
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto &e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
    return names;
  }
};

// ===== Writing ===============================================================

TEST_F(ChannelFile, EmptyTableWithDefaultsIsTheNineHeaderLines) {
  EXPECT_EQ(text_now(), DEFAULT_HEADER);
  std::snprintf(filename, sizeof filename, "%s", path("empty.chn").c_str());
  is_saved = 0;
  ASSERT_EQ(save_it(), 1);
  EXPECT_EQ(is_saved, 1);
  EXPECT_EQ(read_bytes(path("empty.chn")), DEFAULT_HEADER);

  current_settings.tot = 7;
  channel_file_result r = read_file(path("empty.chn").c_str());
  EXPECT_EQ(r.message, nullptr);
  EXPECT_EQ(is_blank_channel_list(), 1);
  take_file_settings();
  EXPECT_EQ(current_settings.tot, 0);
  EXPECT_EQ(current_settings.ch_step, 2);
  EXPECT_TRUE(messages.empty());
}

TEST_F(ChannelFile, ProgrammedLinesFollowInChannelOrderBlankOnesAreLeftOut) {
  current_settings = {
      .tot = 15, .write_protect = true, .penalty = 10, .ch_step = 5, .bclo = true, .monitor = false, .sql = false};
  put(200, chan("200", "519.9950", "519.9950", "254.1", "254.1"));
  put(1, chan("001", "025.0000", "025.0000"));
  put(12, chan("012", "438.6500", "431.0500", " NONE", " 67.0"));
  std::string expected = with_separators(
                             "TOT Setting: 450\r\n"
                             "Protect: Yes\r\n"
                             "Penalty: 10\r\n"
                             "Channel Step: 25.0\r\n"
                             "BCLO: Yes\r\n"
                             "Monitor Key: No\r\n"
                             "Sql Key: No\r\n"
                             "\r\n"
                             "Channel | Rev_Frq  | Send_Frq | DEC   | ENC\r\n") +
                         chan("001", "025.0000", "025.0000") + "\r\n" +
                         chan("012", "438.6500", "431.0500", " NONE", " 67.0") + "\r\n" +
                         chan("200", "519.9950", "519.9950", "254.1", "254.1") + "\r\n";
  EXPECT_EQ(text_now(), expected);
}

TEST_F(ChannelFile, EverySettingValueComesBack) {
  struct setting {
    const char *name;
    int radio_settings::*index;
    bool radio_settings::*yes;
    std::vector<int> values;
  };
  std::vector<int> tots, penalties;
  for (int i = 0; i < TOT_COUNT; ++i) tots.push_back(i);
  for (int i = 0; i < PENALTY_COUNT; ++i) penalties.push_back(i);
  const setting settings[] = {
      {"tot", &radio_settings::tot, nullptr, tots},
      {"write_protect", nullptr, &radio_settings::write_protect, {0, 1}},
      {"penalty", &radio_settings::penalty, nullptr, penalties},
      {"ch_step", &radio_settings::ch_step, nullptr, {0, 1, 2, 3, 4, 5}},
      {"bclo", nullptr, &radio_settings::bclo, {0, 1}},
      {"monitor", nullptr, &radio_settings::monitor, {0, 1}},
      {"sql", nullptr, &radio_settings::sql, {0, 1}},
  };
  std::snprintf(filename, sizeof filename, "%s", path("s.chn").c_str());
  for (const setting &s : settings) {
    for (int v : s.values) {
      SCOPED_TRACE(std::string(s.name) + " " + std::to_string(v));
      default_settings();
      auto value = [&s](const radio_settings &r) { return s.index != nullptr ? r.*s.index : int(r.*s.yes); };
      if (s.index != nullptr)
        current_settings.*s.index = v;
      else
        current_settings.*s.yes = v != 0;
      ASSERT_EQ(save_it(), 1);
      default_settings();
      ASSERT_EQ(read_file(filename).message, nullptr);
      take_file_settings();
      EXPECT_EQ(value(current_settings), v);
    }
  }
}

TEST_F(ChannelFile, FullTableRoundTripsByteForByte) {
  current_settings = {
      .tot = 4, .write_protect = true, .penalty = 3, .ch_step = 0, .bclo = true, .monitor = true, .sql = false};
  // Every pair select, tones from both ends of the table, offsets up to the
  // limit either way, on both grids.
  for (int n = 1; n <= CHANNEL_COUNT; ++n) {
    char rev[FRQ_TEXT_SIZE], send[FRQ_TEXT_SIZE], number[8];
    int mhz = 25 + (n * 7) % 480;
    int khz = n % 5 == 0 ? 50 : (n % 4) * 125 * (n % 2 == 0 ? 2 : 1);
    int offset = (n % 3 == 0 ? 15 : n % 3 == 1 ? -15 : 0);
    std::snprintf(rev, sizeof rev, "%03d.%04d", mhz, khz);
    std::snprintf(send, sizeof send, "%03d.%04d",
                  mhz + offset < 25    ? mhz
                  : mhz + offset > 519 ? mhz
                                       : mhz + offset,
                  khz);
    std::snprintf(number, sizeof number, "%03d", n);
    put(n, chan(number, rev, send, dec_list[n % TONE_COUNT], enc_list[(n * 3) % TONE_COUNT]));
  }
  std::snprintf(filename, sizeof filename, "%s", path("full.chn").c_str());
  ASSERT_EQ(save_it(), 1);
  std::vector<std::string> before(channel_list, channel_list + CHANNEL_COUNT);
  std::string bytes = read_bytes(filename);

  default_settings();
  ASSERT_EQ(read_file(filename).message, nullptr);
  for (int i = 0; i < CHANNEL_COUNT; ++i) ASSERT_EQ(std::string(channel_list[i]), before[i]) << i + 1;
  take_file_settings();
  EXPECT_EQ(current_settings.tot, 4);
  EXPECT_EQ(current_settings.penalty, 3);
  EXPECT_EQ(current_settings.ch_step, 0);
  ASSERT_EQ(save_it(), 1);
  EXPECT_EQ(read_bytes(filename), bytes);
  EXPECT_TRUE(messages.empty());
}

TEST_F(ChannelFile, TheSampleFileIsWhatTheEditorWouldWrite) {
  std::string sample = read_bytes(source_path("data/SAMPLE.CHN"));
  ASSERT_FALSE(sample.empty());
  ASSERT_EQ(read_file(source_path("data/SAMPLE.CHN").c_str()).message, nullptr);
  EXPECT_EQ(is_blank_channel_list(), 0);
  take_file_settings();
  EXPECT_EQ(text_now(), sample);
}

// ===== Reading the header ====================================================

// The header with line n (1-based) replaced by text.
std::string header_with(int n, const std::string &text) {
  std::vector<std::string> lines;
  std::string h = DEFAULT_HEADER;
  for (std::size_t at = 0; at < h.size();) {
    std::size_t end = h.find("\r\n", at);
    lines.push_back(h.substr(at, end - at));
    at = end + 2;
  }
  lines[static_cast<std::size_t>(n - 1)] = text;
  return lines_of(lines);
}

TEST_F(ChannelFile, HeaderValuesAreReadOrRefused) {
  struct header_case {
    int line;
    std::string text;
    bool loads;
    setting_of setting;
    int expected;
  };
  const header_case cases[] = {
      {1, "TOT Setting: 450", true, tot_of, 15},
      {1, "TOT Setting:  30 seconds", true, tot_of, 1},
      {1, "TOT Setting: 45", false, nullptr, 0},
      {1, "TOT Setting:  45", false, nullptr, 0},
      {1, "TOT: 120", false, nullptr, 0},
      {2, "Protect: Yes", true, protect_of, 1},
      {2, "Protect: Yesterday", true, protect_of, 1},  // three letters are compared
      {2, "Protect: Nope", true, protect_of, 0},       // two letters for "No"
      {2, "Protect: yes", false, nullptr, 0},
      {2, "Protect:", false, nullptr, 0},
      {3, "Penalty: 15", true, penalty_of, 15},
      {3, "Penalty: 99", true, penalty_of, 0},  // no such text: the default stays
      {3, "Penalty: ", true, penalty_of, 0},
      {3, "Penalty:", false, nullptr, 0},  // the label ends in its blank
      {3, "Penalty 5", false, nullptr, 0},
      {4, "Channel Step:  5.0", true, step_of, 0},
      {4, "Channel Step: 7.5", true, step_of, 2},
      {5, "BCLO: Yes", true, bclo_of, 1},
      {5, "BCLO: Off", false, nullptr, 0},
      {6, "Monitor Key: No", true, monitor_of, 0},
      {7, "Sql Key: No", true, sql_of, 0},
      {7, "SQL Key: No", false, nullptr, 0},
      {8, "anything at all", true, tot_of, 0},
      {9, with_separators("Channel | Rev_Frq  | Send_Frq | DEC   | ENX and more"), true, tot_of, 0},
      {9, with_separators("Channel | Rev_Frq  | Send_Frq | DEC   | EN"), true, tot_of, 0},
      {9, with_separators("Channel | Rev_Frq  | Send_Frq | DEC   | E"), false, nullptr, 0},
      {9, with_separators("Channel | Rev_Frq  | Send_Frq | DEC   X ENC"), false, nullptr, 0},
      // What UTF-8 editors and users put for the separator byte.
      {9, "Channel | Rev_Frq  | Send_Frq | DEC   | ENC", true, tot_of, 0},
      {9, "Channel \u2502 Rev_Frq  \u2502 Send_Frq \u2502 DEC   \u2502 ENC", true, tot_of, 0},
      {9, "Channel + Rev_Frq  + Send_Frq + DEC   + ENC", false, nullptr, 0},
  };
  for (const header_case &c : cases) {
    SCOPED_TRACE(c.text);
    default_settings();
    std::string bytes = header_with(c.line, c.text) + chan("005", "145.0000", "145.0000") + "\r\n";
    if (!c.loads) {
      EXPECT_EQ(refusal(bytes), NOT_EEP);
      EXPECT_EQ(is_blank_channel_list(), 1);
      continue;
    }
    ASSERT_EQ(read_text(bytes).message, nullptr);
    EXPECT_EQ(is_blank_channel(channel_list[4]), 0);
    take_file_settings();
    EXPECT_EQ(c.setting(current_settings), c.expected);
  }
}

TEST_F(ChannelFile, AnUnmatchedPenaltyTakesTheDefaultNotAnEarlierFilesValue) {
  ASSERT_EQ(read_text(header_with(3, "Penalty: 12")).message, nullptr);
  EXPECT_EQ(file_settings.penalty, 12);
  ASSERT_EQ(read_text(header_with(3, "Penalty: 99")).message, nullptr);
  EXPECT_EQ(file_settings.penalty, 0);
}

TEST_F(ChannelFile, AHeaderCutShortIsRefused) {
  std::string h = DEFAULT_HEADER;
  for (std::size_t lines : {0u, 1u, 5u, 8u}) {
    SCOPED_TRACE(lines);
    std::size_t at = 0;
    for (std::size_t i = 0; i < lines; ++i) at = h.find("\r\n", at) + 2;
    EXPECT_EQ(refusal(h.substr(0, at)), NOT_EEP);
  }
}

TEST_F(ChannelFile, MissingFilesAndDirectoriesCannotBeOpened) {
  EXPECT_EQ(std::string(read_file(path("missing.chn").c_str()).message), "File Not Found or Cannot Open File");
  EXPECT_EQ(std::string(read_file(dir.c_str()).message), "File Not Found or Cannot Open File");
  // A FIFO with no writer would wait for ever if it were opened.
  ASSERT_EQ(mkfifo(path("pipe.chn").c_str(), 0600), 0);
  EXPECT_EQ(std::string(read_file(path("pipe.chn").c_str()).message), "File Not Found or Cannot Open File");
}

TEST_F(ChannelFile, AReadFaultStopsTheReadAndBlanksTheTable) {
  if (access("/proc/self/mem", R_OK) != 0) GTEST_SKIP() << "no /proc/self/mem";
  // Offset 0 of a process's memory is never mapped: reading it is an I/O fault.
  channel_file_result r = read_file("/proc/self/mem");
  ASSERT_NE(r.message, nullptr);
  EXPECT_EQ(std::string(r.message), "Cannot Read File; Line %d");
  EXPECT_EQ(r.line, 1);
  ASSERT_EQ(device_questions.size(), 1u);
  EXPECT_EQ(device_questions[0].error, DEVICE_READ_FAULT);
}

// ===== Reading channel lines =================================================

TEST_F(ChannelFile, ChannelLinesAreCheckedInOrderAndTheFirstFaultIsReported) {
  struct line_case {
    std::vector<std::string> lines;  // from line 10 on
    std::string message;             // "" when the file loads
  };
  const std::string ok = chan("005", "145.0000", "145.6000", " NONE", " 88.5");
  const line_case cases[] = {
      {{chan("003", "145.0000", "145.0000"), chan("010", "433.5000", "433.5000"), chan("200", "145.0125", "145.0125")},
       ""},
      {{chan("010", "145.0000", "145.0000"), chan("010", "145.0000", "145.0000")},
       "Channels Found Out Of Sequence; Line 11"},
      {{chan("010", "145.0000", "145.0000"), chan("009", "145.0000", "145.0000")},
       "Channels Found Out Of Sequence; Line 11"},
      {{chan("201", "145.0000", "145.0000")}, "Channel Number Found Greater Than 200; Line 10"},
      {{ok, chan("999", "145.0000", "145.0000")}, "Channel Number Found Greater Than 200; Line 11"},
      {{chan("0A5", "145.0000", "145.0000")}, "Bad Channel Number; Line 10"},
      {{chan(" 05", "145.0000", "145.0000")}, "Bad Channel Number; Line 10"},
      {{"  01"}, "Bad Channel Number; Line 10"},
      // Empty lines at the end hold nothing; before a channel they are bad lines.
      {{ok, ""}, ""},
      {{ok, "", "   ", ""}, ""},
      {{ok, "", chan("006", "145.0000", "145.0000")}, "Bad Channel Number; Line 11"},
      {{"", ok}, "Bad Channel Number; Line 10"},
      {{ok, "  006   \u2502 145.0000 \u2502 145.0000 \u2502  NONE \u2502  NONE"}, ""},
      {{ok, "  006   | 145.0000 | 145.0000 |  NONE |  NONE"}, ""},
      {{chan("000", "145.0000", "145.0000")}, "Bad Channel Number; Line 10"},
      {{ok, chan("000", "145.0000", "145.0000")}, "Channels Found Out Of Sequence; Line 11"},
      {{"  005"}, "Bad Receive Frequency; Line 10"},
      {{with_separators("  005   | 145.00")}, "Bad Receive Frequency; Line 10"},
      {{chan("005", "145.0012", "145.0000")}, "Bad Receive Frequency; Line 10"},
      {{chan("005", "145,0000", "145.0000")}, "Bad Receive Frequency; Line 10"},
      {{chan("005", "        ", "145.0000")}, "Bad Receive Frequency; Line 10"},
      {{chan("005", "524.0000", "524.0000")}, "Illegal Receive Frequency; Line 10"},
      {{chan("005", "145.0050", "145.0000"), chan("006", "024.9950", "024.9950")},
       "Illegal Receive Frequency; Line 11"},
      {{chan("005", "145.0000", "145.00")}, "Bad Send Frequency; Line 10"},
      {{with_separators("  005   | 145.0000 |")}, "Bad Send Frequency; Line 10"},
      {{chan("005", "145.0000", "        ")}, "Bad Send Frequency; Line 10"},
      {{chan("005", "030.0000", "020.0000")}, "Illegal Send Frequency; Line 10"},
      {{chan("005", "145.0000", "161.0000")}, "Illegal Offset Combination; Line 10"},
      {{chan("005", "160.0000", "144.0000")}, "Illegal Offset Combination; Line 10"},
      {{chan("005", "145.0125", "145.6050")}, "Illegal Offset Combination; Line 10"},
      {{chan("005", "145.0000", "160.9950")}, ""},
      {{chan("005", "145.0000", "145.0000", " 66.0", " NONE")}, "Bad DEC; Line 10"},
      {{chan("005", "145.0000", "145.0000", "none ", " NONE")}, "Bad DEC; Line 10"},
      {{chan("005", "145.0000", "145.0000", " 67.0", "67.0 ")}, "Bad ENC; Line 10"},
      {{with_separators("  005   | 145.0000 | 145.0000 |  NONE |")}, "Bad ENC; Line 10"},
  };
  for (const line_case &c : cases) {
    SCOPED_TRACE(c.lines.front());
    std::string bytes = DEFAULT_HEADER + lines_of(c.lines);
    EXPECT_EQ(refusal(bytes), c.message);
    if (!c.message.empty()) {
      EXPECT_EQ(is_blank_channel_list(), 1) << "a refused file leaves a blank table";
    }
  }
}

TEST_F(ChannelFile, LoadedLinesLandOnTheirChannelsTheRestStaysBlank) {
  ASSERT_EQ(read_text(DEFAULT_HEADER + lines_of({chan("003", "145.0000", "145.0000"),
                                                 chan("010", "433.5000", "431.0000", " 67.0", "254.1"),
                                                 chan("200", "145.0125", "145.0125")}))
                .message,
            nullptr);
  for (int n = 1; n <= CHANNEL_COUNT; ++n)
    EXPECT_EQ(is_blank_channel(channel_list[n - 1]), n == 3 || n == 10 || n == 200 ? 0 : 1) << n;
  EXPECT_EQ(std::string(channel_list[9]), chan("010", "433.5000", "431.0000", " 67.0", "254.1"));
  EXPECT_EQ(is_saved, 1);
}

TEST_F(ChannelFile, LinesAreStoredRebuiltFromTheirFields) {
  // Whatever stands in the separator columns or after the last one.
  std::string odd = "  007   : 145.0000 : 145.6000 :  NONE :  88.5  trailing words";
  ASSERT_EQ(read_text(DEFAULT_HEADER + odd + "\r\n").message, nullptr);
  EXPECT_EQ(std::string(channel_list[6]), chan("007", "145.0000", "145.6000", " NONE", " 88.5"));
}

TEST_F(ChannelFile, BlankChannelLinesLoadAsBlankEvenWithoutTheirTrailingBlanks) {
  char blank[CHANNEL_LINE_SIZE];
  make_blank_channel(blank, 4);
  std::string stripped = blank;
  while (stripped.back() == ' ') stripped.pop_back();
  ASSERT_EQ(
      read_text(DEFAULT_HEADER + lines_of({blank, stripped.replace(4, 1, "5"), chan("006", "145.0000", "145.0000")}))
          .message,
      nullptr);
  EXPECT_EQ(is_blank_channel(channel_list[3]), 1);
  EXPECT_EQ(is_blank_channel(channel_list[4]), 1);
  EXPECT_EQ(is_blank_channel(channel_list[5]), 0);
  // A blank line still counts for the order of the numbers.
  EXPECT_EQ(refusal(DEFAULT_HEADER + lines_of({blank, chan("004", "145.0000", "145.0000")})),
            "Channels Found Out Of Sequence; Line 11");
}

TEST_F(ChannelFile, LineEndsOfDosAndUnixAndTheDosEndOfFileMark) {
  const std::vector<std::string> lines = {chan("001", "145.5000", "145.5000"), chan("002", "146.5200", "146.5200")};
  std::string crlf = DEFAULT_HEADER + lines_of(lines);
  std::string lf = crlf;
  for (std::size_t at; (at = lf.find("\r\n")) != std::string::npos;) lf.erase(at, 1);
  struct ending_case {
    const char *name;
    std::string bytes;
  };
  const ending_case cases[] = {
      {"CR LF", crlf},
      {"LF", lf},
      {"no end on the last line", crlf.substr(0, crlf.size() - 2)},
      {"Ctrl-Z and what follows", crlf + "\x1A" + "garbage that is never read\r\n"},
      {"Ctrl-Z straight after a line", crlf.substr(0, crlf.size() - 2) + "\x1A"},
  };
  for (const ending_case &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(read_text(c.bytes).message, nullptr);
    EXPECT_EQ(std::string(channel_list[0]), lines[0]);
    EXPECT_EQ(std::string(channel_list[1]), lines[1]);
    EXPECT_EQ(is_blank_channel(channel_list[2]), 1);
  }
  // A Ctrl-Z in the middle ends the file there: the channels after it are not read.
  ASSERT_EQ(read_text(DEFAULT_HEADER + lines[0] + "\r\n\x1A" + lines[1] + "\r\n").message, nullptr);
  EXPECT_EQ(is_blank_channel(channel_list[1]), 1);
}

TEST_F(ChannelFile, LinesOfMoreThanSeventyNineCharactersAreTooLong) {
  std::string line = chan("005", "145.0000", "145.0000");
  std::string full = line + std::string(79 - line.size(), ' ');
  std::string next = chan("006", "145.0000", "145.0000") + "\r\n";
  // Exactly 79 characters: one line.
  ASSERT_EQ(read_text(DEFAULT_HEADER + full + "\r\n" + next).message, nullptr);
  EXPECT_EQ(is_blank_channel(channel_list[5]), 0);
  // One more is too long, whatever it holds, and the line after it is the
  // next line of the file.
  EXPECT_EQ(refusal(DEFAULT_HEADER + full + "X\r\n"), "Line Too Long; Line 10");
  EXPECT_EQ(refusal(DEFAULT_HEADER + full + std::string(5000, 'X') + "\r\n" + next), "Line Too Long; Line 10");
  channel_file_contents file = read_channel_text({DEFAULT_HEADER + full + "X\r\n" + next});
  ASSERT_EQ(file.failures.size(), 1u);
  EXPECT_EQ(is_blank_channel(file.channels.line(6).c_str()), 0);
}

TEST_F(ChannelFile, AByteOrderMarkAtTheStartIsPassedOver) {
  std::string next = chan("006", "145.0000", "145.0000") + "\r\n";
  ASSERT_EQ(read_text("\xEF\xBB\xBF" + DEFAULT_HEADER + next).message, nullptr);
  EXPECT_EQ(is_blank_channel(channel_list[5]), 0);
  // Only at the start: elsewhere it is a line's own bytes.
  EXPECT_EQ(refusal(DEFAULT_HEADER + "\xEF\xBB\xBF" + next), "Bad Channel Number; Line 10");
}

// The reader gives the whole file at once and leaves the table alone: a
// check lists every refused line, the lines around them still read.
TEST_F(ChannelFile, EveryRefusedLineIsListedAndTheTableIsNotTouched) {
  put(9, chan("009", "145.0000", "145.0000"));
  std::string bytes = DEFAULT_HEADER + chan("002", "145.5000", "145.5000") + "\r\n" + "  x\r\n" +
                      chan("004", "145.0000", "145.0000", " 66.0", " NONE") + "\r\n" +
                      chan("003", "145.0000", "145.0000") + "\r\n" + chan("007", "146.0000", "146.0000") + "\r\n" +
                      chan("201", "145.0000", "145.0000") + "\r\n";
  write_bytes(path("in.chn"), bytes);
  channel_file_contents c = read_channel_file(path("in.chn").c_str());
  std::vector<std::string> found;
  for (const channel_file_result &f : c.failures) found.push_back(channel_file_message(f));
  EXPECT_EQ(found, (std::vector<std::string>{"Bad Channel Number; Line 11", "Bad DEC; Line 12",
                                             "Channels Found Out Of Sequence; Line 13",
                                             "Channel Number Found Greater Than 200; Line 15"}));
  ASSERT_EQ(c.channels.rows.size(), std::size_t(CHANNEL_COUNT));
  EXPECT_EQ(c.channels.line(2), chan("002", "145.5000", "145.5000"));
  EXPECT_EQ(c.channels.line(7), chan("007", "146.0000", "146.0000"));
  EXPECT_TRUE(is_blank_channel(c.channels.line(4).c_str()));
  EXPECT_EQ(std::string(channel_list[8]), chan("009", "145.0000", "145.0000"));
  EXPECT_TRUE(messages.empty());
}

TEST_F(ChannelFile, LineMessagesGoThroughTheOneNumberedMessage) {
  std::string wide = std::string(200, 'x') + "%d";
  EXPECT_EQ(channel_file_message({123, "Bad DEC; Line %d"}), "Bad DEC; Line 123");
  EXPECT_EQ(channel_file_message({-2147483647 - 1, "%d"}), "-2147483648");
  EXPECT_EQ(channel_file_message({5, wide.c_str()}), std::string(79, 'x'));
  EXPECT_EQ(channel_file_message({0, nullptr}), "");
}

// ===== Saving safely =========================================================

TEST_F(ChannelFile, ASaveReplacesTheFileAndKeepsItsPermissionBits) {
  std::string name = path("kept.chn");
  write_bytes(name, "old contents\r\n");
  ASSERT_EQ(chmod(name.c_str(), 0640), 0);
  put(5, chan("005", "145.0000", "145.6000", " NONE", " 88.5"));
  ASSERT_EQ(save_to(name.c_str()), 1);
  EXPECT_EQ(read_bytes(name), text_now());
  struct stat st {};
  ASSERT_EQ(stat(name.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(entries(), std::vector<std::string>{"kept.chn"}) << "no temporary file is left";
}

TEST_F(ChannelFile, ASymbolicLinkIsWrittenThroughToItsTarget) {
  fs::create_directory(path("real"));
  write_bytes(path("real/target.chn"), "old\r\n");
  fs::create_symlink("real/target.chn", path("link.chn"));         // relative to the link's directory
  fs::create_symlink(path("link.chn"), path("link-to-link.chn"));  // and a chain
  fs::create_symlink("real/not-yet.chn", path("dangling.chn"));
  put(1, chan("001", "145.5000", "145.5000"));
  ASSERT_EQ(save_to(path("link-to-link.chn").c_str()), 1);
  ASSERT_EQ(save_to(path("dangling.chn").c_str()), 1);
  EXPECT_TRUE(fs::is_symlink(path("link.chn")));
  EXPECT_TRUE(fs::is_symlink(path("link-to-link.chn")));
  EXPECT_TRUE(fs::is_symlink(path("dangling.chn")));
  EXPECT_EQ(read_bytes(path("real/target.chn")), text_now());
  EXPECT_EQ(read_bytes(path("real/not-yet.chn")), text_now());

  fs::create_symlink("loop-b", path("loop-a"));
  fs::create_symlink("loop-a", path("loop-b"));
  EXPECT_EQ(save_to(path("loop-a").c_str()), 0);
  EXPECT_EQ(messages, std::vector<std::string>{CANNOT_CREATE});
}

TEST_F(ChannelFile, WhatIsNoPlainFileIsNotReplaced) {
  fs::create_directory(path("sub"));
  const std::string names[] = {path("sub"), path("missing/dir/x.chn"), "/dev/null"};
  for (const std::string &name : names) {
    SCOPED_TRACE(name);
    messages.clear();
    EXPECT_EQ(save_to(name.c_str()), 0);
    EXPECT_EQ(messages, std::vector<std::string>{CANNOT_CREATE});
  }
  EXPECT_TRUE(fs::is_directory(path("sub")));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST_F(ChannelFile, SaveAsChecksTheNameWithoutEmptyingAnything) {
  std::string old = path("old.chn");
  write_bytes(old, "precious\r\n");
  std::string created;
  ASSERT_EQ(check_output(old.c_str(), created), 1);
  EXPECT_EQ(read_bytes(old), "precious\r\n");
  EXPECT_EQ(created, "");

  ASSERT_EQ(check_output(path("new.chn").c_str(), created), 1);
  EXPECT_EQ(created, path("new.chn"));
  EXPECT_TRUE(fs::exists(created));
  EXPECT_EQ(fs::file_size(created), 0u);

  fs::create_directory(path("sub"));
  EXPECT_EQ(check_output(path("sub").c_str(), created), 0);
  EXPECT_EQ(check_output(path("missing/x.chn").c_str(), created), 0);
  EXPECT_EQ(messages, (std::vector<std::string>{CANNOT_CREATE, CANNOT_CREATE}));
}

// ---- on file systems the test mounts ----------------------------------------

// A mount namespace of the test process's own, so that what it mounts is
// seen by nobody else and goes with the process.
bool private_mounts(std::string &why) {
  if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    why = std::string("no private mount namespace here: ") + std::strerror(errno);
    return false;
  }
  return true;
}

struct MountedChannelFile : ChannelFile {
  std::vector<std::string> mounted;
  void TearDown() override {
    for (auto it = mounted.rbegin(); it != mounted.rend(); ++it) umount2(it->c_str(), MNT_DETACH);
    ChannelFile::TearDown();
  }
  bool mount_at(const char *source, const std::string &target, const char *type, unsigned long flags,
                const char *data = nullptr) {
    if (mount(source, target.c_str(), type, flags, data) != 0) return false;
    mounted.push_back(target);
    return true;
  }
  void fill_table() {
    for (int n = 1; n <= CHANNEL_COUNT; ++n) {
      char number[8];
      std::snprintf(number, sizeof number, "%03d", n);
      put(n, chan(number, "145.0000", "145.6000", " NONE", " 88.5"));
    }
  }
};

TEST_F(MountedChannelFile, AFullDiskKeepsTheOldFile) {
  std::string why;
  if (!private_mounts(why)) GTEST_SKIP() << why;
  std::string disk = path("disk");
  fs::create_directory(disk);
  if (!mount_at("tmpfs", disk, "tmpfs", 0, "size=64k"))
    GTEST_SKIP() << "cannot mount a tmpfs: " << std::strerror(errno);
  std::string name = disk + "/radio.chn";
  write_bytes(name, "the old table\r\n");
  {
    // Fill what is left, so that the new file cannot be written.
    std::ofstream filler(disk + "/filler", std::ios::binary);
    std::string block(4096, 'f');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {
    }
  }
  fill_table();
  std::snprintf(filename, sizeof filename, "%s", name.c_str());
  is_saved = 0;
  EXPECT_EQ(save_it(), 0);
  EXPECT_EQ(is_saved, 0);
  EXPECT_EQ(read_bytes(name), "the old table\r\n");
  ASSERT_FALSE(device_questions.empty()) << "the critical-error panel is asked first";
  EXPECT_EQ(device_questions[0].error, DEVICE_WRITE_FAULT);
  EXPECT_EQ(messages, std::vector<std::string>{OLD_FILE_KEPT});
  std::vector<std::string> left;
  for (const auto &e : fs::directory_iterator(disk)) left.push_back(e.path().filename());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"filler", "radio.chn"})) << "the temporary file is removed";
}

TEST_F(MountedChannelFile, AReadOnlyFileSystemKeepsTheOldFile) {
  std::string why;
  if (!private_mounts(why)) GTEST_SKIP() << why;
  std::string ro = path("ro");
  fs::create_directory(ro);
  write_bytes(ro + "/radio.chn", "the old table\r\n");
  if (!mount_at(ro.c_str(), ro, nullptr, MS_BIND) ||
      mount(nullptr, ro.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
    GTEST_SKIP() << "cannot bind-mount read-only: " << std::strerror(errno);
  fill_table();
  std::snprintf(filename, sizeof filename, "%s", (ro + "/radio.chn").c_str());
  is_saved = 0;
  EXPECT_EQ(save_it(), 0);
  EXPECT_EQ(is_saved, 0);
  EXPECT_EQ(read_bytes(ro + "/radio.chn"), "the old table\r\n");
  ASSERT_FALSE(device_questions.empty());
  EXPECT_EQ(device_questions[0].error, DEVICE_WRITE_PROTECT);
  EXPECT_EQ(messages, std::vector<std::string>{CANNOT_CREATE});
}

TEST_F(MountedChannelFile, AFileThatCannotBeReplacedKeepsItsContents) {
  std::string why;
  if (!private_mounts(why)) GTEST_SKIP() << why;
  // A file mounted over the channel file: it can be opened, but no rename
  // can put another file in its place.
  write_bytes(path("radio.chn"), "the old table\r\n");
  write_bytes(path("elsewhere"), "the old table\r\n");
  if (!mount_at(path("elsewhere").c_str(), path("radio.chn"), nullptr, MS_BIND))
    GTEST_SKIP() << "cannot bind-mount a file: " << std::strerror(errno);
  fill_table();
  EXPECT_EQ(save_to(path("radio.chn").c_str()), 0);
  EXPECT_EQ(read_bytes(path("radio.chn")), "the old table\r\n");
  EXPECT_EQ(messages, std::vector<std::string>{OLD_FILE_KEPT});
  std::vector<std::string> left = entries();
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"elsewhere", "radio.chn"})) << "the temporary file is removed";
}

// ---- as a plain user ----------------------------------------------------------

// Runs body in a child process as the user nobody when the test runs as
// root (as itself otherwise); the child's exit status, or -1 when it could
// not become that user.
int as_plain_user(const std::function<int()> &body) {
  pid_t pid = fork();
  if (pid == 0) {
    constexpr uid_t NOBODY = 65534;
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(NOBODY) != 0 || setuid(NOBODY) != 0)) _exit(100);
    _exit(body());
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status) == 100 ? -1 : WEXITSTATUS(status);
}

TEST_F(ChannelFile, WhereTheDirectoryIsClosedTheFileIsRewrittenInPlace) {
  std::string name = path("radio.chn");
  write_bytes(name, std::string(20000, 'o'));  // longer than the new text: the rest must go
  put(5, chan("005", "145.0000", "145.6000", " NONE", " 88.5"));
  // The directory is the test's own (and root's) and closed to others; the
  // file is writable by everyone.
  ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
  ASSERT_EQ(chmod(name.c_str(), 0666), 0);
  struct stat before {};
  ASSERT_EQ(stat(name.c_str(), &before), 0);
  bool root = geteuid() == 0;
  if (!root) {
    ASSERT_EQ(chmod(dir.c_str(), 0555), 0);
  }
  int status = as_plain_user([&] {
    messages.clear();
    return save_to(name.c_str()) == 1 && messages.empty() ? 0 : 1;
  });
  chmod(dir.c_str(), 0755);
  if (status < 0) GTEST_SKIP() << "cannot run as a plain user here";
  EXPECT_EQ(status, 0);
  EXPECT_EQ(read_bytes(name), text_now());
  struct stat after {};
  ASSERT_EQ(stat(name.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "the same file, written in place";
  EXPECT_EQ(entries(), std::vector<std::string>{"radio.chn"});
}

TEST_F(ChannelFile, AFileThePlainUserMayNotWriteIsNotReplaced) {
  std::string name = path("radio.chn");
  write_bytes(name, "the old table\r\n");
  ASSERT_EQ(chmod(name.c_str(), 0444), 0);
  ASSERT_EQ(chmod(dir.c_str(), 0777), 0);  // the directory would allow a rename
  put(5, chan("005", "145.0000", "145.6000", " NONE", " 88.5"));
  int status = as_plain_user([&] {
    messages.clear();
    return save_to(name.c_str()) == 0 && messages == std::vector<std::string>{CANNOT_CREATE} ? 0 : 1;
  });
  chmod(dir.c_str(), 0755);
  if (status < 0) GTEST_SKIP() << "cannot run as a plain user here";
  EXPECT_EQ(status, 0);
  EXPECT_EQ(read_bytes(name), "the old table\r\n");
}

// ---- failures at any point of a save --------------------------------------

// Whatever one call of a save fails with (a write past the size limit, say),
// the file is the old one or the new one, never a mix, and the message
// says which. In place (the directory closed to the user) the old bytes are
// put back; beside it the new file never replaces the old one.
TEST_F(ChannelFile, ASaveThatFailsAnywhereLeavesTheOldFileOrTheNew) {
  std::string name = path("radio.chn");
  const std::string OLD = "the old table, longer than nothing\r\n";
  for (int n = 1; n <= CHANNEL_COUNT; ++n) {
    char number[8];
    std::snprintf(number, sizeof number, "%03d", n);
    put(n, chan(number, "145.0000", "145.6000", " NONE", " 88.5"));
  }
  struct place_case {
    const char *name;
    mode_t dir_mode;
  };
  for (const place_case &place : {place_case{"in place", 0755}, place_case{"beside", 0777}}) {
    for (int skip = 0; skip < 40; ++skip) {
      SCOPED_TRACE(std::string(place.name) + ", call " + std::to_string(skip + 1));
      write_bytes(name, OLD);
      ASSERT_EQ(chmod(name.c_str(), 0666), 0);
      ASSERT_EQ(chmod(dir.c_str(), place.dir_mode), 0);
      if (geteuid() != 0 && place.dir_mode == 0755) {
        ASSERT_EQ(chmod(dir.c_str(), 0555), 0);
      }
      int status = as_plain_user([&] {
        messages.clear();
        file_inject_errors(EFBIG, 1, skip);
        int saved = save_to(name.c_str());
        if (saved == 1) return 0;
        return messages == std::vector<std::string>{OLD_FILE_KEPT} ||
                       messages == std::vector<std::string>{CANNOT_CREATE}
                   ? 1
                   : 2;
      });
      chmod(dir.c_str(), 0755);
      if (status < 0) GTEST_SKIP() << "cannot run as a plain user here";
      ASSERT_NE(status, 2) << "told that the file may be damaged";
      EXPECT_EQ(read_bytes(name), status == 0 ? text_now() : OLD);
      EXPECT_EQ(entries(), std::vector<std::string>{"radio.chn"});
    }
  }
}

// A write past the file-size limit is an error the save reports, not a
// signal that ends the program.
TEST_F(ChannelFile, TheFileSizeLimitFailsTheSaveAndKeepsTheOldFile) {
  std::string name = path("radio.chn");
  write_bytes(name, "the old table\r\n");
  put(5, chan("005", "145.0000", "145.6000", " NONE", " 88.5"));
  pid_t child = fork();
  if (child == 0) {
    file_ignore_size_limit();
    struct rlimit limit = {64, 64};
    setrlimit(RLIMIT_FSIZE, &limit);
    messages.clear();
    _exit(save_to(name.c_str()) == 0 && messages == std::vector<std::string>{OLD_FILE_KEPT} ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(read_bytes(name), "the old table\r\n");
  EXPECT_EQ(entries(), std::vector<std::string>{"radio.chn"});
}

// What a save killed half way left beside the file goes with the next save.
TEST_F(ChannelFile, ATemporaryFileOfAKilledSaveIsRemovedByTheNext) {
  std::string name = path("radio.chn");
  write_bytes(name, "the old table\r\n");
  std::string stale;
  file_close(file_create_temporary(name.c_str(), stale));
  ASSERT_TRUE(fs::exists(stale));
  put(5, chan("005", "145.0000", "145.6000", " NONE", " 88.5"));
  EXPECT_EQ(save_to(name.c_str()), 1);
  EXPECT_EQ(entries(), std::vector<std::string>{"radio.chn"});
}

// In a directory where everyone may make files (/tmp), a link planted by
// another user is not followed, by Save as little as by Save As's check: it
// could send the table over a file of the user's own.
TEST_F(ChannelFile, ALinkOfAnotherUserInASharedDirectoryIsNotFollowed) {
  if (geteuid() != 0) GTEST_SKIP() << "planting another user's link needs root";
  std::string shared = path("tmp");
  fs::create_directory(shared);
  ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
  std::string victim = path("mine.chn");
  write_bytes(victim, "my own table\r\n");
  std::string link = shared + "/radio.chn";
  ASSERT_EQ(symlink(victim.c_str(), link.c_str()), 0);
  ASSERT_EQ(lchown(link.c_str(), 65534, 65534), 0);
  put(5, chan("005", "145.0000", "145.6000", " NONE", " 88.5"));

  const std::string refused = "Link Not Followed In A Shared Directory: " + link;
  EXPECT_EQ(save_channel_file(link.c_str(), document_table(), current_settings).message, refused);
  std::string created;
  EXPECT_EQ(check_output_file(link.c_str(), created).message, refused);
  EXPECT_TRUE(created.empty());
  EXPECT_EQ(read_bytes(victim), "my own table\r\n");
  // The user's own link there is followed, as the kernel would.
  ASSERT_EQ(lchown(link.c_str(), 0, 0), 0);
  EXPECT_TRUE(save_channel_file(link.c_str(), document_table(), current_settings).ok());
  EXPECT_EQ(read_bytes(victim), text_now());
}

// ---- inputs of any size ------------------------------------------------------

// Only as much is read as the file's kind may hold: a huge file (sparse,
// so the test stays small) or a device is refused without being read whole.
TEST_F(ChannelFile, AFileLargerThanATableCanBeIsRefused) {
  const std::string CSV_HEADER = "Location,Name,Frequency,Duplex,Offset,Tone\r\n";
  struct size_case {
    const char *name;
    std::string start;
    long long size;
    const char *refusal;
    bool csv;
  };
  const long long GIB = 1024ll * 1024 * 1024;
  const size_case cases[] = {
      {"channel file of 64 KiB", DEFAULT_HEADER, 64 * 1024, nullptr, false},
      {"channel file one byte over", DEFAULT_HEADER, 64 * 1024 + 1, "File Too Large For A Channel File (Over 64 KiB)",
       false},
      {"8 GiB of nothing", "", 8 * GIB, "File Too Large For A Channel File (Over 64 KiB)", false},
      {"CSV of 16 MiB", CSV_HEADER, 16 * 1024 * 1024, nullptr, true},
      {"CSV one byte over", CSV_HEADER, 16 * 1024 * 1024 + 1, "File Too Large For A CSV File (Over 16 MiB)", true},
  };
  for (const size_case &c : cases) {
    SCOPED_TRACE(c.name);
    std::string name = path("big");
    write_bytes(name, c.start);
    fs::resize_file(name, std::uintmax_t(c.size));
    table_input input = read_table_input(name.c_str());
    EXPECT_EQ(input.csv, c.csv);
    EXPECT_EQ(input.refusal == nullptr ? "" : std::string(input.refusal), c.refusal == nullptr ? "" : c.refusal);
    EXPECT_LE(input.text.size(), c.csv ? CSV_FILE_LIMIT + 1 : CHANNEL_FILE_LIMIT + 1);
  }
  EXPECT_EQ(std::string(read_table_input("/dev/zero", true).refusal), "File Not Found or Cannot Open File");
  EXPECT_EQ(channel_file_message(read_channel_file("/dev/zero").failures.at(0)), "File Not Found or Cannot Open File");
}

}  // namespace
