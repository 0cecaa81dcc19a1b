// String fields on the headless screen: the first-key rule, insert and
// overwrite, sideways scrolling, the looks, the down-key marker and call.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/alloc_check.h"
#include "support/key_rounds.h"
#include "support/screen.h"
#include "tuix/tuix.h"

namespace {

const unsigned FIELD_DIALOG_KEYS[] = {KEY_ENTER, KEY_ESC, KEY_TAB, KEY_SHIFT_TAB};
const unsigned DOWN_ENDS_KEYS[] = {KEY_ENTER, KEY_ESC, KEY_TAB, KEY_DOWN};

// The dialog stands at (2, 5); a field at its row 3, column 10 is on screen
// row 5 from column 15.
constexpr int FIELD_Y = 5, FIELD_X = 15;

constexpr unsigned key_of(char c) {
  // Scan codes do not matter to a field; the character does.
  return 0x1E00u | static_cast<unsigned char>(c);
}

std::vector<unsigned> typed(const char *text) {
  std::vector<unsigned> keys;
  for (const char *p = text; *p != '\0'; ++p) keys.push_back(key_of(*p));
  return keys;
}

std::vector<unsigned> operator+(std::vector<unsigned> a, const std::vector<unsigned> &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

int calls = 0;
_history_data *history_seen = nullptr;
int size_seen = 0;

int replace_with_abc(char *field, int field_size, _history_data *history) {
  ++calls;
  history_seen = history;
  size_seen = field_size;
  std::strcpy(field, "abc");
  return 1;
}

int change_nothing(char *, int, _history_data *history) {
  ++calls;
  history_seen = history;
  return 0;
}

struct StringTest : ScreenTest {
  dialog_handle *d = nullptr;
  char buf[81] = {};
  void SetUp() override {
    ScreenTest::SetUp();
    exploding_boxes = 0;
    calls = 0;
    history_seen = nullptr;
    d = create_dialog(2, 5, 16, 60, "FIELDS", FIELD_DIALOG_KEYS, 4);
  }
  void TearDown() override {
    remove_dialog(d);
    ScreenTest::TearDown();
  }
  string_handle *make(const char *initial, int view, int size, _history_data *h = nullptr,
                      down_key_function_type f = nullptr) {
    std::memset(buf, 'Z', sizeof buf);  // whatever lies after the text
    std::strcpy(buf, initial);
    return create_string(d, 3, 10, view, buf, size, h, f);
  }
  // Types keys, then Tab; returns the key that ended editing.
  unsigned edit(string_handle *s, std::vector<unsigned> keys) {
    keys.push_back(KEY_TAB);
    headless_push_keys(keys.data(), keys.size());
    return dialog_string(s);
  }
};

}  // namespace

TEST_F(StringTest, FirstKeyDecidesBetweenKeepingAndReplacing) {
  struct {
    const char *initial;
    int view, size;
    std::vector<unsigned> keys;
    const char *expected;
    int cursor;  // column in the view when Tab was read
  } cases[] = {
      {"145.0000", 8, 8, typed("1"), "1", 1},
      {"145.0000", 8, 8, {KEY_END}, "145.0000", 7},  // end is 7: the field is full
      {"145.0000", 8, 8, {}, "145.0000", 0},         // Tab first: unchanged
      {"145.0000", 8, 8, typed("146.52"), "146.52", 6},
      {"145.0000", 8, 8, {KEY_F5}, "", 0},  // any other key replaces too
      {"145.0000", 8, 8, {KEY_UP}, "145.0000", 0},
      {"145.0000", 8, 8, {KEY_RIGHT, KEY_GREY_RIGHT}, "145.0000", 2},
      {"145.0000", 8, 8, {KEY_BACKSPACE}, "145.0000", 0},
      {"145.0000", 8, 8, {KEY_DEL}, "45.0000", 0},
      {"145.0000", 8, 8, {KEY_KEYPAD_DEL}, "45.0000", 0},  // never types a point
      {"145.0000", 8, 8, {KEY_GREY_END, KEY_GREY_HOME}, "145.0000", 0},
      {"145", 8, 8, {KEY_END}, "145", 3},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.initial + std::string(" -> ") + c.expected);
    insert_status = 1;
    string_handle *s = make(c.initial, c.view, c.size);
    EXPECT_EQ(edit(s, c.keys), KEY_TAB);
    EXPECT_STREQ(buf, c.expected);
    EXPECT_EQ(console_cursor_x(), FIELD_X + c.cursor);
    remove_string(s);
  }
}

