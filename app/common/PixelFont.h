#pragma once
// A 5 x 7 pixel font of capitals, digits and common signs, for pictures drawn without a display.
#include <array>
#include <cstdint>
#include <string_view>

namespace lineup {

/// Glyph rows top to bottom; bit 4 of a row is the leftmost pixel. A glyph is 5 wide and 7 high and
/// takes 6 columns with its spacing.
using Glyph = std::array<uint8_t, 7>;

constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;
constexpr int kGlyphAdvance = 6;

/// The glyph of `c`: lower case as upper case; a character the font lacks as '?'.
const Glyph& GlyphOf(char c);

/// Width of `text` in font pixels (no spacing after the last glyph); 0 for an empty text.
int TextWidth(std::string_view text);

} // namespace lineup
