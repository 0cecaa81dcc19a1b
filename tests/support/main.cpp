// The main of the editor's test programs: every layer's modules are reset.
#include "radioprog/main.h"
#include "help/help.h"
#include "platform/console.h"
#include "platform/file.h"
#include "platform/lpt.h"
#include "radioprog/document.h"
#include "radioprog/edit.h"
#include "radioprog/eeprom.h"
#include "radioprog/file.h"
#include "radioprog/menu.h"
#include "stdpanel/stdpanel.h"
#include "support/radio.h"
#include "support/reset.h"
#include "tuix/tuix.h"

namespace {

// The lower layers first: a port still taken or a console still open is
// given back before the modules above are cleared.
constexpr module_reset RESETS[] = {
    console_reset, lpt_reset,    platform_file_reset, tuix_reset, stdpanel_reset, help_reset,    document_reset,
    options_reset, eeprom_reset, file_reset,          edit_reset, main_reset,     support_reset,
};

}  // namespace

int main(int argc, char **argv) {
  // A radio plugged in is the editor's printer port, as --lptN and the
  // Options menu would make it.
  radio_attached = [](int lpt) { printer_port = lpt; };
  return run_tests(argc, argv, RESETS);
}
