// The library's one answer to an exhausted heap: say which allocation
// failed, wait until the user has read it, put the terminal back, stop.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tuix/tuix.h"

void *tuix_assertfail_heapspace = nullptr;

namespace {
constexpr int BEEPS = 4;
constexpr unsigned BEEP_HZ = 1000;
constexpr unsigned BEEP_MS = 100;
constexpr unsigned SILENCE_MS = 100;

struct failure {
  const char *library;
  char module[64];
  int line;
};
failure reported{};
bool running = false;
dialog_handle *message = nullptr;  // stays on the screen until the program ends

// Keys typed before the failure must not dismiss a message nobody has read;
// the bound keeps a stream of keys from holding the program here.
constexpr int MAX_TYPED_AHEAD = 4096;

void drop_typed_ahead_keys() {
  for (int i = 0; i < MAX_TYPED_AHEAD && my_poll_keyboard() != 0; ++i) my_getch();
}

void beep_four_times() {
  if (!beep_errors) return;
  for (int i = 0; i < BEEPS; ++i) {
    my_beep(BEEP_HZ, BEEP_MS);
    my_delay(SILENCE_MS);
  }
}

// The terminal goes back to how the user had it, and the message is
// repeated there so it survives the switch away from the program's screen.
[[noreturn]] void stop() {
  static bool stopping = false;
  if (stopping) std::_Exit(EXIT_ASSERTION);  // a failure while exiting: no second exit
  stopping = true;
  console_close();
  print_assertion_failure(reported.library, reported.module, reported.line);
  std::exit(EXIT_ASSERTION);
}

// Built like a dialog's window, but outside the dialog nesting: nothing of
// the program's state is trusted any more.
void show_message_window(const failure &f) {
  tuix_free(tuix_assertfail_heapspace);
  tuix_assertfail_heapspace = nullptr;
  message = static_cast<dialog_handle *>(tuix_alloc(sizeof(dialog_handle), TUIX_LIBRARY, "C\\DIALOG", 68));
  *message = dialog_handle{};
  message->win = open_dialog_window(8, 19, 7, 40, "SYSTEM MESSAGE");
  center_dialog(message, 1, 1, 39, "Unrecoverable Error");
  printf_center_dialog(message, 2, 1, 39, "\"%s Assertion Failed\"", f.library);
  printf_center_dialog(message, 4, 1, 39, "Module: %s, Line: %d", f.module, f.line);
}
// Installed before main: every allocation failure of the program shows the window.
const bool handler_installed = (set_heap_failure_handler(tuix_assertfail), true);
}  // namespace

void tuix_assertfail(const char *library, const char *module, int line) {
  // The message window needs the heap too; when that fails as well, the
  // plain message of the first failure is all that is left to give.
  if (running) stop();
  running = true;
  reported.library = library != nullptr ? library : "";
  assertion_module_name(module, reported.module, sizeof reported.module);
  reported.line = line;

  // Before the library is started there is no screen of ours to show a
  // window on: the message goes to the console the program was started in.
  if (screen == nullptr) stop();
  show_message_window(reported);
  my_setcursor(CURSOR_HIDDEN);
  bool can_wait = console_active() != console_kind::none;
  if (can_wait) drop_typed_ahead_keys();  // also puts the message on the screen
  beep_four_times();
  if (can_wait) {
    // Nothing below the message is reached any more; a click on it reads as a key.
    const window_handle *w = message->win;
    click_open_layer(message);
    if (w != nullptr) click_key(w->y, w->x, w->height, w->width, KEY_ENTER);
    my_getch();
  }
  stop();
}
