// MOUSE: clicks as the keys the keyboard would have pressed for the same
// effect. Everything a click can mean is decided here, from the layers of
// rectangles the dialogs, menus and pages record and from what the widget
// reading the next key says about itself.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/keydecode.h"
#include "tuix/tuix.h"

namespace {

constexpr int MAX_LAYERS = 32;
constexpr int MAX_REGIONS = 1024;
constexpr int MAX_KEYS = 256;  // the most keys one click stands for
// A click that goes on after its first key (Tab round a dialog, Left or
// Right along the menu bar) gives up after this many.
constexpr int MAX_STEPS = 16;

// One rectangle of a layer.
struct click_region {
  click_kind kind = click_kind::none;
  int y = 0, x = 0, height = 0, width = 0;
  const void *item = nullptr;  // an item's widget record
  int index = 0, count = 0;    // ring: this element and how many there are
  unsigned keys[4] = {};       // key, step: [0]; ring: step, enter; scroll bar: up, down, page up, page down;
                               // wheel: up, down
};

struct click_layer {
  const void *owner;
  int kind;
  unsigned outside_key;
  unsigned serial;   // a number no other layer of the run has had
  int first_region;  // its regions run from here to the next layer's first
};

struct click_map {
  click_layer layers[MAX_LAYERS] = {};
  int layer_count = 0;
  int hidden_layers = 0;  // opened past MAX_LAYERS: no click counts meanwhile
  click_region regions[MAX_REGIONS] = {};
  int region_count = 0;
  unsigned next_serial = 1;
};
click_map map;

// The keys of the click under way, for the reader they were made for.
struct pending_keys {
  unsigned keys[MAX_KEYS] = {};
  int head = 0, count = 0;
  unsigned serial = 0;
  click_focus reader;
};

// A click that has given a step and counts again at the next read.
struct click_plan {
  bool alive = false;
  mouse_report click;
  unsigned serial = 0;  // the layer of its last step
  bool across = false;  // the step leads into another pull-down
  click_focus reader;   // who read the last step: someone else must read the next
  int steps_left = 0;
};

// A paste on its way: a field takes its first line, a list that takes
// whole pastes all of it.
struct paste_state {
  bool cut = false;        // a line end came: the rest of the paste is no field's
  bool refused = false;    // a line was refused: the rest need not be read
  bool too_large = false;  // past PASTE_LIMIT: nothing of it is taken
  std::string text;        // what a list is to be given at the end, code page 437 with '\n' line ends
  std::string whole;       // the last paste given, until taken
  bool whole_too_large = false;
  paste_line_check check = nullptr;
};

struct click_state {
  click_focus focus;  // what reads now; kind none when nobody has said
  pending_keys pending;
  click_plan plan;
  unsigned last_press_serial = 0;  // where the last press acted, for a double click
  paste_state paste;
};
click_state state;

// ---- layers and rectangles ------------------------------------------------------------

const click_layer *top_layer() {
  if (map.hidden_layers > 0 || map.layer_count == 0) return nullptr;
  return &map.layers[map.layer_count - 1];
}

unsigned top_serial() {
  const click_layer *top = top_layer();
  return top != nullptr ? top->serial : 0;
}

int region_end(int layer) {
  return layer + 1 < map.layer_count ? map.layers[layer + 1].first_region : map.region_count;
}

void add_region(const click_region &r) {
  if (top_layer() == nullptr || map.region_count == MAX_REGIONS) return;  // such a click does nothing
  map.regions[map.region_count++] = r;
}

bool inside(const click_region &r, int row, int col) {
  return r.kind != click_kind::none && row >= r.y && row < r.y + r.height && col >= r.x && col < r.x + r.width;
}

bool is_item(click_kind kind) { return kind >= click_kind::string; }

// Where an item's key loop says it stands: the position it is called with.
struct place {
  int y, x;
};

place anchor_of(const click_region &r) {
  switch (r.kind) {
    case click_kind::string: {
      const auto *s = static_cast<const string_handle *>(r.item);
      return {s->y, s->x};
    }
    case click_kind::list: {
      const auto *l = static_cast<const list_handle *>(r.item);
      return {l->win->y + 1, l->win->x + 1};
    }
    case click_kind::flist: {
      const auto *f = static_cast<const flist_handle *>(r.item);
      return {f->win->y + 1, f->win->x + 1};
    }
    case click_kind::button: {
      const auto *b = static_cast<const button_handle *>(r.item);
      return {b->y, b->x};
    }
    case click_kind::radioset: {
      const auto *set = static_cast<const radioset_handle *>(r.item);
      return {set->y, set->x};
    }
    default: return {-1, -1};
  }
}

bool reads(const click_region &r, const click_focus &f) {
  if (!is_item(r.kind) || r.kind != f.kind) return false;
  place at = anchor_of(r);
  return at.y == f.y && at.x == f.x;
}

bool same_reader(const click_focus &a, const click_focus &b) { return a.kind == b.kind && a.y == b.y && a.x == b.x; }

// Whether an item of the layer is the one reading.
bool item_reads_in(int layer) {
  for (int i = map.layers[layer].first_region; i < region_end(layer); ++i)
    if (reads(map.regions[i], state.focus)) return true;
  return false;
}

using region_filter = bool (*)(click_kind kind);
bool takes_press(click_kind kind) { return kind != click_kind::wheel; }
bool takes_wheel(click_kind kind) {
  return kind == click_kind::wheel || kind == click_kind::list || kind == click_kind::flist;
}

struct click_hit {
  const click_region *region;
  int layer;
};

// The first rectangle under (row, col) of the top layer, or of the
// pull-downs and bars right below it when the top one hands clicks down.
click_hit find_hit(int row, int col, region_filter wanted) {
  int top = map.layer_count - 1;
  for (int layer = top; layer >= 0; --layer) {
    if (layer < top && (map.layers[layer + 1].kind != CLICK_POPUP || map.layers[layer].kind != CLICK_POPUP)) break;
    for (int i = map.layers[layer].first_region; i < region_end(layer); ++i)
      if (inside(map.regions[i], row, col) && wanted(map.regions[i].kind)) return {&map.regions[i], layer};
  }
  return {nullptr, top};
}

// ---- what a click on each thing means ------------------------------------------------

// Where the keyboard would stop, and whether the same click counts again.
enum class then { done, same_layer, popups };
struct click_result {
  unsigned keys[MAX_KEYS] = {};
  int count = 0;
  then next = then::done;
};

void add(click_result &r, unsigned key, int times = 1) {
  for (int i = 0; key != 0 && i < times && r.count < MAX_KEYS; ++i) r.keys[r.count++] = key;
}

// |steps| presses of back or ahead.
void moves(click_result &r, int steps, unsigned back, unsigned ahead) {
  add(r, steps < 0 ? back : ahead, std::abs(steps));
}

// A scroll bar in column x over rows y .. y + height - 1: its arrows, and
// the track either side of the thumb as it is drawn.
unsigned scroll_bar_key(int y, int x, int height, int row, const unsigned (&keys)[4]) {
  if (row == y) return keys[0];
  if (row == y + height - 1) return keys[1];
  int thumb = -1;
  for (int r = y + 1; screen != nullptr && r < y + height - 1 && thumb < 0; ++r)
    if (r >= 0 && r < SCREEN_ROWS && x >= 0 && x < SCREEN_COLS && screen[r * SCREEN_COLS + x].ch == SCROLL_THUMB)
      thumb = r;
  if (thumb < 0 || row == thumb) return 0;
  return row < thumb ? keys[2] : keys[3];
}

constexpr unsigned CURSOR_KEYS[4] = {KEY_UP, KEY_DOWN, KEY_PGUP, KEY_PGDN};

void string_keys(click_result &r, const string_handle *s, const mouse_report &m) {
  if (m.double_click) return;
  if (m.col < s->x + s->view_size)
    moves(r, m.col - console_cursor_x(), KEY_LEFT, KEY_RIGHT);
  else if (s->down_key_function != nullptr)
    add(r, KEY_DOWN);
}

void list_keys(click_result &r, const list_handle *l, const click_focus &f, const mouse_report &m) {
  int y0 = l->win->y + 1, x0 = l->win->x + 1, rows = l->win->height - 2, width = l->win->width - 2;
  if (f.count < 1) return;
  if (m.col == x0 + width && f.count > rows) {
    if (!m.double_click) add(r, scroll_bar_key(y0, m.col, rows, m.row, CURSOR_KEYS));
    return;
  }
  int line = f.first + (m.row - y0);
  if (line > f.count) return;
  moves(r, line - f.current, KEY_UP, KEY_DOWN);
  if (m.double_click) add(r, KEY_ENTER);
}

// Cells of two columns, each entry one cell: a move along its row first
// when going down (the rows above are full), after the rows when going up.
void flist_keys(click_result &r, const flist_handle *f, const click_focus &fo, const mouse_report &m) {
  constexpr int CELL = 14, RIGHT_CELL = 15, SCROLL = 29;
  int y0 = f->win->y + 1, x0 = f->win->x + 1, rows = f->win->height - 2;
  if (fo.count < 1) return;
  int offset = m.col - x0;
  if (offset == SCROLL && fo.count > 2 * rows) {
    if (!m.double_click) add(r, scroll_bar_key(y0, m.col, rows, m.row, CURSOR_KEYS));
    return;
  }
  bool left = offset >= 0 && offset < CELL, right = offset >= RIGHT_CELL && offset < RIGHT_CELL + CELL;
  if (!left && !right) return;
  int entry = fo.first + 2 * (m.row - y0) + (right ? 1 : 0);
  if (entry > fo.count) return;
  int from_row = (fo.current - fo.first) / 2, to_row = (entry - fo.first) / 2;
  int side = (entry - fo.first) % 2 - (fo.current - fo.first) % 2;
  if (to_row < from_row) moves(r, to_row - from_row, KEY_UP, KEY_DOWN);
  moves(r, side, KEY_LEFT, KEY_RIGHT);
  if (to_row > from_row) moves(r, to_row - from_row, KEY_UP, KEY_DOWN);
  if (m.double_click) add(r, KEY_ENTER);
}

// Space moves the choice on, round the set.
void radioset_keys(click_result &r, const radioset_handle *set, const click_focus &f, const mouse_report &m) {
  if (m.double_click || f.count < 1) return;
  for (int i = 0; i < set->count; ++i) {
    const radio_handle &c = set->list[i];
    int row = set->y + c.relative_y - 1, left = set->x + c.relative_x - 1;
    if (m.row != row || m.col < left || m.col > left + 3 + text_length(c.text)) continue;
    add(r, KEY_SPACE, ((i + 1 - f.current) % f.count + f.count) % f.count);
    return;
  }
}

// The keys of the item that reads.
void own_keys(click_result &r, const click_region &g, const mouse_report &m) {
  switch (g.kind) {
    case click_kind::string: string_keys(r, static_cast<const string_handle *>(g.item), m); break;
    case click_kind::list: list_keys(r, static_cast<const list_handle *>(g.item), state.focus, m); break;
    case click_kind::flist: flist_keys(r, static_cast<const flist_handle *>(g.item), state.focus, m); break;
    case click_kind::button:
      if (!m.double_click) add(r, KEY_SPACE);
      break;
    case click_kind::radioset: radioset_keys(r, static_cast<const radioset_handle *>(g.item), state.focus, m); break;
    default: break;
  }
}

// Another item of the dialog: Tab until it reads, as long as Tab leaves
// the item reading now (a field would take any other key as typing).
void focus_keys(click_result &r, int layer) {
  if (layer != map.layer_count - 1 || !item_reads_in(layer)) return;
  if (!is_member(KEY_TAB, critical_key_list, critical_key_count)) return;
  add(r, KEY_TAB);
  r.next = then::same_layer;
}

// The step key until the element is current, then its enter key.
void ring_keys(click_result &r, const click_region &g, const mouse_report &m) {
  if (m.double_click || state.focus.kind != click_kind::ring || g.count < 1) return;
  int current = state.focus.current;
  int steps = current < 1 ? g.index : ((g.index - current) % g.count + g.count) % g.count;
  add(r, g.keys[0], steps);
  add(r, g.keys[1]);
}

click_result map_press(const mouse_report &m, bool fresh) {
  click_result r;
  const click_layer *top = top_layer();
  if (top == nullptr) return r;
  click_hit hit = find_hit(m.row, m.col, takes_press);
  if (hit.region == nullptr) {
    if (fresh && !m.double_click) add(r, top->outside_key);
    return r;
  }
  const click_region &g = *hit.region;
  switch (g.kind) {
    case click_kind::key:
      if (!m.double_click) add(r, g.keys[0]);
      break;
    case click_kind::step:
      if (m.double_click) break;
      add(r, g.keys[0]);
      if (r.count > 0) r.next = then::popups;
      break;
    case click_kind::ring: ring_keys(r, g, m); break;
    case click_kind::scroll_bar:
      if (!m.double_click) add(r, scroll_bar_key(g.y, g.x, g.height, m.row, g.keys));
      break;
    default:
      if (reads(g, state.focus))
        own_keys(r, g, m);
      else if (!m.double_click)
        focus_keys(r, hit.layer);
  }
  return r;
}

click_result map_wheel(const mouse_report &m) {
  click_result r;
  if (top_layer() == nullptr) return r;
  click_hit hit = find_hit(m.row, m.col, takes_wheel);
  if (hit.region == nullptr) return r;
  const click_region &g = *hit.region;
  bool up = m.button == MOUSE_WHEEL_UP;
  if (g.kind == click_kind::wheel)
    add(r, g.keys[up ? 0 : 1], WHEEL_STEPS);
  else if (reads(g, state.focus))
    add(r, up ? KEY_UP : KEY_DOWN, WHEEL_STEPS);
  else
    focus_keys(r, hit.layer);
  return r;
}

click_result map_click(const mouse_report &m, bool fresh) {
  return m.button == MOUSE_LEFT ? map_press(m, fresh) : map_wheel(m);
}

// The keys go to the reader of now; a click that goes on is kept for the next read.
void start(const click_result &r, mouse_report m) {
  state.pending = {};
  for (int i = 0; i < r.count; ++i) state.pending.keys[i] = r.keys[i];
  state.pending.count = r.count;
  state.pending.serial = top_serial();
  state.pending.reader = state.focus;
  int steps_left = state.plan.steps_left - 1;
  state.plan = {};
  if (r.next == then::done || steps_left < 0) return;
  state.plan = {.alive = true,
                .click = m,
                .serial = top_serial(),
                .across = r.next == then::popups,
                .reader = state.focus,
                .steps_left = steps_left};
}

// A step was taken: the click counts again only where it led, and only
// once someone else reads.
bool plan_goes_on() {
  const click_plan &p = state.plan;
  const click_layer *top = top_layer();
  if (top == nullptr) return false;
  if (p.across ? top->kind != CLICK_POPUP : top->serial != p.serial) return false;
  return top->serial != p.serial || !same_reader(state.focus, p.reader);
}

unsigned pop_pending() {
  pending_keys &p = state.pending;
  --p.count;
  return p.keys[p.head++];
}

}  // namespace

