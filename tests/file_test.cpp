// The File commands on the headless screen: Open, Save and Save As with
// their questions and messages, the window title, and what each failure
// leaves behind.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/file.h"
#include "radio/channel.h"
#include "radioprog/document.h"
#include "radioprog/edit.h"
#include "radioprog/eeprom.h"
#include "radioprog/file.h"
#include "radioprog/main.h"
#include "radioprog/menu.h"
#include "stdpanel/stdpanel.h"
#include "support/messages.h"
#include "support/screen.h"
#include "support/support.h"
#include "support/waiting.h"
#include "tuix/tuix.h"

namespace {

namespace fs = std::filesystem;

const char QUESTION[] = "File Exists.  Overwrite?";
const char CANNOT_CREATE[] = "Cannot Open File For Output";

std::string read_bytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const std::string &path, const std::string &bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::string chan(const char *number, const char *rev, const char *send, const char *dec = " NONE",
                 const char *enc = " NONE") {
  return with_separators(std::string("  ") + number + "   | " + rev + " | " + send + " | " + dec + " | " + enc);
}

std::string blank_line(int number) {
  char line[CHANNEL_LINE_SIZE];
  make_blank_channel(line, number);
  return line;
}

bool screen_shows(const std::string &text) { return screen_dump().find(text) != std::string::npos; }

// Answers the question that comes next, after checking it is the overwrite question.
void answer_overwrite(const char *answer) {
  when_waiting([answer] {
    EXPECT_TRUE(screen_shows(QUESTION)) << screen_dump();
    queue_text(answer);
  });
}

struct FileCommands : ScreenTest {
  std::string dir = make_temp_dir();
  std::string sample = dir + "/SAMPLE.CHN";
  void SetUp() override {
    ScreenTest::SetUp();
    messages.clear();
    set_error_panel_hook(keep_message);
    current_settings = {};
    file_reset();
    new_channel_list();
    clear_screen(0xB0, 0x1E);
    status();
    fs::copy_file(source_path("data/SAMPLE.CHN"), sample);
  }
  void TearDown() override {
    set_error_panel_hook(nullptr);
    ScreenTest::TearDown();
  }
  std::string path(const std::string &name) const { return dir + "/" + name; }
  // The title as it stands between the corners of the main window.
  static std::string title_row() { return screen_text(1, 2, 48); }
  void edit_channel_five() {
    ASSERT_EQ(store_channel_line(5, chan("005", "147.0000", "147.6000", " NONE", "100.0").c_str(), "TEST", 1), 1);
    is_saved = 0;
  }
};

// What the title cells hold where a title is written, ignoring the rest.
std::string title_cells(const std::string &text) {
  int left = (50 - static_cast<int>(text.size())) / 2 + 1;
  return screen_text(1, left, static_cast<int>(text.size()));
}

// ===== Open ==================================================================

TEST_F(FileCommands, OpenByNameBringsTheChannelsTheSettingsAndTheTitle) {
  open_file(sample.c_str());  // a blank table: no question, and no key is read
  EXPECT_TRUE(messages.empty());
  EXPECT_STREQ(filename, sample.c_str());
  EXPECT_EQ(std::string(channel_list[2]), chan("003", "145.6000", "145.0000", " NONE", " 88.5"));
  EXPECT_EQ(is_saved, 1);
  EXPECT_EQ(current_settings.tot, 6);
  EXPECT_EQ(current_settings.penalty, 10);
  EXPECT_TRUE(current_settings.bclo);
  EXPECT_EQ(screen_text(6, 61, 3), "180") << "the STATUS box is redrawn";
  EXPECT_EQ(screen_text(10, 62, 3), "Yes");
  EXPECT_EQ(title_cells(sample), sample);
  EXPECT_TRUE(screen_attr_is(1, (50 - static_cast<int>(sample.size())) / 2 + 1, static_cast<int>(sample.size()),
                             color_data.menu_text_color));
  EXPECT_EQ(screen_char(1, 1), box_data[FRAME_DIALOG][0]);
  EXPECT_TRUE(screen_attr_is(1, 1, 1, color_data.menu_border_color));
}

TEST_F(FileCommands, NamesKeepTheirCaseAndLongOnesShowTheirEnd) {
  std::string deep = dir;
  for (const char *part : {"Radio Club", "Repeater Lists", "Spring 2024", "Northern Region"}) {
    deep += std::string("/") + part;
    fs::create_directory(deep);
  }
  deep += "/Repeaters-Mixed.Case.chn";
  fs::copy_file(sample, deep);
  open_file(deep.c_str());
  EXPECT_TRUE(messages.empty());
  EXPECT_STREQ(filename, deep.c_str());
  ASSERT_GT(deep.size(), 48u);
  EXPECT_EQ(title_row(), "..." + deep.substr(deep.size() - 45));
  EXPECT_EQ(screen_char(1, 50), box_data[FRAME_DIALOG][2]) << "the corner stays";
}

TEST_F(FileCommands, TitleShowsNamesInCodePage437AndNeverAsMarkup) {
  struct title_case {
    std::string name;
    std::string shown;
  };
  const title_case cases[] = {
      {"Kan\xC3\xA4le.chn", "Kan\x84le.chn"},  // a with diaeresis is a PC character
      {"Euro\xE2\x82\xAC.chn", "Euro?.chn"},   // the euro sign is not
      {"bad\xFF"
       "byte.chn",
       "bad?byte.chn"},            // nor is a byte that is no UTF-8
      {"a|b|c.chn", "a|b|c.chn"},  // a bar is a bar, not a colour switch
  };
  for (const title_case &c : cases) {
    SCOPED_TRACE(c.shown);
    std::snprintf(filename, sizeof filename, "%s", c.name.c_str());
    update_title();
    EXPECT_EQ(title_cells(c.shown), c.shown);
  }
}

// The blank table a failed Open leaves is no file's: a Save cannot write it
// over the file that was open before.
TEST_F(FileCommands, AFailedOpenLeavesABlankUntitledTableAndKeepsTheSettings) {
  std::string bad = path("bad.chn");
  write_bytes(bad, read_bytes(sample) + chan("020", "145.0000", "145.0000", " 66.6", " NONE") + "\r\n");
  for (const std::string &file : {bad, path("missing.chn")}) {
    SCOPED_TRACE(file);
    open_file(sample.c_str());
    messages.clear();
    open_file(file.c_str());
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(is_blank_channel_list(), 1);
    EXPECT_STREQ(filename, "UNTITLED");
    EXPECT_NE(title_row().find("UNTITLED"), std::string::npos) << title_row();
    EXPECT_EQ(current_settings.tot, 6) << "the settings of the file opened before";
  }
  EXPECT_EQ(messages, std::vector<std::string>{"File Not Found or Cannot Open File"});
}

TEST_F(FileCommands, OpenOfAFifoSaysItCannotOpenInsteadOfWaiting) {
  std::string fifo = path("pipe.chn");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
  // Should the open wait for a writer, one comes after a while, so the test
  // ends and fails instead of hanging.
  bool done = false;
  std::thread writer([&] {
    for (int i = 0; i < 50 && !__atomic_load_n(&done, __ATOMIC_SEQ_CST); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
  });
  auto began = std::chrono::steady_clock::now();
  open_file(fifo.c_str());
  __atomic_store_n(&done, true, __ATOMIC_SEQ_CST);
  writer.join();
  EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(4)) << "the open waited for a writer";
  EXPECT_EQ(messages, std::vector<std::string>{"File Not Found or Cannot Open File"});
  EXPECT_STREQ(filename, "UNTITLED");
}

TEST_F(FileCommands, ANameLongerThanAPathIsRefusedNotCut) {
  open_file(sample.c_str());
  std::string too_long = "/" + std::string(FILE_PATH_SIZE, 'x');
  open_file(too_long.c_str());
  EXPECT_EQ(messages, std::vector<std::string>{"File Name Too Long"});
  EXPECT_STREQ(filename, sample.c_str());
  EXPECT_EQ(is_blank_channel_list(), 0) << "nothing was given up for it";
}

TEST_F(FileCommands, OpenAsksAboutUnsavedChangesAndNoKeepsTheTable) {
  edit_channel_five();
  std::string line = channel_list[4];
  when_waiting([] {
    EXPECT_TRUE(screen_shows("Channel Table Not Saved.  Are You Sure?")) << screen_dump();
    queue_text("n");
  });
  open_file(sample.c_str());
  EXPECT_EQ(std::string(channel_list[4]), line);
  EXPECT_EQ(is_saved, 0);
  EXPECT_STREQ(filename, "UNTITLED");

  queue_text("y");
  open_file(sample.c_str());
  EXPECT_EQ(std::string(channel_list[4]), chan("005", "146.9400", "146.3400", " NONE", "100.0"));
  EXPECT_EQ(is_saved, 1);
}

TEST_F(FileCommands, EscapeInTheOpenPanelLeavesTheTableAsItWas) {
  edit_channel_five();
  std::string line = channel_list[4];
  when_waiting([] { queue_text("y"); });        // the unsaved-changes question
  when_waiting([] { queue_keys({KEY_ESC}); });  // the panel
  open_file(nullptr);
  forget_waiting_checks();
  EXPECT_EQ(std::string(channel_list[4]), line);
  EXPECT_STREQ(filename, "UNTITLED");
  EXPECT_EQ(is_saved, 1) << "the question was answered";
  EXPECT_TRUE(messages.empty());
}

// ===== Save ==================================================================

TEST_F(FileCommands, SaveWritesANewFileAtOnceAndAsksBeforeOverwriting) {
  std::snprintf(filename, sizeof filename, "%s", path("new.chn").c_str());
  edit_channel_five();
  save_file();  // no such file yet: no question
  EXPECT_EQ(is_saved, 1);
  std::string first = read_bytes(filename);
  EXPECT_EQ(first, channel_file_text(document_table(), current_settings));

  ASSERT_EQ(store_channel_line(6, chan("006", "145.0000", "145.0000").c_str(), "TEST", 1), 1);
  is_saved = 0;
  answer_overwrite("n");
  save_file();
  EXPECT_EQ(read_bytes(filename), first);
  EXPECT_EQ(is_saved, 0);

  answer_overwrite("y");
  save_file();
  EXPECT_EQ(read_bytes(filename), channel_file_text(document_table(), current_settings));
  EXPECT_NE(read_bytes(filename), first);
  EXPECT_EQ(is_saved, 1);
  EXPECT_TRUE(messages.empty());
}

TEST_F(FileCommands, SaveOfTheOpenedFileAsksToo) {
  open_file(sample.c_str());
  answer_overwrite("y");
  save_file();
  EXPECT_EQ(forget_waiting_checks(), 0) << "the question was asked";
  EXPECT_EQ(read_bytes(sample), read_bytes(source_path("data/SAMPLE.CHN")));
}

TEST_F(FileCommands, AFailedSaveKeepsTheTableUnsaved) {
  std::snprintf(filename, sizeof filename, "%s", path("no such dir/x.chn").c_str());
  edit_channel_five();
  save_file();
  EXPECT_EQ(messages, std::vector<std::string>{CANNOT_CREATE});
  EXPECT_EQ(is_saved, 0);
}

// ===== Save As ===============================================================

// Types name into the panel's File field and accepts it.
void choose_in_panel(const std::string &name) {
  when_waiting([name] {
    EXPECT_TRUE(screen_shows("SAVE FILE AS")) << screen_dump();
    queue_text(name.c_str());
    queue_keys({KEY_ENTER});
  });
}

TEST_F(FileCommands, SaveAsWritesTheChosenNameAndTakesIt) {
  edit_channel_five();
  std::string name = path("Chosen Name.chn");
  choose_in_panel(name);
  saveas_file();
  EXPECT_TRUE(messages.empty());
  EXPECT_STREQ(filename, name.c_str());
  EXPECT_EQ(read_bytes(name), channel_file_text(document_table(), current_settings));
  EXPECT_EQ(is_saved, 1);
  EXPECT_EQ(title_cells(name), name);
  ASSERT_EQ(filename_history.count, 1);
  EXPECT_STREQ(filename_history.list[0], name.c_str());
}

TEST_F(FileCommands, ThePanelStillOpensWhenTheFilesDirectoryHasGone) {
  std::string sub = path("gone");
  fs::create_directory(sub);
  fs::copy_file(sample, sub + "/SAMPLE.CHN");
  open_file((sub + "/SAMPLE.CHN").c_str());
  fs::remove_all(sub);
  std::string name = path("Kept.chn");
  when_waiting([name] {
    EXPECT_TRUE(screen_shows("SAVE FILE AS")) << screen_dump();
    EXPECT_TRUE(screen_shows("File: SAMPLE.CHN ")) << screen_dump();
    queue_text(name.c_str());
    queue_keys({KEY_ENTER});
  });
  saveas_file();
  EXPECT_TRUE(messages.empty()) << messages.front();
  EXPECT_STREQ(filename, name.c_str());
  EXPECT_EQ(read_bytes(name), read_bytes(sample));
}

TEST_F(FileCommands, SaveAsOverAnExistingFileAsksAndNoChangesNothing) {
  edit_channel_five();
  std::string old = path("old.chn");
  write_bytes(old, "precious\r\n");
  choose_in_panel(old);
  answer_overwrite("n");
  saveas_file();
  EXPECT_EQ(read_bytes(old), "precious\r\n");
  EXPECT_STREQ(filename, "UNTITLED");
  EXPECT_EQ(is_saved, 0);

  choose_in_panel(old);
  answer_overwrite("y");
  saveas_file();
  EXPECT_EQ(read_bytes(old), channel_file_text(document_table(), current_settings));
  EXPECT_STREQ(filename, old.c_str());
}

TEST_F(FileCommands, SaveAsOntoADirectoryAsksNothingAndFails) {
  edit_channel_five();
  fs::create_directory(path("sub"));
  choose_in_panel(path("sub"));
  saveas_file();
  EXPECT_EQ(messages, std::vector<std::string>{CANNOT_CREATE});
  EXPECT_STREQ(filename, "UNTITLED");
  EXPECT_EQ(is_saved, 0);
}

TEST_F(FileCommands, SaveAsOntoAFifoFailsInsteadOfWaiting) {
  edit_channel_five();
  std::string fifo = path("pipe.chn");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
  // Should the check wait for a reader, one comes after a while, so the
  // test ends and fails instead of hanging.
  bool done = false;
  std::thread reader([&] {
    for (int i = 0; i < 50 && !__atomic_load_n(&done, __ATOMIC_SEQ_CST); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd >= 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      ::close(fd);
    }
  });
  choose_in_panel(fifo);
  answer_overwrite("y");
  auto began = std::chrono::steady_clock::now();
  saveas_file();
  __atomic_store_n(&done, true, __ATOMIC_SEQ_CST);
  reader.join();
  EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(4)) << "the check waited for a reader";
  EXPECT_EQ(messages, std::vector<std::string>{CANNOT_CREATE});
  EXPECT_STREQ(filename, "UNTITLED");
  EXPECT_EQ(is_saved, 0);
}

