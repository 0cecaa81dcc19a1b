#include "radio/settings.h"

const char *const tot_list[TOT_COUNT] = {"  0", " 30", " 60", " 90", "120", "150", "180", "210",
                                         "240", "270", "300", "330", "360", "390", "420", "450"};
const char *const penalty_list[PENALTY_COUNT] = {" 0", " 1", " 2", " 3", " 4", " 5", " 6", " 7",
                                                 " 8", " 9", "10", "11", "12", "13", "14", "15"};
const char *const ch_step_list[CH_STEP_COUNT] = {" 5.0", "10.0", "12.5", "15.0", "20.0", "25.0"};

const char *setting_text(const char *const *list, int count, int index) {
  return index >= 0 && index < count ? list[index] : list[0];
}
