// The critical key list that ends every widget loop, the two searches the
// widgets share, and how the focus goes round a panel's items.
#include <cstring>

#include "platform/clock.h"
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

// The ways a typed text may stand in an entry, tried in this order over
// the whole list: at its start, after its leading blanks (" 88.5"), after
// those and its leading zeros ("  050").
enum class prefix_pass { whole, after_blanks, after_zeros };
constexpr prefix_pass prefix_passes[] = {prefix_pass::whole, prefix_pass::after_blanks, prefix_pass::after_zeros};

// Where prefix stands in text on this pass, or -1.
int match_at(const char *text, const char *prefix, prefix_pass pass) {
  int at = 0;
  if (pass != prefix_pass::whole) {
    while (text[at] == ' ') ++at;
    int blanks = at;
    if (pass == prefix_pass::after_zeros)
      while (text[at] == '0') ++at;
    if (at == 0 || (pass == prefix_pass::after_zeros && at == blanks)) return -1;  // nothing skipped: tried already
  }
  return starts_with_folded(text + at, prefix) ? at : -1;
}

// Both codes of each arrow, so the cursor block and the keypad move alike.
struct focus_key {
  unsigned key;
  int step;
  bool is_tab;  // goes round all items, not only the buttons
};
constexpr focus_key focus_keys[] = {
    {KEY_TAB, +1, true},    {KEY_SHIFT_TAB, -1, true},   {KEY_DOWN, +1, false}, {KEY_GREY_DOWN, +1, false},
    {KEY_RIGHT, +1, false}, {KEY_GREY_RIGHT, +1, false}, {KEY_UP, -1, false},   {KEY_GREY_UP, -1, false},
    {KEY_LEFT, -1, false},  {KEY_GREY_LEFT, -1, false},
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
  for (prefix_pass pass : prefix_passes)
    for (int i = 0; i < count; ++i)
      if (list[i] != nullptr && match_at(list[i], prefix, pass) >= 0) return i + 1;
  return 0;
}

int prefix_position(const char *text, const char *prefix) {
  if (text == nullptr) return -1;
  if (prefix == nullptr) prefix = "";
  for (prefix_pass pass : prefix_passes)
    if (int at = match_at(text, prefix, pass); at >= 0) return at;
  return -1;
}

typed_pause typed_pause_from_now() { return {monotonic_ns()}; }

bool typed_pause::starts_anew() {
  const long long now = monotonic_ns();
  const bool anew = now - last_ns >= TYPED_SEARCH_PAUSE_MS * 1000000LL;
  last_ns = now;
  return anew;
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
