// How the file layer makes a system call: a device error stops the call and
// asks the installed handler, as DOS asked its critical-error handler, and
// the call is then run again or given up as the user answered. For the
// modules of the file layer only.
#pragma once

#include <cerrno>

#include "platform/file.h"
#include "platform/file_calls.h"

// Most calls may be retried or failed. Ignoring is offered only where it
// loses nothing: giving up a descriptor that was only read.
constexpr int RETRY_OR_FAIL = DEVICE_ALLOW_RETRY | DEVICE_ALLOW_FAIL;
constexpr int IGNORE_OR_FAIL = DEVICE_ALLOW_IGNORE | DEVICE_ALLOW_FAIL;

// Runs call (a system call returning -1 with errno on failure) until it
// succeeds, fails ordinarily, or the user answers a device error with Fail
// (-1) or Ignore (0).
template <typename Call>
long asked(bool writing, Call call) {
  for (;;) {
    long result = call();
    if (result >= 0) return result;
    if (errno == EINTR) continue;
    int number = device_error_number(errno, writing);
    if (number < 0) return -1;
    int answer = device_error(number, RETRY_OR_FAIL | (writing ? DEVICE_WRITING : 0));
    if (answer == DEVICE_RETRY) continue;
    return answer == DEVICE_IGNORE ? 0 : -1;
  }
}

// The same for a call that gives 0 on success: 0, or -1 with errno.
template <typename Call>
int asked_done(bool writing, Call call) {
  return asked(writing, call) < 0 ? -1 : 0;
}

// What a call that released a descriptor (close, closedir) gives: releasing
// cannot be retried, Linux has let it go whatever it reports. A failure
// after writing means written data may be lost, so the user is told and the
// call fails; after reading nothing is lost.
int after_release(int result, bool wrote);

// Opens path for writing with the extra flags, asking about device errors.
// A descriptor, or -1 with errno.
int open_for_writing(const char *path, int flags, unsigned mode);
// What a name is, from the type bits of its mode.
file_kind file_kind_of(unsigned mode);
