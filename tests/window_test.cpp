// Windows on the headless screen: frames, shadows, the opening animation and
// the exact restore of what a window covered.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "support/alloc_check.h"
#include "support/screen.h"
#include "tuix/tuix.h"

namespace {

using cells = std::array<screen_element, SCREEN_ROWS * SCREEN_COLS>;

cells snapshot() {
  cells copy;
  std::copy(std::begin(video_memory), std::end(video_memory), copy.begin());
  return copy;
}

// A different character and attribute in every neighbouring cell, so a
// misplaced restore cannot go unnoticed.
void paint_pattern() {
  for (int i = 0; i < SCREEN_ROWS * SCREEN_COLS; ++i)
    video_memory[i] = {static_cast<unsigned char>('!' + i % 90), static_cast<unsigned char>(i % 251)};
}

int differing_cells(const cells &a, const cells &b) {
  int n = 0;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].ch != b[i].ch || a[i].attr != b[i].attr) ++n;
  return n;
}

const screen_element &at(const cells &s, int y, int x) { return s[y * SCREEN_COLS + x]; }

struct frame {
  int y, x, height, width;
};

// Corners, edges and a blank interior of a frame in the given look.
::testing::AssertionResult has_frame(const cells &s, frame f, int style, unsigned char border, unsigned char fill) {
  const unsigned char *c = box_data[style];
  int bottom = f.y + f.height - 1;
  int right = f.x + f.width - 1;
  auto expect = [&](int y, int x, unsigned char ch, unsigned char attr) {
    const screen_element &e = at(s, y, x);
    return e.ch == ch && e.attr == attr;
  };
  bool ok = expect(f.y, f.x, c[0], border) && expect(f.y, right, c[2], border) && expect(bottom, f.x, c[5], border) &&
            expect(bottom, right, c[7], border);
  for (int x = f.x + 1; ok && x < right; ++x) ok = expect(f.y, x, c[1], border) && expect(bottom, x, c[6], border);
  for (int y = f.y + 1; ok && y < bottom; ++y) {
    ok = expect(y, f.x, c[3], border) && expect(y, right, c[4], border);
    for (int x = f.x + 1; ok && x < right; ++x) ok = expect(y, x, ' ', fill);
  }
  if (ok) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "no frame " << f.height << " x " << f.width << " at (" << f.y << ", " << f.x
                                       << ")";
}

std::vector<cells> frames_seen;
void record_frame() { frames_seen.push_back(snapshot()); }

constexpr unsigned char BORDER = 0x70;
constexpr unsigned char TITLE = 0x1F;
constexpr unsigned char FILL = 0x17;

// A window at f in the test's colours, the rest as spec has it.
window_handle *plain_window(frame f, window_spec spec = {}) {
  spec.y = f.y;
  spec.x = f.x;
  spec.height = f.height;
  spec.width = f.width;
  spec.border_attr = BORDER;
  spec.title_attr = TITLE;
  spec.fill_attr = FILL;
  return create_window(spec);
}

struct WindowTest : ScreenTest {
  void SetUp() override {
    ScreenTest::SetUp();
    frames_seen.clear();
    set_window_pause_hook(record_frame);
  }
  void TearDown() override {
    set_window_pause_hook(nullptr);
    ScreenTest::TearDown();
  }
};

}  // namespace

TEST(GetScreen, NothingBeforeTheLibraryStarts) {
  EXPECT_EQ(get_screen(0, 0, 25, 80), nullptr);
  EXPECT_EQ(push_status_line(FIELD_HELP_LINE), nullptr);
  pop_status_line(nullptr);
}

TEST_F(WindowTest, StatusLineComesBackAfterAPanelsHelpLine) {
  paint_pattern();
  cells before = snapshot();
  screen_element *saved = push_status_line(FIELD_HELP_LINE);
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(screen_row(24), " F1 Help  Tab Next Field  Shift-Tab Previous Field" + std::string(30, ' '));
  EXPECT_EQ(screen_attr(24, 0), color_data.menu_text_color);
  EXPECT_EQ(screen_attr(24, 1), color_data.menu_bold_color);
  EXPECT_EQ(screen_attr(24, 79), color_data.menu_text_color);
  EXPECT_EQ(differing_cells(before, snapshot()), SCREEN_COLS) << "row 24 and nothing else";
  put_status_line("an inner panel's own line");
  pop_status_line(saved);
  EXPECT_EQ(differing_cells(before, snapshot()), 0);

  // Saved only: the line stays as it is until a panel writes there.
  saved = push_status_line();
  EXPECT_EQ(differing_cells(before, snapshot()), 0);
  put_area(STATUS_ROW, 0, 1, SCREEN_COLS, WRITE_CELL, '#', 0x4E);
  pop_status_line(saved);
  EXPECT_EQ(differing_cells(before, snapshot()), 0);
}