// ---- the calls ----------------------------------------------------------------------

void click_open_layer(const void *owner, int kind, unsigned outside_key) {
  if (map.hidden_layers > 0 || map.layer_count == MAX_LAYERS) {
    ++map.hidden_layers;
    return;
  }
  map.layers[map.layer_count++] = {owner, kind, outside_key, map.next_serial++, map.region_count};
}

void click_close_layer(const void *owner) {
  if (map.hidden_layers > 0) {
    --map.hidden_layers;
    return;
  }
  for (int i = map.layer_count - 1; i >= 0; --i)
    if (map.layers[i].owner == owner) {
      map.region_count = map.layers[i].first_region;
      map.layer_count = i;
      return;
    }
}

void click_clear_layer(const void *owner) {
  const click_layer *top = top_layer();
  if (top != nullptr && top->owner == owner) map.region_count = top->first_region;
}

void click_key(int y, int x, int height, int width, unsigned key) {
  add_region({.kind = click_kind::key, .y = y, .x = x, .height = height, .width = width, .keys = {key}});
}

void click_step(int y, int x, int height, int width, unsigned key) {
  add_region({.kind = click_kind::step, .y = y, .x = x, .height = height, .width = width, .keys = {key}});
}

void click_labels(int y, int x, const char *text, const unsigned *keys, int count) {
  if (text == nullptr) return;
  int column = x, label = 0, first = -1, last = -1, blanks = 0;
  for (const char *p = text;; ++p) {
    if (*p == '|') continue;
    bool end = *p == '\0';
    if (!end && *p != ' ') {
      if (first < 0) first = column;
      last = column;
      blanks = 0;
    } else if (!end) {
      ++blanks;
    }
    if (first >= 0 && (end || blanks == 2)) {
      if (label < count) click_key(y, first, 1, last - first + 1, keys[label]);
      ++label;
      first = -1;
    }
    if (end) return;
    ++column;
  }
}

