// The main of the radio's and the platform's test programs: only their
// modules are reset, so these programs link no editor code.
#include "platform/console.h"
#include "platform/file.h"
#include "platform/lpt.h"
#include "support/reset.h"

namespace {

// The port is given back before the radio's modules are cleared.
constexpr module_reset RESETS[] = {
    console_reset,
    lpt_reset,
    platform_file_reset,
    support_reset,
};

}  // namespace

int main(int argc, char **argv) { return run_tests(argc, argv, RESETS); }
