// Backups of the radio's whole EEPROM: reading it so that the reads can be
// believed, and keeping the images in the user's state directory.
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/file.h"
#include "platform/xdg.h"
#include "radio/transfer.h"

namespace {

const char BACKUPS_FOLDER[] = "/backups";
const char NAME_PREFIX[] = "radio-";
const char NAME_SUFFIX[] = ".bin";
constexpr std::size_t STAMP_LENGTH = 19;  // "2026-05-22_14-30-05"
constexpr int SAME_SECOND_TRIES = 99;     // "_02" to "_99" keep their order

const char MSG_NOT_SAVED[] = "Backup Not Saved; Nothing Written";
const char MSG_NO_STATE_DIR[] = "No home directory for the backups";

// Two reads that agree are believed; a third settles a first pair that
// did not (a bit flipped on a long printer cable) when it agrees with
// either.
constexpr int READS = 3;

bool ends_with(const std::string &s, const char *tail) {
  std::size_t n = std::strlen(tail);
  return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// "radio-YYYY-MM-DD_HH-MM-SS.bin", or with "_N" before ".bin" for a second
// backup in the same second: the names sort as the backups were made.
bool is_backup_name(const std::string &name) {
  std::size_t prefix = std::strlen(NAME_PREFIX);
  if (name.compare(0, prefix, NAME_PREFIX) != 0 || !ends_with(name, NAME_SUFFIX)) return false;
  std::string stamp = name.substr(prefix, name.size() - prefix - std::strlen(NAME_SUFFIX));
  if (stamp.size() < STAMP_LENGTH) return false;
  const char PATTERN[] = "dddd-dd-dd_dd-dd-dd";
  for (std::size_t i = 0; i < STAMP_LENGTH; ++i)
    if (PATTERN[i] == 'd' ? !is_digit(stamp[i]) : stamp[i] != PATTERN[i]) return false;
  std::string rest = stamp.substr(STAMP_LENGTH);
  if (rest.empty()) return true;
  return rest.size() >= 2 && rest[0] == '_' && std::all_of(rest.begin() + 1, rest.end(), is_digit);
}

std::string stamp_now() {
  time_t now = time(nullptr);
  struct tm local {};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &local);
  return stamp;
}

// "_2" sorts after ".bin", and "_10" after "_9" only when the counts keep
// their width: the count is written with two digits.
std::string backup_name(const std::string &stamp, int count) {
  char extra[16] = "";
  if (count > 1) std::snprintf(extra, sizeof extra, "_%02d", count);
  return std::string(NAME_PREFIX) + stamp + extra + NAME_SUFFIX;
}

// When a backup was made, by its name: a copied folder keeps its dates.
time_t made_at(const std::string &name) {
  struct tm local {};
  if (std::sscanf(name.c_str() + std::strlen(NAME_PREFIX), "%4d-%2d-%2d_%2d-%2d-%2d", &local.tm_year, &local.tm_mon,
                  &local.tm_mday, &local.tm_hour, &local.tm_min, &local.tm_sec) != 6)
    return 0;
  local.tm_year -= 1900;
  local.tm_mon -= 1;
  local.tm_isdst = -1;
  return mktime(&local);
}

// The backups of dir by name, oldest first.
std::vector<file_entry> backups_in(const std::string &dir) {
  std::vector<file_entry> entries, backups;
  if (file_list_dir(dir.c_str(), entries) != FILE_LISTED) return backups;
  for (const file_entry &e : entries)
    if ((e.attributes & FILE_ATTR_ARCHIVE) && is_backup_name(e.name)) backups.push_back(e);
  std::sort(backups.begin(), backups.end(), [](const file_entry &a, const file_entry &b) { return a.name < b.name; });
  return backups;
}

// Every backup of the last BACKUP_DAYS_KEPT days stays, and the newest
// BACKUPS_KEPT beyond them, so that one radio programmed long ago keeps its
// backup however many others came since. The one just made stays whatever
// its name: after the clock was set back (the end of summer time) it sorts
// before older ones, and it is the one the Write relies on.
void prune_backups(const std::string &dir, const std::string &made) {
  constexpr time_t DAY = 24 * 60 * 60;
  const time_t now = time(nullptr);
  // A name from the future tells of a clock that was wrong, not of a
  // recent backup; the count alone keeps it.
  auto recent = [now](time_t made) { return made <= now && made >= now - BACKUP_DAYS_KEPT * DAY; };
  std::vector<file_entry> older = backups_in(dir);
  older.erase(std::remove_if(older.begin(), older.end(),
                             [&](const file_entry &e) { return e.name == made || recent(made_at(e.name)); }),
              older.end());
  for (std::size_t i = 0; i + BACKUPS_KEPT < older.size(); ++i) file_remove((dir + "/" + older[i].name).c_str());
}

// The newest backup when it holds image already: a second Write of the
// same radio needs no second copy.
bool newest_holds(const std::string &dir, const std::uint8_t *image, std::string &path) {
  std::vector<file_entry> backups = backups_in(dir);
  if (backups.empty()) return false;
  std::string newest = dir + "/" + backups.back().name;
  std::uint8_t held[RADIO_EEPROM_SIZE];
  if (!read_image_file(newest.c_str(), held).ok() || std::memcmp(held, image, RADIO_EEPROM_SIZE) != 0) return false;
  path = newest;
  return true;
}

void say_why(const transfer_view &view, const std::string &what, int err) {
  std::string message = what + ": " + std::strerror(err);
  view.message(message.c_str());
}

}  // namespace

