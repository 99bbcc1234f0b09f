// The terminal display's pure parts: safe text, fitting, the slider's
// geometry, and what the keys do to the status menu.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/terminal_menu.h"
#include "platform/display/terminal_text.h"
#include "platform/framework/runtime.h"
#include "platform/toolkit/NSMenuMBS.h"
#include "platform/toolkit/NSViewMBS.h"

namespace {

using display::term::Glyph;
using display::term::Key;

// Widths as a UTF-8 locale gives them, without depending on the locale of
// the machine running the tests.
int FakeWidth(char32_t c) {
  if (c == U'\u65e5' || c == U'\u672c') return 2;  // 日 本
  if (c == 0x378 || c == 0xe0001) return -1;       // unassigned, tag
  return 1;
}

// Concatenates the glyphs' text so a whole result can be compared against one expected string.
std::string Joined(const std::vector<Glyph>& glyphs) {
  std::string out;
  for (const Glyph& g : glyphs) out += g.text;
  return out;
}

// Each case gives the input, whether the locale is UTF-8, the text shown and its width in columns.
// An escape takes one column per character and a wide character takes two. For example, a\tb\nc\r
// is three letters plus three two-character escapes, which makes 9.
TEST(TerminalText, ShowsWhatCouldDriveTheTerminalEscaped) {
  struct Case {
    std::string in;
    bool utf8;
    std::string shown;
    int width;
  };
  const std::vector<Case> cases = {
      {"Load:12 %", true, "Load:12 %", 9},
      {"\x1b[2J", true, "\\x1b[2J", 7},
      {"a\tb\nc\r", true, "a\\tb\\nc\\r", 9},
      {std::string("\0\x7f", 2), true, "\\x00\\x7f", 8},
      {std::string("\xc2\x9b") + "31m", true, "\\u009b31m", 9},           // C1 CSI
      {"caf\xc3\xa9", true, "caf\xc3\xa9", 4},                            // é passes
      {"\xe6\x97\xa5\xe6\x9c\xac", true, "\xe6\x97\xa5\xe6\x9c\xac", 4},  // 日本, two columns each
      {"\xcd\xb8", true, "\\u0378", 6},                                   // not printable
      {"\xf3\xa0\x80\x81", true, "\\U000e0001", 10},
      {"\xff", true, "\\xff", 4},                              // not UTF-8
      {"\xe6\x97", true, "\\xe6\\x97", 8},                     // cut short
      {"\xc0\xaf", true, "\\xc0\\xaf", 8},                     // overlong '/'
      {"\xed\xa0\x80", true, "\\xed\\xa0\\x80", 12},           // surrogate
      {"\xf4\x90\x80\x80", true, "\\xf4\\x90\\x80\\x80", 16},  // past U+10FFFF
      {"caf\xc3\xa9", false, "caf\\xc3\\xa9", 11},             // no UTF-8 locale: bytes
      {"", true, "", 0},
  };
  for (const Case& c : cases) {
    const std::vector<Glyph> glyphs = display::term::SafeGlyphs(c.in, c.utf8, FakeWidth);
    EXPECT_EQ(Joined(glyphs), c.shown) << c.shown;
    EXPECT_EQ(display::term::WidthOfGlyphs(glyphs), c.width) << c.shown;
    // For every input, no byte of any glyph is a C0 control or DEL. Bytes of 0x80 and up pass this
    // check, as the UTF-8 of the accented and wide characters must.
    for (const Glyph& g : glyphs) {
      for (const char ch : g.text) {
        const auto byte = static_cast<unsigned char>(ch);
        EXPECT_TRUE(byte >= 0x20 && byte != 0x7f) << c.shown;
      }
    }
  }
}

// FitLeft drops glyphs from the start and FitRight drops them from the end, adding the marker
// where text was cut. The marker counts toward the limit, so abcdef in 5 columns keeps four
// letters and one marker.
TEST(TerminalText, FitsIntoColumnsWithoutSplittingAGlyph) {
  struct Case {
    std::string in;
    int columns;
    std::string left;   // cut at the start
    std::string right;  // cut at the end
    int width;
  };
  // In the last case, the escape glyph is 4 columns wide. On the left, the marker plus the escape
  // make 5. On the right, ab plus the escape plus the marker would make 7, so only ab> of width 3
  // remains.
  const std::vector<Case> cases = {
      {"abcdef", 10, "abcdef", "abcdef", 6},
      {"abcdef", 6, "abcdef", "abcdef", 6},
      {"abcdef", 5, "<cdef", "abcd>", 5},
      {"abcdef", 1, "<", ">", 1},
      {"abcdef", 0, "", "", 0},
      {"abcdef", -3, "", "", 0},
      {"", 0, "", "", 0},
      // Wide characters and escapes are kept or dropped whole.
      {"\xe6\x97\xa5\xe6\x9c\xac", 3, "<\xe6\x9c\xac", "\xe6\x97\xa5>", 3},
      {"\xe6\x97\xa5\xe6\x9c\xac", 2, "<", ">", 1},
      {"ab\x1b", 5, "<\\x1b", "ab>", 5},
  };
  for (const Case& c : cases) {
    const auto glyphs = display::term::SafeGlyphs(c.in, true, FakeWidth);
    const auto left = display::term::FitLeft(glyphs, c.columns, "<");
    const auto right = display::term::FitRight(glyphs, c.columns, ">");
    EXPECT_EQ(left.text, c.left) << c.in << " in " << c.columns;
    EXPECT_EQ(right.text, c.right) << c.in << " in " << c.columns;
    EXPECT_EQ(left.width, c.width) << c.in << " in " << c.columns;
    // Only the left width is given per case; the right width is checked just against the limit,
    // with a negative limit taken as 0.
    EXPECT_LE(right.width, std::max(c.columns, 0)) << c.in << " in " << c.columns;
  }
}

// 1500 in 500..5000 on 21 columns is 1000/4500 of 20, about 4.4, so the knob sits at column 4.
// Values outside the range stop at the ends. NaN, an empty or reversed range, an infinite bound,
// or fewer than two columns all give 0.
TEST(TerminalText, PutsTheKnobAtTheValuesPlace) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double value, min, max;
    int columns;
    int knob;
  };
  const std::vector<Case> cases = {
      {1500, 500, 5000, 21, 4},  {500, 500, 5000, 21, 0},   {5000, 500, 5000, 21, 20},
      {9000, 500, 5000, 21, 20}, {-9000, 500, 5000, 21, 0}, {nan, 500, 5000, 21, 0},
      {1500, 500, 500, 21, 0},   {1500, 5000, 500, 21, 0},  {1500, 0, inf, 21, 0},
      {1500, 500, 5000, 1, 0},   {1500, 500, 5000, 0, 0},   {1500, 500, 5000, -4, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(display::term::KnobColumn(c.value, c.min, c.max, c.columns), c.knob)
        << c.value << " in " << c.min << ".." << c.max << " on " << c.columns;
  }
}

