// The critical key list that ends every widget loop, the two searches the
// widgets share, and how the focus goes round a panel's items.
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

// Both codes of each arrow, so the cursor block and the keypad move alike.
struct focus_key {
  unsigned key;
  int step;
  bool is_tab;  // goes round all items, not only the buttons
};
constexpr focus_key focus_keys[] = {
    {KEY_TAB, +1, true},   {KEY_SHIFT_TAB, -1, true},
    {KEY_DOWN, +1, false}, {KEY_GREY_DOWN, +1, false}, {KEY_RIGHT, +1, false}, {KEY_GREY_RIGHT, +1, false},
    {KEY_UP, -1, false},   {KEY_GREY_UP, -1, false},   {KEY_LEFT, -1, false},  {KEY_GREY_LEFT, -1, false},
};

const focus_key *focus_key_of(unsigned key) {
  for (const focus_key &k : focus_keys)
    if (k.key == key) return &k;
  return nullptr;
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

int focus_step(unsigned key) {
  const focus_key *k = focus_key_of(key);
  return k != nullptr ? k->step : 0;
}

int move_focus(int item, int count, int first_button, unsigned key) {
  const focus_key *k = focus_key_of(key);
  if (k == nullptr) return item;
  if (k->is_tab) return ring_step(item, count, k->step);
  if (item < first_button) return item;
  return first_button - 1 + ring_step(item - first_button + 1, count - first_button + 1, k->step);
}