void click_ring(int y, int x, int height, int width, int index, int count, unsigned step_key, unsigned enter_key) {
  add_region({.kind = click_kind::ring,
              .y = y,
              .x = x,
              .height = height,
              .width = width,
              .index = index,
              .count = count,
              .keys = {step_key, enter_key}});
}

void click_scroll_bar(int y, int x, int height, unsigned up, unsigned down, unsigned page_up, unsigned page_down) {
  add_region({.kind = click_kind::scroll_bar,
              .y = y,
              .x = x,
              .height = height,
              .width = 1,
              .keys = {up, down, page_up, page_down}});
}

void click_wheel(int y, int x, int height, int width, unsigned up, unsigned down) {
  add_region({.kind = click_kind::wheel, .y = y, .x = x, .height = height, .width = width, .keys = {up, down}});
}

// The history arrow takes three columns after the text, the support arrow two.
void click_add_string(const string_handle *s) {
  int marker = s->down_key_function == nullptr ? 0 : s->down_key_function == history_panel ? 3 : 2;
  add_region(
      {.kind = click_kind::string, .y = s->y, .x = s->x, .height = 1, .width = s->view_size + marker, .item = s});
}

// The text rows and their bars; the window's top and bottom rows are the dialog's.
void click_add_list(const list_handle *l) {
  const window_handle *w = l->win;
  add_region(
      {.kind = click_kind::list, .y = w->y + 1, .x = w->x, .height = w->height - 2, .width = w->width, .item = l});
}

