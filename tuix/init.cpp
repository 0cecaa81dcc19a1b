// INIT: the adapter, its colour scheme, the library's switches and the help handler.
#include "tuix/tuix.h"

screen_element *screen = nullptr;
int video_adapter = 0;
_color_data color_data = {};

namespace {
// The switches as shipped: what a start finds and a reset gives back.
struct switches {
  int default_insert_mode, insert_status, exploding_boxes, beep_errors, immediate_dirs, is_help_line;
};
constexpr switches SHIPPED = {.default_insert_mode = 1,
                              .insert_status = 1,
                              .exploding_boxes = 1,
                              .beep_errors = 1,
                              .immediate_dirs = 1,
                              .is_help_line = 0};
}  // namespace

int default_insert_mode = SHIPPED.default_insert_mode;
int insert_status = SHIPPED.insert_status;
int exploding_boxes = SHIPPED.exploding_boxes;
int beep_errors = SHIPPED.beep_errors;
int immediate_dirs = SHIPPED.immediate_dirs;
int is_help_line = SHIPPED.is_help_line;

// The segments are kept for the record: the video memory stands in for both.
const video_info video_data[2] = {
    {0xB800,
     0x0607,
     0x0007,
     {
         .menu_text_color = 0x70,
         .menu_highlight_color = 0x1F,
         .menu_bold_color = 0x71,
         .menu_skip_color = 0x78,
         .menu_border_color = 0x70,
         .button_color = 0x20,
         .button_key_color = 0x2F,
         .button_shadow_color = 0x70,
         .select_color = 0x3F,
         .not_select_color = 0x30,
         .checkbox_bold_color = 0x31,
         .help_text_color = 0x17,
         .help_highlight_color = 0x70,
         .help_chapter_color = 0x1F,
         .help_border_color = 0x17,
         .help_link_color = 0x1E,
         .help_f_keys_color = 0x70,
         .help_attr_1_color = 0x1B,
         .help_attr_2_color = 0x1C,
         .help_attr_3_color = 0x7F,
         .fkey_labels_color = 0x7F,
         .fkey_numbers_color = 0x70,
         .error_color = 0x4F,
         .working_color = 0x40,
         .shadow_color = 0x08,
     }},
    {0xB000,
     0x0B0C,
     0x000C,
     {
         .menu_text_color = 0x07,
         .menu_highlight_color = 0x70,
         .menu_bold_color = 0x0F,
         .menu_skip_color = 0x07,
         .menu_border_color = 0x07,
         .button_color = 0x07,
         .button_key_color = 0x0F,
         .button_shadow_color = 0x00,
         .select_color = 0x0F,
         .not_select_color = 0x07,
         .checkbox_bold_color = 0x0F,
         .help_text_color = 0x07,
         .help_highlight_color = 0x0F,
         .help_chapter_color = 0x07,
         .help_border_color = 0x07,
         .help_link_color = 0x0F,
         .help_f_keys_color = 0x07,
         .help_attr_1_color = 0x07,
         .help_attr_2_color = 0x07,
         .help_attr_3_color = 0x07,
         .fkey_labels_color = 0x0F,
         .fkey_numbers_color = 0x07,
         .error_color = 0x0F,
         .working_color = 0x70,
         .shadow_color = 0x07,
     }},
};

namespace {
bool is_adapter(int adapter) { return adapter == 0 || adapter == 1; }
}  // namespace

// Any choice other than colour (0) or monochrome (1) asks the console.
void init_tuix(int adapter, int help_line) {
  // The reserve is taken once; a second start keeps the first one.
  if (tuix_assertfail_heapspace == nullptr) tuix_assertfail_heapspace = tuix_alloc(28, TUIX_LIBRARY, "C\\INIT", 164);
  video_adapter = is_adapter(adapter) ? adapter : is_monochrome_adapter();
  screen = video_memory;
  set_color_palette(video_adapter);
  is_help_line = help_line;
}

namespace {
help_handler installed_help = nullptr;
}  // namespace

void set_help_handler(help_handler handler) { installed_help = handler; }

void ask_help(const char *link) {
  if (installed_help != nullptr) installed_help(link);
}

void set_color_palette(int adapter) {
  if (is_adapter(adapter)) color_data = video_data[adapter].palette;
}

// The library as a program finds it: not started (no reserve taken), its
// switches as shipped, no dialog open, no critical keys, no help handler, the
// heap served by malloc.
void tuix_reset() {
  tuix_free(tuix_assertfail_heapspace);
  tuix_assertfail_heapspace = nullptr;
  screen = nullptr;
  video_adapter = 0;
  color_data = {};
  default_insert_mode = SHIPPED.default_insert_mode;
  insert_status = SHIPPED.insert_status;
  exploding_boxes = SHIPPED.exploding_boxes;
  beep_errors = SHIPPED.beep_errors;
  immediate_dirs = SHIPPED.immediate_dirs;
  is_help_line = SHIPPED.is_help_line;
  dialog_level = 0;
  clear_critical_key_list();
  heap_use_source(nullptr);
  set_window_pause_hook(nullptr);
  set_help_handler(nullptr);
  click_reset();
}