TEST_F(FileCommands, SaveAsThatFailsRemovesTheFileItMade) {
  if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    GTEST_SKIP() << "no private mount namespace here: " << std::strerror(errno);
  std::string disk = path("disk");
  fs::create_directory(disk);
  if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=16k") != 0)
    GTEST_SKIP() << "cannot mount a tmpfs: " << std::strerror(errno);
  {
    std::ofstream filler(disk + "/filler", std::ios::binary);
    std::string block(4096, 'f');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {
    }
  }
  harderr([](int, int, int, int) { return hardresume(DEVICE_FAIL); });
  edit_channel_five();
  choose_in_panel(disk + "/new.chn");
  saveas_file();
  harderr(nullptr);
  EXPECT_EQ(messages, std::vector<std::string>{"Cannot Write File; Old File Kept"});
  EXPECT_FALSE(fs::exists(disk + "/new.chn"));
  EXPECT_STREQ(filename, "UNTITLED");
  EXPECT_EQ(is_saved, 0);
  std::vector<std::string> left;
  for (const auto &e : fs::directory_iterator(disk)) left.push_back(e.path().filename());
  EXPECT_EQ(left, std::vector<std::string>{"filler"});
  umount2(disk.c_str(), MNT_DETACH);
}

// ===== CHIRP CSV files =======================================================

