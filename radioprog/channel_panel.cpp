// The channel edit dialog: two frequency fields checked as they are left,
// two tone lists, and OK, Cancel and Help; and blanking a channel.
#include <cstdio>
#include <cstring>
#include <string>

#include "radio/channel.h"
#include "radioprog/channel_panel.h"
#include "radioprog/document.h"
#include "radioprog/questions.h"
#include "stdpanel/stdpanel.h"
#include "tuix/tuix.h"

namespace {

const char MODULE[] = "CHANNEL";
constexpr int CHECK_EDITED_LINE = 102;
constexpr int CHECK_BLANKED_LINE = 103;

const char HELP_LINK[] = "CHANNEL_EDIT";
const char *const BLANK_QUESTION = CONFIRM_QUESTIONS[QUESTION_BLANK_CHANNEL];
constexpr int QUESTION_ROW = 8;

constexpr int TITLE_SIZE = 20;
constexpr int FRQ_FIELD_SIZE = FRQ_TEXT_SIZE - 1;
constexpr int TONE_ROWS = 4;
constexpr int TONE_LIST_WIDTH = 7;  // both bars included
constexpr int UNKNOWN_SELECT = 5;   // last two digits that are none of 00, 25, 50, 75

enum item : int { REV_ITEM = 1, SEND_ITEM, DEC_ITEM, ENC_ITEM, OK_ITEM, CANCEL_ITEM, HELP_ITEM };
constexpr int ITEM_COUNT = HELP_ITEM;

// + and - (also on the keypad) and = set the send frequency from the
// receive one; no frequency text holds them, so they are never typed.
constexpr unsigned KEY_PLUS = 0x0D2B, KEY_PAD_PLUS = 0x4E2B, KEY_MINUS = 0x0C2D, KEY_PAD_MINUS = 0x4A2D,
                   KEY_EQUALS = 0x0D3D;
struct offset_key {
  unsigned key;
  char sign;  // blank: simplex
};
constexpr offset_key offset_keys[] = {
    {KEY_PLUS, '+'}, {KEY_PAD_PLUS, '+'}, {KEY_MINUS, '-'}, {KEY_PAD_MINUS, '-'}, {KEY_EQUALS, ' '},
};

constexpr unsigned panel_keys[] = {KEY_F1,    KEY_ENTER,    KEY_ESC,   KEY_TAB,       KEY_SHIFT_TAB,
                                   KEY_ALT_F, KEY_ALT_O,    KEY_ALT_N, KEY_ALT_T,     KEY_ALT_S,
                                   KEY_PLUS,  KEY_PAD_PLUS, KEY_MINUS, KEY_PAD_MINUS, KEY_EQUALS};
constexpr int PANEL_KEY_COUNT = sizeof panel_keys / sizeof panel_keys[0];

// A frequency field is left unchecked with these: help, cancelling, or
// going straight to the other field.
constexpr int PASS_KEY_COUNT = 3;
constexpr unsigned rev_pass_keys[PASS_KEY_COUNT] = {KEY_F1, KEY_ESC, KEY_ALT_S};
constexpr unsigned send_pass_keys[PASS_KEY_COUNT] = {KEY_F1, KEY_ESC, KEY_ALT_F};

// The buttons in focus order, with the key a press on each stands for.
struct panel_button {
  int y, x;
  const char *text;
  unsigned key;
};
constexpr panel_button panel_buttons[] = {
    {2, 37, "OK|<ENTER>|", KEY_ENTER},
    {4, 37, "Cancel|<ESC>|", KEY_ESC},
    {6, 37, "Help|<F1>|", KEY_F1},
};
constexpr int BUTTON_COUNT = 3;

struct panel_label {
  int y, x;
  const char *text;
};
constexpr panel_label panel_labels[] = {
    {1, 1, "Rev_|F|rq.:"},
    {2, 1, "|S|end_Frq.:"},
    {3, 1, "CTCSS DEC:"},
    {3, 17, "CTCSS ENC:"},
};

// The current tone is the last visible row once it lies below the first four.
int tone_start(int select) { return select > TONE_ROWS ? select - (TONE_ROWS - 1) : 1; }

int frequency_select(const char *text) {
  if (strnlen(text, FRQ_TEXT_SIZE) < FRQ_FIELD_SIZE) return UNKNOWN_SELECT;
  int select = pair_select(text + FRQ_FIELD_SIZE - 2);
  return select != 0 ? select : UNKNOWN_SELECT;
}

// Everything the dialog built, so that it can be taken down in reverse order.
struct channel_dialog {
  dialog_handle *d;
  string_handle *rev_string, *send_string;
  list_handle *dec_handle, *enc_handle;
  button_handle *buttons[BUTTON_COUNT];
  screen_element *status_line;
};

const offset_key *offset_of(unsigned key) {
  for (const offset_key &k : offset_keys)
    if (k.key == key) return &k;
  return nullptr;
}

// The send field from the receive text: simplex, or the band's repeater
// offset above or below (pressed again, the band's other offset if it has
// one). A receive text that breaks its rule, or lies in
// no repeater band, is told and the field stays.
void set_send_from_rev(const offset_key &k, const char *rev_frq, char *send_frq) {
  frq_rule rule = check_rev_frq(rev_frq);
  if (rule != frq_rule::ok) {
    error_panel(frq_rule_message(rule));
    return;
  }
  frequency rev, send, current;
  convert_frq(rev_frq, &rev);
  send = rev;
  const bool holds_frequency = convert_frq(send_frq, &current) == 1;
  if (k.sign != ' ' && !repeater_send_frq(rev, k.sign, &send, holds_frequency ? &current : nullptr)) {
    error_panel(MSG_NO_REPEATER_BAND);
    return;
  }
  format_frequency(send_frq, send);
}

// Runs a frequency field until it is left with a pass key or its text
// passes check; the text then stands in the field in its normalised form.
// The offset keys act in the send field only.
using frq_check = int (*)(const char *rev_frq, const char *send_frq, char *formatted);
unsigned run_frq_field(const string_handle *s, const unsigned *pass_keys, frq_check check, const char *rev_frq,
                       const char *send_frq) {
  for (;;) {
    unsigned key = dialog_string(s);
    if (const offset_key *k = offset_of(key)) {
      if (s->field == send_frq) {
        set_send_from_rev(*k, rev_frq, s->field);
        put_string(s);
      }
      continue;
    }
    if (is_member(key, pass_keys, PASS_KEY_COUNT)) return key;
    char formatted[FRQ_TEXT_SIZE];
    if (check(rev_frq, send_frq, formatted)) {
      std::snprintf(s->field, FRQ_TEXT_SIZE, "%s", formatted);
      put_string(s);
      return key;
    }
  }
}

unsigned run_item(const channel_dialog &c, int dialog_item, const char *rev_frq, const char *send_frq) {
  switch (dialog_item) {
    case REV_ITEM: return run_frq_field(c.rev_string, rev_pass_keys, validate_rev_frq, rev_frq, send_frq);
    case SEND_ITEM: return run_frq_field(c.send_string, send_pass_keys, validate_send_frq, rev_frq, send_frq);
    case DEC_ITEM: return dialog_list(c.dec_handle);
    case ENC_ITEM: return dialog_list(c.enc_handle);
    default: break;
  }
  const int b = dialog_item - OK_ITEM;
  unsigned key = dialog_button(c.buttons[b]);
  return key == KEY_SPACE ? panel_buttons[b].key : key;
}

// The whole channel must be valid to be confirmed; both texts then take
// their normalised forms. The pair check has shown its message otherwise.
bool confirm_channel(char *rev_frq, char *send_frq) {
  char rev_formatted[FRQ_TEXT_SIZE], send_formatted[FRQ_TEXT_SIZE];
  if (!validate_send_frq(rev_frq, send_frq, send_formatted)) return false;
  // The pair has passed, so the receive text alone cannot fail.
  if (!validate_rev_frq(rev_frq, send_frq, rev_formatted)) return false;
  std::snprintf(rev_frq, FRQ_TEXT_SIZE, "%s", rev_formatted);
  std::snprintf(send_frq, FRQ_TEXT_SIZE, "%s", send_formatted);
  return true;
}

// What the key that ended an item does: the next item to run, and whether
// the dialog is over.
int next_item(unsigned key, int dialog_item, char *rev_frq, char *send_frq, bool *is_done) {
  switch (key) {
    case KEY_ENTER:
      if (confirm_channel(rev_frq, send_frq)) {
        *is_done = true;
        return dialog_item;
      }
      return REV_ITEM;
    case KEY_ESC: *is_done = true; return dialog_item;
    case KEY_ALT_F: return REV_ITEM;
    case KEY_ALT_S: return SEND_ITEM;
    case KEY_F1: ask_help(HELP_LINK); return dialog_item;
    default: return move_focus(dialog_item, ITEM_COUNT, OK_ITEM, key);
  }
}

void build_dialog(channel_dialog &c, int number, char *rev_frq, char *send_frq, int *dec_start, int *dec_select,
                  int *enc_start, int *enc_select) {
  char title[TITLE_SIZE];
  std::snprintf(title, sizeof title, "Channel Number: %3.3d", number);
  c.d = create_dialog(14, 14, 9, 51, title, panel_keys, PANEL_KEY_COUNT);
  for (const panel_label &l : panel_labels) put_dialog(c.d, l.y, l.x, l.text);
  c.rev_string = create_string(c.d, 1, 12, FRQ_FIELD_SIZE, rev_frq, FRQ_FIELD_SIZE, nullptr, nullptr);
  c.send_string = create_string(c.d, 2, 12, FRQ_FIELD_SIZE, send_frq, FRQ_FIELD_SIZE, nullptr, nullptr);
  c.dec_handle =
      create_list(c.d, 4, 8, TONE_ROWS, TONE_LIST_WIDTH, dec_list, TONE_COUNT, dec_start, dec_select, nullptr);
  c.enc_handle =
      create_list(c.d, 4, 24, TONE_ROWS, TONE_LIST_WIDTH, enc_list, TONE_COUNT, enc_start, enc_select, nullptr);
  for (int i = 0; i < BUTTON_COUNT; ++i)
    c.buttons[i] = create_button(c.d, panel_buttons[i].y, panel_buttons[i].x, panel_buttons[i].text);
  c.status_line = push_status_line(FIELD_HELP_LINE);
}

void remove_dialog_parts(channel_dialog &c) {
  pop_status_line(c.status_line);
  for (int i = BUTTON_COUNT - 1; i >= 0; --i) remove_button(c.buttons[i]);
  remove_list(c.enc_handle);
  remove_list(c.dec_handle);
  remove_string(c.send_string);
  remove_string(c.rev_string);
  remove_dialog(c.d);
}

}  // namespace

