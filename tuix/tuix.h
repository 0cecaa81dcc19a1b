// ARDEVON SAA/CUA Library: the text user interface of radioprog.
//
// Plain functions over plain records and library globals. Rows come before
// columns everywhere; rows 0..24, columns 0..79; row 24 is the status line.
// Texts with a '|' switch between the two colours of the call (markup).
#pragma once

#include <cstddef>

#include "platform/console.h"

// ===== Console, video and keyboard primitives ===============================

// Key codes: scan code in the high byte, character (or 0x00 / 0xE0) in the low.
enum : unsigned {
  KEY_ESC = 0x011B,
  KEY_BACKSPACE = 0x0E08,
  KEY_CTRL_BACKSPACE = 0x0E7F,
  KEY_TAB = 0x0F09,
  KEY_SHIFT_TAB = 0x0F00,
  KEY_ENTER = 0x1C0D,
  KEY_KEYPAD_ENTER = 0xE00D,
  KEY_SPACE = 0x3920,
  KEY_F1 = 0x3B00,
  KEY_F2 = 0x3C00,
  KEY_F3 = 0x3D00,
  KEY_F4 = 0x3E00,
  KEY_F5 = 0x3F00,
  KEY_F6 = 0x4000,
  KEY_F7 = 0x4100,
  KEY_F8 = 0x4200,
  KEY_F9 = 0x4300,
  KEY_F10 = 0x4400,
  KEY_HOME = 0x4700,
  KEY_UP = 0x4800,
  KEY_PGUP = 0x4900,
  KEY_LEFT = 0x4B00,
  KEY_RIGHT = 0x4D00,
  KEY_END = 0x4F00,
  KEY_DOWN = 0x5000,
  KEY_PGDN = 0x5100,
  KEY_INS = 0x5200,
  KEY_DEL = 0x5300,
  KEY_GREY_HOME = 0x47E0,
  KEY_GREY_UP = 0x48E0,
  KEY_GREY_PGUP = 0x49E0,
  KEY_GREY_LEFT = 0x4BE0,
  KEY_GREY_RIGHT = 0x4DE0,
  KEY_GREY_END = 0x4FE0,
  KEY_GREY_DOWN = 0x50E0,
  KEY_GREY_PGDN = 0x51E0,
  KEY_KEYPAD_INS = 0x5230,
  KEY_KEYPAD_DEL = 0x532E,
  KEY_ALT_1 = 0x7800,
  KEY_ALT_2 = 0x7900,
  KEY_ALT_3 = 0x7A00,
  // Alt + letter: the letter's scan code in the high byte.
  KEY_ALT_A = 0x1E00, KEY_ALT_B = 0x3000, KEY_ALT_C = 0x2E00, KEY_ALT_D = 0x2000,
  KEY_ALT_E = 0x1200, KEY_ALT_F = 0x2100, KEY_ALT_G = 0x2200, KEY_ALT_H = 0x2300,
  KEY_ALT_I = 0x1700, KEY_ALT_J = 0x2400, KEY_ALT_K = 0x2500, KEY_ALT_L = 0x2600,
  KEY_ALT_M = 0x3200, KEY_ALT_N = 0x3100, KEY_ALT_O = 0x1800, KEY_ALT_P = 0x1900,
  KEY_ALT_Q = 0x1000, KEY_ALT_R = 0x1300, KEY_ALT_S = 0x1F00, KEY_ALT_T = 0x1400,
  KEY_ALT_U = 0x1600, KEY_ALT_V = 0x2F00, KEY_ALT_W = 0x1100, KEY_ALT_X = 0x2D00,
  KEY_ALT_Y = 0x1500, KEY_ALT_Z = 0x2C00,
};

// Cursor shapes: high byte first scan line, low byte last; 0x2000 hides.
constexpr unsigned CURSOR_HIDDEN = 0x2000;

