// ARDEVON SAA/CUA Library: the text user interface of radioprog.
//
// Plain functions over plain records and library globals. Rows come before
// columns everywhere; rows 0..24, columns 0..79; row 24 is the status line.
// Texts with a '|' switch between the two colours of the call (markup).
#pragma once

#include <cstddef>
#include <string>

#include "platform/alloc.h"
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
  KEY_ALT_BACKSPACE = 0x0E00,
  KEY_CTRL_X = 0x2D18,
  KEY_CTRL_Y = 0x1519,
  KEY_CTRL_UP = 0x8D00,
  KEY_CTRL_DOWN = 0x9100,
  KEY_CTRL_INS = 0x9200,
  KEY_CTRL_DEL = 0x9300,
  // Keys a PC keyboard gives no code of their own (platform/console.h).
  KEY_SHIFT_UP = KEY_CODE_SHIFT_UP,
  KEY_SHIFT_DOWN = KEY_CODE_SHIFT_DOWN,
  KEY_SHIFT_INS = KEY_CODE_SHIFT_INS,
  KEY_SHIFT_DEL = KEY_CODE_SHIFT_DEL,
  // A whole paste into a list whose dialog has this among its critical
  // keys ends the list with it; the text is click_take_pasted_text's.
  KEY_PASTE = 0xBF00,
  KEY_ALT_1 = 0x7800,
  KEY_ALT_2 = 0x7900,
  KEY_ALT_3 = 0x7A00,
  // Alt + letter: the letter's scan code in the high byte.
  KEY_ALT_A = 0x1E00,
  KEY_ALT_B = 0x3000,
  KEY_ALT_C = 0x2E00,
  KEY_ALT_D = 0x2000,
  KEY_ALT_E = 0x1200,
  KEY_ALT_F = 0x2100,
  KEY_ALT_G = 0x2200,
  KEY_ALT_H = 0x2300,
  KEY_ALT_I = 0x1700,
  KEY_ALT_J = 0x2400,
  KEY_ALT_K = 0x2500,
  KEY_ALT_L = 0x2600,
  KEY_ALT_M = 0x3200,
  KEY_ALT_N = 0x3100,
  KEY_ALT_O = 0x1800,
  KEY_ALT_P = 0x1900,
  KEY_ALT_Q = 0x1000,
  KEY_ALT_R = 0x1300,
  KEY_ALT_S = 0x1F00,
  KEY_ALT_T = 0x1400,
  KEY_ALT_U = 0x1600,
  KEY_ALT_V = 0x2F00,
  KEY_ALT_W = 0x1100,
  KEY_ALT_X = 0x2D00,
  KEY_ALT_Y = 0x1500,
  KEY_ALT_Z = 0x2C00,
};

// The thumb of a scroll bar, the one cell of its track that shows where the list stands.
constexpr unsigned char SCROLL_THUMB = 0xB2;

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

// Frame styles of put_box, put_sides and create_window: the rows of box_data.
enum : int { FRAME_NONE = 0, FRAME_SINGLE = 1, FRAME_DOUBLE = 2, FRAME_DIALOG = 3 };
// What put_area writes in each cell.
enum : int { WRITE_CHAR = 1, WRITE_ATTR = 2, WRITE_CELL = WRITE_CHAR | WRITE_ATTR };
// The status line: the last screen row.
constexpr int STATUS_ROW = 24;

void init_tuix(int adapter, int help_line);
// Back to before init_tuix, everything of the library as at start-up (between tests).
void tuix_reset();
void set_color_palette(int adapter);
void put_char(int y, int x, unsigned char ch, unsigned char attr);
void put_area(int y, int x, int height, int width, int what, unsigned char ch, unsigned char attr);
void put_sides(int y, int x, int height, int width, int style, unsigned char attr);
void put_box(int y, int x, int height, int width, int style, unsigned char attr);
void put_scroll_bar(int y, int x, int height, unsigned char attr, int position, int count);
void update_scroll_bar(int y, int x, int height, int position, int count);
void put_text(int y, int x, const char *text, unsigned char attr1, unsigned char attr2);
int text_length(const char *text);
void put_text_justified(int y, int x, const char *text, unsigned char attr1, unsigned char attr2, int width, int left,
                        unsigned char fill_ch, unsigned char fill_attr);
