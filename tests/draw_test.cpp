// Initialisation, the colour schemes and the drawing primitives.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "support/alloc_check.h"
#include "support/screen.h"
#include "tuix/tuix.h"

namespace {

using DrawScreen = ScreenTest;

constexpr unsigned char A = 0x1E;  // an attribute no primitive uses by itself
constexpr unsigned char B = 0x4F;

// ---- initialisation -------------------------------------------------------

TEST(DrawInit, SwitchesStartAsTheLibraryShipsThem) {
  struct switch_case {
    const char *name;
    int *value;
    int expected;
  };
  const switch_case cases[] = {
      {"default_insert_mode", &default_insert_mode, 1}, {"insert_status", &insert_status, 1},
      {"exploding_boxes", &exploding_boxes, 1},         {"beep_errors", &beep_errors, 1},
      {"immediate_dirs", &immediate_dirs, 1},
  };
  for (const switch_case &c : cases) EXPECT_EQ(*c.value, c.expected) << c.name;
  EXPECT_EQ(screen, nullptr);
  EXPECT_EQ(tuix_assertfail_heapspace, nullptr);
}

TEST(DrawInit, NothingIsDrawnBeforeInit) {
  console_open_headless();
  for (screen_element &cell : video_memory) cell = {'#', 0x5A};
  put_char(0, 0, 'x', A);
  put_area(0, 0, 25, 80, WRITE_CELL, 'x', A);
  put_sides(0, 0, 5, 5, FRAME_SINGLE, A);
  put_box(0, 0, 5, 5, FRAME_SINGLE, A);
  put_scroll_bar(0, 0, 5, A, 1, 2);
  update_scroll_bar(0, 0, 5, 1, 2);
  put_text(0, 0, "text", A, B);
  put_text_justified(0, 0, "text", A, B, 10, 0, '.', A);
  center_text(0, 0, 80, "text", A, B);
  put_part_text(0, 0, "text", 10, A, '.');
  put_fkeys(A, B, "1", "2", "3", "4", "5", "6", "7", "8", "9", "10");
  clear_screen('x', A);
  for (const screen_element &cell : video_memory) {
    ASSERT_EQ(cell.ch, '#');
    ASSERT_EQ(cell.attr, 0x5A);
  }
  console_close();
}

TEST(DrawInit, AdapterChoice) {
  struct adapter_case {
    bool monochrome_console;
    int requested;
    int expected;
  };
  const adapter_case cases[] = {
      {false, 2, 0}, {true, 2, 1}, {false, 1, 1},
      {true, 0, 0},  {true, 7, 1}, {false, -1, 0},  // anything but 0 or 1 asks the console
  };
  for (const adapter_case &c : cases) {
    console_open_headless(c.monochrome_console);
    init_tuix(c.requested, 1);
    EXPECT_EQ(video_adapter, c.expected) << c.requested;
    EXPECT_EQ(screen, video_memory);
    EXPECT_EQ(is_help_line, 1);
    EXPECT_EQ(std::memcmp(&color_data, &video_data[c.expected].palette, sizeof color_data), 0) << c.requested;
    console_close();
  }
}

TEST(DrawInit, ReserveIsTakenOnce) {
  console_open_headless();
  init_tuix(2, 0);
  void *reserve = tuix_assertfail_heapspace;
  EXPECT_NE(reserve, nullptr);
  init_tuix(2, 0);
  EXPECT_EQ(tuix_assertfail_heapspace, reserve);
  EXPECT_EQ(is_help_line, 0);
}

TEST(DrawInitDeathTest, NoRoomForTheReserveStopsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        console_open_headless();
        tuix_fail_allocation(1);
        init_tuix(2, 0);
        std::fprintf(stderr, "init_tuix returned");
        std::exit(0);
      },
      [](int) { return true; }, "init, Line: 164");
}

TEST(DrawInit, AdapterTable) {
  EXPECT_EQ(video_data[0].segment, 0xB800);
  EXPECT_EQ(video_data[0].insert_cursor, 0x0607);
  EXPECT_EQ(video_data[0].overwrite_cursor, 0x0007);
  EXPECT_EQ(video_data[1].segment, 0xB000);
  EXPECT_EQ(video_data[1].insert_cursor, 0x0B0C);
  EXPECT_EQ(video_data[1].overwrite_cursor, 0x000C);
}