int agreed_read(radio_connection &link, std::uint8_t *buf, std::uint16_t addr, int len) {
  // Each read starts at another place (the start, the middle, a quarter
  // in): a fault tied to a position in the transfer cannot agree with itself.
  const int SPLITS[READS] = {0, len / 2, len / 4};
  std::vector<std::vector<std::uint8_t>> earlier;
  for (int n = 0; n < READS; ++n) {
    if (n >= 2) tell_detail(link.detail, "read at 0x%03X tried again", addr);
    // block_read: sequential reads, or under --byte-write a random read of
    // each byte, as every read of such a command is.
    if (link.read_rotated(&radio_connection::block_read, buf, addr, len, SPLITS[n]) != 1) continue;
    std::vector<std::uint8_t> read(buf, buf + std::max(len, 0));
    for (const std::vector<std::uint8_t> &e : earlier)
      if (e == read) return 1;
    earlier.push_back(read);
  }
  return 0;
}

std::string backup_dir() {
  std::string state = xdg_made_program_dir(XDG_STATE);
  if (state.empty()) return "";
  std::string dir = state + BACKUPS_FOLDER;
  return xdg_make_dir(dir) ? dir : "";
}

int save_backup(const transfer_view &view, const std::uint8_t image[RADIO_EEPROM_SIZE], std::string &path) {
  path.clear();
  errno = 0;
  std::string dir = backup_dir();
  if (dir.empty()) {
    if (errno == 0 || xdg_program_dir(XDG_STATE).empty())
      view.message(MSG_NO_STATE_DIR);
    else
      say_why(view, xdg_program_dir(XDG_STATE) + BACKUPS_FOLDER, errno);
    view.message(MSG_NOT_SAVED);
    return 0;
  }
  if (newest_holds(dir, image, path)) return 1;
  // Written whole under a temporary name and then given its own, which
  // another program backing up in the same second cannot take as well.
  std::string stamp = stamp_now();
  for (int count = 1; count <= SAME_SECOND_TRIES; ++count) {
    std::string candidate = dir + "/" + backup_name(stamp, count);
    if (!file_write_whole(candidate.c_str(), image, RADIO_EEPROM_SIZE, 0600, false)) {
      if (errno == EEXIST) continue;
      say_why(view, candidate, errno);
      view.message(MSG_NOT_SAVED);
      return 0;
    }
    path = candidate;
    prune_backups(dir, backup_name(stamp, count));
    return 1;
  }
  say_why(view, dir, EEXIST);
  view.message(MSG_NOT_SAVED);
  return 0;
}

std::vector<kept_backup> radio_backups(const radio_connection &link) {
  std::vector<kept_backup> found;
  std::string dir = backup_dir();
  if (dir.empty()) return found;
  std::vector<file_entry> backups = backups_in(dir);
  for (auto e = backups.rbegin(); e != backups.rend(); ++e) {
    std::string path = dir + "/" + e->name;
    std::uint8_t image[RADIO_EEPROM_SIZE];
    if (!read_image_file(path.c_str(), image).ok() || !restore_check(link, image).ok()) continue;
    std::string made = e->name.substr(std::strlen(NAME_PREFIX), STAMP_LENGTH);
    made[10] = ' ';
    for (std::size_t i : {13u, 16u}) made[i] = ':';
    found.push_back({path, made});
  }
  return found;
}

radio_result read_image_file(const char *path, std::uint8_t image[RADIO_EEPROM_SIZE]) {
  const char NOT_AN_IMAGE[] = "not a 2048-byte EEPROM image";
  // The size first: whatever big file was named is not read whole.
  file_info info{};
  if (file_stat(path, &info) != 0) return radio_result::failed(std::strerror(errno));
  if (info.is_directory || info.size != RADIO_EEPROM_SIZE) return radio_result::failed(NOT_AN_IMAGE);
  std::string bytes;
  if (!file_read_all(path, bytes)) return radio_result::failed(std::strerror(errno));
  if (bytes.size() != std::size_t(RADIO_EEPROM_SIZE)) return radio_result::failed(NOT_AN_IMAGE);
  std::memcpy(image, bytes.data(), RADIO_EEPROM_SIZE);
  return radio_result::done();
}