// On a 21-column slider, each column's value is min plus a whole number of steps and maps back to
// the same column. Columns off either side clamp to min and max, and an empty range gives min.
TEST(TerminalText, APointedCellGivesAValueWhoseKnobIsThere) {
  const double step = display::term::SliderStep(500, 5000);
  EXPECT_EQ(step, 100);
  for (int column = 0; column < 21; ++column) {
    const double value = display::term::ValueAtColumn(column, 500, 5000, 21, step);
    EXPECT_EQ(std::fmod(value - 500, 100), 0) << column;
    EXPECT_EQ(display::term::KnobColumn(value, 500, 5000, 21), column) << value;
  }
  EXPECT_EQ(display::term::ValueAtColumn(-5, 500, 5000, 21, step), 500);
  EXPECT_EQ(display::term::ValueAtColumn(99, 500, 5000, 21, step), 5000);
  EXPECT_EQ(display::term::ValueAtColumn(3, 500, 500, 21, step), 500);
}

// Each expected step is at least a fiftieth of the range: 1 gives 0.02 and 100 gives 2, while 400,
// whose fiftieth is 8, gives 10. An empty, reversed or infinite range gives 0.
TEST(TerminalText, StepsAreRound) {
  EXPECT_DOUBLE_EQ(display::term::SliderStep(0, 1), 0.02);
  EXPECT_DOUBLE_EQ(display::term::SliderStep(0, 100), 2);
  EXPECT_DOUBLE_EQ(display::term::SliderStep(0, 400), 10);
  EXPECT_EQ(display::term::SliderStep(5, 5), 0);
  EXPECT_EQ(display::term::SliderStep(5, 1), 0);
  EXPECT_EQ(display::term::SliderStep(0, std::numeric_limits<double>::infinity()), 0);
}