TEST(DrawInit, Palettes) {
  struct role {
    const char *name;
    unsigned char _color_data::*member;
    unsigned char colour;
    unsigned char mono;
  };
#define ROLE(m, c, mono) \
  { #m, &_color_data::m, c, mono }
  const role roles[] = {
      ROLE(menu_text_color, 0x70, 0x07),      ROLE(menu_highlight_color, 0x1F, 0x70),
      ROLE(menu_bold_color, 0x71, 0x0F),      ROLE(menu_skip_color, 0x78, 0x07),
      ROLE(menu_border_color, 0x70, 0x07),    ROLE(button_color, 0x20, 0x07),
      ROLE(button_key_color, 0x2F, 0x0F),     ROLE(button_shadow_color, 0x70, 0x00),
      ROLE(select_color, 0x3F, 0x0F),         ROLE(not_select_color, 0x30, 0x07),
      ROLE(checkbox_bold_color, 0x31, 0x0F),  ROLE(help_text_color, 0x17, 0x07),
      ROLE(help_highlight_color, 0x70, 0x0F), ROLE(help_chapter_color, 0x1F, 0x07),
      ROLE(help_border_color, 0x17, 0x07),    ROLE(help_link_color, 0x1E, 0x0F),
      ROLE(help_f_keys_color, 0x70, 0x07),    ROLE(help_attr_1_color, 0x1B, 0x07),
      ROLE(help_attr_2_color, 0x1C, 0x07),    ROLE(help_attr_3_color, 0x7F, 0x07),
      ROLE(fkey_labels_color, 0x7F, 0x0F),    ROLE(fkey_numbers_color, 0x70, 0x07),
      ROLE(error_color, 0x4F, 0x0F),          ROLE(working_color, 0x40, 0x70),
      ROLE(shadow_color, 0x08, 0x07),
  };
#undef ROLE
  static_assert(sizeof roles / sizeof roles[0] == sizeof(_color_data));
  for (const role &r : roles) {
    set_color_palette(0);
    EXPECT_EQ(color_data.*r.member, r.colour) << r.name;
    set_color_palette(1);
    EXPECT_EQ(color_data.*r.member, r.mono) << r.name;
    set_color_palette(2);  // not an adapter: the scheme stays
    EXPECT_EQ(color_data.*r.member, r.mono) << r.name;
  }
}

TEST(DrawInit, FrameStyles) {
  const char *const styles[] = {
      "\x00\x00\x00\x00\x00\x00\x00\x00",
      "\xDA\xC4\xBF\xB3\xB3\xC0\xC4\xD9",
      "\xC9\xCD\xBB\xBA\xBA\xC8\xCD\xBC",
      "\xDA\xC4\xB7\xB3\xBA\xD4\xCD\xBC",
  };
  for (int s = 0; s < 4; ++s) EXPECT_EQ(std::memcmp(box_data[s], styles[s], 8), 0) << s;
}

// ---- cells and rectangles -------------------------------------------------

TEST_F(DrawScreen, PutCharClipsToTheScreen) {
  struct cell_case {
    int y, x;
    bool written;
  };
  const cell_case cases[] = {
      {0, 0, true},   {24, 79, true}, {24, 0, true},  {0, 79, true},   {-1, 0, false},
      {0, -1, false}, {25, 0, false}, {0, 80, false}, {-1, -1, false}, {25, 80, false},
  };
  clear_screen(' ', 0x07);
  for (const cell_case &c : cases) {
    put_char(c.y, c.x, 'Q', A);
    if (c.written) {
      EXPECT_EQ(screen_char(c.y, c.x), 'Q') << c.y << "," << c.x;
      EXPECT_EQ(screen_attr(c.y, c.x), A) << c.y << "," << c.x;
    }
  }
  int written = 0;
  for (const screen_element &cell : video_memory) written += cell.ch == 'Q';
  EXPECT_EQ(written, 4);
}

// Counts the cells holding (ch, attr), and whether they all lie inside the rectangle.
int count_cells(unsigned char ch, unsigned char attr, int top, int left, int bottom, int right, bool *all_inside) {
  int count = 0;
  *all_inside = true;
  for (int y = 0; y < SCREEN_ROWS; ++y)
    for (int x = 0; x < SCREEN_COLS; ++x)
      if (screen_char(y, x) == ch && screen_attr(y, x) == attr) {
        ++count;
        if (y < top || y > bottom || x < left || x > right) *all_inside = false;
      }
  return count;
}

TEST_F(DrawScreen, PutAreaCutsAtTheBottomRight) {
  struct area_case {
    int y, x, height, width;
    int cells;  // cells filled, all inside rows y.., columns x..
  };
  const area_case cases[] = {
      {23, 70, 5, 20, 2 * 10}, {0, 0, 25, 80, 2000}, {10, 10, 1, 1, 1}, {24, 79, 9, 9, 1},
      {-1, 0, 3, 3, 0},        {0, -1, 3, 3, 0},     {25, 0, 1, 1, 0},  {0, 80, 1, 1, 0},
      {5, 5, 0, 3, 0},         {5, 5, 3, 0, 0},      {5, 5, -2, 3, 0},
  };
  for (const area_case &c : cases) {
    clear_screen(' ', 0x07);
    put_area(c.y, c.x, c.height, c.width, WRITE_CELL, '*', A);
    bool inside = false;
    EXPECT_EQ(count_cells('*', A, c.y, c.x, 24, 79, &inside), c.cells) << c.y << "," << c.x;
    EXPECT_TRUE(inside) << c.y << "," << c.x;
  }
}

TEST_F(DrawScreen, PutAreaWritesOnlyWhatItIsAskedFor) {
  struct what_case {
    int what;
    unsigned char ch, attr;
  };
  const what_case cases[] = {{0, '.', 0x07}, {WRITE_CHAR, '*', 0x07}, {WRITE_ATTR, '.', A}, {WRITE_CELL, '*', A}};
  for (const what_case &c : cases) {
    clear_screen('.', 0x07);
    put_area(3, 4, 2, 3, c.what, '*', A);
    EXPECT_EQ(screen_text(3, 4, 3), std::string(3, static_cast<char>(c.ch))) << c.what;
    EXPECT_EQ(screen_text(4, 4, 3), std::string(3, static_cast<char>(c.ch))) << c.what;
    EXPECT_TRUE(screen_attr_is(4, 4, 3, c.attr)) << c.what;
    EXPECT_EQ(screen_text(5, 4, 3), "...") << c.what;
    EXPECT_EQ(screen_text(3, 7, 1), ".") << c.what;
  }
}

TEST_F(DrawScreen, ClearScreenFillsEveryCell) {
  clear_screen(0xB0, 0x71);
  bool inside = false;
  EXPECT_EQ(count_cells(0xB0, 0x71, 0, 0, 24, 79, &inside), 2000);
}

// ---- frames ---------------------------------------------------------------

TEST_F(DrawScreen, PutBoxDrawsTheWholeFrame) {
  clear_screen(' ', 0x07);
  put_box(2, 3, 4, 5, FRAME_DIALOG, A);
  EXPECT_EQ(screen_text(2, 2, 7), " \xDA\xC4\xC4\xC4\xB7 ");
  EXPECT_EQ(screen_text(3, 2, 7), " \xB3   \xBA ");
  EXPECT_EQ(screen_text(4, 2, 7), " \xB3   \xBA ");
  EXPECT_EQ(screen_text(5, 2, 7), " \xD4\xCD\xCD\xCD\xBC ");
  EXPECT_EQ(screen_row(1), std::string(80, ' '));
  EXPECT_EQ(screen_row(6), std::string(80, ' '));
  EXPECT_TRUE(screen_attr_is(2, 3, 5, A));
  EXPECT_TRUE(screen_attr_is(3, 4, 3, 0x07));  // the inside is not touched
}

TEST_F(DrawScreen, PutBoxSmallSizes) {
  struct box_case {
    int height, width;
    const char *rows[3];  // rows 0..2 from column 0, four cells
  };
  const box_case cases[] = {
      {1, 5, {"    ", "    ", "    "}},
      {5, 1, {"    ", "    ", "    "}},
      {0, 0, {"    ", "    ", "    "}},
      {2, 4, {"\xC9\xCD\xCD\xBB", "\xC8\xCD\xCD\xBC", "    "}},  // no sides
      {3, 2, {"\xC9\xBB  ", "\xBA\xBA  ", "\xC8\xBC  "}},        // no edges
  };
  for (const box_case &c : cases) {
    clear_screen(' ', 0x07);
    put_box(0, 0, c.height, c.width, FRAME_DOUBLE, A);
    for (int r = 0; r < 3; ++r) EXPECT_EQ(screen_text(r, 0, 4), c.rows[r]) << c.height << "x" << c.width;
  }
}

TEST_F(DrawScreen, PutBoxClipsCellByCell) {
  clear_screen(' ', 0x07);
  put_box(22, 77, 5, 6, FRAME_SINGLE, A);
  EXPECT_EQ(screen_text(22, 76, 4), " \xDA\xC4\xC4");
  EXPECT_EQ(screen_text(23, 76, 4), " \xB3  ");
  EXPECT_EQ(screen_text(24, 76, 4), " \xB3  ");
  clear_screen(' ', 0x07);
  put_box(-1, -1, 3, 3, FRAME_SINGLE, A);
  EXPECT_EQ(screen_text(0, 0, 3), " \xB3 ");
  EXPECT_EQ(screen_text(1, 0, 3), "\xC4\xD9 ");
}

TEST_F(DrawScreen, PutSidesLeavesTopAndBottomRows) {
  clear_screen('.', 0x07);
  put_sides(1, 1, 4, 4, FRAME_DIALOG, A);
  EXPECT_EQ(screen_text(1, 0, 6), "......");
  EXPECT_EQ(screen_text(2, 0, 6), ".\xB3..\xBA.");
  EXPECT_EQ(screen_text(3, 0, 6), ".\xB3..\xBA.");
  EXPECT_EQ(screen_text(4, 0, 6), "......");
  EXPECT_EQ(screen_attr(2, 1), A);
  EXPECT_EQ(screen_attr(2, 4), A);
}

TEST_F(DrawScreen, FrameStyleZeroWritesBlankCells) {
  clear_screen('.', 0x07);
  put_box(0, 0, 3, 3, FRAME_NONE, A);
  EXPECT_EQ(screen_text(0, 0, 3), std::string(3, '\0'));
  EXPECT_EQ(screen_text(1, 0, 3), std::string("\0.\0", 3));
  EXPECT_TRUE(screen_attr_is(0, 0, 3, A));
}

TEST_F(DrawScreen, UnknownFrameStyleDrawsNothing) {
  clear_screen('.', 0x07);
  put_box(0, 0, 3, 3, 4, A);
  put_box(0, 0, 3, 3, -1, A);
  put_sides(0, 0, 3, 3, 9, A);
  EXPECT_EQ(screen_text(0, 0, 3), "...");
  EXPECT_EQ(screen_text(1, 0, 3), "...");
}

// ---- scroll bars ----------------------------------------------------------

// The thumb's row within the track of a bar drawn at row 0.
int thumb_row(int height) {
  for (int r = 1; r < height - 1; ++r)
    if (screen_char(r, 10) == 0xB2) return r - 1;
  return -1;
}

TEST_F(DrawScreen, ScrollBarThumbPosition) {
  struct thumb_case {
    int height, position, count;
    int row;  // 0 = first track row
  };
  const thumb_case cases[] = {
      {6, 1, 200, 0},   {6, 100, 200, 2}, {6, 200, 200, 3}, {6, 150, 200, 3},
      {6, 250, 200, 3}, {3, 1, 1, 0},     {12, 5, 10, 5},   {12, 10, 10, 9},
      {6, 0, 200, 0},   {6, -5, 200, 0},  {6, 0, 0, 0},     {6, 3, 0, 0},  // an empty list keeps the thumb at the top
  };
  for (const thumb_case &c : cases) {
    clear_screen(' ', 0x07);
    put_scroll_bar(0, 10, c.height, 0x30, c.position, c.count);
    EXPECT_EQ(thumb_row(c.height), c.row) << c.height << " " << c.position << "/" << c.count;
    EXPECT_EQ(screen_char(0, 10), 0x18);
    EXPECT_EQ(screen_char(c.height - 1, 10), 0x19);
  }
}

TEST_F(DrawScreen, ScrollBarLook) {
  clear_screen(' ', 0x07);
  put_scroll_bar(2, 5, 6, 0xBA, 1, 5);  // blink, green background, bright green
  EXPECT_EQ(screen_char(2, 5), 0x18);
  EXPECT_EQ(screen_attr(2, 5), 0x23);  // colours swapped, intensity and blink gone
  EXPECT_EQ(screen_char(7, 5), 0x19);
  EXPECT_EQ(screen_attr(7, 5), 0x23);
  EXPECT_EQ(screen_char(3, 5), 0xB2);
  for (int r = 4; r <= 6; ++r) EXPECT_EQ(screen_char(r, 5), 0xB0) << r;
  for (int r = 3; r <= 6; ++r) EXPECT_EQ(screen_attr(r, 5), 0xBA) << r;
  EXPECT_EQ(screen_char(1, 5), ' ');
  EXPECT_EQ(screen_char(8, 5), ' ');
}

TEST_F(DrawScreen, UpdateScrollBarMovesTheThumbOnly) {
  put_scroll_bar(0, 10, 6, 0x30, 1, 4);
  put_char(2, 10, 0xB0, A);  // an odd attribute stays where it is
  update_scroll_bar(0, 10, 6, 4, 4);
  EXPECT_EQ(thumb_row(6), 3);
  EXPECT_EQ(screen_char(1, 10), 0xB0);
  EXPECT_EQ(screen_attr(1, 10), 0x30);
  EXPECT_EQ(screen_attr(2, 10), A);
  EXPECT_EQ(screen_attr(4, 10), 0x30);
}

TEST_F(DrawScreen, ScrollBarOfHeightTwoDrawsNothing) {
  clear_screen(' ', 0x07);
  put_scroll_bar(0, 10, 2, 0x30, 1, 4);
  update_scroll_bar(0, 10, 2, 1, 4);
  put_scroll_bar(0, 10, 1, 0x30, 1, 4);
  EXPECT_EQ(screen_text(0, 10, 1), " ");
  EXPECT_EQ(screen_text(1, 10, 1), " ");
}

// ---- text -----------------------------------------------------------------

TEST(DrawText, Length) {
  struct length_case {
    const char *text;
    int length;
  };
  const length_case cases[] = {
      {"|F|ile:", 5}, {"OK|<ENTER>|", 9}, {"Rev_|F|rq.:", 9}, {"", 0}, {"||", 0}, {"|", 0}, {"abc", 3}, {nullptr, 0},
  };
  for (const length_case &c : cases) EXPECT_EQ(text_length(c.text), c.length) << (c.text ? c.text : "null");
}

TEST_F(DrawScreen, PutTextMarkup) {
  struct markup_case {
    const char *text;
    const char *shown;
    const char *attrs;  // 'a' = attr1, 'b' = attr2, '-' untouched
  };
  const markup_case cases[] = {
      {"OK|<ENTER>|", "OK<ENTER>..", "aabbbbbbb--"},
      {"Rev_|F|rq.:", "Rev_Frq.:..", "aaaabaaaa--"},
      {"||", "...", "---"},
      {"ab|cd", "abcd.", "aabb-"},
      {"|x||y|", "xy..", "bb--"},
  };
  for (const markup_case &c : cases) {
    clear_screen('.', 0x07);
    put_text(3, 0, c.text, A, B);
    std::string shown(c.shown);
    EXPECT_EQ(screen_text(3, 0, static_cast<int>(shown.size())), shown) << c.text;
    for (int i = 0; c.attrs[i] != '\0'; ++i) {
      unsigned char expected = c.attrs[i] == 'a' ? A : c.attrs[i] == 'b' ? B : 0x07;
      EXPECT_EQ(screen_attr(3, i), expected) << c.text << " at " << i;
    }
  }
}

TEST_F(DrawScreen, PutTextIsDroppedPastTheEdge) {
  clear_screen('.', 0x07);
  put_text(10, 78, "WXYZ", A, B);
  EXPECT_EQ(screen_text(10, 76, 4), "..WX");
  EXPECT_EQ(screen_row(11), std::string(80, '.'));
  put_text(12, -2, "WXYZ", A, B);
  EXPECT_EQ(screen_text(12, 0, 3), "YZ.");
  EXPECT_EQ(screen_row(11), std::string(80, '.'));
}

TEST_F(DrawScreen, CenterText) {
  struct center_case {
    int x, width;
    const char *text;
    int start;  // first column of the text, may be off the screen
  };
  const center_case cases[] = {
      {0, 10, "ab", 4},      {0, 1, "abcd", -1}, {5, 11, "abc", 9},
      {0, 80, "|F|ile", 38}, {2, 4, "abcd", 2},  {0, 2, "abcde", -1},
  };
  for (const center_case &c : cases) {
    clear_screen('.', 0x07);
    center_text(7, c.x, c.width, c.text, A, B);
    std::string row = screen_row(7);
    std::string visible;
    for (const char *p = c.text; *p; ++p)
      if (*p != '|') visible += *p;
    for (int i = 0; i < static_cast<int>(visible.size()); ++i) {
      int column = c.start + i;
      if (column >= 0) {
        EXPECT_EQ(row[column], visible[i]) << c.text << " at " << column;
      }
    }
    if (c.start > 0) {
      EXPECT_EQ(row[c.start - 1], '.') << c.text;
    }
    EXPECT_EQ(row[c.start + visible.size()], '.') << c.text;
  }
}

TEST_F(DrawScreen, PutTextJustified) {
  struct justified_case {
    const char *text;
    int width, left;
    const char *shown;  // from column 10, with one cell after
    const char *attrs;  // 'a' attr1, 'b' attr2, 'f' fill, '-' untouched
  };
  const justified_case cases[] = {
      {"Help", 6, 1, "Help__.", "aaaaff-"}, {"Contns", 6, 1, "Contns.", "aaaaaa-"},
      {"Help", 6, 0, "__Help.", "ffaaaa-"}, {"Contns", 6, 0, "Contns.", "aaaaaa-"},
      {"|O|K", 4, 0, "__OK.", "ffba-"},     {"toolong", 3, 1, "toolong.", "aaaaaaa-"},
      {"", 3, 1, "___.", "fff-"},           {"ab", 0, 0, "ab.", "aa-"},
  };
  for (const justified_case &c : cases) {
    clear_screen('.', 0x07);
    put_text_justified(5, 10, c.text, A, B, c.width, c.left, '_', 0x5F);
    std::string shown(c.shown);
    EXPECT_EQ(screen_text(5, 10, static_cast<int>(shown.size())), shown) << c.text << " " << c.left;
    for (int i = 0; c.attrs[i] != '\0'; ++i) {
      unsigned char expected = c.attrs[i] == 'a' ? A : c.attrs[i] == 'b' ? B : c.attrs[i] == 'f' ? 0x5F : 0x07;
      EXPECT_EQ(screen_attr(5, 10 + i), expected) << c.text << " at " << i;
    }
    EXPECT_EQ(screen_char(5, 9), '.');
  }
}

TEST_F(DrawScreen, PutPartText) {
  struct part_case {
    const char *text;
    int width;
    const char *shown;  // from column 20, with one cell after
  };
  const part_case cases[] = {
      {"", 3, "\xF9\xF9\xF9."}, {"abcde", 3, "abc."}, {"ab", 4, "ab\xF9\xF9."},
      {"a|b", 3, "a|b."},       {"abc", 0, "."},      {nullptr, 2, "\xF9\xF9."},
  };
  for (const part_case &c : cases) {
    clear_screen('.', 0x07);
    put_part_text(2, 20, c.text, c.width, A, 0xF9);
    std::string shown(c.shown);
    EXPECT_EQ(screen_text(2, 20, static_cast<int>(shown.size())), shown) << (c.text ? c.text : "null");
    EXPECT_TRUE(screen_attr_is(2, 20, c.width, A));
    EXPECT_EQ(screen_attr(2, 20 + c.width), 0x07);
  }
  clear_screen('.', 0x07);
  put_part_text(0, 77, "abcdef", 6, A, ' ');
  EXPECT_EQ(screen_text(0, 77, 3), "abc");
  EXPECT_EQ(screen_text(1, 0, 3), "...");
}

TEST_F(DrawScreen, FunctionKeyLine) {
  clear_screen('.', 0x07);
  put_fkeys(A, B, "Help", "Contns", "Index", "", "", "Search", "LdFile", "", "", "");
  EXPECT_EQ(screen_row(24), "1Help   2Contns 3Index  4       5       6Search 7LdFile 8       9       0       ");
  for (int x = 0; x < SCREEN_COLS; ++x) {
    bool number_cell = x == 0 || x == 79 || x % 8 == 7 || (x % 8 == 0);
    EXPECT_EQ(screen_attr(24, x), number_cell ? A : B) << x;
  }
  EXPECT_EQ(screen_row(23), std::string(80, '.'));
}

TEST_F(DrawScreen, FunctionKeyLabelsWithMarkup) {
  clear_screen('.', 0x07);
  put_fkeys(A, B, "|H|elp", "Contns", "Index", "", "", "Search", "LdFile", "", "", "");
  EXPECT_EQ(screen_text(24, 0, 8), "1Help   ");
  EXPECT_EQ(screen_attr(24, 1), 0x00);  // the second colour of labels is black
  EXPECT_EQ(screen_attr(24, 2), B);
}

}  // namespace
