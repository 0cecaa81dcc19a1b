// The doctor's walk. Every probe goes through the port kind's adapter, so
// the walk is the same on a printer port, i2c-dev or a CH341A.
#include "radio/doctor.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/i2c.h"
#include "platform/port_list.h"
#include "radio/memory_map.h"
#include "radio/transfer.h"

namespace {

constexpr int BLOCKS = 8;
constexpr std::uint8_t FIRST_DEVICE = 0x50;
// 2048 / 8 = 256 bytes, what one device address reaches with a one-byte word address.
constexpr int BLOCK_SIZE = RADIO_EEPROM_SIZE / BLOCKS;

using image = std::array<std::uint8_t, RADIO_EEPROM_SIZE>;

// Appends a step and drops the advice of one that passed. The reference points into f.steps and
// lasts only until the next add, so callers take .ok from it at once.
doctor_step &add(doctor_findings &f, doctor_step_kind kind, bool ok, std::string found, std::string advice = "") {
  f.steps.push_back({kind, ok, std::move(found), ok ? std::string() : std::move(advice)});
  return f.steps.back();
}

// The mend the port listing gives for this device, "" when it has none.
std::string listed_problem(const std::string &device, const port_system &system) {
  // The device is matched as the tail of the listed name, so "parport0" finds "/dev/parport0"; the
  // first match that has a problem wins.
  for (const port_found &p : list_ports(system))
    if (!p.problem.empty() && p.device.size() >= device.size() &&
        p.device.compare(p.device.size() - device.size(), device.size(), device) == 0)
      return p.problem;
  return "";
}

bool device_step(doctor_findings &f, radio_connection &link, const std::string &refusal, lpt_kind kind,
                 const port_system &system) {
  // An absent port is told apart first: its link is not taken either, and would otherwise be
  // reported as a refusal.
  if (kind == lpt_kind::absent)
    return add(f, doctor_step_kind::device, false, "no device is set for this port",
               "name one with --port (radioctl ports lists them)")
        .ok;
  if (!link.taken()) {
    std::string mend = listed_problem(f.device, system);
    return add(f, doctor_step_kind::device, false, refusal.empty() ? "the device cannot be taken" : refusal,
               mend.empty() ? "radioctl ports tells what is missing" : mend)
        .ok;
  }
  return add(f, doctor_step_kind::device, true, f.device + " taken").ok;
}

// A one-byte read of each block's device address: whatever the adapter,
// a part that is there acknowledges it.
bool part_step(doctor_findings &f, i2c_adapter &bus) {
  for (int b = 0; b < BLOCKS; ++b) {
    // The byte's value is thrown away; only the acknowledge counts. No word address is sent, so
    // the probe writes nothing to the part.
    std::uint8_t byte = 0;
    i2c_message m{std::uint8_t(FIRST_DEVICE + b), true, &byte, 1};
    i2c_result r = bus.transfer(&m, 1);
    if (r == i2c_result::done) f.blocks.push_back(b);
    char message[LPT_MESSAGE_SIZE] = "";
    // A block that stays silent is just left out of f.blocks, but a failure the port itself
    // reports ends the probing: the silence of later blocks would say nothing about the part.
    if (r == i2c_result::failed && bus.failure(message, sizeof message))
      return add(f, doctor_step_kind::part, false, message, "radioctl ports tells what is missing").ok;
  }
  if (f.blocks.size() == BLOCKS)
    return add(f, doctor_step_kind::part, true, "all 8 blocks answer: a 24C16-class part").ok;
  if (f.blocks.empty())
    return add(f, doctor_step_kind::part, false, "no address of 0x50-0x57 acknowledges",
               "check the wiring, the clip's seat on the part and the radio's power")
        .ok;
  std::string which;
  for (int b : f.blocks) which += (which.empty() ? "" : ", ") + std::to_string(b);
  // Blocks 0 to 3 answering make 4 * 256 = 1024 bytes, a 24C08. Three blocks make 768, which
  // matches no named size and becomes "a smaller part".
  int bytes = int(f.blocks.size()) * BLOCK_SIZE;
  std::string part = bytes == 1024 ? "a 24C08" : bytes == 512 ? "a 24C04" : bytes == 256 ? "a 24C02" : "a smaller part";
  return add(f, doctor_step_kind::part, false,
             "only block" + std::string(f.blocks.size() > 1 ? "s " : " ") + which + " of 8 answer: " + part + " (" +
                 std::to_string(bytes) + " bytes), not a 24C16",
             "this is not the HB-731's EEPROM, or the clip is on another part")
      .ok;
}

// Bytes where the reads do not all agree, and the first of them.
int differing(const std::vector<image> &reads, int from, int len, int &first) {
  // Counts addresses, not reads: comparing with reads[0] is enough to find any disagreement, and
  // the break counts an address once. Reads of 10, 11 and 12 at one address add 1. first must come
  // in as -1 to end as the lowest differing address; it stays -1 when all agree.
  int count = 0;
  for (int a = from; a < from + len; ++a)
    for (const image &r : reads)
      if (r[a] != reads[0][a]) {
        if (first < 0 || a < first) first = a;
        ++count;
        break;
      }
  return count;
}

// Needs reads of at least 1, since whole[0] becomes the result. agreed is filled even when the
// reads differ, so it may be used only after a true return.
bool reads_step(doctor_findings &f, radio_connection &link, int reads, image &agreed) {
  f.reads = reads;
  // The information block gets full-size images too, so that both sets are indexed by EEPROM
  // address.
  std::vector<image> info(reads), whole(reads);
  for (int n = 0; n < reads; ++n) {
    // A read that stops leaves both differing counts at -1, which tells "not read" from "no
    // difference".
    if (!link.block_read(info[n].data() + INFO_BLOCK_ADDRESS, INFO_BLOCK_ADDRESS, INFO_BLOCK_SIZE) ||
        !link.block_read(whole[n].data(), 0, RADIO_EEPROM_SIZE))
      return add(f, doctor_step_kind::reads, false,
                 "read " + std::to_string(n + 1) + " stopped: the part stopped answering",
                 "a loose clip or contact: seat it again")
          .ok;
  }
  int ignored = -1;
  f.info_differing = differing(info, INFO_BLOCK_ADDRESS, INFO_BLOCK_SIZE, ignored);
  f.image_differing = differing(whole, 0, RADIO_EEPROM_SIZE, f.first_differing);
  agreed = whole[0];
  std::string times = std::to_string(reads) + " reads";
  if (f.info_differing == 0 && f.image_differing == 0)
    return add(f, doctor_step_kind::reads, true, times + " of the information block and the whole part agree").ok;
  char first[16];
  std::snprintf(first, sizeof first, "0x%03X", f.first_differing < 0 ? 0 : f.first_differing);
  return add(f, doctor_step_kind::reads, false,
             times + " disagree: " + std::to_string(f.info_differing) + " of 16 bytes of the information block, " +
                 std::to_string(f.image_differing) + " of 2048 of the whole part, the first at " + first,
             "a noisy contact or weak pull-ups: clean and seat the clip, keep the wires short")
      .ok;
}

// Judges the bytes already read and sends nothing more over the bus here. A wrong check byte
// returns before capacity and link are set, so capacity stays 0.
bool radio_step(doctor_findings &f, radio_connection &link, const image &agreed) {
  _info_block info = info_block_from_bytes(agreed.data() + INFO_BLOCK_ADDRESS);
  if (info.check_byte != INFO_CHECK_BYTE) {
    char found[80];
    std::snprintf(found, sizeof found, "the check byte is 0x%02X, not 0x%02X", info.check_byte, INFO_CHECK_BYTE);
    return add(f, doctor_step_kind::radio, false, found, "this part does not hold an HB-731's memory").ok;
  }
  f.capacity = info_block_capacity(info);
  link.info = info;
  // An exclusive end, as parse_info_block sets it: a capacity of 100 gives 101. Both link fields
  // are filled before radio_backups is handed the link.
  link.max_channel = std::uint16_t(f.capacity + 1);
  std::vector<kept_backup> kept = radio_backups(link);
  if (!kept.empty()) f.backup = kept.front().path;
  // Having no backup does not fail the step; it only changes the wording.
  return add(f, doctor_step_kind::radio, true,
             "check byte 0xA5, " + std::to_string(f.capacity) + " channels; " +
                 (f.backup.empty() ? std::string("no backup of this radio yet") : "backup in " + f.backup))
      .ok;
}

}  // namespace

