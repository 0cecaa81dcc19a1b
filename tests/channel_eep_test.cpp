// The radio's 8-byte channel record: layout, encoding, decoding and validity.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "radio/channel.h"
#include "support/messages.h"

namespace {

using record_bytes = std::array<unsigned char, CHANNEL_EEP_SIZE>;

std::string hex(const record_bytes &r) {
  std::string out;
  char two[4];
  for (unsigned char b : r) {
    std::snprintf(two, sizeof two, "%02X ", b);
    out += two;
  }
  return out;
}

struct ChannelEep : ::testing::Test {
  void SetUp() override { messages.clear(); }
};

// A filled line as the edit dialog or the file loader builds it.
std::string filled(int number, const char *rev, const char *send, int dec, int enc) {
  char line[CHANNEL_LINE_SIZE];
  merge_channel(line, number, rev, pair_select(rev + 6), send, pair_select(send + 6), dec, enc);
  return line;
}

record_bytes encode(const std::string &line, int number, int *ok = nullptr) {
  record_bytes r;
  r.fill(0xEE);
  std::string why;
  int result = encode_channel_eep(line.c_str(), number, r.data(), &why);
  if (ok != nullptr) *ok = result;
  // A refusal says why; a line that fits says nothing.
  EXPECT_EQ(why.empty(), result == 1) << why;
  if (!why.empty()) messages.push_back(why);
  return r;
}

// ----- encoding -----------------------------------------------------------------

TEST_F(ChannelEep, BlankLineEncodesToEightZeroBytes) {
  char line[CHANNEL_LINE_SIZE];
  make_blank_channel(line, 9);
  int ok = 0;
  EXPECT_EQ(hex(encode(line, 9, &ok)), "00 00 00 00 00 00 00 00 ");
  EXPECT_EQ(ok, 1);
  EXPECT_TRUE(messages.empty());
}

TEST_F(ChannelEep, RecordsByteForByte) {
  struct {
    const char *rev, *send;
    int dec, enc;
    const char *bytes;
  } cases[] = {
      // 12.5 kHz point, simplex: both reference flags.
      {"145.0125", "145.0125", 1, 1, "D1 45 01 32 00 80 00 32 "},
      // 5 kHz channel, 600 kHz down, 88.5 / 100.0.
      {"146.5200", "145.9200", 10, 14, "81 46 52 0C 60 00 01 08 "},
      // Largest offset: the whole megahertz as a plain number, 15 = 0x0F.
      {"145.0000", "160.9950", 1, 1, "81 45 00 32 99 2F 02 32 "},
      {"160.9950", "145.0000", 2, 51, "A1 60 99 31 99 2F 01 00 "},
      // A 12.5 kHz-only offset on a frequency of both grids pulls in the frequency flag.
      {"145.0000", "145.0125", 1, 1, "C1 45 00 32 01 90 02 32 "},
      // A 12.5 kHz-only frequency pulls in the flag of an offset of both grids.
      {"145.0125", "145.2625", 1, 1, "D1 45 01 32 25 80 02 32 "},
      // A 5 kHz frequency with a 5 kHz offset carries no flags.
      {"145.0050", "145.6100", 1, 1, "A1 45 00 32 60 20 02 32 "},
  };
  for (auto &c : cases) {
    int ok = 0;
    EXPECT_EQ(hex(encode(filled(1, c.rev, c.send, c.dec, c.enc), 1, &ok)), c.bytes) << c.rev << " / " << c.send;
    EXPECT_EQ(ok, 1);
  }
  EXPECT_TRUE(messages.empty());
}

TEST_F(ChannelEep, BlankSendColumnSendsOnTheReceiveFrequency) {
  std::string line = with_separators("  001   | 145.0125 |          |  NONE |  NONE");
  int ok = 0;
  EXPECT_EQ(hex(encode(line, 1, &ok)), "D1 45 01 32 00 80 00 32 ");
  EXPECT_EQ(ok, 1);

  char rev[FRQ_TEXT_SIZE] = "", offset[FRQ_TEXT_SIZE] = "";
  int rev_select = 0, offset_select = 0, dec = 0, enc = 0;
  split_channel_eep(line.c_str(), rev, &rev_select, offset, &offset_select, &dec, &enc);
  EXPECT_STREQ(rev, "145.0125");
  EXPECT_STREQ(offset, " 0000000");
  EXPECT_EQ(rev_select, 2);
  EXPECT_EQ(offset_select, 1);
}

TEST(ChannelEepSplit, OffsetTextIsSignAndSevenDigits) {
  struct {
    const char *rev, *send, *offset;
    int rev_select, offset_select;
  } cases[] = {
      {"146.5200", "145.9200", "-0006000", 1, 1}, {"145.0000", "160.9950", "+0159950", 1, 3},
      {"145.0125", "145.0125", " 0000000", 2, 1}, {"145.0000", "145.0125", "+0000125", 1, 2},
      {"433.9875", "434.0000", "+0000125", 4, 2}, {"145.6000", "145.0125", "-0005875", 1, 4},
  };
  for (auto &c : cases) {
    std::string line = filled(3, c.rev, c.send, 5, 6);
    char rev[FRQ_TEXT_SIZE] = "", offset[FRQ_TEXT_SIZE] = "";
    int rev_select = 0, offset_select = 0, dec = 0, enc = 0;
    split_channel_eep(line.c_str(), rev, &rev_select, offset, &offset_select, &dec, &enc);
    EXPECT_STREQ(rev, c.rev);
    EXPECT_STREQ(offset, c.offset) << c.rev << " / " << c.send;
    EXPECT_EQ(rev_select, c.rev_select) << c.rev;
    EXPECT_EQ(offset_select, c.offset_select) << c.offset;
    EXPECT_EQ(dec, 5);
    EXPECT_EQ(enc, 6);
  }
}

TEST_F(ChannelEep, LinesTheRecordCannotHoldAreRefused) {
  struct {
    std::string line;
    const char *message;
  } cases[] = {
      // A channel file may carry any offset; the record holds at most 15 MHz.
      {filled(5, "145.0000", "170.0000", 1, 1), "Channel 005: Offset Range: -15.9950 to +15.9950"},
      {filled(5, "170.0000", "145.0000", 1, 1), "Channel 005: Offset Range: -15.9950 to +15.9950"},
      {filled(5, "145.0000", "161.0000", 1, 1), "Channel 005: Offset Range: -15.9950 to +15.9950"},
      {filled(5, "145.0125", "145.6050", 1, 1), "Channel 005: Offset Combination Invalid"},
      {with_separators("  005   | 145.0012 | 145.0000 |  NONE |  NONE"), "Channel 005: Bad Receive Frequency"},
      {with_separators("  005   | 145.0000 | 1450000  |  NONE |  NONE"), "Channel 005: Bad Send Frequency"},
      {filled(5, "600.0000", "600.0000", 1, 1), "Channel 005: Illegal Receive Frequency"},
      {filled(5, "025.0000", "020.0000", 1, 1), "Channel 005: Illegal Send Frequency"},
      {with_separators("  005   | 145.0000 | 145.0000 | 300.0 |  NONE"), "Channel 005: Bad DEC"},
      {with_separators("  005   | 145.0000 | 145.0000 |  NONE |  67.1"), "Channel 005: Bad ENC"},
      {with_separators("  005   | 145.0000 | 145.0000"), "Channel 005: Bad DEC"},
  };
  for (auto &c : cases) {
    messages.clear();
    int ok = 1;
    EXPECT_EQ(hex(encode(c.line, 5, &ok)), "00 00 00 00 00 00 00 00 ") << c.line;
    EXPECT_EQ(ok, 0) << c.line;
    ASSERT_EQ(messages.size(), 1u) << c.line;
    EXPECT_EQ(messages[0], c.message);
  }
}

// ----- send frequency arithmetic ---------------------------------------------------

TEST(ChannelEepSend, OffsetIsAppliedInSixteenBits) {
  struct {
    unsigned mhz, khz;
    char sign;
    unsigned omhz, okhz;
    unsigned out_mhz, out_khz;
    int ok;
  } cases[] = {
      {146, 5200, '-', 0, 6000, 145, 9200, 1},  // borrow
      {145, 9000, '+', 0, 2000, 146, 1000, 1},  // carry
      {145, 0, '+', 15, 9950, 160, 9950, 1},   {145, 125, ' ', 0, 0, 145, 125, 1},
      {145, 0, ' ', 1, 0, 146, 0, 1},  // a blank sign adds
      {25, 0, '-', 0, 50, 24, 9950, 0},        {519, 9950, '+', 0, 50, 520, 0, 0},
      {10, 0, '-', 15, 0, 65531, 0, 0},  // below 0 MHz wraps and fails the grid
      {0, 0, '-', 0, 50, 65535, 9950, 0},
  };
  for (auto &c : cases) {
    unsigned mhz = c.mhz, khz = c.khz;
    EXPECT_EQ(make_send_frq_eep(&mhz, &khz, c.sign, c.omhz, c.okhz), c.ok) << c.mhz << "." << c.khz;
    EXPECT_EQ(mhz, c.out_mhz) << c.mhz << "." << c.khz;
    EXPECT_EQ(khz, c.out_khz) << c.mhz << "." << c.khz;
  }
}

// ----- layout -----------------------------------------------------------------------

TEST(ChannelEepLayout, UnpackThenPackGivesTheSameBytes) {
  for (int at = 0; at < CHANNEL_EEP_SIZE; ++at) {
    for (int value = 0; value < 256; ++value) {
      record_bytes in{};
      in[at] = static_cast<unsigned char>(value);
      in[(at + 3) % CHANNEL_EEP_SIZE] = static_cast<unsigned char>(255 - value);
      channel_eep_fields f{};
      unpack_channel_eep(in.data(), &f);
      record_bytes out;
      out.fill(0xEE);
      pack_channel_eep(&f, out.data());
      ASSERT_EQ(hex(out), hex(in)) << at << " " << value;
    }
  }
}

TEST(ChannelEepLayout, FieldsSitWhereTheRadioKeepsThem) {
  const record_bytes r = {0xD1, 0x45, 0x01, 0x32, 0x60, 0xAF, 0x02, 0x08};
  channel_eep_fields f{};
  unpack_channel_eep(r.data(), &f);
  EXPECT_EQ(f.rev_freq_mhz_100, 1u);
  EXPECT_EQ(f.rev_freq_select, 1u);
  EXPECT_EQ(f.refer_frq, 1u);
  EXPECT_EQ(f.used, 1u);
  EXPECT_EQ(f.rev_freq_mhz_10, 4u);
  EXPECT_EQ(f.rev_freq_mhz_1, 5u);
  EXPECT_EQ(f.rev_freq_khz_100, 0u);
  EXPECT_EQ(f.rev_freq_khz_10, 1u);
  EXPECT_EQ(f.enc_eep, 50u);
  EXPECT_EQ(f.offset_khz_100, 6u);
  EXPECT_EQ(f.offset_khz_10, 0u);
  EXPECT_EQ(f.offset_mhz, 15u);
  EXPECT_EQ(f.offset_select, 2u);
  EXPECT_EQ(f.work2, 0u);
  EXPECT_EQ(f.refer_offset, 1u);
  EXPECT_EQ(f.shift, 2u);
  EXPECT_EQ(f.work3, 0u);
  EXPECT_EQ(f.dec_eep, 8u);
}

// ----- decoding ---------------------------------------------------------------------

const record_bytes SAMPLE = {0x81, 0x46, 0x52, 0x0C, 0x60, 0x00, 0x01, 0x08};
const std::string SAMPLE_LINE = "  001   | 146.5200 | 145.9200 |  88.5 | 100.0";

TEST(ChannelEepDecode, SampleRecordGivesItsLine) {
  char line[CHANNEL_LINE_SIZE] = "";
  EXPECT_EQ(is_used_channel_eep(SAMPLE.data()), 1);
  EXPECT_EQ(check_channel_eep(SAMPLE.data()), 0);
  ASSERT_EQ(decode_channel_eep(SAMPLE.data(), 1, line), 1);
  EXPECT_EQ(std::string(line), with_separators(SAMPLE_LINE));
}

TEST(ChannelEepDecode, UnusedRecordIsAnEmptyChannelWhateverItHolds) {
  const record_bytes r = {0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  char line[CHANNEL_LINE_SIZE] = "";
  EXPECT_EQ(is_used_channel_eep(r.data()), 0);
  EXPECT_EQ(check_channel_eep(r.data()), 0);
  ASSERT_EQ(decode_channel_eep(r.data(), 42, line), 1);
  char blank[CHANNEL_LINE_SIZE];
  make_blank_channel(blank, 42);
  EXPECT_STREQ(line, blank);
}

TEST(ChannelEepDecode, ReferenceAndWorkBitsAreIgnored) {
  record_bytes r = SAMPLE;
  r[0] |= 0x40;
  r[5] |= 0xC0;
  r[6] |= 0xFC;
  char line[CHANNEL_LINE_SIZE] = "";
  ASSERT_EQ(decode_channel_eep(r.data(), 1, line), 1);
  EXPECT_EQ(std::string(line), with_separators(SAMPLE_LINE));
}

TEST(ChannelEepDecode, EachValidityRuleInItsOrder) {
  struct {
    record_bytes r;
    int rule;
    const char *why;
  } cases[] = {
      {{0x8A, 0x46, 0x52, 0x0C, 0x60, 0x00, 0x01, 0x08}, 1, "hundreds digit 10"},
      {{0x81, 0xA6, 0x52, 0x0C, 0x60, 0x00, 0x01, 0x08}, 1, "tens digit 10"},
      {{0x81, 0x4F, 0x52, 0x0C, 0x60, 0x00, 0x01, 0x08}, 1, "units digit 15"},
      {{0x81, 0x46, 0xB2, 0x0C, 0x60, 0x00, 0x01, 0x08}, 1, "100 kHz digit 11"},
      {{0x81, 0x46, 0x5C, 0x0C, 0x60, 0x00, 0x01, 0x08}, 1, "10 kHz digit 12"},
      {{0x80, 0x24, 0x52, 0x0C, 0x60, 0x00, 0x01, 0x08}, 2, "receive below 25 MHz"},
      {{0x86, 0x46, 0x52, 0x0C, 0x60, 0x00, 0x01, 0x08}, 2, "receive above 519.9950"},
      {{0x91, 0x46, 0x52, 0x0C, 0x60, 0x00, 0x01, 0x08}, 2, "receive off both grids"},
      {{0x81, 0x46, 0x52, 0x0C, 0xA0, 0x00, 0x01, 0x08}, 3, "offset 100 kHz digit 10"},
      {{0x81, 0x46, 0x52, 0x0C, 0x6D, 0x00, 0x01, 0x08}, 3, "offset 10 kHz digit 13"},
      {{0x81, 0x46, 0x52, 0x0C, 0x60, 0x00, 0x03, 0x08}, 5, "shift 3"},
      {{0x81, 0x46, 0x52, 0x0C, 0x60, 0x10, 0x01, 0x08}, 6, "offset fraction 6025"},
      {{0x80, 0x25, 0x00, 0x32, 0x00, 0x01, 0x01, 0x32}, 7, "send below 25 MHz"},
      {{0xA5, 0x19, 0x99, 0x32, 0x01, 0x00, 0x02, 0x32}, 7, "send above 519.9950"},
      {{0x81, 0x46, 0x52, 0x0C, 0x60, 0x00, 0x01, 0x33}, 8, "decode tone byte 51"},
      {{0x81, 0x46, 0x52, 0x33, 0x60, 0x00, 0x01, 0x08}, 8, "encode tone byte 51"},
      {{0x81, 0x46, 0x52, 0xFF, 0x60, 0x00, 0x01, 0xFF}, 8, "tone bytes 255"},
      // Two faults: the earlier rule is the one reported.
      {{0x8A, 0x46, 0x52, 0x0C, 0x60, 0x00, 0x01, 0x33}, 1, "digit and tone"},
      {{0x81, 0x46, 0x52, 0x0C, 0xA0, 0x00, 0x03, 0x08}, 3, "offset digit and shift"},
      {{0x81, 0x46, 0x52, 0x0C, 0x60, 0x10, 0x03, 0x08}, 5, "shift and offset step"},
      {{0x80, 0x25, 0x00, 0x32, 0x00, 0x01, 0x01, 0x33}, 7, "send and tone"},
  };
  for (auto &c : cases) {
    EXPECT_EQ(check_channel_eep(c.r.data()), c.rule) << c.why;
    char line[CHANNEL_LINE_SIZE] = "untouched";
    EXPECT_EQ(decode_channel_eep(c.r.data(), 1, line), 0) << c.why;
    EXPECT_STREQ(line, "untouched") << c.why;
  }
}

TEST(ChannelEepDecode, NoShiftSendsOnTheReceiveFrequencyWhateverOffsetIsKept) {
  const record_bytes r = {0x81, 0x46, 0x52, 0x0C, 0x60, 0x05, 0x00, 0x08};
  char line[CHANNEL_LINE_SIZE] = "";
  ASSERT_EQ(decode_channel_eep(r.data(), 1, line), 1);
  EXPECT_EQ(std::string(line), with_separators("  001   | 146.5200 | 146.5200 |  88.5 | 100.0"));
}

TEST(ChannelEepDecode, MergeWritesTheSendTextWhole) {
  char line[CHANNEL_LINE_SIZE];
  merge_channel_eep(line, 12, "146.52", 1, "145.9200", 10, 14);
  EXPECT_EQ(std::string(line), with_separators("  012   | 146.5200 | 145.9200 |  88.5 | 100.0"));
  merge_channel_eep(line, 12, "146.52", 0, "145.9275", 0, 52);
  EXPECT_EQ(std::string(line), with_separators("  012   | 146.52?? | 145.9275 | ????? | ?????"));
}

// ----- round trips ------------------------------------------------------------------

std::string frequency_text(long value) {
  char text[32];
  std::snprintf(text, sizeof text, "%03ld.%04ld", value / 10000, value % 10000);
  return text;
}

bool on_grid(long value) {
  long fraction = value % 10000;
  return value >= 250000 && value <= 5199950 && (fraction % 125 == 0 || fraction % 50 == 0);
}

bool offset_holds(long offset) {
  long magnitude = std::labs(offset);
  long fraction = magnitude % 10000;
  return magnitude <= 159999 && (fraction % 125 == 0 || fraction % 50 == 0);
}

TEST_F(ChannelEep, ValidChannelsSurviveEncodeAndDecode) {
  // Receive frequencies on both grids, at both ends of the range (100 Hz units).
  const long receives[] = {250000,  250125,  250050,  1450000, 1450125, 1450050, 1465200, 1463750,
                           3000375, 4339875, 4460050, 4460125, 2999875, 5199950, 5199875, 5190000};
  const long offsets[] = {0,     6000, -6000, 50000, -50000, 76000,  -76000,  159950, -159950, 125,  -125, 2500,
                          -2500, 5875, -5875, 100,   -50,    159875, -159875, 150000, -154950, 9975, -9975};
  std::set<int> decode_tones, encode_tones;
  int count = 0, off_5k_grid = 0, negative = 0, largest = 0;
  for (long rev : receives) {
    for (long offset : offsets) {
      long send = rev + offset;
      if (!on_grid(rev) || !on_grid(send) || !offset_holds(offset)) continue;
      int dec = count % TONE_COUNT + 1;
      int enc = (count * 7 + 3) % TONE_COUNT + 1;
      int number = count % CHANNEL_COUNT + 1;
      std::string line = filled(number, frequency_text(rev).c_str(), frequency_text(send).c_str(), dec, enc);
      int ok = 0;
      record_bytes r = encode(line, number, &ok);
      ASSERT_EQ(ok, 1) << line;
      ASSERT_EQ(check_channel_eep(r.data()), 0) << line << " -> " << hex(r);
      char back[CHANNEL_LINE_SIZE] = "";
      ASSERT_EQ(decode_channel_eep(r.data(), number, back), 1) << line;
      EXPECT_EQ(std::string(back), line) << hex(r);
      // The decoded line encodes to the same record again.
      EXPECT_EQ(hex(encode(back, number)), hex(r)) << line;
      decode_tones.insert(dec);
      encode_tones.insert(enc);
      ++count;
      off_5k_grid += rev % 125 == 0 && rev % 50 != 0;
      negative += offset < 0;
      largest += std::labs(offset) == 159950;
    }
  }
  EXPECT_TRUE(messages.empty());
  EXPECT_GT(count, 200);
  EXPECT_GT(off_5k_grid, 20);
  EXPECT_GT(negative, 50);
  EXPECT_GT(largest, 10);
  EXPECT_EQ(decode_tones.size(), size_t(TONE_COUNT));
  EXPECT_EQ(encode_tones.size(), size_t(TONE_COUNT));
}

// Every record that passes the checks decodes into a line that encodes back
// into the same record, apart from the reference flags and spare bits (the
// encoder derives those), the shift of a zero offset (always 0 from a line)
// and an offset kept under shift 0 (which sends on the receive frequency).
TEST_F(ChannelEep, ValidRecordsSurviveDecodeAndEncode) {
  int valid = 0;
  for (unsigned byte0 = 0x80; byte0 <= 0xBF; ++byte0) {
    for (unsigned byte2 : {0x00u, 0x01u, 0x12u, 0x99u, 0x98u}) {
      for (unsigned byte4 : {0x00u, 0x01u, 0x60u, 0x99u, 0x25u}) {
        for (unsigned byte5 : {0x00u, 0x10u, 0x20u, 0x30u, 0x0Fu, 0x2Fu, 0x05u}) {
          for (unsigned byte6 : {0u, 1u, 2u}) {
            const record_bytes r = {static_cast<unsigned char>(byte0), 0x45,
                                    static_cast<unsigned char>(byte2), 7,
                                    static_cast<unsigned char>(byte4), static_cast<unsigned char>(byte5),
                                    static_cast<unsigned char>(byte6), 50};
            if (check_channel_eep(r.data()) != 0) continue;
            char line[CHANNEL_LINE_SIZE] = "";
            ASSERT_EQ(decode_channel_eep(r.data(), 1, line), 1);
            int ok = 0;
            record_bytes again = encode(line, 1, &ok);
            ASSERT_EQ(ok, 1) << hex(r) << line;
            record_bytes expected = r;
            if (byte4 == 0 && (byte5 & 0x3F) == 0) expected[6] = 0;
            if (byte6 == 0) {
              expected[4] = 0;
              expected[5] = 0;
            }
            again[0] &= 0xBF;  // refer_frq
            again[5] &= 0x3F;  // refer_offset
            EXPECT_EQ(hex(again), hex(expected)) << line;
            ++valid;
          }
        }
      }
    }
  }
  EXPECT_GT(valid, 500);
}

}  // namespace