void center_text(int y, int x, int width, const char *text, unsigned char attr1, unsigned char attr2);
void put_part_text(int y, int x, const char *text, int width, unsigned char attr, unsigned char fill_ch);
void put_fkeys(unsigned char number_attr, unsigned char label_attr, const char *l1, const char *l2, const char *l3,
               const char *l4, const char *l5, const char *l6, const char *l7, const char *l8, const char *l9,
               const char *l10);
void clear_screen(unsigned char ch, unsigned char attr);

// ===== Windows, screen save/restore, dialogs and critical keys ==============

// A framed rectangle that can put back what it covered.
struct window_handle {
  int y;                   // top row of the frame
  int x;                   // left column of the frame
  int height;              // rows, frame included
  int width;               // columns, frame included
  int is_destructive;      // non-zero: nothing saved, nothing restored
  int is_shadow;           // 1: shadow right and below (saved area 1 row, 2 columns larger)
  screen_element *screen;  // saved cells (heap), null for a destructive window
};
using Window = window_handle *;

// A heap copy of the rectangle, clipped at row 24 and column 79; null when
// the library is not started, (y, x) is off the screen or a size is below 1.
// The caller frees it with tuix_free.
screen_element *get_screen(int y, int x, int height, int width);
// Writes back a copy taken by get_screen of the same rectangle; keeps it.
void put_screen(const screen_element *cells, int y, int x, int height, int width);
// How a window is drawn: its sides only, its whole frame, or the opening
// animation and then the whole frame.
enum : int { WINDOW_SIDES = 0, WINDOW_FRAME = 1, WINDOW_EXPLODE = 2 };
// Every setting of a window, named at the call with designated initialisers.
struct window_spec {
  int y = 0, x = 0, height = 0, width = 0;
  unsigned char border_attr = 0, title_attr = 0, fill_attr = 0;
  const char *title = "";
  int center = 1;  // 0: the title starts at the second column
  int style = FRAME_DOUBLE;
  int mode = WINDOW_FRAME;
  int is_destructive = 0;
  int is_shadow = 0;
};
window_handle *create_window(const window_spec &w);
// How dialogs and messages open: animated while exploding_boxes is set.
int opening_mode();
void remove_window(window_handle *win);
// Test seam: called instead of the pause between two animation frames.
using window_pause_hook = void (*)();
void set_window_pause_hook(window_pause_hook hook);

struct dialog_handle {
  int cursor_y;  // cursor when the dialog opened
  int cursor_x;
  unsigned cursor_type;
  window_handle *win;
  screen_element *save_line;         // row 24 while the help line is on, else null
  unsigned *save_critical_key_list;  // the list in force before this dialog
  int save_critical_key_count;
};
using Dialog = dialog_handle *;

extern int dialog_level;             // dialogs open now
extern unsigned *critical_key_list;  // keys that end every widget loop; null when none
extern int critical_key_count;

// keys are copied, so the caller's array may be a local.
dialog_handle *create_dialog(int y, int x, int height, int width, const char *title, const unsigned *keys,
                             int key_count);
void remove_dialog(dialog_handle *d);
// The window every dialog stands in (also the assertion handler's message).
window_handle *open_dialog_window(int y, int x, int height, int width, const char *title);
// Positions are relative to the dialog's window; texts are marked up.
void put_dialog(const dialog_handle *d, int y, int x, const char *text);
void center_dialog(const dialog_handle *d, int y, int x1, int x2, const char *text);
// At most 255 formatted characters are shown; both return the length the
// format produced. Caller texts go in as "%s" arguments, never as formats.
int printf_dialog(const dialog_handle *d, int y, int x, const char *format, ...) __attribute__((format(printf, 4, 5)));
// Also cut after x2 - x1 characters before centring.
int printf_center_dialog(const dialog_handle *d, int y, int x1, int x2, const char *format, ...)
    __attribute__((format(printf, 5, 6)));

