// What stands between the machine and the radio, found step by step from
// the device to the part: the findings as a value, for a caller to word.
#pragma once

#include <string>
#include <vector>

#include "radio/link.h"

enum class doctor_step_kind { device, part, reads, radio };

// One step: what was found and, when it failed, the one thing to try.
struct doctor_step {
  doctor_step_kind kind;
  bool ok = false;
  std::string found;
  std::string advice;  // "" when ok
};

struct doctor_findings {
  // The steps walked, up to the first that failed.
  std::vector<doctor_step> steps;
  std::string device;        // the port's device as --port names it
  std::vector<int> blocks;   // the 256-byte blocks whose address acknowledged
  int reads = 0;             // how many times each was read
  int info_differing = -1;   // bytes of the information block the reads disagree on; -1 not read
  int image_differing = -1;  // the same for the whole part
  int first_differing = -1;  // the lowest such address
  int capacity = 0;          // 0 until the information block was taken
  std::string backup;        // the newest backup of this radio, "" for none
  // The radio can be programmed: every step passed.
  bool ok() const { return !steps.empty() && steps.back().ok && steps.back().kind == doctor_step_kind::radio; }
};

constexpr int DOCTOR_READS = 3;

// Walks LPTn (1..3) with options, stopping at the first step that fails;
// the port is taken for the walk and given back.
doctor_findings diagnose_radio(int lpt, const bus_options &options, int reads = DOCTOR_READS);
// "device", "part", "reads", "radio".
const char *doctor_step_name(doctor_step_kind kind);