const char CSV_HEADER[] = "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq\r\n";
const char CSV_QUESTION[] = "CSV Files Hold No Radio Settings.  Save Anyway?";

// Known by its header line, whatever its name: the channels come, the
// radio settings stay as they were, and the dropped names are told once.
TEST_F(FileCommands, OpenTakesACsvFileByItsHeaderAndKeepsTheSettings) {
  std::string csv = path("repeaters.txt");
  write_bytes(csv, std::string(CSV_HEADER) + "1,HOME,146.520000,,0.000000,,88.5,88.5\r\n" +
                       "5,\"Hill, North\",145.600000,-,0.600000,Tone,88.5,88.5\r\n");
  current_settings.tot = 5;
  open_file(csv.c_str());
  EXPECT_TRUE(messages.empty()) << "a note, not an error";
  EXPECT_EQ(screen_text(STATUS_ROW, 0, 39), " Not In The Radio, Kept For CSV: Name  ");
  EXPECT_EQ(std::string(channel_list[0]), chan("001", "146.5200", "146.5200"));
  EXPECT_EQ(std::string(channel_list[4]), chan("005", "145.6000", "145.0000", " NONE", " 88.5"));
  EXPECT_TRUE(is_blank_channel(channel_list[1]));
  EXPECT_EQ(current_settings.tot, 5);
  EXPECT_STREQ(filename, csv.c_str());
  EXPECT_EQ(is_saved, 1);
}