// Installs a copy (count 0: no list); the list in force before is kept by
// whoever installed it.
void set_critical_key_list(const unsigned *keys, int count);
void clear_critical_key_list();
// 1-based place of key in list, or 0.
int is_member(unsigned key, const unsigned *list, int count);
// 1-based number of the first string starting with prefix (letter case
// ignored), or 0; the empty prefix matches the first string. When no
// string starts with it, the strings are compared after their leading
// blanks, and then after those and their leading zeros, so that "88"
// finds " 88.5" and "50" finds "  050".
int find_prefix(const char *prefix, const char *const *list, int count);
// Where in text the prefix stands as find_prefix compared it (0, or the
// characters skipped), or -1 when it does not: the cursor goes after it.
int prefix_position(const char *text, const char *prefix);
// The typed search of a list forgets its text after this pause between two
// characters, as list boxes elsewhere do: the next character starts anew.
constexpr long TYPED_SEARCH_PAUSE_MS = 1000;
struct typed_pause {
  long long last_ns;  // when the last character was typed (or the loop began)
  // Whether the character typed now starts a new search; it becomes the last.
  bool starts_anew();
};
typed_pause typed_pause_from_now();

// ===== String fields, history lists and list boxes ==========================

// The entries a panel has accepted, newest first; a zero-initialised static
// of its panel. The array and every entry are heap copies it owns for good.
struct _history_data {
  int count;
  int max_strlen;  // longest entry ever added
  char **list;
};
using History = _history_data;

// Called on Down in a string field; history is null when the field has none.
// Non-zero: it replaced the field's contents.
using down_key_function_type = int (*)(char *field, int field_size, _history_data *history);

// A one-line entry box editing the caller's buffer (field_size + 1 bytes) in
// place; screen positions.
struct string_handle {
  int y;
  int x;
  int view_size;  // columns shown
  char *field;
  int field_size;  // most characters the field holds
  _history_data *history;
  down_key_function_type down_key_function;
};
using String = string_handle *;

// At dialog row y, column x, drawn at rest with its down-key marker.
string_handle *create_string(const dialog_handle *d, int y, int x, int view_size, char *field, int field_size,
                             _history_data *history, down_key_function_type down_key_function);
void put_string(const string_handle *s);         // at rest again, after the panel changed the buffer
unsigned dialog_string(const string_handle *s);  // edits; returns the key that ended editing
unsigned dialog_string_help(int y, int x, int view_size, char *field, int field_size, _history_data *history,
                            down_key_function_type down_key_function);
void remove_string(string_handle *s);  // the buffer stays the caller's

// Records an accepted entry; the same text as the newest entry is not added again.
void add_history(_history_data *h, const char *text);
// Frees every entry and the array; the list is empty again.
void free_history(_history_data *h);
// The down-key function of fields with a history: the pop-up list. 1 when
// the user picked an entry (copied into field, at most field_size characters).
int history_panel(char *field, int field_size, _history_data *h);

// A column of the caller's lines with one selected. start and
// element_selected point at the caller's 1-based first visible and selected
// line numbers, read when the list starts and written back when it ends.
struct list_handle {
  window_handle *win;  // side bars and text rows; top and bottom rows are the dialog's
  const char *const *list;
  int count;
  int *start;
  int *element_selected;
  int view_x;  // search text length carried from create_list into the first dialog_list
  // The caller's other end of a marked range (0: none), or null where lines
  // are not marked: Shift-Up and Shift-Down mark from the selected line on,
  // any other move or a typed search ends the mark. Set after create_list.
  int *anchor;
};
using List = list_handle *;
using Xlist = list_handle *;

// height text rows on dialog rows y .. y+height-1; width counts both bars.
// prefix (null or empty for none) selects the first line it begins.
list_handle *create_list(const dialog_handle *d, int y, int x, int height, int width, const char *const *list,
                         int count, int *start, int *element_selected, const char *prefix);
// The rows at rest; (y, x) is the first text cell, width the text width.
// Lines mark_first..mark_last (none when 0) stand out as marked.
void put_list(int y, int x, int height, int width, const char *const *list, int count, int start, int selected,
              int mark_first = 0, int mark_last = 0);
unsigned dialog_list(list_handle *l);  // focus; returns the key that ended the loop
// The list's lines as they stand now, while it waits for no key.
void show_list(const list_handle *l);
// typed: length of the search text already typed. A count of -1 draws no
// lines and hides the cursor while it runs. anchor: as list_handle's.
unsigned dialog_list_help(int y, int x, int height, int width, const char *const *list, int count, int *start,
                          int *selected, int typed, int *anchor = nullptr);