TEST_F(StringTest, InsertOverwriteAndDeleting) {
  struct {
    int insert;
    const char *initial;
    int size;
    std::vector<unsigned> keys;
    const char *expected;
    int cursor;
  } cases[] = {
      {1, "145.0000", 8, std::vector<unsigned>{KEY_HOME} + typed("9"), "9145.000", 1},  // the last falls off
      {0, "145.0000", 8, std::vector<unsigned>{KEY_END} + typed("9"), "145.0009", 7},   // replaced, stays
      {0, "145.0000", 8, std::vector<unsigned>{KEY_END} + typed("98"), "145.0008", 7},
      {1, "145.0000", 8, std::vector<unsigned>{KEY_END} + typed("9"), "145.0009", 7},
      {1, "abcd", 8, {KEY_HOME, KEY_RIGHT, key_of('X')}, "aXbcd", 2},
      {0, "abcd", 8, {KEY_HOME, KEY_RIGHT, key_of('X')}, "aXcd", 2},
      {0, "ab", 8, std::vector<unsigned>{KEY_END} + typed("cd"), "abcd", 4},
      {1, "abc", 8, {KEY_HOME, KEY_BACKSPACE}, "abc", 0},  // nothing left of the first
      {1, "abc", 8, {KEY_END, KEY_DEL}, "abc", 3},         // nothing after the last
      {1, "abcd", 8, {KEY_END, KEY_LEFT, KEY_BACKSPACE}, "abd", 2},
      {1, "145.0000", 8, {KEY_END, KEY_RIGHT, KEY_DEL}, "145.000", 7},  // stops on the last, Del removes it
      {1, "145.0000", 8, {KEY_END, KEY_DEL, key_of('7')}, "145.0007", 7},
      {1, "abcd", 8, {KEY_KEYPAD_INS, key_of('X')}, "Xbcd", 1},  // Ins, never a 0
      {1, "ab", 3, typed("wxyz"), "wxz", 2},
      {1, "", 8, {KEY_LEFT, KEY_RIGHT, KEY_END, KEY_BACKSPACE, KEY_DEL}, "", 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.initial + std::string(" -> ") + c.expected);
    insert_status = c.insert;
    string_handle *s = make(c.initial, 8, c.size);
    edit(s, c.keys);
    EXPECT_STREQ(buf, c.expected);
    EXPECT_EQ(console_cursor_x(), FIELD_X + c.cursor);
    remove_string(s);
  }
}

TEST_F(StringTest, LongTextScrollsInItsView) {
  const char *text = "abcdefghijklmnopqrstuvwxyz0123";  // 30 characters
  string_handle *s = make(text, 10, 80);
  EXPECT_EQ(screen_text(FIELD_Y, FIELD_X, 10), "abcdefghij");
  key_rounds({{nullptr, {KEY_END}},
              {[] {
                 EXPECT_EQ(screen_text(FIELD_Y, FIELD_X, 10), "vwxyz0123\xB0");
                 EXPECT_EQ(console_cursor_x(), FIELD_X + 9);
               },
               {KEY_LEFT, KEY_LEFT}},
              {[] { EXPECT_EQ(console_cursor_x(), FIELD_X + 7); }, {KEY_HOME}},
              {[] {
                 EXPECT_EQ(screen_text(FIELD_Y, FIELD_X, 10), "abcdefghij");
                 EXPECT_EQ(console_cursor_x(), FIELD_X);
               },
               std::vector<unsigned>(12, KEY_RIGHT)},
              {[] {
                 // The cursor stays on the last column; the text moves.
                 EXPECT_EQ(screen_text(FIELD_Y, FIELD_X, 10), "defghijklm");
                 EXPECT_EQ(console_cursor_x(), FIELD_X + 9);
               },
               std::vector<unsigned>(10, KEY_LEFT)},
              {[] {
                 EXPECT_EQ(screen_text(FIELD_Y, FIELD_X, 10), "cdefghijkl");
                 EXPECT_EQ(console_cursor_x(), FIELD_X);
               },
               {KEY_LEFT}},
              {[] {
                 EXPECT_EQ(screen_text(FIELD_Y, FIELD_X, 10), "bcdefghijk");
                 EXPECT_EQ(console_cursor_x(), FIELD_X);
               },
               {KEY_TAB}}});
  EXPECT_EQ(dialog_string(s), KEY_TAB);
  EXPECT_STREQ(buf, text);
  // At rest it shows the text from its first character again.
  EXPECT_EQ(screen_text(FIELD_Y, FIELD_X, 10), "abcdefghij");
  remove_string(s);
}