int is_monochrome_adapter();
unsigned my_getcursor();
void my_setcursor(unsigned shape);
char my_wherey();
char my_wherex();
void my_gotoyx(int y, int x);
unsigned my_getch();
unsigned my_getch_at(int y, int x);
unsigned my_poll_keyboard();
unsigned GETKEY();
char toasc(unsigned key);
unsigned toalt(unsigned key);
int my_isprint(unsigned key);
int my_isalpha(unsigned key);
unsigned my_coreleft();
void my_delay(unsigned ms);              // flushes, then sleeps
void my_beep(unsigned hz, unsigned ms);  // nothing while beep_errors is 0
void clrscr();                           // the console's own clear (shutdown)

// ===== Initialisation, colours and drawing primitives =======================

struct _color_data {
  unsigned char menu_text_color;
  unsigned char menu_highlight_color;
  unsigned char menu_bold_color;
  unsigned char menu_skip_color;
  unsigned char menu_border_color;
  unsigned char button_color;
  unsigned char button_key_color;
  unsigned char button_shadow_color;
  unsigned char select_color;
  unsigned char not_select_color;
  unsigned char checkbox_bold_color;
  unsigned char help_text_color;
  unsigned char help_highlight_color;
  unsigned char help_chapter_color;
  unsigned char help_border_color;
  unsigned char help_link_color;
  unsigned char help_f_keys_color;
  unsigned char help_attr_1_color;
  unsigned char help_attr_2_color;
  unsigned char help_attr_3_color;
  unsigned char fkey_labels_color;
  unsigned char fkey_numbers_color;
  unsigned char error_color;
  unsigned char working_color;
  unsigned char shadow_color;
};
static_assert(sizeof(_color_data) == 25);

struct video_info {
  unsigned short segment;
  unsigned short insert_cursor;
  unsigned short overwrite_cursor;
  _color_data palette;
};

extern screen_element *screen;  // null until init_tuix
extern int video_adapter;       // 0 colour, 1 monochrome
extern const video_info video_data[2];
extern _color_data color_data;
extern const unsigned char box_data[4][8];

extern int default_insert_mode;
extern int insert_status;
extern int exploding_boxes;
extern int beep_errors;
extern int immediate_dirs;
extern int is_help_line;

void init_tuix(int adapter, int help_line);
void set_color_palette(int adapter);
void put_char(int y, int x, unsigned char ch, unsigned char attr);
void put_area(int y, int x, int height, int width, int what, unsigned char ch, unsigned char attr);
void put_sides(int y, int x, int height, int width, int style, unsigned char attr);
void put_box(int y, int x, int height, int width, int style, unsigned char attr);
void put_scroll_bar(int y, int x, int height, unsigned char attr, int position, int count);
void update_scroll_bar(int y, int x, int height, int position, int count);
void put_text(int y, int x, const char *text, unsigned char attr1, unsigned char attr2);
int text_length(const char *text);
void put_text_justified(int y, int x, const char *text, unsigned char attr1, unsigned char attr2,
                        int width, int left, unsigned char fill_ch, unsigned char fill_attr);
void center_text(int y, int x, int width, const char *text, unsigned char attr1, unsigned char attr2);
void put_part_text(int y, int x, const char *text, int width, unsigned char attr, unsigned char fill_ch);
void put_fkeys(unsigned char number_attr, unsigned char label_attr, const char *l1, const char *l2,
               const char *l3, const char *l4, const char *l5, const char *l6, const char *l7,
               const char *l8, const char *l9, const char *l10);
void clear_screen(unsigned char ch, unsigned char attr);

// ===== Heap and the assertion handler =======================================

extern const char TUIX_LIBRARY[];  // "ARDEVON SAA/CUA Library"

// Every heap record and copy goes through here; a failed allocation never
// returns: it ends in tuix_assertfail(library, module, check).
void *tuix_alloc(std::size_t size, const char *library, const char *module, int check);
char *tuix_strdup(const char *text, const char *library, const char *module, int check);
void tuix_free(void *block);
// Test seam: the n-th allocation from now (1 = the next) fails; 0 disarms.
void tuix_fail_allocation(int nth);

extern void *tuix_assertfail_heapspace;
[[noreturn]] void tuix_assertfail(const char *library, const char *module, int line);