// A file may hold more channels than the radio: Open says which, against
// the radio the last command reached, else the memory map's 100.
TEST_F(FileCommands, OpenSaysWhichChannelsAreBeyondTheRadio) {
  open_file(sample.c_str());
  ASSERT_EQ(store_channel_line(150, chan("150", "146.5200", "146.5200").c_str(), "TEST", 1), 1);
  std::string far = path("far.chn");
  ASSERT_TRUE(save_channel_file(far.c_str(), document_table(), current_settings).ok());
  const struct {
    std::uint16_t max_channel;  // as the last radio command left it
    const char *note;
  } cases[] = {
      {0, " Channel 150 is beyond a 100-channel radio; Compact fits it "},
      {21, " Channel 150 is beyond a 20-channel radio; Compact fits it "},
      {11, " Channels 11-150 are beyond a 10-channel radio; 10 of the 12 fit "},
      {201, " Channel 150 is beyond a 100-channel radio; Compact fits it "},  // no more fit its memory
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.max_channel);
    max_channel = c.max_channel;
    is_saved = 1;
    display_status_line();
    open_file(far.c_str());
    EXPECT_TRUE(messages.empty()) << messages[0];
    EXPECT_EQ(screen_text(STATUS_ROW, 0, int(std::strlen(c.note))), c.note);
  }
  max_channel = 0;
  display_status_line();
  open_file(sample.c_str());
  EXPECT_EQ(screen_text(STATUS_ROW, 0, 3), " F1") << "nothing to say of a file that fits";

  std::string csv = path("far.csv");
  write_bytes(csv, std::string(CSV_HEADER) + "150,FAR,146.520000,,0.000000,,88.5,88.5\r\n");
  open_file(csv.c_str());
  // The other note would not fit beside it whole.
  EXPECT_EQ(screen_text(STATUS_ROW, 0, 80), std::string(cases[0].note) + std::string(80 - 60, ' '));
}

