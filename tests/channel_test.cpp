// The channel table value, the line layout, the tone tables and the
// frequency rules.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "radio/channel.h"
#include "radioprog/channel_panel.h"
#include "radioprog/document.h"
#include "stdpanel/stdpanel.h"
#include "support/alloc_check.h"
#include "support/messages.h"
#include "tuix/tuix.h"

namespace {

const std::string EXPECTING = "Expecting <digit><digit><digit>.<digit><digit><digit><digit>";
const std::string RANGE = "Frequency Range: 25.0000-519.9950 in 5/12.5KHz Steps";
const std::string OFFSET_RANGE = "Offset Range: -15.9950 to +15.9950";
const std::string COMBINATION = "Offset Combination Invalid";

struct Channel : ::testing::Test {
  void SetUp() override {
    messages.clear();
    set_error_panel_hook(keep_message);
  }
  void TearDown() override { set_error_panel_hook(nullptr); }
};

TEST(ChannelLines, BlankTestLooksOnlyAtColumnTen) {
  std::string line = blank_row(1).line;
  line[10] = '1';
  EXPECT_EQ(is_blank_channel(line.c_str()), 0);
  line = blank_row(1).line;
  line[9] = '1';
  line[11] = '1';
  EXPECT_EQ(is_blank_channel(line.c_str()), 1);
  EXPECT_EQ(is_blank_channel("  001"), 1);  // a short line carries no frequency
}

TEST(ChannelTable, AFreshTableIsTwoHundredNumberedBlankRows) {
  channel_table t;
  for (int n = 1; n <= CHANNEL_COUNT; ++n) {
    char number[16];
    std::snprintf(number, sizeof number, "%03d", n);
    ASSERT_EQ(t.line(n), with_separators(std::string("  ") + number + "   |          |          |       |       "))
        << n;
    ASSERT_TRUE(t.is_blank(n)) << n;
  }
  EXPECT_EQ(is_blank_table(t), 1);
  EXPECT_EQ(first_programmed(t, 1), 0);
}

TEST(ChannelTable, TheFirstProgrammedChannelFromANumberOn) {
  char line[CHANNEL_LINE_SIZE];
  channel_table t;
  for (int n : {1, 117, 200}) {
    merge_channel(line, n, "446.0062", 2, "446.0062", 2, 1, 1);
    t.set_line(n, line);
  }
  EXPECT_EQ(is_blank_table(t), 0);
  EXPECT_EQ(first_programmed(t, 0), 1);
  EXPECT_EQ(first_programmed(t, 2), 117);
  EXPECT_EQ(first_programmed(t, 118), 200);
  EXPECT_EQ(first_programmed(t, 201), 0);
  EXPECT_FALSE(t == channel_table{});
}

TEST(ChannelTable, ALineIsCutToTheLongestALineMayBe) {
  channel_table t;
  t.set_line(3, std::string(100, 'x').c_str());
  EXPECT_EQ(t.line(3), std::string(CHANNEL_LINE_SIZE - 1, 'x'));
}

TEST(ChannelTones, TablesHoldNoneAndTheFiftyTonesAscending) {
  EXPECT_STREQ(dec_list[0], " NONE");
  EXPECT_STREQ(dec_list[1], " 67.0");
  EXPECT_STREQ(dec_list[9], " 88.5");
  EXPECT_STREQ(dec_list[13], "100.0");
  EXPECT_STREQ(dec_list[50], "254.1");
  double previous = 0;
  for (int i = 0; i < TONE_COUNT; ++i) {
    EXPECT_STREQ(dec_list[i], enc_list[i]);
    EXPECT_EQ(std::strlen(dec_list[i]), 5u);
    if (i > 0) {
      double hz = std::stod(dec_list[i]);
      EXPECT_GT(hz, previous) << i;
      previous = hz;
    }
  }
}

// ----- parsing and the grid ---------------------------------------------------

struct ParseCase {
  const char *text;
  int ok;
  unsigned mhz, khz;
};

TEST(ChannelRules, ParserAcceptsShortFormsAndRefusesTheRest) {
  const ParseCase cases[] = {
      {"145", 1, 145, 0},      {"145.", 1, 145, 0},    {"145.5", 1, 145, 5000}, {"145.0125", 1, 145, 125},
      {"45.0125", 1, 45, 125}, {"", 1, 0, 0},          {".5", 1, 0, 5000},      {"999.9999", 1, 999, 9999},
      {"1450", 0, 0, 0},       {"145.01250", 0, 0, 0}, {" 145", 0, 0, 0},       {"145,5", 0, 0, 0},
      {"145.5.", 0, 0, 0},     {"14a", 0, 0, 0},       {"145.0x", 0, 0, 0},
  };
  for (const ParseCase &c : cases) {
    frequency f;
    EXPECT_EQ(convert_frq(c.text, &f), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(f.mhz, c.mhz) << c.text;
      EXPECT_EQ(f.khz, c.khz) << c.text;
    }
  }
}

TEST(ChannelRules, GridAllowsFiveAndTwelveAndAHalfKilohertzSteps) {
  struct {
    unsigned mhz, khz;
    int ok;
  } cases[] = {
      {25, 0, 1},    {519, 9950, 1}, {24, 9950, 0}, {520, 0, 0},  {519, 9999, 0}, {145, 125, 1},   {145, 50, 1},
      {145, 100, 1}, {145, 250, 1},  {145, 10, 0},  {145, 20, 0}, {145, 130, 0},  {145, 10000, 0}, {145, 9875, 1},
  };
  for (auto &c : cases) EXPECT_EQ(is_valid_frequency(c.mhz, c.khz), c.ok) << c.mhz << "." << c.khz;
  int allowed = 0;
  for (unsigned khz = 0; khz <= 9999; ++khz) allowed += is_valid_frequency(145, khz);
  EXPECT_EQ(allowed, 240);
}

TEST(ChannelRules, OffsetLimits) {
  EXPECT_EQ(is_valid_offset(15, 9950), 1);
  EXPECT_EQ(is_valid_offset(15, 9999), 1);
  EXPECT_EQ(is_valid_offset(16, 0), 0);
  EXPECT_EQ(is_valid_offset(0, 10000), 0);
  for (unsigned khz : {0u, 50u, 125u, 250u, 5875u, 9950u}) EXPECT_EQ(validate_both(khz), 1) << khz;
  for (unsigned khz : {25u, 75u, 5925u, 10u}) EXPECT_EQ(validate_both(khz), 0) << khz;
}

TEST(ChannelRules, OffsetMakeGivesSignAndMagnitudeWithBorrow) {
  struct {
    unsigned rm, rk, sm, sk;
    char sign;
    unsigned om, ok;
  } cases[] = {
      {145, 0, 145, 0, ' ', 0, 0},          {145, 0, 160, 9950, '+', 15, 9950},   {145, 6000, 145, 125, '-', 0, 5875},
      {146, 5200, 145, 9200, '-', 0, 6000}, {145, 9000, 146, 1000, '+', 0, 2000}, {145, 1000, 145, 2000, '+', 0, 1000},
      {150, 0, 145, 0, '-', 5, 0},          {145, 125, 145, 6050, '+', 0, 5925},
  };
  for (auto &c : cases) {
    char sign = 'x';
    unsigned om = 99, ok = 99;
    offset_make(c.rm, c.rk, c.sm, c.sk, &sign, &om, &ok);
    EXPECT_EQ(sign, c.sign) << c.rm << "." << c.rk << " -> " << c.sm << "." << c.sk;
    EXPECT_EQ(om, c.om) << c.rm << "." << c.rk << " -> " << c.sm << "." << c.sk;
    EXPECT_EQ(ok, c.ok) << c.rm << "." << c.rk << " -> " << c.sm << "." << c.sk;
  }
}

// ----- the full checks with their messages -----------------------------------

struct CheckCase {
  const char *rev, *send;
  const char *formatted;  // nullptr: refused
  const std::string *message;
};

TEST_F(Channel, ReceiveCheckNormalisesOrNamesTheFault) {
  const CheckCase cases[] = {
      {"145.5", nullptr, "145.5000", nullptr}, {"45.0125", nullptr, "045.0125", nullptr},
      {"25", nullptr, "025.0000", nullptr},    {"519.995", nullptr, "519.9950", nullptr},
      {"145,5", nullptr, nullptr, &EXPECTING}, {"", nullptr, nullptr, &RANGE},
      {"520", nullptr, nullptr, &RANGE},       {"145.0010", nullptr, nullptr, &RANGE},
  };
  for (const CheckCase &c : cases) {
    messages.clear();
    char formatted[FRQ_TEXT_SIZE] = "unset";
    int ok = validate_rev_frq(c.rev, "not looked at", formatted);
    if (c.formatted != nullptr) {
      EXPECT_EQ(ok, 1) << c.rev;
      EXPECT_STREQ(formatted, c.formatted) << c.rev;
      EXPECT_TRUE(messages.empty()) << c.rev;
    } else {
      EXPECT_EQ(ok, 0) << c.rev;
      EXPECT_STREQ(formatted, "unset") << c.rev;
      ASSERT_EQ(messages.size(), 1u) << c.rev;
      EXPECT_EQ(messages[0], *c.message) << c.rev;
    }
  }
}

TEST_F(Channel, SendCheckTestsInOrderAndShowsOneMessage) {
  const CheckCase cases[] = {
      {"145.0000", "145.0000", "145.0000", nullptr},    {"145.0000", "160.995", "160.9950", nullptr},
      {"145.6000", "145.0125", "145.0125", nullptr},    {"146.52", "145.92", "145.9200", nullptr},
      {"145,0", "999x", nullptr, &EXPECTING},                                                   // step 1 before step 2
      {"145.0000", "145,0", nullptr, &EXPECTING},       {"10.0000", "x", nullptr, &EXPECTING},  // step 2 before step 3
      {"10.0000", "600.0000", nullptr, &RANGE},         {"145.0000", "145.0010", nullptr, &RANGE},
      {"145.0000", "161.0000", nullptr, &OFFSET_RANGE}, {"161.0000", "145.0000", nullptr, &OFFSET_RANGE},
      {"145.0125", "145.6050", nullptr, &COMBINATION},
  };
  for (const CheckCase &c : cases) {
    messages.clear();
    char formatted[FRQ_TEXT_SIZE] = "unset";
    int ok = validate_send_frq(c.rev, c.send, formatted);
    std::string what = std::string(c.rev) + " / " + c.send;
    if (c.formatted != nullptr) {
      EXPECT_EQ(ok, 1) << what;
      EXPECT_STREQ(formatted, c.formatted) << what;
      EXPECT_TRUE(messages.empty()) << what;
    } else {
      EXPECT_EQ(ok, 0) << what;
      ASSERT_EQ(messages.size(), 1u) << what;
      EXPECT_EQ(messages[0], *c.message) << what;
    }
  }
}

TEST(ChannelRules, PairCheckGivesWhatItFoundOut) {
  frq_pair p = check_frq_pair("145.6", "145.0125");
  ASSERT_EQ(p.rule, frq_rule::ok);
  EXPECT_EQ(p.rev.mhz, 145u);
  EXPECT_EQ(p.rev.khz, 6000u);
  EXPECT_EQ(p.send.mhz, 145u);
  EXPECT_EQ(p.send.khz, 125u);
  EXPECT_EQ(p.offset_sign, '-');
  EXPECT_EQ(p.offset_fmhz, 0u);
  EXPECT_EQ(p.offset_fkhz, 5875u);

  p = check_frq_pair("145", "145");
  EXPECT_EQ(p.offset_sign, ' ');
  EXPECT_EQ(p.offset_fmhz, 0u);
  EXPECT_EQ(p.offset_fkhz, 0u);
  // The rule that failed, with the frequencies as far as they parsed.
  p = check_frq_pair("145.5", "600");
  EXPECT_EQ(p.rule, frq_rule::send_off_grid);
  EXPECT_EQ(p.rev.khz, 5000u);
  EXPECT_EQ(p.send.mhz, 600u);
}

TEST(ChannelRules, PairCheckIsTheSilentFormOfTheSendCheck) {
  messages.clear();
  set_error_panel_hook(keep_message);
  EXPECT_EQ(check_rev_frq("145.5"), frq_rule::ok);
  EXPECT_EQ(check_rev_frq("145,5"), frq_rule::rev_malformed);
  EXPECT_EQ(check_rev_frq("520"), frq_rule::rev_off_grid);
  EXPECT_EQ(check_frq_pair("145", "145").rule, frq_rule::ok);
  EXPECT_EQ(check_frq_pair("x", "145").rule, frq_rule::rev_malformed);
  EXPECT_EQ(check_frq_pair("145", "x").rule, frq_rule::send_malformed);
  EXPECT_EQ(check_frq_pair("20", "145").rule, frq_rule::rev_off_grid);
  EXPECT_EQ(check_frq_pair("145", "20").rule, frq_rule::send_off_grid);
  EXPECT_EQ(check_frq_pair("145", "161").rule, frq_rule::offset_range);
  EXPECT_EQ(check_frq_pair("145.0125", "145.605").rule, frq_rule::offset_combination);
  EXPECT_TRUE(messages.empty());
  set_error_panel_hook(nullptr);
}

TEST(ChannelRules, StrictColumnFormAndPairs) {
  for (const char *text : {"145.0000", "145.0125", "025.0050", "519.9975"})
    EXPECT_EQ(is_frequency_text(text), 1) << text;
  for (const char *text : {"145.0012", "145.000", "145.00000", "145,0000", " 45.0000", "145.0 00", ""})
    EXPECT_EQ(is_frequency_text(text), 0) << text;
  EXPECT_EQ(pair_select("00"), 1);
  EXPECT_EQ(pair_select("25"), 2);
  EXPECT_EQ(pair_select("50"), 3);
  EXPECT_EQ(pair_select("75"), 4);
  EXPECT_EQ(pair_select("12"), 0);
  EXPECT_EQ(pair_select("  "), 0);
  EXPECT_EQ(pair_select("0"), 0);
}

// ----- lines and fields ---------------------------------------------------------

TEST(ChannelLines, MergeWritesTheFilledLayout) {
  char line[CHANNEL_LINE_SIZE];
  merge_channel(line, 7, "146.5200", 1, "145.9200", 1, 10, 14);
  EXPECT_EQ(std::string(line), with_separators("  007   | 146.5200 | 145.9200 |  88.5 | 100.0"));
  EXPECT_EQ(std::strlen(line), 45u);
  // Only six characters of each text are taken; the pair comes from the select.
  merge_channel(line, 200, "145.01xx", 2, "145.61yy", 3, 1, 51);
  EXPECT_EQ(std::string(line), with_separators("  200   | 145.0125 | 145.6150 |  NONE | 254.1"));
}

TEST(ChannelLines, SelectsOffTheirTablesNeverIndexPastThem) {
  char line[CHANNEL_LINE_SIZE];
  merge_channel(line, 1, "145.0000", 5, "145.0000", 0, 0, 52);
  EXPECT_EQ(std::string(line), with_separators("  001   | 145.00?? | 145.00?? | ????? | ?????"));
  merge_channel(line, 1, "145.0000", -1, "145.0000", 1000, -7, 100000);
  EXPECT_EQ(std::string(line), with_separators("  001   | 145.00?? | 145.00?? | ????? | ?????"));
}

TEST(ChannelLines, SplitOfABlankLineChangesNothing) {
  char line[CHANNEL_LINE_SIZE];
  make_blank_channel(line, 12);
  char rev[FRQ_TEXT_SIZE] = "145.0000", send[FRQ_TEXT_SIZE] = "145.0000";
  int rev_select = 7, send_select = 8, dec = 9, enc = 10;
  split_channel(line, rev, &rev_select, send, &send_select, &dec, &enc);
  EXPECT_STREQ(rev, "145.0000");
  EXPECT_STREQ(send, "145.0000");
  EXPECT_EQ(rev_select, 7);
  EXPECT_EQ(send_select, 8);
  EXPECT_EQ(dec, 9);
  EXPECT_EQ(enc, 10);
}

TEST(ChannelLines, SplitGivesBackWhatMergeWrote) {
  struct {
    const char *rev;
    int rev_select;
    const char *send;
    int send_select, dec, enc;
  } cases[] = {
      {"145.0000", 1, "145.0000", 1, 1, 1},
      {"145.0125", 2, "145.6125", 2, 2, 51},
      {"025.0050", 3, "040.9975", 4, 26, 13},
      {"519.9950", 3, "504.0000", 1, 51, 2},
  };
  for (auto &c : cases) {
    char line[CHANNEL_LINE_SIZE];
    merge_channel(line, 42, c.rev, c.rev_select, c.send, c.send_select, c.dec, c.enc);
    char rev[FRQ_TEXT_SIZE] = "", send[FRQ_TEXT_SIZE] = "";
    int rev_select = 0, send_select = 0, dec = 0, enc = 0;
    split_channel(line, rev, &rev_select, send, &send_select, &dec, &enc);
    EXPECT_STREQ(rev, c.rev);
    EXPECT_STREQ(send, c.send);
    EXPECT_EQ(rev_select, c.rev_select) << c.rev;
    EXPECT_EQ(send_select, c.send_select) << c.send;
    EXPECT_EQ(dec, c.dec) << c.rev;
    EXPECT_EQ(enc, c.enc) << c.rev;
  }
}

TEST(ChannelLines, EveryToneTextSplitsToItsSelect) {
  for (int select = 1; select <= TONE_COUNT; ++select) {
    char line[CHANNEL_LINE_SIZE];
    merge_channel(line, 1, "145.0000", 1, "145.0000", 1, select, TONE_COUNT + 1 - select);
    int dec = 0, enc = 0, ignored = 0;
    char rev[FRQ_TEXT_SIZE], send[FRQ_TEXT_SIZE];
    split_channel(line, rev, &ignored, send, &ignored, &dec, &enc);
    EXPECT_EQ(dec, select);
    EXPECT_EQ(enc, TONE_COUNT + 1 - select);
  }
}

TEST(ChannelLines, UnknownPairsAndTonesLeaveTheSelects) {
  std::string line = with_separators("  001   | 145.0012 | 145.00?? | 300.0 |  67.1");
  char rev[FRQ_TEXT_SIZE] = "", send[FRQ_TEXT_SIZE] = "";
  int rev_select = 7, send_select = 8, dec = 9, enc = 10;
  split_channel(line.c_str(), rev, &rev_select, send, &send_select, &dec, &enc);
  EXPECT_STREQ(rev, "145.0012");
  EXPECT_STREQ(send, "145.00??");
  EXPECT_EQ(rev_select, 7);
  EXPECT_EQ(send_select, 8);
  EXPECT_EQ(dec, 9);
  EXPECT_EQ(enc, 10);
}

TEST(ChannelLines, ShortLineIsReadAsIfPaddedWithBlanks) {
  std::string line = with_separators("  001   | 145.0125 | 145.01");
  char rev[FRQ_TEXT_SIZE] = "", send[FRQ_TEXT_SIZE] = "";
  int rev_select = 0, send_select = 0, dec = 0, enc = 0;
  split_channel(line.c_str(), rev, &rev_select, send, &send_select, &dec, &enc);
  EXPECT_STREQ(rev, "145.0125");
  EXPECT_EQ(rev_select, 2);
  EXPECT_STREQ(send, "145.01  ");
  EXPECT_EQ(send_select, 0);
  EXPECT_EQ(dec, 0);
  EXPECT_EQ(enc, 0);
}

TEST(RepeaterOffsets, TheBandsUsualOffsetEitherWay) {
  const struct {
    const char *rev;
    char sign;
    int found;
    const char *send;
  } cases[] = {
      {"144.0000", '+', 1, "144.6000"}, {"145.6000", '-', 1, "145.0000"}, {"148.0000", '+', 1, "148.6000"},
      {"146.0125", '+', 1, "146.6125"}, {"222.0000", '+', 1, "223.6000"}, {"224.5000", '-', 1, "222.9000"},
      {"420.0000", '-', 1, "415.0000"}, {"442.1000", '+', 1, "447.1000"}, {"450.0000", '+', 1, "455.0000"},
      {"143.9950", '+', 0, ""},         {"148.0050", '-', 0, ""},         {"433.0000", '-', 1, "428.0000"},
      {"225.0050", '+', 0, ""},         {"50.0000", '+', 0, ""},          {"450.0050", '-', 0, ""},
      {"52.8700", '-', 1, "051.8700"},  {"51.0000", '+', 1, "052.0000"},  {"50.9950", '-', 0, ""},
      {"54.0050", '+', 0, ""},
  };
  for (const auto &c : cases) {
    frequency rev, send;
    ASSERT_EQ(convert_frq(c.rev, &rev), 1) << c.rev;
    EXPECT_EQ(repeater_send_frq(rev, c.sign, &send), c.found) << c.rev;
    if (!c.found) continue;
    char text[FRQ_TEXT_SIZE];
    format_frequency(text, send);
    EXPECT_STREQ(text, c.send) << c.rev << " " << c.sign;
    EXPECT_EQ(check_frq_pair(c.rev, text).rule, frq_rule::ok) << "within the offset rule: " << c.rev;
  }
}

// Given the send frequency the channel has, the band's next offset on
// that side: 70 cm offers 7.6 MHz after 5 MHz, then 5 MHz again.
TEST(RepeaterOffsets, APressAgainOffersTheBandsOtherOffset) {
  const struct {
    const char *rev, *current;
    char sign;
    const char *send;
  } cases[] = {
      {"433.0000", "428.0000", '-', "425.4000"}, {"433.0000", "425.4000", '-', "428.0000"},
      {"433.0000", "438.0000", '+', "440.6000"}, {"433.0000", "438.0000", '-', "428.0000"},
      {"433.0000", "433.0000", '-', "428.0000"}, {"145.6000", "145.0000", '-', "145.0000"},
  };
  for (const auto &c : cases) {
    frequency rev, current, send;
    ASSERT_EQ(convert_frq(c.rev, &rev), 1);
    ASSERT_EQ(convert_frq(c.current, &current), 1);
    ASSERT_EQ(repeater_send_frq(rev, c.sign, &send, &current), 1) << c.rev;
    char text[FRQ_TEXT_SIZE];
    format_frequency(text, send);
    EXPECT_STREQ(text, c.send) << c.rev << " from " << c.current << " " << c.sign;
  }
}

}  // namespace