// The sign goes out to the terminal at once: the slow work after it would
// otherwise end before anything was seen.
TEST_F(WindowTest, WorkingIsOnTheTerminalBeforeTheWorkAndGoesAfter) {
  put_text(0, 60, "under the sign here", 0x1E, 0x1E);
  std::string before = screen_text(0, 69, 9);
  unsigned long flushes = headless_flush_count();
  screen_element *saved = show_working();
  EXPECT_EQ(screen_text(0, 69, 9), " WORKING ");
  EXPECT_EQ(screen_attr(0, 70), color_data.working_color);
  EXPECT_GT(headless_flush_count(), flushes);
  hide_working(saved);
  EXPECT_EQ(screen_text(0, 69, 9), before);
}

TEST_F(WindowTest, GetScreenCopiesAndClipsLikePutScreen) {
  paint_pattern();
  screen_element *row = get_screen(24, 0, 1, 80);
  ASSERT_NE(row, nullptr);
  for (int x = 0; x < 80; ++x) EXPECT_EQ(row[x].ch, at(snapshot(), 24, x).ch) << x;
  tuix_free(row);

  struct {
    int y, x, height, width;
  } nothing[] = {{25, 0, 1, 80}, {0, 80, 1, 1}, {-1, 0, 2, 2}, {0, -1, 2, 2}, {3, 3, 0, 4}, {3, 3, 4, 0}};
  for (auto r : nothing) EXPECT_EQ(get_screen(r.y, r.x, r.height, r.width), nullptr) << r.y << "," << r.x;

  // Cut at row 24 and column 79: 2 rows of 10 cells, in row order.
  cells before = snapshot();
  screen_element *corner = get_screen(23, 70, 5, 20);
  ASSERT_NE(corner, nullptr);
  EXPECT_EQ(corner[10].ch, at(before, 24, 70).ch);
  EXPECT_EQ(corner[19].attr, at(before, 24, 79).attr);
  put_area(0, 0, 25, 80, WRITE_CELL, '#', 0x4E);
  put_screen(corner, 23, 70, 5, 20);
  cells after = snapshot();
  for (int y = 23; y < 25; ++y)
    for (int x = 70; x < 80; ++x) EXPECT_EQ(at(after, y, x).ch, at(before, y, x).ch) << y << "," << x;
  EXPECT_EQ(at(after, 22, 70).ch, '#');
  EXPECT_EQ(at(after, 23, 69).ch, '#');
  tuix_free(corner);
}

TEST_F(WindowTest, EveryFrameStyleAndMode) {
  const frame f{5, 10, 6, 20};
  for (int style : {FRAME_NONE, FRAME_SINGLE, FRAME_DOUBLE, FRAME_DIALOG}) {
    window_handle *win = plain_window(f, {.style = style});
    EXPECT_TRUE(has_frame(snapshot(), f, style, BORDER, FILL)) << "style " << style;
    remove_window(win);
  }
  // The sides only: the top and bottom rows keep what was there.
  paint_pattern();
  cells before = snapshot();
  window_handle *win = plain_window(f, {.style = FRAME_DOUBLE, .mode = WINDOW_SIDES});
  cells s = snapshot();
  EXPECT_EQ(at(s, 6, 10).ch, box_data[FRAME_DOUBLE][3]);
  EXPECT_EQ(at(s, 6, 29).ch, box_data[FRAME_DOUBLE][4]);
  EXPECT_EQ(at(s, 7, 15).ch, ' ');
  for (int x = 10; x < 30; ++x) {
    EXPECT_EQ(at(s, 5, x).ch, at(before, 5, x).ch) << x;
    EXPECT_EQ(at(s, 10, x).ch, at(before, 10, x).ch) << x;
  }
  remove_window(win);
}