int channel_panel(int number, char *rev_frq, int *rev_frq_select, char *send_frq, int *send_frq_select, int *dec_select,
                  int *enc_select) {
  int dec_start = tone_start(*dec_select);
  int enc_start = tone_start(*enc_select);
  channel_dialog c{};
  build_dialog(c, number, rev_frq, send_frq, &dec_start, dec_select, &enc_start, enc_select);

  int dialog_item = REV_ITEM;
  bool is_done = false;
  unsigned key_pressed = 0;
  // A new channel sends where it receives until the user types a send
  // frequency of his own; a receive text left unchecked that is no
  // frequency is not copied, so Send keeps the last one that was.
  bool send_follows = is_blank_channel(channel_list[number - 1]);
  while (!is_done) {
    std::string send_before = send_frq;
    key_pressed = run_item(c, dialog_item, rev_frq, send_frq);
    if (dialog_item == SEND_ITEM && send_before != send_frq) send_follows = false;
    if (dialog_item == REV_ITEM && send_follows && check_rev_frq(rev_frq) == frq_rule::ok) {
      std::snprintf(send_frq, FRQ_TEXT_SIZE, "%s", rev_frq);
      put_string(c.send_string);
    }
    dialog_item = next_item(key_pressed, dialog_item, rev_frq, send_frq, &is_done);
  }

  remove_dialog_parts(c);
  *rev_frq_select = frequency_select(rev_frq);
  *send_frq_select = frequency_select(send_frq);
  return key_pressed == KEY_ENTER ? 1 : 0;
}