void remove_list(list_handle *l);  // the drawing stays until the dialog goes
// A framed list with a title over dialog rows y .. y+height-1, showing height - 2 lines.
list_handle *create_xlist(const dialog_handle *d, int y, int x, int height, int width, const char *title,
                          const char *const *list, int count, int *start, int *element_selected, const char *prefix);
unsigned dialog_xlist(list_handle *l);
void remove_xlist(list_handle *l);

// A whole row cleared to spaces in attr1, then text from its first column.
void put_line_text(int row, const char *text, unsigned char attr1, unsigned char attr2);
// Row 24 as the application writes it: text in the menu colours.
void put_status_line(const char *text);
// Saves the status line before a panel writes its own help line there, and
// writes text there when it is not null; pop_status_line puts the old line
// back and frees the copy (null: nothing to do).
screen_element *push_status_line(const char *text = nullptr);
void pop_status_line(screen_element *saved);
// " WORKING " at row 0, column 69, put on the terminal at once so that it is
// seen during the slow work that follows; hide_working puts back what it
// covered (null does nothing).
screen_element *show_working();
void hide_working(screen_element *saved);
// The help line of a panel whose fields Tab and Shift-Tab move between.
extern const char FIELD_HELP_LINE[];

// The next (step 1) or previous (step -1) of count items, 1-based, wrapping:
// Tab, Shift-Tab and the arrows between a panel's items.
int ring_step(int item, int count, int step);
// The step a key takes between a panel's items: 1 for Tab, Down and Right,
// -1 for Shift-Tab, Up and Left (both codes of each arrow), else 0.
int focus_step(unsigned key);
// Where key moves the focus among count items of which first_button..count
// are buttons: Tab and Shift-Tab go round them all, the arrows (which only a
// button hands back) round the buttons; any other key leaves it on item.
int move_focus(int item, int count, int first_button, unsigned key);

// Row 24 while a widget has the focus and the help line is on: cleared, then text.
void put_widget_help_line(const char *text);
// The cursor shape of the current insert_status on this adapter.
unsigned insert_mode_cursor();

// ===== Buttons and radio sets ===============================================

// A push button; its label (marked up) is the caller's string.
struct button_handle {
  int y;  // screen row of the label
  int x;  // screen column of its first character
  const char *text;
};
using Button = button_handle *;

// One choice of a radio set, usually in a static array of the panel.
struct radio_handle {
  int relative_y;  // row inside the set's area, 1-based
  int relative_x;  // column of the "(" inside the set's area, 1-based
  const char *text;
};
using Radio = radio_handle;

struct radioset_handle {
  int y;  // screen row and column of the set's area
  int x;
  const radio_handle *list;  // the caller's choices
  int count;
  int *element_selected;  // caller variable: the 1-based chosen choice
};
using Radioset = radioset_handle *;

// At dialog row y, column x, drawn at rest.
button_handle *create_button(const dialog_handle *d, int y, int x, const char *text);
void put_button(int y, int x, const char *text);  // at rest at a screen position
void push_button(const button_handle *b);         // pressed
void pull_button(const button_handle *b);         // at rest again
void skip_button(const button_handle *b);         // not available
// Focus until an arrow, Space, Enter or a critical key (letters as their
// Alt codes); Enter and keypad Enter come back as Space.
unsigned dialog_button(const button_handle *b);
void remove_button(button_handle *b);  // the drawing stays

// The area (dialog rows y.., columns x..) is cleared, then the set drawn.
radioset_handle *create_radioset(const dialog_handle *d, int y, int x, int height, int width, const radio_handle *list,
                                 int count, int *element_selected);
void put_radioset(int y, int x, const radio_handle *list, int count, int selected);
// Space and the arrows move the choice (wrapping); ends on a critical key
// (letters as their Alt codes) and stores the choice in the caller's variable.
unsigned dialog_radioset(const radioset_handle *r);
unsigned dialog_radioset_help(int y, int x, const radio_handle *list, int count, int *selected);
void remove_radioset(radioset_handle *r);

// ===== Help ==================================================================

// F1 anywhere asks for the help at a link through the one handler that the
// application installs at start (the editor installs its help viewer), so
// that the library and the panels built on it need nothing of the help
// above them. With none installed F1 shows nothing.
using help_handler = void (*)(const char *link);
void set_help_handler(help_handler handler);
void ask_help(const char *link);

// ===== Pull-down menus ======================================================