const char *doctor_step_name(doctor_step_kind kind) {
  switch (kind) {
    case doctor_step_kind::device: return "device";
    case doctor_step_kind::part: return "part";
    case doctor_step_kind::reads: return "reads";
    case doctor_step_kind::radio: return "radio";
  }
  return "";
}

// The link lives for the whole walk and its destructor gives the port back on either return.
// begin_transfer is not used, so the bus is not slowed down after an unsteady start: reads run at
// the rate the link opened with, and disagreement there shows up as a finding.
doctor_findings diagnose_radio(int lpt, const bus_options &options, int reads) {
  doctor_findings f;
  char device[LPT_MESSAGE_SIZE] = "";
  lpt_kind kind = lpt_device(lpt, device, sizeof device);
  f.device = device;
  std::string refusal;
  radio_connection link(lpt, options, &refusal);
  image agreed{};
  // The order matters: each step relies on the one before, and || stops at the first failure. The
  // adapter is probed only once the port is taken, and agreed is passed on only when the reads
  // matched.
  if (!device_step(f, link, refusal, kind, *options.system) || !part_step(f, link.adapter()) ||
      !reads_step(f, link, reads, agreed))
    return f;
  // The result can be ignored because this is the last step; f.ok() reads its outcome from
  // f.steps.
  radio_step(f, link, agreed);
  return f;
}
