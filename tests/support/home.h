// A home of the test's own: what the programs keep for the user (backups
// of radios, EEP.CFG, the speed report) never lands in the real one.
#pragma once

// Points HOME and the XDG base directories at a fresh temporary directory
// for the rest of the process; a case may still set its own.
void use_temporary_home();