// One item of a pull-down; a menu is an array of them in display order.
struct menu_handle {
  int y;                    // screen row of the item
  int x;                    // screen column of its text; the highlight starts one left
  const char *text;         // marked up; empty: a separator line
  const char *hot_key;      // shown right-aligned ("<F3>"); null or empty: none
  unsigned key1;            // a key that chooses the item at once; 0 for none
  unsigned key2;            // a second one, such as a function key; 0 for none
  int return_value;         // what choosing the item returns
  const char *status_line;  // row 24 while the item is highlighted
};
using Menu = menu_handle;

// Draws the box (width + 4 columns, shadowed) and its items; the caller
// closes it with remove_window.
window_handle *create_menu(int y, int x, int height, int width, const menu_handle *menu, int count);
// How the user left a pull-down: with an item chosen, with Esc, or with
// Left or Right towards the menu beside it.
enum class menu_exit { chosen, closed, left, right };
struct menu_choice {
  menu_exit exit;
  int value;  // the chosen item's return_value; 0 when none was chosen
  bool operator==(const menu_choice &) const = default;
};
// The selection loop. F1 asks for the chapter "help_prefix%text".
menu_choice dialog_selector(const menu_handle *menu, int count, int width, const char *help_prefix);
void put_menu_item(int y, int x, int width, const char *text, const char *hot_key);
void select_menu_item(int y, int x, int width);
// " F1 Help \xB3 " and text on row 24.
void put_menu_status_line(const char *text);

// ===== The mouse =============================================================

// A click does what the keyboard would have done: it is turned into keys,
// so no widget has a second way in. The screen is a stack of layers (each
// dialog is one; so is each menu, help page and message that reads keys);
// a layer holds rectangles: the items of a dialog, which its widgets
// record when they are made, and spots that stand for keys. The widget
// reading the next key says so first (click_focus_on); a click on it
// becomes its own keys, a click on another item of its dialog Tab until
// that one reads, then that one's keys. Only a press of the left button
// acts, and the wheel over what scrolls; pasted text goes to a string
// field as typed, and is dropped anywhere else.

// What a rectangle of a layer is.
enum class click_kind : unsigned char {
  none,
  key,
  step,
  ring,
  scroll_bar,
  wheel,  // spots
  string,
  list,
  flist,
  button,
  radioset,  // items of a dialog
};

// How a layer takes a click on none of its rectangles: a dialog lets it
// be; a pull-down hands it to what lies below it (the menu bar) and, when
// nothing there takes it either, gives outside_key (Esc: the menu closes).
enum : int { CLICK_MODAL = 0, CLICK_POPUP = 1 };
void click_open_layer(const void *owner, int kind = CLICK_MODAL, unsigned outside_key = 0);
// Closes owner's layer and any left open above it.
void click_close_layer(const void *owner);
// Drops the rectangles of owner's layer (on top), which stays the same
// layer: what it shows was drawn anew, and a click under way goes on.
void click_clear_layer(const void *owner);

// Spots of the layer on top. A click on the rectangle gives key (0: the
// spot takes the click and does nothing).
void click_key(int y, int x, int height, int width, unsigned key);
// Gives key and then counts the same click again: pressed until a spot
// with no key is reached (the menu bar's Left or Right, to the title).
void click_step(int y, int x, int height, int width, unsigned key);
// The labels of the marked-up text at (y, x), which two blanks part, give
// keys[0], keys[1] ... in turn (a 0 skips one).
void click_labels(int y, int x, const char *text, const unsigned *keys, int count);
// Element index (1..count) of what reads as click_kind::ring: step_key is
// pressed until it is the current one, then enter_key.
void click_ring(int y, int x, int height, int width, int index, int count, unsigned step_key, unsigned enter_key);
// A scroll bar's column: the arrows give up and down, the track above and
// below the thumb page_up and page_down.
void click_scroll_bar(int y, int x, int height, unsigned up, unsigned down, unsigned page_up, unsigned page_down);
// The wheel over the rectangle gives up or down, WHEEL_STEPS times a notch.
void click_wheel(int y, int x, int height, int width, unsigned up, unsigned down);
constexpr int WHEEL_STEPS = 3;