void click_add_flist(const flist_handle *f) {
  const window_handle *w = f->win;
  add_region({.kind = click_kind::flist, .y = w->y, .x = w->x, .height = w->height, .width = w->width, .item = f});
}

// The label and its shadow on the right.
void click_add_button(const button_handle *b) {
  add_region(
      {.kind = click_kind::button, .y = b->y, .x = b->x, .height = 1, .width = text_length(b->text) + 1, .item = b});
}

// All the choices' marks and labels.
void click_add_radioset(const radioset_handle *r) {
  if (r->count < 1) return;
  int top = SCREEN_ROWS, left = SCREEN_COLS, bottom = -1, right = -1;
  for (int i = 0; i < r->count; ++i) {
    const radio_handle &c = r->list[i];
    int row = r->y + c.relative_y - 1, mark = r->x + c.relative_x - 1;
    top = std::min(top, row);
    bottom = std::max(bottom, row);
    left = std::min(left, mark);
    right = std::max(right, mark + 3 + text_length(c.text));
  }
  add_region({.kind = click_kind::radioset,
              .y = top,
              .x = left,
              .height = bottom - top + 1,
              .width = right - left + 1,
              .item = r});
}

void click_forget(const void *item) {
  if (item == nullptr) return;
  for (int i = 0; i < map.region_count; ++i)
    if (map.regions[i].item == item) map.regions[i] = {};
}