TEST_F(WindowTest, TitleCentredOrAtTheLeftWithMarkup) {
  window_handle *centred = plain_window({2, 10, 5, 20}, {.title = "A|B|C"});
  EXPECT_EQ(screen_text(2, 18, 3), "ABC");  // 10 + (20 - 3) / 2
  EXPECT_EQ(screen_attr(2, 18), BORDER);
  EXPECT_EQ(screen_attr(2, 19), TITLE);
  EXPECT_EQ(screen_attr(2, 20), BORDER);
  window_handle *left = plain_window({10, 10, 5, 20}, {.title = "Left", .center = 0});
  EXPECT_EQ(screen_text(10, 11, 4), "Left");
  window_handle *untitled = plain_window({16, 10, 5, 20}, {.title = nullptr, .style = FRAME_SINGLE});
  EXPECT_EQ(screen_char(16, 11), box_data[FRAME_SINGLE][1]);
  remove_window(untitled);
  remove_window(left);
  remove_window(centred);
}

TEST_F(WindowTest, TitleLongerThanTheWindowStaysInsideIt) {
  paint_pattern();
  cells before = snapshot();
  window_handle *centred = plain_window({5, 10, 4, 8}, {.title = "A |long| title"});
  EXPECT_EQ(screen_text(5, 10, 8), "A long t");
  window_handle *left = plain_window({12, 10, 4, 8}, {.title = "A long title", .center = 0});
  EXPECT_EQ(screen_text(12, 11, 7), "A long ");
  cells s = snapshot();
  for (int y : {5, 12}) {
    EXPECT_EQ(at(s, y, 9).ch, at(before, y, 9).ch);
    EXPECT_EQ(at(s, y, 18).ch, at(before, y, 18).ch);
  }
  remove_window(left);
  remove_window(centred);
  EXPECT_EQ(differing_cells(before, snapshot()), 0);
}

TEST_F(WindowTest, AnimationFramesGrowAroundTheCentre) {
  struct {
    frame window;
    std::vector<frame> steps;
  } cases[] = {
      {{14, 14, 9, 51}, {{17, 31, 3, 17}, {16, 25, 5, 28}, {15, 20, 7, 39}}},
      // Taller than wide: the width steps by two, the height in proportion.
      {{2, 30, 12, 8}, {{6, 33, 4, 3}, {5, 32, 7, 5}}},
      {{5, 5, 3, 40}, {}},
      {{5, 5, 10, 3}, {}},
  };
  for (const auto &c : cases) {
    frames_seen.clear();
    window_handle *win = plain_window(c.window, {.style = FRAME_SINGLE, .mode = WINDOW_EXPLODE, .is_shadow = 1});
    ASSERT_EQ(frames_seen.size(), c.steps.size()) << c.window.height << " x " << c.window.width;
    for (std::size_t i = 0; i < c.steps.size(); ++i)
      EXPECT_TRUE(has_frame(frames_seen[i], c.steps[i], FRAME_SINGLE, BORDER, FILL)) << "step " << i;
    EXPECT_TRUE(has_frame(snapshot(), c.window, FRAME_SINGLE, BORDER, FILL));
    remove_window(win);
  }
}

TEST_F(WindowTest, AnimationPausesTenMillisecondsAFrame) {
  set_window_pause_hook(nullptr);
  unsigned long before = headless_elapsed_ms();
  window_handle *win = plain_window({14, 14, 9, 51}, {.mode = WINDOW_EXPLODE, .is_shadow = 1});
  EXPECT_EQ(headless_elapsed_ms() - before, 30u);
  remove_window(win);
}

TEST_F(WindowTest, ShadowRecoloursRightAndBelowKeepingCharacters) {
  paint_pattern();
  cells before = snapshot();
  const frame f{5, 10, 6, 20};
  window_handle *win = plain_window(f, {.is_shadow = 1});
  cells s = snapshot();
  const unsigned char shadow = color_data.shadow_color;
  auto shaded = [&](int y, int x) { return at(s, y, x).attr == shadow && at(s, y, x).ch == at(before, y, x).ch; };
  for (int y = 6; y <= 11; ++y) EXPECT_TRUE(shaded(y, 30) && shaded(y, 31)) << y;
  for (int x = 12; x <= 31; ++x) EXPECT_TRUE(shaded(11, x)) << x;
  // One row down and two columns in: the corners stay as they were.
  EXPECT_EQ(at(s, 5, 30).attr, at(before, 5, 30).attr);
  EXPECT_EQ(at(s, 11, 11).attr, at(before, 11, 11).attr);
  EXPECT_EQ(at(s, 6, 32).attr, at(before, 6, 32).attr);
  EXPECT_EQ(at(s, 12, 20).attr, at(before, 12, 20).attr);
  remove_window(win);
}

