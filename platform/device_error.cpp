// The device-error handler: which errors are the device's, and the answer
// the handler gives while the failing call waits.
#include <cstdlib>

#include "platform/console.h"
#include "platform/file_asked.h"

namespace {

constexpr int EXIT_DEVICE_ABORT = 2;
constexpr int NO_ANSWER = -1;

device_error_handler handler = nullptr;
int given_answer = NO_ANSWER;

// Faults of the device, with the number DOS gives them on a read and on a
// write. Everything else (ENOENT, EACCES, EISDIR ...) is an ordinary failure.
struct device_errno {
  int err;
  int reading;
  int writing;
};
constexpr device_errno device_errors[] = {
    {EROFS, DEVICE_WRITE_PROTECT, DEVICE_WRITE_PROTECT},
    {ENOMEDIUM, DEVICE_NOT_READY, DEVICE_NOT_READY},
    {ENXIO, DEVICE_NOT_READY, DEVICE_NOT_READY},
    {ENODEV, DEVICE_NOT_READY, DEVICE_NOT_READY},
    {EMEDIUMTYPE, DEVICE_UNKNOWN_MEDIA, DEVICE_UNKNOWN_MEDIA},
    {EIO, DEVICE_READ_FAULT, DEVICE_WRITE_FAULT},
    // A full disk is worth a question: the user can make room and retry.
    {ENOSPC, DEVICE_GENERAL_FAILURE, DEVICE_WRITE_FAULT},
    {EDQUOT, DEVICE_GENERAL_FAILURE, DEVICE_WRITE_FAULT},
    {ETIMEDOUT, DEVICE_GENERAL_FAILURE, DEVICE_GENERAL_FAILURE},
    {EREMOTEIO, DEVICE_GENERAL_FAILURE, DEVICE_GENERAL_FAILURE},
    {ENOLINK, DEVICE_GENERAL_FAILURE, DEVICE_GENERAL_FAILURE},
    {ESTALE, DEVICE_GENERAL_FAILURE, DEVICE_GENERAL_FAILURE},
    {EHOSTDOWN, DEVICE_GENERAL_FAILURE, DEVICE_GENERAL_FAILURE},
};

struct answer_bit {
  int answer;
  int bit;
};
constexpr answer_bit answer_bits[] = {
    {DEVICE_IGNORE, DEVICE_ALLOW_IGNORE},
    {DEVICE_RETRY, DEVICE_ALLOW_RETRY},
    {DEVICE_FAIL, DEVICE_ALLOW_FAIL},
};

[[noreturn]] void abort_program() {
  console_close();
  std::exit(EXIT_DEVICE_ABORT);
}

// What the waiting call does with an answer it was not allowed to get:
// fail where failing is allowed, else nothing is left but to stop.
int allowed_answer(int answer, int allowed) {
  for (const answer_bit &a : answer_bits)
    if (a.answer == answer && (allowed & a.bit) != 0) return answer;
  if ((allowed & DEVICE_ALLOW_FAIL) != 0) return DEVICE_FAIL;
  abort_program();
}

}  // namespace

void harderr(device_error_handler h) { handler = h; }

int hardresume(int answer) {
  if (answer == DEVICE_ABORT) abort_program();
  given_answer = answer;
  return answer;
}

int device_error_number(int err, bool writing) {
  for (const device_errno &d : device_errors)
    if (d.err == err) return writing ? d.writing : d.reading;
  return -1;
}

int device_error(int error, int allowed) {
  if (handler == nullptr) return DEVICE_FAIL;
  int saved_errno = errno;
  int outer = given_answer;  // a handler may itself meet a device error
  given_answer = NO_ANSWER;
  handler(error, (allowed & 0xFF) << 8, 0, 0);
  int answer = given_answer;
  given_answer = outer;
  errno = saved_errno;
  return allowed_answer(answer, allowed);
}

int after_release(int result, bool wrote) {
  if (result == 0 || errno == EINTR) return 0;
  int number = device_error_number(errno, wrote);
  if (number < 0) return -1;
  int answer = device_error(number, wrote ? DEVICE_ALLOW_FAIL | DEVICE_WRITING : IGNORE_OR_FAIL);
  return answer == DEVICE_IGNORE ? 0 : -1;
}

void platform_file_reset() {
  handler = nullptr;
  given_answer = NO_ANSWER;
  file_use_calls(nullptr);
}
