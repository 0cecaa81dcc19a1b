// The main of the editor's test programs: every layer's modules are reset.
#include "radioprog/main.h"
#include "help/help.h"
#include "platform/console.h"
#include "platform/file.h"
#include "platform/lpt.h"
#include "radio/calibration.h"
#include "radio/channel.h"
#include "radioprog/edit.h"
#include "radioprog/eeprom.h"
#include "radioprog/file.h"
#include "radioprog/menu.h"
#include "stdpanel/stdpanel.h"
#include "support/reset.h"
#include "tuix/tuix.h"

namespace {

// The lower layers first: a port still taken or a console still open is
// given back before the modules above are cleared.
constexpr module_reset RESETS[] = {
    console_reset, lpt_reset,    platform_file_reset, tuix_reset, stdpanel_reset, help_reset,        channel_reset,
    options_reset, eeprom_reset, file_reset,          edit_reset, main_reset,     calibration_reset, support_reset,
};

}  // namespace

int main(int argc, char **argv) { return run_tests(argc, argv, RESETS); }
