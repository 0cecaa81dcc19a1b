// Help System: the hypertext help. Help files of chapters with markup and
// links, the globals file HELP.GLB, the drawing of a page, and the viewer
// with its one entry point help_system.
//
// A link names a help file, a chapter and a text to find, each optional:
//   file^chapter%search      "" = the contents of the default file,
//   "FILE_PROMPT", "CONFIRM%Blank Channel?", "HYPE^*", "/opt/OTHER.HLP^*".
// A file part lacking a directory, name or extension takes it from help_file.
#pragma once

#include <cstddef>
#include <string>

#include "tuix/tuix.h"

extern const char HELP_LIBRARY[];  // "Help System", in the assertion reports
// "C\MISCHELP": the module that the reports of the help files, the links
// and the globals name.
extern const char MISCHELP_MODULE[];

// Room for a full path: the help file lives in the program directory. The
// file part of every link is held in a buffer of this size.
constexpr std::size_t HELP_FILE_SIZE = 4096;
constexpr std::size_t HELP_CHAPTER_SIZE = 22;  // 21 characters
constexpr std::size_t HELP_SEARCH_SIZE = 82;   // 81 characters
constexpr std::size_t HELP_TITLE_SIZE = 81;    // 80 characters
constexpr std::size_t HELP_GLOBAL_FILE_SIZE = 80;

// The application's help file, default of every help call; set at start-up
// to TESMAR.HLP in the program directory.
extern const char INITIAL_HELP_FILE[];
extern char help_file[HELP_FILE_SIZE];

// ===== Reading help files (help_file.cpp) ====================================

// A help file read the way DOS read text: CR LF is one line end, Ctrl-Z
// ends the file. Positions are byte offsets of the file.
struct help_stream {
  int fd = -1;
  long start = 0;  // offset of buffer[0]
  int length = 0;  // bytes in buffer
  int next = 0;    // next byte to hand out
  bool ended = false;
  unsigned char buffer[1024];
};
// False when path cannot be opened for reading or is a directory.
bool help_open(help_stream &s, const char *path);
void help_close(help_stream &s);
bool help_seek(help_stream &s, long offset);
long help_tell(const help_stream &s);
// The next character, '\n' for a line end, -1 at the end of the file.
int help_read_char(help_stream &s);
// The next line whole, without its end; false at the end of the file.
bool help_read_line(help_stream &s, std::string &line);

// Finds chapter in file: 1 found, 0 not in the file, -1 the file cannot be
// opened. On 1: offset of the chapter's first text line, its number of
// lines, its title (HELP_TITLE_SIZE; left as it was when the header has
// none) and, for a non-empty search, hit_line = the 0-based line of the
// first hit outside link targets, or -1 for none.
int get_help_info(const char *file, const char *chapter, const char *search, char *title, long *offset, int *lines,
                  int *hit_line);

// The search of F6, which goes on past the chapter: the first hit from line
// from of chapter on, else the first of a following chapter. Returns as
// get_help_info, for the chapter holding the hit (its name in hit_chapter,
// HELP_CHAPTER_SIZE), or for the last chapter of the file with hit_line -1
// when there is none. A chapter that no link could name (unnamed, too long,
// or the second of a name) holds no hits.
int find_help_hit(const char *file, const char *chapter, const char *search, int from, char *hit_chapter, char *title,
                  long *offset, int *lines, int *hit_line);

// ===== Links (link.cpp) ======================================================

// A path as DOS split it: directory (up to its last '/'), name, and
// extension (the last dot of the name and what follows).
struct help_path {
  std::string dir, name, ext;
};
help_path split_help_path(const char *path);

// What split_hypertext_link made of a link. A part that does not fit its
// buffer is refused, never cut into the name of something else.
enum : int { LINK_SPLIT = 0, LINK_FILE_TOO_LONG, LINK_CHAPTER_TOO_LONG, LINK_SEARCH_TOO_LONG };
// file: HELP_FILE_SIZE, chapter: HELP_CHAPTER_SIZE, search: HELP_SEARCH_SIZE.
int split_hypertext_link(const char *link, char *file, char *chapter, char *search, const char *default_file,
                         const char *default_chapter);

// ===== The globals file (globals.cpp) ========================================

// Looked for in the current directory, then beside help_file.
extern const char INITIAL_HELP_GLOBAL_FILE[];
extern char help_global_file[HELP_GLOBAL_FILE_SIZE];

// One definition of the globals file, newest first.
struct help_global {
  char *name;
  char type;
  char *value;
  help_global *next;
};
extern help_global *global_list;

void load_help_global_file();
void unload_help_global_file();
// A copy of the value (the caller frees it with tuix_free), or null.
char *get_global(const char *name);
void destory_global_chain(help_global *first);

// ===== The link chain of the page on screen (link_chain.cpp) =================

// One link of the page on screen, in reading order.
struct link_node {
  char *target;
  int row;
  int column;
  int width;      // screen columns of its text, at least 1
  int quick_key;  // upper case, 0 for none
  link_node *prev;
  link_node *next;
};
extern link_node *start_link;
extern link_node *end_link;

link_node *create_link_node(const char *target, int row, int column, int width, int quick_key);
void destroy_link_chain(link_node *first);  // the caller resets start_link and end_link
// The first link at or after row whose column is at least column.
link_node *position_link_node(int row, int column);
link_node *find_link_node(int row, int column);        // exactly there
link_node *find_link_node_below(int row, int column);  // one or two rows down, else the next
link_node *find_link_node_above(int row, int column);  // one or two rows up, else the previous
link_node *quick_key_link_node(int key);

// ===== Page drawing (puthelp.cpp) ============================================

// The page: rows 2 to 22, columns 1 to 78.
constexpr int HELP_FIRST_ROW = 2;
constexpr int HELP_LAST_ROW = 22;
constexpr int HELP_PAGE_LINES = 21;
constexpr int HELP_LAST_COLUMN = 78;

// Draws chapter lines top.. of the chapter at offset and rebuilds the link
// chain from the links drawn.
void put_help(const char *file, long offset, int lines, int top);
// Marks the first occurrence of text (letter case ignored) on screen row row.
void highlight_search_text(int row, const char *text);

// ===== The viewer (viewer.cpp) ===============================================

// The history of the help file selector, for the whole run.
extern _history_data hfile_history;

// Opens the help viewer at link; returns when the user leaves it with Esc.
// The application installs it as the library's help handler
// (set_help_handler), through which every F1 of the program comes here.
void help_system(const char *link);
// The chapter of link and all the user reaches from it: Esc, Backspace, or
// -1 when it could not be shown (the message has been given).
int help(int depth, const char *link, const char *default_file, const char *default_chapter);
// One page's key loop; a link to follow (the caller frees it with
// tuix_free), or null after Esc or Backspace. top and the link position go
// in and out; hit_line is the chapter's search hit or -1.
char *dialog_help(const char *file, long offset, int lines, int *top, int *link_row, int *link_column, int hit_line,
                  const char *search, unsigned *key);
// The SEARCH dialog over text (HELP_SEARCH_SIZE - 1 bytes at least): Esc,
// Enter or keypad Enter; unless Esc, text receives what was entered.
unsigned hsearch_panel(char *text);

// Everything of the help back as at start-up, for tests.
void help_reset();