// Lines the radio cannot hold are listed with their lines; the rest loads
// only on Yes, and No is a failed Open.
TEST_F(FileCommands, OpenListsTheCsvLinesTheRadioCannotHoldAndAsksAboutTheRest) {
  std::string csv = path("dtcs.csv");
  write_bytes(csv, std::string(CSV_HEADER) + "1,,146.520000,,0.000000,,88.5,88.5\r\n" +
                       "2,,146.940000,-,0.600000,DTCS,88.5,88.5\r\n");
  for (const char *answer : {"n", "y"}) {
    SCOPED_TRACE(answer);
    open_file(sample.c_str());
    when_waiting([answer] {
      EXPECT_TRUE(screen_shows("CANNOT BE HELD")) << screen_dump();
      EXPECT_TRUE(screen_shows("Line 3: DTCS is not supported by the radio")) << screen_dump();
      EXPECT_TRUE(screen_shows("Some Channels Cannot Be Held.  Load The Rest?")) << screen_dump();
      queue_text(answer);
    });
    open_file(csv.c_str());
    EXPECT_EQ(forget_waiting_checks(), 0);
    EXPECT_TRUE(messages.empty()) << messages[0];
    bool loaded = answer[0] == 'y';
    EXPECT_STREQ(filename, loaded ? csv.c_str() : "UNTITLED");
    EXPECT_EQ(std::string(channel_list[0]), loaded ? chan("001", "146.5200", "146.5200") : blank_line(1));
    EXPECT_TRUE(is_blank_channel(channel_list[1]));
  }
}