// The palette cube is 16 + 36r + 6g + b over six levels per channel, so black is 16, white is 231
// and red is 196. The last case shows NaN taken as 0, and 7 and -1 clamped to levels 5 and 0.
TEST(TerminalText, PicksTheNearestPaletteColour) {
  EXPECT_EQ(display::term::NearestColor256(2.0 / 3, 2.0 / 3, 2.0 / 3), 248);  // light gray
  EXPECT_EQ(display::term::NearestColor256(0, 0, 0), 16);
  EXPECT_EQ(display::term::NearestColor256(1, 1, 1), 231);
  EXPECT_EQ(display::term::NearestColor256(1, 0, 0), 196);
  EXPECT_EQ(display::term::NearestColor256(std::nan(""), 7, -1), 16 + 36 * 0 + 6 * 5 + 0);
}

// The status menu and the keys ---------------------------------------------

class CountingEntry : public NSMenuItemMBS {
 public:
  using NSMenuItemMBS::NSMenuItemMBS;
  void Action() override { ++chosen; }
  int chosen = 0;
};

class CountingSlider : public NSSliderMBS {
 public:
  using NSSliderMBS::NSSliderMBS;
  // Records the slider's value at each Action, so the order of moves can be checked.
  void Action() override { moves.push_back(intValue()); }
  std::vector<std::int64_t> moves;
};

// The menu as the program builds it: an entry, a separator, the interval
// row, a separator and Quit.
class MenuKeysTest : public ::testing::Test {
 protected:
  // Item indexes are 0 for the maxima entry, 1 and 3 for separators, 2 for the interval row and 4
  // for Quit. The slider runs from 500 to 5000, starts at 1500, and sits in the interval row's
  // view.
  MenuKeysTest() {
    maxima->CreateMenuItem("Max Temp: 45  Max CLK: 1340");
    slider->maxValue(5000);
    slider->minValue(500);
    slider->intValue(1500);
    auto view = std::make_shared<NSViewMBS>(0, 0, 180, 20);
    view->addSubview(slider);
    interval->view(view);
    quit->CreateMenuItem("Quit");
    menu->addItem(maxima);
    menu->addItem(Separator());
    menu->addItem(interval);
    menu->addItem(Separator());
    menu->addItem(quit);
  }
  // Resets the runtime so the quit state set by the quit-key test does not carry into later tests.
  ~MenuKeysTest() override { runtime::Reset(); }

  static std::shared_ptr<NSMenuItemMBS> Separator() {
    auto s = std::make_shared<NSMenuItemMBS>();
    s->CreateSeparator();
    return s;
  }

  // Feeds keys to the fixture's single MenuKeys, so its open state and selection carry from one
  // Press to the next.
  void Press(std::initializer_list<Key> keys) {
    for (Key k : keys) menu_keys.Handle(k, menu.get());
  }

  std::shared_ptr<NSMenuMBS> menu = std::make_shared<NSMenuMBS>("");
  std::shared_ptr<CountingEntry> maxima = std::make_shared<CountingEntry>();
  std::shared_ptr<CountingEntry> interval = std::make_shared<CountingEntry>();
  std::shared_ptr<CountingEntry> quit = std::make_shared<CountingEntry>();
  std::shared_ptr<CountingSlider> slider = std::make_shared<CountingSlider>(20, 0, 80, 20);
  display::term::MenuKeys menu_keys;
};