TEST_F(StringTest, LooksAtRestAndWhileEditing) {
  const _color_data &c = color_data;
  string_handle *s = make("ab", 6, 10);
  EXPECT_EQ(screen_text(FIELD_Y, FIELD_X, 6), "ab\xF9\xF9\xF9\xF9");
  EXPECT_TRUE(screen_attr_is(FIELD_Y, FIELD_X, 6, c.menu_bold_color));
  EXPECT_EQ(screen_char(FIELD_Y, FIELD_X + 6), ' ');  // no marker without a down-key function
  key_rounds({{[&] {
                 EXPECT_EQ(screen_text(FIELD_Y, FIELD_X, 6), "ab    ");
                 EXPECT_TRUE(screen_attr_is(FIELD_Y, FIELD_X, 6, c.menu_highlight_color));
                 EXPECT_EQ(console_cursor_x(), FIELD_X);
               },
               {KEY_END}},
              {[&] {
                 EXPECT_EQ(screen_text(FIELD_Y, FIELD_X, 6), "ab\xB0\xB0\xB0\xB0");
                 EXPECT_TRUE(screen_attr_is(FIELD_Y, FIELD_X, 6, c.menu_highlight_color));
               },
               {KEY_ENTER}}});
  EXPECT_EQ(dialog_string(s), KEY_ENTER);
  EXPECT_EQ(screen_text(FIELD_Y, FIELD_X, 6), "ab\xF9\xF9\xF9\xF9");
  EXPECT_TRUE(screen_attr_is(FIELD_Y, FIELD_X, 6, c.menu_bold_color));
  // The panel changed the buffer: put_string shows it.
  std::strcpy(buf, "xyz");
  put_string(s);
  EXPECT_EQ(screen_text(FIELD_Y, FIELD_X, 6), "xyz\xF9\xF9\xF9");
  remove_string(s);
}

TEST_F(StringTest, DownKeyMarkers) {
  const _color_data &c = color_data;
  _history_data h{};
  struct {
    _history_data *history;
    down_key_function_type function;
    const char *cells;  // from the end of the view
  } cases[] = {
      {&h, history_panel, "\xDE\x19\xDD"},
      {nullptr, history_panel, " \x19 "},
      {&h, change_nothing, " \x19 "},
      {nullptr, nullptr, "   "},
  };
  for (const auto &k : cases) {
    put_area(FIELD_Y, FIELD_X, 1, 20, WRITE_CELL, ' ', c.menu_text_color);
    string_handle *s = make("", 8, 8, k.history, k.function);
    EXPECT_EQ(screen_text(FIELD_Y, FIELD_X + 8, 3), k.cells);
    if (k.function != nullptr) {
      EXPECT_EQ(screen_attr(FIELD_Y, FIELD_X + 9), c.button_key_color);
    }
    remove_string(s);
  }
  string_handle *s = make("", 8, 8, &h, history_panel);
  auto half = static_cast<unsigned char>((c.menu_text_color & 0xF0) | (c.button_key_color >> 4));
  EXPECT_EQ(half, 0x72);  // green on grey
  EXPECT_EQ(screen_attr(FIELD_Y, FIELD_X + 8), half);
  EXPECT_EQ(screen_attr(FIELD_Y, FIELD_X + 10), half);
  remove_string(s);
}

