#include "platform/message.h"

#include <cstdio>
#include <cstring>

namespace {
constexpr char CUT[] = "...";
}  // namespace

void path_message(char *out, std::size_t size, const char *reason, const char *path, const char *separator) {
  if (out == nullptr || size == 0) return;
  std::size_t room = MESSAGE_COLUMNS < size - 1 ? MESSAGE_COLUMNS : size - 1;
  std::size_t head = std::strlen(reason) + std::strlen(separator);
  std::size_t length = std::strlen(path);
  if (head + length <= room) {
    std::snprintf(out, size, "%s%s%s", reason, separator, path);
    return;
  }
  std::size_t cut = std::strlen(CUT);
  // A reason too long for any of the path keeps the line to itself.
  if (head + cut >= room) {
    std::snprintf(out, size, "%.*s", int(room), reason);
    return;
  }
  std::size_t tail = room - head - cut;
  std::snprintf(out, size, "%s%s%s%s", reason, separator, CUT, path + length - tail);
}
