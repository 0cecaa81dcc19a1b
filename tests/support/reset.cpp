#include "support/reset.h"

#include <gtest/gtest.h>

#include "help/help.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/file.h"
#include "platform/lpt.h"
#include "radio/calibration.h"
#include "radioprog/document.h"
#include "radioprog/edit.h"
#include "radioprog/eeprom.h"
#include "radioprog/file.h"
#include "radioprog/main.h"
#include "radioprog/menu.h"
#include "stdpanel/stdpanel.h"
#include "support/key_rounds.h"
#include "support/messages.h"
#include "support/waiting.h"
#include "tuix/tuix.h"

namespace {

// What the shared fixtures keep from one case to the next.
void support_reset() {
  // Waits cost no wall time; a case that measures real time turns this off.
  clock_use_virtual(true);
  messages.clear();
  forget_waiting_checks();
  forget_key_rounds();
}

// Every module with state, the lower layers first: a port still taken or a
// console still open is given back before the modules above are cleared.
constexpr void (*RESETS[])() = {
    console_reset, lpt_reset,    platform_file_reset, tuix_reset, stdpanel_reset, help_reset,    document_reset,
    options_reset, eeprom_reset, file_reset,          edit_reset, main_reset,     support_reset,
};

struct module_resets : ::testing::EmptyTestEventListener {
  bool first = true;
  void OnTestStart(const ::testing::TestInfo &) override {
    // The first case finds the program as it starts, so that cases about
    // the starting state check the program's own initial values.
    if (!first) reset_modules();
    first = false;
  }
};

}  // namespace

void reset_modules() {
  for (auto reset : RESETS) reset();
}

void install_module_resets() { ::testing::UnitTest::GetInstance()->listeners().Append(new module_resets); }
