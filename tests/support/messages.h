// What the program told the user, for logic tests that need no screen.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "radio/transfer_view.h"

// Every message keep_message was given, in order: the editor's tests
// install it with set_error_panel_hook, a transfer's view calls it.
extern std::vector<std::string> messages;
void keep_message(const char *message);
// The lines of the one panel a radio command of the editor showed: what
// went wrong in one transfer is told in one panel. A panel that says the
// radio is not responding must end with DOCTOR_HINT, which is left out.
std::vector<std::string> one_panel();
// What follows a bus failure when the part did not acknowledge.
extern const char NO_ANSWER[];
extern const char DOCTOR_HINT[];
// A transfer's view that keeps its messages there and shows nothing else.
extern const transfer_view MESSAGE_VIEW;

// A channel line written with "|" standing for its separator byte 0xB3.
std::string with_separators(std::string text);

// A message that names a file or a device: the reason whole, then ": " and
// the path, which gives up its left end to "..." where the line would be
// wider than the error panel's 68 columns.
::testing::AssertionResult names_path(const std::string &message, const std::string &reason, const std::string &path);