TEST_F(WindowTest, ShadowAtTheScreenEdgeIsCutAndRestored) {
  struct {
    frame f;
    int shadow_rows;  // rows of the shadow below the window that exist
    int shadow_cols;  // columns of the shadow right of it that exist
  } cases[] = {
      {{20, 10, 5, 30}, 0, 2},  // bottom row is row 24
      {{3, 58, 6, 20}, 1, 2},   // shadow ends at column 79
      {{3, 59, 6, 20}, 1, 1},   // only one shadow column fits
      {{3, 60, 6, 20}, 1, 0},   // window ends at column 79
      {{19, 60, 6, 20}, 0, 0},  // the bottom right corner of the screen
  };
  for (const auto &c : cases) {
    paint_pattern();
    cells before = snapshot();
    window_handle *win = plain_window(c.f, {.is_shadow = 1});
    cells s = snapshot();
    const unsigned char shadow = color_data.shadow_color;
    int right = c.f.x + c.f.width;
    for (int dx = 0; dx < c.shadow_cols; ++dx) EXPECT_EQ(at(s, c.f.y + 1, right + dx).attr, shadow) << dx;
    if (c.shadow_rows) {
      EXPECT_EQ(at(s, c.f.y + c.f.height, c.f.x + 2).attr, shadow);
    }
    remove_window(win);
    EXPECT_EQ(differing_cells(before, snapshot()), 0) << "window at " << c.f.y << ", " << c.f.x;
  }
}

TEST_F(WindowTest, RemoveRestoresEveryCoveredCell) {
  struct {
    frame f;
    int mode, is_shadow;
  } cases[] = {
      {{14, 14, 9, 51}, WINDOW_EXPLODE, 1}, {{0, 0, 25, 80}, WINDOW_FRAME, 1}, {{0, 0, 3, 3}, WINDOW_SIDES, 0},
      {{22, 75, 10, 10}, WINDOW_FRAME, 1},  {{8, 19, 7, 40}, WINDOW_FRAME, 0},
  };
  for (const auto &c : cases) {
    paint_pattern();
    cells before = snapshot();
    window_handle *win = plain_window(c.f, {.title = "Title", .mode = c.mode, .is_shadow = c.is_shadow});
    EXPECT_GT(differing_cells(before, snapshot()), 0);
    remove_window(win);
    EXPECT_EQ(differing_cells(before, snapshot()), 0) << "window at " << c.f.y << ", " << c.f.x;
  }
}

TEST_F(WindowTest, NestedWindowsRemovedInReverseRestoreExactly) {
  paint_pattern();
  cells before = snapshot();
  window_handle *outer = plain_window({3, 5, 15, 60}, {.title = "Outer", .mode = WINDOW_EXPLODE, .is_shadow = 1});
  cells with_outer = snapshot();
  window_handle *inner = plain_window({8, 30, 10, 40}, {.title = "Inner", .is_shadow = 1});
  remove_window(inner);
  EXPECT_EQ(differing_cells(with_outer, snapshot()), 0);
  remove_window(outer);
  EXPECT_EQ(differing_cells(before, snapshot()), 0);
}

TEST_F(WindowTest, DestructiveWindowSavesNothingAndLeavesItsDrawing) {
  paint_pattern();
  window_handle *win = plain_window({5, 5, 8, 30}, {.is_destructive = 1, .is_shadow = 1});
  EXPECT_EQ(win->screen, nullptr);
  cells drawn = snapshot();
  remove_window(win);
  EXPECT_EQ(differing_cells(drawn, snapshot()), 0);
}

TEST_F(WindowTest, WindowWithItsCornerOffTheScreenSavesNothing) {
  window_handle *win = plain_window({-2, 10, 6, 20}, {.style = FRAME_SINGLE, .is_shadow = 1});
  EXPECT_EQ(win->screen, nullptr);
  EXPECT_EQ(screen_char(3, 10), box_data[FRAME_SINGLE][5]);  // the part on the screen is drawn
  remove_window(win);
  remove_window(nullptr);
}

// A failed allocation stops the program with the library's message.
TEST_F(WindowTest, FailedAllocationsEndInTheAssertionHandler) {
  struct {
    int nth;
    const char *module;
    int check;
  } cases[] = {{1, "window", 71}, {2, "window", 33}};
  for (const auto &c : cases) {
    EXPECT_EXIT(
        {
          expect_the_assertion_handler();
          tuix_fail_allocation(c.nth);
          plain_window({5, 5, 8, 30}, {.is_shadow = 1});
        },
        ::testing::ExitedWithCode(3), check_pattern(c.module, c.check));
  }
}