// The items of the dialog on top, recorded by create_... and forgotten by
// remove_... (the record's address is the item's name).
void click_add_string(const string_handle *s);
void click_add_list(const list_handle *l);
struct flist_handle;
void click_add_flist(const flist_handle *f);
void click_add_button(const button_handle *b);
void click_add_radioset(const radioset_handle *r);
void click_forget(const void *item);

// What reads the next key, said by its key loop before each read: its kind
// and the position the loop was called with, and where its selection stands.
struct click_focus {
  click_kind kind = click_kind::none;
  int y = 0, x = 0;
  int first = 0;    // list, file list: the entry on the first row
  int current = 0;  // the selected entry, choice or element; 0 for none
  int count = 0;
};
void click_focus_on(const click_focus &focus);

// For the keyboard calls (keyin): the next key a click stands for, or 0;
// what a mouse or paste code from the queue gives now (0: nothing, or keys
// that click_next_key hands out); the end of a read.
unsigned click_next_key();
unsigned click_take(unsigned code);
// The text of the paste that KEY_PASTE stood for (code page 437, lines
// ended by '\n'), once; "" when there is none.
std::string click_take_pasted_text();
// Whether the paste KEY_PASTE stood for ran past PASTE_LIMIT (its text is
// then empty): the user is told, nothing of it is placed.
bool click_paste_too_large();
// Asked at every line end of a paste a list takes whole, with the text so
// far: false refuses the paste there, and the rest of it is not read. Null
// for no check.
using paste_line_check = bool (*)(const std::string &text);
void click_check_paste_lines(paste_line_check check);
void click_read_done();
// Nothing recorded, no click under way (between tests).
void click_reset();

// ===== Heap and the assertion handler =======================================

// The library's names for the one heap (platform/alloc.h).
inline constexpr const char *TUIX_LIBRARY = HEAP_LIBRARY;
inline void *tuix_alloc(std::size_t size, const char *library, const char *module, int check) {
  return heap_alloc(size, library, module, check);
}
inline char *tuix_strdup(const char *text, const char *library, const char *module, int check) {
  return heap_strdup(text, library, module, check);
}
inline void tuix_free(void *block) { heap_free(block); }

extern void *tuix_assertfail_heapspace;
[[noreturn]] void tuix_assertfail(const char *library, const char *module, int line);

// ===== File lists ============================================================

// A two-column list of file entries in a double frame 31 columns wide, with
// an information line elsewhere in the dialog and a live link to the
// dialog's file name field. Each entry's text shows its name in the first
// 12 characters, then a space and the rest of the information line.
struct flist_handle {
  window_handle *win;
  const char *const *list;   // the caller's entry texts
  const char *const *names;  // the real names beside them; null: a text up to its first space
  int count;                 // -1: the placeholder that asks for a listing
  int *start;                // caller variable: the 1-based entry in the top-left cell (odd)
  int *element_selected;     // caller variable: the 1-based selected entry
  int info_y;                // screen position of the information line
  int info_x;
  const char *dir_prefix;  // put in front of a chosen name
  string_handle *name_field;
};
using Flist = flist_handle *;

// Columns of the list's window; how much of an entry a cell and the
// information line show.
constexpr int FLIST_WIDTH = 31;
constexpr int FLIST_NAME_WIDTH = 12;
constexpr int FLIST_INFO_WIDTH = 44;

// At dialog row y, column x, height rows; info_y and info_x are dialog
// positions. With count -1 only the placeholder is drawn and only win is set.
flist_handle *create_flist(const dialog_handle *d, int y, int x, int height, const char *title, const char *footer,
                           const char *const *list, const char *const *names, int count, int *start,
                           int *element_selected, int info_y, int info_x, const char *dir_prefix,
                           string_handle *name_field);
// The cells and the information line at rest; (y, x) is the first inner cell.
void put_flist(int y, int x, int rows, const char *const *list, int count, int start, int selected, int info_y,
               int info_x);
// Focus; returns the key that ended the loop. Every move puts dir_prefix
// and the selected name into the name field; a pair that does not fit
// empties the field instead of being cut.
unsigned dialog_flist(flist_handle *f);
unsigned dialog_flist_help(int y, int x, int rows, const char *const *list, const char *const *names, int count,
                           int *start, int *selected, int info_y, int info_x, const char *dir_prefix,
                           string_handle *name_field);
void remove_flist(flist_handle *f);  // the drawing stays until the dialog goes
