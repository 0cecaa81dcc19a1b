// The emulated radio's EEPROM as a raw image file: loaded whole when the
// radio is plugged in for a command, locked while it is, written through
// at every byte, and made when missing from the image the opener hands in.
#include <cstdio>
#include <cstring>

#include "platform/emulator_parts.h"
#include "platform/file.h"
#include "platform/file_calls.h"
#include "platform/lpt.h"
#include "platform/message.h"

namespace {

constexpr char NOT_AN_IMAGE[] = "Not a 2048-byte EEPROM image";

// Why the image cannot be used, the reason first: the panel then shows it
// whatever the length of the path.
int refuse(char *message, std::size_t size, const char *path, const char *reason) {
  path_message(message, size, reason, path);
  return 0;
}

int refuse_errno(char *message, std::size_t size, const char *path, int err, const char *what = nullptr) {
  char reason[LPT_MESSAGE_SIZE];
  if (what != nullptr)
    std::snprintf(reason, sizeof reason, "%s, %s", std::strerror(err), what);
  else
    std::snprintf(reason, sizeof reason, "%s", std::strerror(err));
  return refuse(message, size, path, reason);
}

// A missing image becomes the fresh radio handed in, written whole under a
// temporary name first, so that a full disk leaves no short image that
// every later command would refuse. One made meanwhile by another program
// is as good.
int create_image(const emulator_state *e, const char *path, char *message, std::size_t size) {
  if (file_write_whole(path, e->fresh_image.data(), EEPROM_SIZE, 0644, false) || errno == EEXIST) return 1;
  return refuse_errno(message, size, path, errno, "new radio image not made");
}

bool makes_missing(const emulator_state *e) { return e->create_missing && e->fresh_image.size() == EEPROM_SIZE; }

// Taken before the image is read, so that what is read is no other
// command's half-written radio. An image that cannot be opened has nothing
// to lock; loading it says why.
int lock_image(emulator_state *e, const char *path, char *message, std::size_t size) {
  e->lock_fd = file_lock(path);
  if (e->lock_fd >= 0 || errno != EWOULDBLOCK) return 1;
  return refuse(message, size, path, MSG_IN_USE);
}

// The whole image into e->image: exactly EEPROM_SIZE bytes, or a refusal.
int load_image(emulator_state *e, const char *path, char *message, std::size_t size) {
  file_kind kind = FILE_KIND_REGULAR;
  int fd = file_open_regular(path, FILE_READ, &kind);
  e->created = false;
  if (fd < 0 && errno == ENOENT && kind == FILE_KIND_REGULAR && makes_missing(e)) {
    if (!create_image(e, path, message, size)) return 0;
    e->created = true;
    fd = file_open_regular(path, FILE_READ, &kind);
  }
  if (fd < 0 && kind != FILE_KIND_REGULAR) return refuse(message, size, path, NOT_AN_IMAGE);
  if (fd < 0) return refuse_errno(message, size, path, errno);
  // One byte more than an image has shows a file that is too long.
  std::uint8_t extra[EEPROM_SIZE + 1];
  long count = 0;
  long n = 0;
  while (count < long(sizeof extra) && (n = file_read(fd, extra + count, sizeof extra - std::size_t(count))) > 0)
    count += n;
  int err = errno;
  file_close(fd);
  if (n < 0) return refuse_errno(message, size, path, err);
  if (count != EEPROM_SIZE) return refuse(message, size, path, NOT_AN_IMAGE);
  std::memcpy(e->image, extra, EEPROM_SIZE);
  return 1;
}

// The descriptor that written bytes go through. An image the user may not
// write (a read-only file system, a file of someone else's) still serves
// Read and Information; the writer then refuses to store.
int open_for_writing(emulator_state *e, const char *path, char *message, std::size_t size) {
  e->read_only_errno = 0;
  // Asked first, so that a read-only file system is not taken for a fault
  // of the disk.
  if (file_may_write(path) != 0) {
    e->read_only_errno = errno;
    return 1;
  }
  e->fd = file_open_existing(path);
  if (e->fd >= 0) return 1;
  if (errno == EACCES || errno == EPERM || errno == EROFS) {
    e->read_only_errno = errno;
    return 1;
  }
  return refuse_errno(message, size, path, errno);
}

}  // namespace

bool image_store(emulator_state *e, std::uint16_t address, std::uint8_t value) {
  if (e->attached && (e->fd < 0 || file_seek(e->fd, address) != address || file_write(e->fd, &value, 1) != 1)) {
    e->file_errors++;
    return false;
  }
  e->image[address] = value;
  return true;
}

// Nothing is asked of the user here: a model thrown away between commands
// has no written bytes left to lose.
void emulator_reset(emulator_state *e) {
  if (e->fd >= 0) file_system().close(e->fd);
  if (e->lock_fd >= 0) file_system().close(e->lock_fd);
  *e = emulator_state{};
}

int emulator_attach(emulator_state *e, const char *path, char *message, std::size_t size) {
  emulator_detach(e);
  if (std::snprintf(e->path, sizeof e->path, "%s", path) >= int(sizeof e->path)) {
    if (message != nullptr && size > 0) std::snprintf(message, size, "Radio image path too long");
    return 0;
  }
  bool loaded = lock_image(e, path, message, size) && load_image(e, path, message, size);
  // Made just now: locked, and read again in case another program was first.
  bool made = e->created;
  if (loaded && e->lock_fd < 0) loaded = lock_image(e, path, message, size) && load_image(e, path, message, size);
  e->created = e->created || made;
  if (!loaded || !open_for_writing(e, path, message, size)) {
    emulator_detach(e);
    return 0;
  }
  e->attached = true;
  engine_power_on(e);
  if (e->named_faults) emulator_set_faults(e, e->faults_named);
  return 1;
}

void emulator_detach(emulator_state *e) {
  if (e->fd >= 0) file_close(e->fd);
  if (e->lock_fd >= 0) file_close(e->lock_fd);
  e->fd = -1;
  e->lock_fd = -1;
  e->attached = false;
}

bool emulator_read_only(const emulator_state *e, char *message, std::size_t size) {
  if (!e->attached || e->read_only_errno == 0) return false;
  refuse_errno(message, size, e->path, e->read_only_errno, "radio image is read-only");
  return true;
}