// Selections index the menu's items, separators included. Down or Enter opens the menu at 0, and
// Down then moves 0, 2, 4 and stops. Escape closes the menu, so the next Down opens at the top
// again.
TEST_F(MenuKeysTest, OpensWithTheFirstEntryAndStepsOverSeparators) {
  struct Case {
    std::vector<Key> keys;
    bool open;
    std::size_t selected;
  };
  const std::vector<Case> cases = {
      {{Key::kUp}, false, 0},
      {{Key::kLeft, Key::kRight, Key::kEscape, Key::kOther}, false, 0},
      {{Key::kDown}, true, 0},
      {{Key::kEnter}, true, 0},
      {{Key::kDown, Key::kDown}, true, 2},
      {{Key::kDown, Key::kDown, Key::kDown}, true, 4},
      {{Key::kDown, Key::kDown, Key::kDown, Key::kDown}, true, 4},  // no wrap
      {{Key::kDown, Key::kDown, Key::kDown, Key::kUp}, true, 2},
      {{Key::kDown, Key::kUp}, true, 0},
      {{Key::kDown, Key::kDown, Key::kEscape}, false, 2},
      {{Key::kDown, Key::kDown, Key::kEscape, Key::kDown}, true, 0},  // reopens at the top
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    display::term::MenuKeys keys;
    for (Key k : cases[i].keys) keys.Handle(k, menu.get());
    EXPECT_EQ(keys.IsOpen(), cases[i].open) << "case " << i;
    if (cases[i].open) {
      EXPECT_EQ(keys.Selected(), cases[i].selected) << "case " << i;
    }
  }
  // None of these key sequences chose an entry or moved the slider.
  EXPECT_EQ(maxima->chosen + interval->chosen + quit->chosen, 0);
  EXPECT_TRUE(slider->moves.empty());
}

// Enter on an open menu chooses and closes. The second Enter, on a closed menu, only reopens it at
// 0, and two Downs then reach Quit.
TEST_F(MenuKeysTest, EnterChoosesTheSelectedEntryAndClosesTheMenu) {
  Press({Key::kDown, Key::kEnter});
  EXPECT_EQ(maxima->chosen, 1);
  EXPECT_FALSE(menu_keys.IsOpen());
  Press({Key::kEnter, Key::kDown, Key::kDown, Key::kEnter});
  EXPECT_EQ(quit->chosen, 1);
  EXPECT_EQ(maxima->chosen, 1);
}

TEST_F(MenuKeysTest, LeftAndRightMoveTheSliderOnTheIntervalRowOnly) {
  Press({Key::kDown, Key::kRight, Key::kLeft});  // on the maxima entry
  EXPECT_TRUE(slider->moves.empty());
  Press({Key::kDown, Key::kRight, Key::kRight, Key::kLeft});
  // Each press moves by 100, the step SliderStep gives for 500..5000, and each move calls the
  // slider's Action.
  EXPECT_THAT(slider->moves, ::testing::ElementsAre(1600, 1700, 1600));
  EXPECT_TRUE(menu_keys.IsOpen());  // moving the slider keeps the menu open

  // One step below 520 would be 420, under the minimum, so the value stops at 500.
  slider->intValue(520);
  Press({Key::kLeft});  // kept within the range, and still an Action
  EXPECT_EQ(slider->moves.back(), 500);
  EXPECT_EQ(slider->intValue(), 500);
}

// The quit key asks the runtime to quit directly, without choosing the Quit entry.
TEST_F(MenuKeysTest, QuitKeyQuitsThroughTheFramework) {
  EXPECT_FALSE(runtime::Quitting());
  Press({Key::kQuit});
  EXPECT_TRUE(runtime::Quitting());
  EXPECT_EQ(quit->chosen, 0);
}

// A menu of separators only has nothing to select, so Down leaves it closed, and a null menu does
// the same. An open menu closes when the menu passed in is null.
TEST_F(MenuKeysTest, AMenuWithNothingToChooseOrNoMenuStaysClosed) {
  auto separators = std::make_shared<NSMenuMBS>("");
  separators->addItem(Separator());
  display::term::MenuKeys keys;
  keys.Handle(Key::kDown, separators.get());
  EXPECT_FALSE(keys.IsOpen());
  keys.Handle(Key::kDown, nullptr);
  EXPECT_FALSE(keys.IsOpen());

  Press({Key::kDown});
  ASSERT_TRUE(menu_keys.IsOpen());
  menu_keys.Handle(Key::kDown, nullptr);  // the menu went away
  EXPECT_FALSE(menu_keys.IsOpen());
}

}  // namespace