TEST_F(FileCommands, ACsvFileOfWhichNothingCanBeHeldIsAFailedOpen) {
  std::string csv = path("pmr446.csv");
  write_bytes(csv, read_bytes(source_path("tests/data/pmr446.csv")));
  open_file(sample.c_str());
  when_waiting([] {
    EXPECT_TRUE(screen_shows("No Channel Of This File Can Be Held")) << screen_dump();
    EXPECT_TRUE(screen_shows("Line 2: frequency 446.00625 MHz is not on")) << screen_dump();
    queue_keys({KEY_ENTER});
  });
  open_file(csv.c_str());
  EXPECT_EQ(forget_waiting_checks(), 0);
  EXPECT_TRUE(is_blank_channel_list());
  EXPECT_STREQ(filename, "UNTITLED");
}

// A CSV file saved again keeps the names, comments and columns of its own
// that the radio has no room for.
TEST_F(FileCommands, SaveOfAnOpenedCsvFileWritesItsOtherColumnsBack) {
  std::string csv = path("mac.csv");
  std::string original = read_bytes(source_path("tests/data/mac_cr.csv"));
  write_bytes(csv, original);
  open_file(csv.c_str());
  answer_overwrite("y");
  save_file();
  std::string saved = read_bytes(csv);
  EXPECT_NE(saved.find(",Region,Last Checked\r\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("\r\n1,\"Hill, North\",145.600000,"), std::string::npos) << saved;
  EXPECT_NE(saved.find(",\"Open, 24 h\",,,,,North,2024-05-01\r\n"), std::string::npos) << saved;
  // A channel file opened afterwards has none of them.
  open_file(sample.c_str());
  std::string other = path("other.csv");
  choose_in_panel(other);
  when_waiting([] { queue_text("y"); });
  saveas_file();
  EXPECT_EQ(read_bytes(other).find("Hill"), std::string::npos);
}

// A CHIRP export with names, sorted in the editor and saved as CSV: every
// row comes back whole (its name, comment and power beside its own
// frequency), only its Location changed, in the order of the sort.
TEST_F(FileCommands, SortedAndSavedAsCsvEveryNameStaysBesideItsFrequency) {
  std::string original = read_bytes(source_path("tests/data/chirp_named.csv"));
  std::string csv = path("named.csv");
  write_bytes(csv, original);
  open_file(csv.c_str());
  edit_sort();
  std::string sorted = path("sorted.csv");
  choose_in_panel(sorted);
  when_waiting([] { queue_text("y"); });
  saveas_file();
  ASSERT_TRUE(messages.empty()) << messages[0];

  // Each row without its Location, from the text of a file.
  auto rows_of = [](const std::string &text) {
    std::vector<std::string> rows;
    for (std::size_t at = text.find("\r\n") + 2; at < text.size(); at = text.find("\r\n", at) + 2)
      rows.push_back(text.substr(text.find(',', at), text.find("\r\n", at) - text.find(',', at)));
    return rows;
  };
  std::vector<std::string> before = rows_of(original), after = rows_of(read_bytes(sorted));
  ASSERT_EQ(after.size(), before.size());
  EXPECT_TRUE(std::is_permutation(after.begin(), after.end(), before.begin())) << read_bytes(sorted);
  EXPECT_EQ(after[0].substr(0, 23), ",SAR,144.800000,,0.0000") << "in the order of the sort";
  EXPECT_EQ(read_bytes(sorted).substr(0, read_bytes(sorted).find("\r\n0,")),
            original.substr(0, original.find("\r\n0,")))
      << "the same columns, from Location 0 as the file was";
}

