// The editor's document: the 200 heap lines the main list shows, whether
// they are saved, and the table taken out of them and put back.
#include "radioprog/document.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>

#include "support/alloc_check.h"
#include "support/messages.h"
#include "tuix/tuix.h"

namespace {

struct Document : ::testing::Test {
  void SetUp() override { new_channel_list(); }
};

}  // namespace

TEST_F(Document, FreshTableHasTwoHundredNumberedBlankLines) {
  for (int i = 0; i < CHANNEL_COUNT; ++i) {
    char number[16];
    std::snprintf(number, sizeof number, "%03d", i + 1);
    std::string expected = with_separators(std::string("  ") + number + "   |          |          |       |       ");
    ASSERT_EQ(std::string(channel_list[i]), expected) << i;
    ASSERT_EQ(std::strlen(channel_list[i]), 46u);
  }
  EXPECT_EQ(is_blank_channel_list(), 1);
  EXPECT_EQ(is_saved, 1);
  EXPECT_EQ(channel_start, 1);
  EXPECT_EQ(channel_select, 1);
}

TEST_F(Document, NewListReplacesEveryLineAndMarksSaved) {
  char line[CHANNEL_LINE_SIZE];
  merge_channel(line, 200, "145.0000", 1, "145.0000", 1, 1, 1);
  ASSERT_EQ(store_channel_line(200, line, "CHANNEL", 1), 1);
  is_saved = 0;
  EXPECT_EQ(is_blank_channel_list(), 0);
  new_channel_list();
  EXPECT_EQ(is_blank_channel_list(), 1);
  EXPECT_EQ(is_saved, 1);
}

TEST_F(Document, FirstFilledLineAnywhereMakesTableNotBlank) {
  for (int number : {1, 117, 200}) {
    new_channel_list();
    char line[CHANNEL_LINE_SIZE];
    merge_channel(line, number, "446.0062", 2, "446.0062", 2, 1, 1);
    store_channel_line(number, line, "CHANNEL", 1);
    EXPECT_EQ(is_blank_channel_list(), 0) << number;
  }
}

TEST_F(Document, StoreRefusesNumbersOffTheTable) {
  EXPECT_EQ(store_channel_line(0, "x", "CHANNEL", 1), 0);
  EXPECT_EQ(store_channel_line(201, "x", "CHANNEL", 1), 0);
  EXPECT_EQ(is_blank_channel_list(), 1);
}

TEST_F(Document, StoreCopiesAtMostALine) {
  std::string longer(100, 'x');
  ASSERT_EQ(store_channel_line(3, longer.c_str(), "CHANNEL", 1), 1);
  EXPECT_EQ(std::strlen(channel_list[2]), size_t(CHANNEL_LINE_SIZE - 1));
}

TEST(ChannelHeap, FailedLineAllocationStopsInTheAssertion) {
  EXPECT_EXIT(
      {
        dup2(2, 1);  // the report goes to standard output
        tuix_fail_allocation(5);
        new_channel_list();
      },
      ::testing::ExitedWithCode(3), "ARDEVON SAA/CUA Library.*\n.*Module: channel, Line: 101");
}

TEST_F(Document, TheTableComesOutAndGoesBackLineForLine) {
  char line[CHANNEL_LINE_SIZE];
  merge_channel(line, 7, "145.0000", 1, "145.6000", 1, 2, 3);
  channel_table t = document_table();
  EXPECT_EQ(t, channel_table{});
  t.set_line(7, line);
  is_saved = 0;
  take_table(t, "CHANNEL", 1);
  EXPECT_STREQ(channel_list[6], line);
  EXPECT_EQ(document_table(), t);
  EXPECT_EQ(is_saved, 0) << "whether it is saved is the caller's";
  document_reset();
  EXPECT_EQ(document_table(), channel_table{}) << "lines not made yet count as blank";
}
