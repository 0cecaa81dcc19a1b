// Commands whose modules are still being written; the real definitions
// replace these weak ones as they land.
#include "radioprog/channel.h"
#include "radioprog/file.h"
#include "radioprog/menu.h"

// Gives some commands and status texts a do-nothing or default definition, so that callers link
// without their modules. Being weak, each gives way at link time to an ordinary definition of the
// same name.
__attribute__((weak)) void edit_channel(int) {}
__attribute__((weak)) void blank_channel(int) {}
// The result 1 tells the caller that Exit was not chosen; 0 would mean that it was.
__attribute__((weak)) int menu_system(int) { return 1; }
__attribute__((weak)) void open_file(const char *) {}
__attribute__((weak)) void save_file() {}
__attribute__((weak)) void saveas_file() {}
__attribute__((weak)) void update_title() {}
// A const object at namespace scope is local to its file by default in C++; extern makes the table
// visible to the linker. Entry i is i * 30 padded to three characters, so entry 4 is "120".
__attribute__((weak)) extern const char *const tot_status[16] = {
    "  0", " 30", " 60", " 90", "120", "150", "180", "210", "240", "270", "300", "330", "360", "390", "420", "450"};
__attribute__((weak)) extern const char *const penalty_status[16] = {
    " 0", " 1", " 2", " 3", " 4", " 5", " 6", " 7", " 8", " 9", "10", "11", "12", "13", "14", "15"};
__attribute__((weak)) extern const char *const ch_step_status[6] = {" 5.0", "10.0", "12.5", "15.0", "20.0", "25.0"};
