// Every module's state as the program starts, before each test case, so
// that a test binary run whole passes as its cases do one per process.
//
// The test main installs this; a module with state adds its reset to the
// table in reset.cpp.
#pragma once

// The listener that calls every reset before each case (not before the
// first case of a process, which finds the program as it starts).
void install_module_resets();
// Every reset of the table, in its order.
void reset_modules();
