/*
 * Turns outside text into glyphs that are either printable or escaped, measures them, and fits
 * them into a column budget with a one-column cut marker. SafeGlyphs produces the glyph vectors
 * that WidthOfGlyphs, FitLeft and FitRight consume; Keep and Fit cut only between glyphs. The
 * slider functions share one rule: an empty, reversed or non-finite range falls back to the start.
 * No function keeps state.
 */
#include "platform/display/terminal_text.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <utility>

#include "platform/framework/quoting.h"

namespace display::term {

namespace {

// An escaped form takes one column a character.
Glyph EscapedGlyph(std::string text) {
  const int width = static_cast<int>(text.size());
  return Glyph{std::move(text), width};
}

// Keeps glyphs while they fit into `room` columns, from the front or the back.
Fitted Keep(const std::vector<Glyph>& glyphs, int room, bool from_back) {
  std::vector<const Glyph*> kept;
  const auto take = [&](const Glyph& g) {
    // The first glyph that does not fit ends the run, even if narrower ones follow, so the kept
    // glyphs are contiguous from the chosen end.
    if (g.width > room) return false;
    room -= g.width;
    kept.push_back(&g);
    return true;
  };
  if (from_back) {
    for (auto it = glyphs.rbegin(); it != glyphs.rend() && take(*it);) ++it;
    // Collected back to front, so reversed into reading order.
    std::reverse(kept.begin(), kept.end());
  } else {
    for (auto it = glyphs.begin(); it != glyphs.end() && take(*it);) ++it;
  }
  Fitted out;
  for (const Glyph* g : kept) {
    out.text += g->text;
    out.width += g->width;
  }
  return out;
}

Fitted Fit(const std::vector<Glyph>& glyphs, int columns, std::string_view marker, bool cut_start) {
  // Text that fits is returned whole, with no marker.
  if (WidthOfGlyphs(glyphs) <= columns) return Keep(glyphs, columns, false);
  if (columns < 1) return {};
  // One column is held back for the marker. With glyphs a(1), a wide one(2) and b(1) in 3 columns,
  // FitRight keeps only "a" in 2 columns and gives width 2 with the marker, narrower than 3.
  Fitted kept = Keep(glyphs, columns - 1, cut_start);
  if (cut_start) {
    kept.text.insert(0, marker);
  } else {
    kept.text += marker;
  }
  // The marker is counted as one column whatever its byte length.
  kept.width += 1;
  return kept;
}

}  // namespace

int LocaleWidth(char32_t c) { return wcwidth(static_cast<wchar_t>(c)); }

std::vector<Glyph> SafeGlyphs(std::string_view text, bool utf8, WidthOf width_of) {
  std::vector<Glyph> glyphs;
  while (!text.empty()) {
    const unsigned char b0 = static_cast<unsigned char>(text.front());
    char32_t c = b0;
    // Without utf8, only ASCII bytes get a length; every other byte goes to the escaped-byte path.
    std::size_t length = b0 < 0x80 ? 1 : 0;
    if (utf8) length = runtime::DecodeUtf8(text, c);
    if (length == 0) {
      glyphs.push_back(EscapedGlyph(runtime::EscapedByte(b0)));
      // Only one byte is consumed, so decoding restarts at the next byte.
      text.remove_prefix(1);
      continue;
    }
    // Controls are forced unprintable; other ASCII is width 1 without asking width_of; a negative
    // width_of result escapes the code point, while width 0 passes.
    const int width = runtime::IsControl(c) ? -1 : (c < 0x80 ? 1 : width_of(c));
    if (width >= 0) {
      glyphs.push_back(Glyph{std::string(text.substr(0, length)), width});
    } else {
      glyphs.push_back(EscapedGlyph(runtime::EscapedCodePoint(c)));
    }
    text.remove_prefix(length);
  }
  return glyphs;
}

int WidthOfGlyphs(const std::vector<Glyph>& glyphs) {
  int width = 0;
  for (const Glyph& g : glyphs) width += g.width;
  return width;
}

Fitted FitLeft(const std::vector<Glyph>& glyphs, int columns, std::string_view marker) {
  return Fit(glyphs, columns, marker, true);
}

Fitted FitRight(const std::vector<Glyph>& glyphs, int columns, std::string_view marker) {
  return Fit(glyphs, columns, marker, false);
}

int KnobColumn(double value, double min, double max, int columns) {
  // Fewer than two cells leaves no room to move, so the knob sits at 0.
  if (columns < 2 || !(max > min) || !std::isfinite(max - min)) return 0;
  double fraction = (value - min) / (max - min);
  if (!(fraction > 0)) fraction = 0;  // NaN too
  if (fraction > 1) fraction = 1;
  // Value 50 in 0..100 over 11 cells gives fraction 0.5, times 10, so column 5.
  return static_cast<int>(std::lround(fraction * (columns - 1)));
}

double ValueAtColumn(int column, double min, double max, int columns, double step) {
  // The first cell, or anything before it, maps to min and the last cell to max, so both ends are
  // always reachable.
  if (columns < 2 || column <= 0 || !(max > min) || !std::isfinite(max - min)) return min;
  if (column >= columns - 1) return max;
  const double exact = min + (max - min) * column / (columns - 1);
  if (!(step > 0)) return exact;
  // Column 3 of 11 over 0..100 is exactly 30; with step 4 that is 7.5 steps, rounded to 8, giving
  // 32. Since exact is never below min, snapping cannot drop under it, only over max.
  const double snapped = min + std::round((exact - min) / step) * step;
  return snapped > max ? max : snapped;
}

double SliderStep(double min, double max) {
  const double range = max - min;
  if (!(range > 0) || !std::isfinite(range)) return 0;
  const double rough = range / 40;
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  for (const double m : {1.0, 2.0, 5.0}) {
    // Range 100 gives rough 2.5 and power 1; 1.5 is too small and 3 is enough, so the step is 2.
    // Range 1000 gives 20.
    if (rough <= m * power * 1.5) return m * power;
  }
  // A rough step above 7.5 times the power, such as 8, rounds up to 10 times it.
  return 10 * power;
}

int NearestColor256(double red, double green, double blue) {
  const double rgb[3] = {red, green, blue};
  int level[3];
  for (int i = 0; i < 3; ++i) {
    // Each component is clamped to 0..1 and scaled to 0..255; NaN becomes 0.
    const double v = rgb[i] > 0 ? (rgb[i] < 1 ? rgb[i] * 255 : 255) : 0;  // NaN too
    level[i] = static_cast<int>(std::lround(v));
  }
  // The 6x6x6 cube and the 24 grays of the palette.
  static constexpr int kCube[6] = {0, 95, 135, 175, 215, 255};
  const auto distance = [&level](int r, int g, int b) {
    return (r - level[0]) * (r - level[0]) + (g - level[1]) * (g - level[1]) +
           (b - level[2]) * (b - level[2]);
  };
  int best = 16;
  int best_distance = distance(0, 0, 0);
  for (int r = 0; r < 6; ++r) {
    for (int g = 0; g < 6; ++g) {
      for (int b = 0; b < 6; ++b) {
        const int d = distance(kCube[r], kCube[g], kCube[b]);
        // Indices follow the palette's cube layout from 16; with a strict comparison, the cube
        // wins a tie with a gray.
        if (d < best_distance) best = 16 + 36 * r + 6 * g + b, best_distance = d;
      }
    }
  }
  for (int i = 0; i < 24; ++i) {
    // Grays run 8, 18, …, 238 as indices 232 to 255. Mid-gray 0.5 gives level 128, which is gray
    // 12, distance 0, so 244 beats the cube's 135 (distance 147).
    const int gray = 8 + 10 * i;
    const int d = distance(gray, gray, gray);
    if (d < best_distance) best = 232 + i, best_distance = d;
  }
  return best;
}

}  // namespace display::term