void click_focus_on(const click_focus &focus) { state.focus = focus; }

unsigned click_next_key() {
  if (state.pending.count > 0) {
    if (state.pending.serial == top_serial() && same_reader(state.pending.reader, state.focus)) return pop_pending();
    state.pending = {};  // made for a reader that is gone: a message came up, a dialog closed
  }
  if (!state.plan.alive) return 0;
  if (!plan_goes_on()) {
    state.plan = {};
    return 0;
  }
  start(map_click(state.plan.click, false), state.plan.click);
  return state.pending.count > 0 ? pop_pending() : 0;
}

namespace {

bool takes_whole_pastes() {
  return state.focus.kind == click_kind::list && is_member(KEY_PASTE, critical_key_list, critical_key_count);
}

// Typed into a field up to its first line end, never a command; a list
// whose dialog takes KEY_PASTE gets all of it at the end; nothing anywhere else.
// The rest of the paste is passed over where it comes in, not a key at a
// time here: a flood pasted by mistake is over at once.
void drop_rest(paste_state &p) {
  p.cut = true;
  console_drop_paste();
}

unsigned take_pasted(unsigned code) {
  paste_state &p = state.paste;
  if (is_paste_end(code)) {
    // Cut by the terminal layer when not by us: it ran past the limit.
    bool too_large = p.too_large || (code == PASTE_ENDED_CUT && !p.refused);
    bool whole = (!p.text.empty() || too_large) && takes_whole_pastes();
    if (whole) {
      p.whole = too_large ? std::string() : p.text;
      p.whole_too_large = too_large;
    }
    p.cut = p.refused = p.too_large = false;
    p.text.clear();
    return whole ? unsigned{KEY_PASTE} : 0u;
  }
  if (p.refused || p.too_large) return 0;
  unsigned key = code & 0xFFFF;
  if (takes_whole_pastes()) {
    if (p.text.size() >= PASTE_LIMIT) {
      p.too_large = true;
      drop_rest(p);
      return 0;
    }
    p.text += key == KEY_ENTER ? '\n' : toasc(key);
    if (key == KEY_ENTER && p.check != nullptr && !p.check(p.text)) {
      p.refused = true;
      drop_rest(p);
    }
    return 0;
  }
  // A field takes the first line alone.
  if (key == KEY_ENTER && !p.cut) drop_rest(p);
  bool typed = !p.cut && state.focus.kind == click_kind::string && my_isprint(key) &&
               !is_member(key, critical_key_list, critical_key_count);
  return typed ? key : 0;
}

}  // namespace

std::string click_take_pasted_text() {
  std::string text;
  text.swap(state.paste.whole);
  state.paste.whole_too_large = false;
  return text;
}

bool click_paste_too_large() { return state.paste.whole_too_large; }

void click_check_paste_lines(paste_line_check check) { state.paste.check = check; }

unsigned click_take(unsigned code) {
  if (is_pasted_code(code)) return take_pasted(code);
  if (!is_mouse_code(code)) return 0;
  mouse_report m = mouse_of(code);
  bool wheel = m.button == MOUSE_WHEEL_UP || m.button == MOUSE_WHEEL_DOWN;
  if (m.action != MOUSE_PRESS || (m.button != MOUSE_LEFT && !wheel)) return 0;
  // The second press of a double click counts only where the first acted.
  if (m.double_click && top_serial() != state.last_press_serial) return 0;
  if (!wheel) state.last_press_serial = top_serial();
  state.plan = click_plan{};
  state.plan.steps_left = MAX_STEPS;
  start(map_click(m, true), m);
  return 0;
}

void click_read_done() { state.focus = {}; }

void click_reset() {
  map = click_map();
  state = click_state();
}
