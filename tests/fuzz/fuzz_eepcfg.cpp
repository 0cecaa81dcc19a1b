// EEP.CFG: whatever the file holds, the printer port read from it is LPT1,
// LPT2 or LPT3, or the one that was set before; and the file written for a
// port is read back as that port.
#include <stdlib.h>

#include "fuzz.h"
#include "radioprog/main.h"
#include "radioprog/menu.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  static bool set_up = false;
  if (!set_up) {
    set_up = true;
    // The user's own configuration is this run's directory.
    setenv("XDG_CONFIG_HOME", fuzz_dir().c_str(), 1);
    fuzz_file("radioprog", nullptr, 0);  // a file where the folder would be: none of the user's
    set_program_dir((fuzz_dir() + "radioprog.bin").c_str());
  }
  fuzz_file("EEP.CFG", data, size);
  int before = 1 + (size > 0 ? data[0] % 3 : 0);
  int read = read_printer_port_config(before);
  FUZZ_REQUIRE(read >= 1 && read <= 3);
  if (write_printer_port_config(before) == 1)
    FUZZ_REQUIRE(read_printer_port_config(before == 3 ? 1 : before + 1) == before);
  return 0;
}
