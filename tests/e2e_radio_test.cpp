// The Radio menu in a real terminal, on an emulated radio named on the
// command line: Read brings the radio's channels into the main window and
// its settings into the STATUS box; Information tells its capacity; a port
// with no device says so.
#include <gtest/gtest.h>

#include <string>

#include "radio/channel.h"
#include "radioprog/eeprom.h"
#include "support/e2e.h"
#include "support/radio.h"

namespace {

// Alt-R opens the Radio menu; a letter chooses its command.
struct RadioMenu : RadioprogTerminal {
  void radio_command(const char *letter) {
    tmux_send_keys(term, {"M-r"});
    ASSERT_TRUE(shows("Information"));
    tmux_send_text(term, letter);
  }
};

// A channel line as the terminal shows it.
std::string shown(const char *line) {
  std::string text;
  for (const char *p = line; *p != '\0'; ++p)
    if (static_cast<unsigned char>(*p) == CHANNEL_SEPARATOR)
      text += BAR;
    else
      text += *p;
  return text;
}

std::string line_of(int number, const char *rev, const char *send, int dec, int enc) {
  char line[CHANNEL_LINE_SIZE];
  merge_channel(line, number, rev, pair_select(rev + 6), send, pair_select(send + 6), dec, enc);
  return line;
}

TEST_F(RadioMenu, ReadShowsTheRadiosChannelsAndSettings) {
  const std::string lines[] = {
      line_of(1, "146.5200", "145.9200", 10, 14),
      line_of(2, "433.0125", "433.0125", 1, 1),
      line_of(3, "145.7500", "145.1500", 20, 20),
  };
  radio_image image = radio_factory_image();
  for (int n = 1; n <= 3; ++n) {
    unsigned char record[CHANNEL_EEP_SIZE];
    ASSERT_EQ(encode_channel_eep(lines[n - 1].c_str(), n, record), 1);
    radio_poke(image, calc_addr(n - 1), {record, record + CHANNEL_EEP_SIZE});
  }
  // Protection on, BCLO No, squelch key No, monitor key Yes, 25.0 kHz,
  // penalty 7, TOT 120 s.
  radio_poke(image, INFO_BLOCK_ADDRESS + 1, {0x5A});
  radio_poke(image, INFO_BLOCK_ADDRESS + 8, {0x05, 0x0A, 0x07, 0x00, 0x01, 0x20});
  std::string path = radio_create(image);

  ASSERT_TRUE(start({"--lpt1=emulator:" + path}));
  radio_command("r");
  std::string seen;
  ASSERT_TRUE(tmux_wait_for(term, shown(lines[2].c_str()), 15000, &seen)) << seen;
  // Each line sits in its row of the main window.
  for (int n = 1; n <= 3; ++n)
    EXPECT_NE(seen.find(shown(lines[n - 1].c_str())), std::string::npos) << n << "\n" << seen;
  for (const char *value :
       {"TOT: 120", "Protect: Yes", "Penalty:  7", "Channel Step: 25.0", "BCLO: No", "Monitor: Yes", "Sql: No"})
    EXPECT_NE(seen.find(value), std::string::npos) << value << "\n" << seen;
  EXPECT_EQ(radio_read(path), image) << "reading changed the radio";
}

TEST_F(RadioMenu, InformationTellsTheCapacity) {
  ASSERT_TRUE(start({"--lpt1=emulator:" + dir + "/radio.eep"}));  // made factory-fresh on first use
  radio_command("i");
  std::string seen;
  EXPECT_TRUE(tmux_wait_for(term, "This radio has 100 channels.", 15000, &seen)) << seen;
  tmux_send_keys(term, {"Enter"});
}

// The missing port is named first; after it the radio is reported silent.
TEST_F(RadioMenu, AbsentPortIsNamedThenNotResponding) {
  ASSERT_TRUE(start({"--lpt1=none"}));
  radio_command("r");
  ASSERT_TRUE(shows("LPT1 is set to none: start radioprog with --lpt1=DEV", 15000));
  tmux_send_keys(term, {"Enter"});
  EXPECT_TRUE(shows("The Unit is Not Responding", 15000));
}

}  // namespace

// A Write of an empty table over a programmed radio asks first, on No:
// Enter keeps the radio; Y writes the empty table.
TEST_F(RadioMenu, WriteThatBlanksTheRadioAsksFirstOnNo) {
  radio_image image = radio_factory_image();
  for (int n = 1; n <= 3; ++n) {
    unsigned char record[CHANNEL_EEP_SIZE];
    ASSERT_EQ(encode_channel_eep(line_of(n, "146.5200", "146.5200", n, n).c_str(), n, record), 1);
    radio_poke(image, calc_addr(n - 1), {record, record + CHANNEL_EEP_SIZE});
  }
  std::string path = radio_create(image);
  ASSERT_TRUE(start({"--lpt1=emulator:" + path}, {"XDG_STATE_HOME=" + dir + "/state"}));

  radio_command("w");
  ASSERT_TRUE(shows("Write Blanks 3 Channels The Radio Holds.  Write?", 15000));
  tmux_send_keys(term, {"Enter"});
  ASSERT_TRUE(shows("File  Edit  Radio"));
  EXPECT_EQ(radio_read(path), image) << "No kept the radio";

  radio_command("w");
  ASSERT_TRUE(shows("Write Blanks 3 Channels The Radio Holds.  Write?", 15000));
  tmux_send_text(term, "y");
  ASSERT_TRUE(shows("Write complete", 15000));
  radio_image blank = image;
  for (int n = 1; n <= 3; ++n) radio_poke(blank, calc_addr(n - 1), std::vector<std::uint8_t>(8, 0));
  EXPECT_EQ(radio_read(path), blank);
  end_program();
}
