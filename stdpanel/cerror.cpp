// CERROR: the question put to the user while a file or device call waits
// on a device error.
#include <cstdio>

#include "platform/file.h"
#include "stdpanel/stdpanel.h"
#include "tuix/tuix.h"

namespace {
constexpr int TOP = 8;
constexpr int LEFT = 19;
constexpr int HEIGHT = 7;
constexpr int WIDTH = 40;
constexpr int BUTTON_ROW = 4;
constexpr unsigned BEEP_HZ = 100;
constexpr unsigned BEEP_MS = 250;
constexpr unsigned ALARM_PAUSE_MS = 500;
constexpr int ALARM_BEEPS = 4;
constexpr unsigned ALARM_HZ = 1000;
constexpr unsigned ALARM_MS = 100;  // each beep and each silence after it

// By DOS device-error number.
const char *const device_messages[] = {
    "Write Protect",         // 0
    "Unknown Unit",          // 1
    "Drive Not Ready",       // 2
    "Unknown Command",       // 3
    "Data Error (Bad CRC)",  // 4
    "Bad Request Length",    // 5
    "Seek Error",            // 6
    "Unknown Media Type",    // 7
    "Sector Not Found",      // 8
    "Printer Out Of Paper",  // 9
    "Write Fault",           // 10
    "Read Fault",            // 11
    "General Failure",       // 12
};
constexpr unsigned MESSAGE_COUNT = sizeof device_messages / sizeof device_messages[0];

const char UNRECOVERABLE[] = "CANNOT CONTINUE, ERROR UNRECOVERABLE";

// The answers in focus order (items 1..3), each with the flag bit that
// allows it, its button and the key that gives it at once.
struct cerror_answer {
  const char *text;
  int column;
  int flag;
  unsigned key;
  int answer;
};
constexpr cerror_answer cerror_answers[] = {
    {" |I|gnore ", 4, DEVICE_ALLOW_IGNORE, KEY_ALT_I, DEVICE_IGNORE},
    {" |R|etry ", 14, DEVICE_ALLOW_RETRY, KEY_ALT_R, DEVICE_RETRY},
    {"Cancel|<ESC>|", 23, DEVICE_ALLOW_FAIL, KEY_ESC, DEVICE_FAIL},
};
constexpr int ANSWER_COUNT = 3;
constexpr int ANY_ANSWER = DEVICE_ALLOW_IGNORE | DEVICE_ALLOW_RETRY | DEVICE_ALLOW_FAIL;

bool allowed(int flags, int item) { return (flags & cerror_answers[item - 1].flag) != 0; }

unsigned answer_key(int flags, int item) { return allowed(flags, item) ? cerror_answers[item - 1].key : KEY_SHIFT_TAB; }

const char *message_of(int error) {
  unsigned number = static_cast<unsigned>(error);
  return number < MESSAGE_COUNT ? device_messages[number] : nullptr;
}

// The step goes on round the answers until it lands on an allowed one.
int next_item(int item, int step, int flags) {
  do {
    item = ring_step(item, ANSWER_COUNT, step);
  } while (!allowed(flags, item));
  return item;
}

constexpr int NO_ANSWER = -1;

// Space answers with the button in focus, an answer's own key with that
// answer (its key is critical only while the answer is allowed).
int answer_of(unsigned key, int item, int flags) {
  if (key == KEY_SPACE) return cerror_answers[item - 1].answer;
  for (int i = 1; i <= ANSWER_COUNT; ++i)
    if (key == cerror_answers[i - 1].key && allowed(flags, i)) return cerror_answers[i - 1].answer;
  return NO_ANSWER;
}

void print_plain(int error) {
  const char *message = message_of(error);
  if (message != nullptr)
    std::fprintf(stderr, "Critical Error #%d \"%s\"\n", error, message);
  else
    std::fprintf(stderr, "Critical Error #%d (no message available)\n", error);
}

void sound_alarm() {
  if (!beep_errors) return;
  my_beep(BEEP_HZ, BEEP_MS);
  my_delay(ALARM_PAUSE_MS);
  for (int i = 0; i < ALARM_BEEPS; ++i) {
    my_beep(ALARM_HZ, ALARM_MS);
    my_delay(ALARM_MS);
  }
}

// Nothing may be answered but abort: say so, let the user read it, put
// the terminal back and end.
int cannot_continue(const dialog_handle *d, int error) {
  center_dialog(d, BUTTON_ROW, 1, WIDTH - 1, UNRECOVERABLE);
  sound_alarm();
  my_getch();
  console_close();
  print_plain(error);
  std::fprintf(stderr, "%s\n", UNRECOVERABLE);
  return hardresume(DEVICE_ABORT);
}

}  // namespace

int cerror_panel(int error, int ax, int, int) {
  int flags = (ax >> 8) & 0xFF;
  // Without a screen nobody can answer: the call fails.
  if (screen == nullptr || console_active() == console_kind::none) {
    print_plain(error);
    return hardresume(DEVICE_FAIL);
  }

  // Five keys always: a forbidden answer's place holds Shift-Tab, so its key
  // never ends a button.
  unsigned keys[] = {KEY_TAB, KEY_SHIFT_TAB, answer_key(flags, 3), answer_key(flags, 2), answer_key(flags, 1)};
  dialog_handle *d = create_dialog(TOP, LEFT, HEIGHT, WIDTH, "SYSTEM MESSAGE", keys, 5);
  unsigned shape = my_getcursor();
  my_setcursor(CURSOR_HIDDEN);

  printf_center_dialog(d, 1, 1, WIDTH - 1, "Critical Error #%d", error);
  const char *message = message_of(error);
  if (message != nullptr)
    printf_center_dialog(d, 2, 1, WIDTH - 1, "\"%s\"", message);
  else
    center_dialog(d, 2, 1, WIDTH - 1, "(no message available)");

  if ((flags & ANY_ANSWER) == 0) return cannot_continue(d, error);

  button_handle *buttons[ANSWER_COUNT] = {};
  for (int i = ANSWER_COUNT; i >= 1; --i)
    if (allowed(flags, i))
      buttons[i - 1] = create_button(d, BUTTON_ROW, cerror_answers[i - 1].column, cerror_answers[i - 1].text);
  int item = next_item(0, +1, flags);
  my_beep(BEEP_HZ, BEEP_MS);
  my_setcursor(shape);

  int answer = NO_ANSWER;
  while (answer == NO_ANSWER) {
    unsigned key = dialog_button(buttons[item - 1]);
    answer = answer_of(key, item, flags);
    int step = focus_step(key);
    if (answer == NO_ANSWER && step != 0) item = next_item(item, step, flags);
  }

  for (int i = 1; i <= ANSWER_COUNT; ++i)
    if (buttons[i - 1] != nullptr) remove_button(buttons[i - 1]);
  remove_dialog(d);
  return hardresume(answer);
}