// A table with names, comments or power from CSV rows asks before a save
// to a channel file leaves them behind; one whose rows say no more than
// CHIRP's defaults asks nothing.
TEST_F(FileCommands, SavingCsvColumnsAsAChannelFileAsksFirst) {
  const char NO_NAMES[] = "Channel Files Hold No Names.  Save Anyway?";
  std::string named = path("named.csv"), plain = path("plain.csv");
  write_bytes(named, read_bytes(source_path("tests/data/chirp_named.csv")));
  write_bytes(plain, "Location,Name,Frequency,Power\r\n1,,146.520000,50W\r\n");
  const struct {
    const char *what;
    std::string csv;
    bool save_as;
    const char *answer;  // to the question; null: none is asked
    bool written;
  } cases[] = {
      {"Save as, no", named, true, "n", false},
      {"Save as, yes", named, true, "y", true},
      {"Save under a channel file's name", named, false, "y", true},
      {"rows with CHIRP's defaults", plain, true, nullptr, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    std::string chn = path("out.chn");
    fs::remove(chn);
    open_file(c.csv.c_str());
    if (!c.save_as) std::snprintf(filename, sizeof filename, "%s", chn.c_str());
    if (c.save_as) choose_in_panel(chn);
    if (c.answer != nullptr)
      when_waiting([&c, NO_NAMES] {
        EXPECT_TRUE(screen_shows(NO_NAMES)) << screen_dump();
        queue_text(c.answer);
      });
    c.save_as ? saveas_file() : save_file();
    EXPECT_EQ(forget_waiting_checks(), 0);
    EXPECT_EQ(fs::exists(chn), c.written);
    EXPECT_EQ(read_bytes(chn).find(" 146.5200 ") != std::string::npos, c.written);
    is_saved = 1;
  }
}

TEST_F(FileCommands, SaveAsCsvAsksFirstThenWritesChirpsColumns) {
  edit_channel_five();
  std::string csv = path("out.CSV");
  for (const char *answer : {"n", "y"}) {
    SCOPED_TRACE(answer);
    choose_in_panel(csv);
    when_waiting([answer] {
      EXPECT_TRUE(screen_shows(CSV_QUESTION)) << screen_dump();
      queue_text(answer);
    });
    saveas_file();
    EXPECT_EQ(forget_waiting_checks(), 0);
  }
  EXPECT_TRUE(messages.empty()) << messages[0];
  std::string text = read_bytes(csv);
  EXPECT_EQ(text.find("Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,"), 0u) << text;
  EXPECT_NE(text.find("\r\n5,,147.000000,+,0.600000,Tone,100.0,"), std::string::npos) << text;
  EXPECT_EQ(text.find("TOT Setting"), std::string::npos);
  EXPECT_STREQ(filename, csv.c_str());
  EXPECT_EQ(is_saved, 1);

  // Save keeps writing the file as what it is, and Open reads it back.
  answer_overwrite("y");
  save_file();
  EXPECT_EQ(read_bytes(csv), text);
  new_channel_list();
  open_file(csv.c_str());
  EXPECT_EQ(std::string(channel_list[4]), chan("005", "147.0000", "147.6000", " NONE", "100.0"));
}

// ===== State =================================================================

TEST_F(FileCommands, ResetGivesTheNamesOfAStartAndForgetsTheHistory) {
  std::snprintf(filename, sizeof filename, "%s", "/somewhere/x.chn");
  std::snprintf(filespec, sizeof filespec, "%s", "*.chn");
  add_history(&filename_history, "/somewhere/x.chn");
  add_history(&filename_history, "/somewhere/y.chn");
  file_reset();
  EXPECT_STREQ(filename, "UNTITLED");
  EXPECT_STREQ(filespec, "*.*");
  EXPECT_EQ(filename_history.count, 0);
  EXPECT_EQ(filename_history.list, nullptr);
}

TEST_F(FileCommands, IsDirectoryTellsDirectoriesFromEverythingElse) {
  fs::create_directory(path("sub"));
  fs::create_directory_symlink(path("sub"), path("link"));
  EXPECT_EQ(is_directory(path("sub").c_str()), 1);
  EXPECT_EQ(is_directory(path("link").c_str()), 1);
  EXPECT_EQ(is_directory(sample.c_str()), 0);
  EXPECT_EQ(is_directory(path("missing").c_str()), 0);
}

}  // namespace
