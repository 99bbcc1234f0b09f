// Pure helpers of the terminal display: making text from outside safe to
// draw, fitting it into a number of columns, and the slider's geometry.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace display::term {

// One unit that is drawn or cut as a whole: a printable character, or the
// escaped form of a character that must not reach the terminal raw.
struct Glyph {
  std::string text;  // what is written: printable characters only
  int width = 0;     // columns it takes
};

// Columns a printable code point takes, or -1 when it is not printable.
using WidthOf = int (*)(char32_t);
// wcwidth() of the current LC_CTYPE.
int LocaleWidth(char32_t c);

// Splits text into glyphs. With utf8, well-formed UTF-8 that is printable
// passes as it is; otherwise only printable ASCII does. Control characters
// (C0, DEL, C1) and unprintable code points come out escaped ("\x1b",
// "\t", "\u009b"), as do bytes that are not UTF-8, so nothing can start an
// escape sequence.
std::vector<Glyph> SafeGlyphs(std::string_view text, bool utf8, WidthOf width_of = LocaleWidth);

int WidthOfGlyphs(const std::vector<Glyph>& glyphs);

struct Fitted {
  std::string text;
  int width = 0;
};
// Fits glyphs into at most `columns` columns. What is too long loses its
// start (FitLeft) or its end (FitRight), and the marker (one column) stands
// where text was cut; a glyph is never split, so the result may be narrower.
Fitted FitLeft(const std::vector<Glyph>& glyphs, int columns, std::string_view marker);
Fitted FitRight(const std::vector<Glyph>& glyphs, int columns, std::string_view marker);

// The slider: a track of `columns` cells, the knob at the value's place.
// A range that is empty, reversed or not finite puts the knob at the start.
int KnobColumn(double value, double min, double max, int columns);
// The value of the cell a person pointed at, on the grid of `step` from min.
double ValueAtColumn(int column, double min, double max, int columns, double step);
// A round step (1, 2 or 5 times a power of ten) that crosses the range in
// about forty moves; 0 when the range is empty or not finite.
double SliderStep(double min, double max);

// The colour of the 256-colour palette (16..255) nearest to an RGB colour
// whose components run from 0 to 1.
int NearestColor256(double red, double green, double blue);

}  // namespace display::term
