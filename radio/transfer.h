// Backups and the transfers of the whole radio, as the editor and radioctl
// share them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "radio/channel_table.h"
#include "radio/link.h"
#include "radio/memory_map.h"
#include "radio/result.h"
#include "radio/settings.h"
#include "radio/transfer_view.h"

// Backups kept in the backups folder: all of the last BACKUP_DAYS_KEPT
// days, and the newest BACKUPS_KEPT of the older ones; the rest go.
constexpr int BACKUPS_KEPT = 20;
constexpr int BACKUP_DAYS_KEPT = 30;

// len bytes from addr as the command reads (sequential reads, or random
// reads of each byte under --byte-write), believed only when two reads
// agree (at most three reads). 1, or 0 when no two agreed.
int agreed_read(radio_connection &link, std::uint8_t *buf, std::uint16_t addr, int len);
// $XDG_STATE_HOME/radioprog/backups (by default ~/.local/state/...), made
// with mode 0700 when missing; empty with errno when it cannot be.
std::string backup_dir();
// Keeps image as a new file of the backups folder, named by the local date
// and time ("radio-2026-05-22_14-30-05.bin"), unless the newest backup
// holds it already, and removes those no longer kept. 1 with the path of
// the backup that holds image; 0 after the reason and "Backup Not Saved;
// Nothing Written".
int save_backup(const transfer_view &view, const std::uint8_t image[RADIO_EEPROM_SIZE], std::string &path);
// A backup in the backups folder, and when it was made by its name
// ("2026-05-22 14:30:05").
struct kept_backup {
  std::string path;
  std::string made;
};
// The backups that may go back into the radio of link (restore_check takes
// them), newest first.
std::vector<kept_backup> radio_backups(const radio_connection &link);
// A file of exactly 2048 bytes into image; it fails with why.
radio_result read_image_file(const char *path, std::uint8_t image[RADIO_EEPROM_SIZE]);

// How a Write (and a restore) goes about it; the command line's
// --no-backup and --full-write turn them round. Without a backup, and
// with a full write, every record is sent and nothing is read first, as the
// radio link always did.
struct write_options {
  bool backup = true;  // the whole EEPROM kept as a backup before anything is sent
  bool full = false;   // every record sent, even one the radio holds already
};

// declined: a Write that would blank channels the radio holds was not
// agreed to (the view's blanks), and nothing was sent.
enum class transfer_outcome { done, failed, stopped, declined };
struct transfer_result {
  transfer_outcome outcome = transfer_outcome::done;
  int channels = 0;         // channels read, or held by the radio as written, from 1 on
  bool info_block = false;  // Write: the information block holds the settings
  int bytes = 0;            // restore: bytes from 0x000 on that hold the image
  int records_sent = 0;     // channel records sent: a differential Write sends only those that differ
  // A write transaction began: from then on a failure may have left the
  // radio holding part of what was sent, whatever the command had done.
  bool sent = false;
  std::string backup;   // the backup made, empty for none
  std::string refused;  // restore: why the image was not written, empty when it was
};

// What a Read gives: the channels read (all of them when done, those up to
// the stop when stopped) and, when done, the radio's settings. After a
// failure neither is to be taken: the caller keeps what it had.
struct read_result {
  transfer_result result;
  channel_table channels;
  radio_settings settings;
};
// Each after begin_transfer. Read of the radio's channels and settings; a
// setting the radio holds off its table stays as in current.
read_result read_radio(radio_connection &link, const transfer_view &view, const radio_settings &current = {});
// Write of table and settings: nothing is sent when a channel lies
// beyond the radio's reach or a line cannot be encoded. Then the backup
// (or the image alone), and a record is sent only when the radio does not
// hold its bytes already; afterwards every byte a full Write sends is read
// back and compared, and a record that differs is sent once more. The
// radio ends up holding what a full Write gives it. When the radio is read
// first and the table leaves channels blank that it holds, the view's
// blanks is asked before the backup is kept or anything is sent.
transfer_result write_radio(radio_connection &link, const transfer_view &view, const channel_table &table,
                            const radio_settings &settings, const write_options &options);
// What a Write that was done says, after "Write complete: ": how many
// records it sent ("3 records sent and verified") and how many channels the
// radio now holds (held, its programmed channels).
std::string write_complete_note(const transfer_result &r, int held, bool verified);
// The whole EEPROM into image; failed_format (one integer conversion, the
// address of a block that cannot be read) is the message of a failure.
transfer_result read_radio_image(radio_connection &link, const transfer_view &view,
                                 std::uint8_t image[RADIO_EEPROM_SIZE], const char *failed_format);
// Whether image may go back into the radio of link: it must be an image of a
// radio (its information block's check byte) of the same capacity. Done, or
// failed with why not.
radio_result restore_check(const radio_connection &link, const std::uint8_t image[RADIO_EEPROM_SIZE]);
// An image back into the whole EEPROM, after the backup, as Write does.
// Unless forced, an image restore_check refuses is not written: failed,
// with its reason in refused and nothing read or sent.
transfer_result restore_radio(radio_connection &link, const transfer_view &view,
                              const std::uint8_t image[RADIO_EEPROM_SIZE], const write_options &options,
                              bool forced = false);
