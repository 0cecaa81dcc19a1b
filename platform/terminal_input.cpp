// What the terminal sends, decoded into BIOS key codes, mouse reports and
// pasted characters for the key queue. A lone ESC is told from the start
// of a sequence by the pause after it; a second press on the same cell
// soon after the first is a double click.
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/keydecode.h"
#include "platform/terminal_private.h"
#include "platform/terminal_view.h"

namespace {

constexpr long DOUBLE_CLICK_MS = 400;

// Keyboard bytes not yet decoded, and when the last of them came.
struct pending_bytes {
  unsigned char bytes[256] = {};
  std::size_t count = 0;
  timespec last_byte{};
  key_decoder decoder;
};
pending_bytes pending;

// The last press, to tell a double click.
struct last_press {
  bool valid = false;
  mouse_report report;
  timespec at{};
};
last_press press;

// The pauses, double clicks and pastes measured here are a person's at a
// real terminal, so they stay on the real clock, not on the program's
// (platform/clock.h), which tests run virtually.
long ms_since(const timespec &then) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (now.tv_sec - then.tv_sec) * 1000L + (now.tv_nsec - then.tv_nsec) / 1000000L;
}

// A press of the button just pressed on the same cell is a double click;
// a third press starts over.
unsigned with_double_click(unsigned code) {
  mouse_report r = mouse_of(code);
  if (r.action != MOUSE_PRESS || r.button > MOUSE_RIGHT) return code;
  const mouse_report &p = press.report;
  bool twice = press.valid && !p.double_click && p.button == r.button && p.row == r.row && p.col == r.col &&
               ms_since(press.at) <= DOUBLE_CLICK_MS;
  r.double_click = twice;
  press = {.valid = true, .report = r};
  clock_gettime(CLOCK_MONOTONIC, &press.at);
  return mouse_code(r);
}

// The terminal reports the cell of the window; the program wants the
// screen's, through the view the user saw when he clicked. A click beside
// the screen lies beyond it.
unsigned on_screen(unsigned code) {
  mouse_report r = mouse_of(code);
  const screen_view &view = output_view();
  if (r.row != MOUSE_BEYOND) r.row = view_screen_row(view, r.row);
  if (r.col != MOUSE_BEYOND) r.col = view_screen_col(view, r.col);
  return mouse_code(r);
}

// Turns the bytes that have come into keys; an unfinished sequence stays
// until more bytes or the pause completes it.
void decode_pending() {
  long silence = ms_since(pending.last_byte);
  if (pending.decoder.in_paste && silence >= KEY_PASTE_SILENCE_MS) key_queue_push(end_paste(pending.decoder));
  bool quiet = pending.count > 0 && silence >= KEY_ESC_PAUSE_MS;
  std::size_t start = 0;
  while (start < pending.count) {
    key_step step = decode_input(pending.decoder, pending.bytes + start, pending.count - start, quiet);
    if (step.used == 0) break;
    start += step.used;
    unsigned key = is_mouse_code(step.key) ? with_double_click(on_screen(step.key)) : step.key;
    // Keys typed while the screen cannot be shown act on nothing the user sees.
    if (key != 0 && !session.too_small) key_queue_push(key);
  }
  std::memmove(pending.bytes, pending.bytes + start, pending.count - start);
  pending.count -= start;
}

void terminal_gone() {
  console_close();
  std::fputs("The terminal has gone away.\n", stderr);
  std::exit(1);
}

// Takes what is waiting on the tty (after at most timeout_ms).
void read_input(int timeout_ms) {
  int wake = tty_wake_fd();
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {wake, POLLIN, 0}};
  int ready = poll(fds, wake >= 0 ? 2 : 1, timeout_ms);
  if (ready <= 0) return;
  if (fds[1].revents & POLLIN) tty_drain_wake();
  if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
    if (pending.count == sizeof pending.bytes) pending.count = 0;  // noise nobody could decode
    ssize_t n = read(STDIN_FILENO, pending.bytes + pending.count, sizeof pending.bytes - pending.count);
    if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) terminal_gone();
    if (n > 0) {
      // A paste the terminal never ended is over before what comes now.
      if (pending.decoder.in_paste && ms_since(pending.last_byte) >= KEY_PASTE_SILENCE_MS)
        key_queue_push(end_paste(pending.decoder));
      pending.count += static_cast<std::size_t>(n);
      clock_gettime(CLOCK_MONOTONIC, &pending.last_byte);
    }
  }
}

// Resized or continued meanwhile: the screen is put right before keys act on it.
void answer_requests() {
  if (requests.resize || requests.repaint) terminal_flush();
}

}  // namespace

void terminal_drop_paste() {
  if (pending.decoder.in_paste) pending.decoder.dropping = true;
}

void input_reset() {
  pending = {};
  press = {};
}

void terminal_read_keys(bool wait) {
  if (!session.is_open || session.capture != nullptr) return;
  if (!wait) {
    answer_requests();
    read_input(0);
    decode_pending();
    return;
  }
  while (key_queue_empty()) {
    answer_requests();
    decode_pending();
    if (!key_queue_empty()) return;
    // An unfinished sequence waits only for the rest of the pause (inside
    // a paste, of the silence that ends it).
    int timeout = -1;
    if (pending.count > 0) {
      long pause = pending.decoder.in_paste ? KEY_PASTE_SILENCE_MS : KEY_ESC_PAUSE_MS;
      long left = pause - ms_since(pending.last_byte);
      timeout = left > 0 ? static_cast<int>(left) + 1 : 0;
    }
    read_input(timeout);
  }
}