TEST_F(StringTest, DownCallsTheFunctionAndARepliedChangeRestartsEditing) {
  _history_data h{};
  string_handle *s = make("145.0000", 8, 8, &h, replace_with_abc);
  key_rounds({{nullptr, {KEY_END, KEY_DOWN}},
              {[] {
                 EXPECT_EQ(calls, 1);
                 EXPECT_EQ(size_seen, 8);
                 // Restarted: the new text from its first character, the
                 // cursor on it, blank fill until the first key.
                 EXPECT_EQ(screen_text(FIELD_Y, FIELD_X, 8), "abc     ");
                 EXPECT_EQ(console_cursor_x(), FIELD_X);
               },
               typed("x")},
              {nullptr, {KEY_TAB}}});
  dialog_string(s);
  EXPECT_EQ(history_seen, &h);
  EXPECT_STREQ(buf, "x");  // the first key after the restart replaced the text again
  remove_string(s);

  calls = 0;
  s = make("abc", 8, 8, nullptr, change_nothing);
  edit(s, {KEY_END, KEY_GREY_DOWN, key_of('d')});
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(history_seen, nullptr);
  EXPECT_STREQ(buf, "abcd");  // editing went on where it was
  remove_string(s);

  calls = 0;
  s = make("abc", 8, 8);
  edit(s, {KEY_DOWN, key_of('d')});  // no function: Down keeps the text and does nothing
  EXPECT_STREQ(buf, "dabc");
  remove_string(s);
}

TEST_F(StringTest, DownEndsEditingWhenTheDialogListsIt) {
  dialog_handle *inner = create_dialog(8, 8, 8, 40, "", DOWN_ENDS_KEYS, 4);
  std::strcpy(buf, "abc");
  string_handle *s = create_string(inner, 2, 2, 8, buf, 8, nullptr, replace_with_abc);
  std::strcpy(buf, "keep");
  headless_push_key(KEY_DOWN);
  EXPECT_EQ(dialog_string(s), KEY_DOWN);
  EXPECT_EQ(calls, 0);
  EXPECT_STREQ(buf, "keep");
  remove_string(s);
  remove_dialog(inner);
}

TEST_F(StringTest, InsHoldsForTheNextFieldOfTheDialog) {
  const video_info &v = video_data[video_adapter];
  EXPECT_EQ(insert_status, 1);
  string_handle *first = make("abc", 8, 8);
  char other[9] = "xyz";
  string_handle *second = create_string(d, 5, 10, 8, other, 8, nullptr, nullptr);
  key_rounds({{[&] { EXPECT_EQ(my_getcursor(), v.insert_cursor); }, {KEY_INS}},
              {[&] { EXPECT_EQ(my_getcursor(), v.overwrite_cursor); }, {KEY_TAB}}});
  dialog_string(first);
  EXPECT_EQ(insert_status, 0);
  key_rounds({{[&] { EXPECT_EQ(my_getcursor(), v.overwrite_cursor); }, {KEY_HOME, key_of('Q')}},
              {nullptr, {KEY_GREY_DOWN, KEY_KEYPAD_INS}},
              {[&] { EXPECT_EQ(my_getcursor(), v.insert_cursor); }, {KEY_TAB}}});
  dialog_string(second);
  EXPECT_STREQ(other, "Qyz");
  EXPECT_EQ(insert_status, 1);
  remove_string(second);
  remove_string(first);
}

TEST_F(StringTest, TheTerminatorAfterTheLastPlaceIsWritten) {
  string_handle *s = make("", 8, 4);
  std::memcpy(buf, "abcdefgh", 8);  // no terminator within the field
  edit(s, {KEY_END});
  EXPECT_STREQ(buf, "abcd");
  remove_string(s);
}

TEST_F(StringTest, HelpLines) {
  is_help_line = 1;
  _history_data h{};
  struct {
    _history_data *history;
    down_key_function_type function;
    const char *more;
  } cases[] = {
      {nullptr, nullptr, ""},
      {&h, history_panel, ", History list<\x19>"},
      {nullptr, change_nothing, ", Support<\x19>"},
  };
  for (const auto &k : cases) {
    string_handle *s = make("", 8, 8, k.history, k.function);
    edit(s, {});
    std::string expected = std::string("STRING INPUT: Next field<TAB>, Previous<ShftTAB>") + k.more;
    expected.resize(80, ' ');
    EXPECT_EQ(screen_row(24), expected);
    EXPECT_EQ(screen_attr(24, 0), color_data.fkey_numbers_color);
    EXPECT_EQ(screen_attr(24, 20), color_data.fkey_labels_color);
    EXPECT_EQ(screen_attr(24, 50), color_data.fkey_labels_color);
    remove_string(s);
  }
  is_help_line = 0;
}

TEST_F(StringTest, RecordAllocationFailureNamesItsCheck) {
  EXPECT_EXIT(
      {
        expect_the_assertion_handler();
        tuix_fail_allocation(1);
        make("", 8, 8);
      },
      ::testing::ExitedWithCode(3), check_pattern("string", 26));
}
