// The doctor's walk against each fault an emulated radio can have: the
// step it stops at, what it says it found, and the bus time it took.
#include "radio/doctor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/lpt.h"
#include "radio/transfer.h"
#include "support/messages.h"
#include "support/radio.h"
#include "support/support.h"

namespace {

struct Doctor : ::testing::Test {
  std::string path;
  void SetUp() override {
    setenv("XDG_STATE_HOME", make_temp_dir().c_str(), 1);
    path = radio_create(radio_factory_image());
  }
  doctor_findings walk(const std::string &options) {
    std::string dev = "emulator:" + path + (options.empty() ? "" : "," + options);
    char message[LPT_MESSAGE_SIZE] = "";
    EXPECT_EQ(lpt_configure(1, dev.c_str(), message, sizeof message), 1) << message;
    return diagnose_radio(1, {false, 1});
  }
};

std::vector<doctor_step_kind> kinds(const doctor_findings &f) {
  std::vector<doctor_step_kind> k;
  for (const doctor_step &s : f.steps) k.push_back(s.kind);
  return k;
}

using K = doctor_step_kind;

TEST_F(Doctor, EachFaultStopsTheWalkAtItsStepWithItsCause) {
  const struct {
    const char *options;
    std::vector<doctor_step_kind> walked;  // the last one is the verdict
    bool ok;
    const char *found;   // part of the last step's finding
    const char *advice;  // part of what to try, "" when it passed
  } cases[] = {
      {"", {K::device, K::part, K::reads, K::radio}, true, "100 channels; no backup", ""},
      {"absent", {K::device, K::part}, false, "no address of 0x50-0x57", "wiring"},
      {"stuck=scl", {K::device, K::part}, false, "no address", "wiring"},
      {"blocks=4", {K::device, K::part}, false, "only blocks 0, 1, 2, 3 of 8 answer: a 24C08 (1024 bytes)", "clip"},
      {"blocks=1", {K::device, K::part}, false, "only block 0 of 8 answer: a 24C02", "clip"},
      {"noise=0.01", {K::device, K::part, K::reads}, false, "3 reads disagree", "noisy contact or weak pull-ups"},
      {"vanish=3000", {K::device, K::part, K::reads}, false, "stopped", "loose clip"},
      {"stuck=sda", {K::device, K::part, K::reads, K::radio}, false, "check byte is 0x00", "not hold"},
      {"protect", {K::device, K::part, K::reads, K::radio}, true, "check byte 0xA5", ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.options);
    std::int64_t start = monotonic_ns();
    doctor_findings f = walk(c.options);
    EXPECT_LT(monotonic_ns() - start, std::int64_t(2e9)) << "of bus time";
    EXPECT_EQ(kinds(f), c.walked);
    EXPECT_EQ(f.ok(), c.ok);
    ASSERT_FALSE(f.steps.empty());
    const doctor_step &last = f.steps.back();
    EXPECT_EQ(last.ok, c.ok);
    EXPECT_NE(last.found.find(c.found), std::string::npos) << last.found;
    EXPECT_NE(last.advice.find(c.advice), std::string::npos) << last.advice;
    for (std::size_t n = 0; n + 1 < f.steps.size(); ++n) EXPECT_TRUE(f.steps[n].ok) << f.steps[n].found;
  }
}

// Noise is counted where it falls; a byte that always reads wrong agrees
// with itself and is left to the check byte.
TEST_F(Doctor, DisagreeingReadsAreCountedAndPlaced) {
  doctor_findings noisy = walk("noise=0.01,seed=3");
  EXPECT_GT(noisy.image_differing, 0);
  EXPECT_GE(noisy.first_differing, 0);
  EXPECT_EQ(noisy.reads, DOCTOR_READS);

  doctor_findings flipped = walk("flip=0x300");
  EXPECT_EQ(flipped.image_differing, 0);
  ASSERT_EQ(kinds(flipped).back(), K::radio);
  EXPECT_NE(flipped.steps.back().found.find("0xA4"), std::string::npos) << flipped.steps.back().found;
}

TEST_F(Doctor, ABackupOfThisRadioIsNamed) {
  std::string kept;
  ASSERT_EQ(save_backup(MESSAGE_VIEW, radio_factory_image().data(), kept), 1);
  doctor_findings f = walk("");
  EXPECT_TRUE(f.ok());
  EXPECT_EQ(f.backup, kept);
  EXPECT_EQ(f.capacity, 100);
}

TEST_F(Doctor, APortWithoutADeviceStopsAtTheDevice) {
  char message[LPT_MESSAGE_SIZE] = "";
  ASSERT_EQ(lpt_configure(1, "none", message, sizeof message), 1) << message;
  doctor_findings f = diagnose_radio(1, {false, 1});
  EXPECT_EQ(kinds(f), std::vector<doctor_step_kind>{K::device});
  EXPECT_FALSE(f.ok());
  EXPECT_NE(f.steps[0].advice.find("--port"), std::string::npos);
}

}  // namespace
