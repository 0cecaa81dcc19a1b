// The critical key list that ends every widget loop, and the two searches
// the widgets share.
#include <cstring>

#include "tuix/tuix.h"

unsigned *critical_key_list = nullptr;
int critical_key_count = 0;

namespace {
const char MISC_MODULE[] = "C\\MISC";
constexpr int CHECK_KEY_LIST = 32;

char fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool starts_with_folded(const char *text, const char *prefix) {
  for (; *prefix != '\0'; ++prefix, ++text)
    if (*text == '\0' || fold(*text) != fold(*prefix)) return false;
  return true;
}
}  // namespace

// The list in force before is not freed here: it belongs to the dialog that
// installed it, which takes it back when the inner dialog closes.
void set_critical_key_list(const unsigned *keys, int count) {
  if (keys == nullptr || count < 1) {
    critical_key_list = nullptr;
    critical_key_count = 0;
    return;
  }
  std::size_t bytes = static_cast<std::size_t>(count) * sizeof(unsigned);
  critical_key_list = static_cast<unsigned *>(tuix_alloc(bytes, TUIX_LIBRARY, MISC_MODULE, CHECK_KEY_LIST));
  std::memcpy(critical_key_list, keys, bytes);
  critical_key_count = count;
}

void clear_critical_key_list() {
  tuix_free(critical_key_list);
  critical_key_list = nullptr;
  critical_key_count = 0;
}

int is_member(unsigned key, const unsigned *list, int count) {
  if (list == nullptr) return 0;
  for (int i = 0; i < count; ++i)
    if (list[i] == key) return i + 1;
  return 0;
}

int find_prefix(const char *prefix, const char *const *list, int count) {
  if (list == nullptr) return 0;
  if (prefix == nullptr) prefix = "";
  for (int i = 0; i < count; ++i)
    if (list[i] != nullptr && starts_with_folded(list[i], prefix)) return i + 1;
  return 0;
}

int ring_step(int item, int count, int step) {
  if (count < 1) return item;
  return ((item - 1 + step) % count + count) % count + 1;
}