void edit_channel(int number) {
  if (number < 1 || number > CHANNEL_COUNT) return;
  char rev_frq[FRQ_TEXT_SIZE] = "145.0000";
  int rev_frq_select = 1;
  char send_frq[FRQ_TEXT_SIZE] = "145.0000";
  int send_frq_select = 1;
  int dec_select = 1;
  int enc_select = 1;
  split_channel(channel_list[number - 1], rev_frq, &rev_frq_select, send_frq, &send_frq_select, &dec_select,
                &enc_select);
  if (!channel_panel(number, rev_frq, &rev_frq_select, send_frq, &send_frq_select, &dec_select, &enc_select)) return;
  char line[CHANNEL_LINE_SIZE];
  merge_channel(line, number, rev_frq, rev_frq_select, send_frq, send_frq_select, dec_select, enc_select);
  // OK on a channel as it was changes nothing that a Save would keep.
  if (std::strcmp(line, channel_list[number - 1]) == 0) return;
  store_channel_line(number, line, MODULE, CHECK_EDITED_LINE);
  is_saved = 0;
}

void blank_channel(int number) {
  if (number < 1 || number > CHANNEL_COUNT) return;
  if (is_blank_channel(channel_list[number - 1])) return;
  if (!confirmation_panel(QUESTION_ROW, BLANK_QUESTION)) return;
  char line[CHANNEL_LINE_SIZE];
  make_blank_channel(line, number);
  store_channel_line(number, line, MODULE, CHECK_BLANKED_LINE);
  is_saved = 0;
}

int validate_rev_frq(const char *rev_frq, const char * /*send_frq*/, char *formatted) {
  frq_rule rule = check_rev_frq(rev_frq);
  if (rule != frq_rule::ok) {
    error_panel(frq_rule_message(rule));
    return 0;
  }
  frequency f;
  convert_frq(rev_frq, &f);
  format_frequency(formatted, f);
  return 1;
}

int validate_send_frq(const char *rev_frq, const char *send_frq, char *formatted) {
  frq_pair pair = check_frq_pair(rev_frq, send_frq);
  if (pair.rule != frq_rule::ok) {
    error_panel(frq_rule_message(pair.rule));
    return 0;
  }
  format_frequency(formatted, pair.send);
  return 1;
}
