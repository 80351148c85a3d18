#pragma once
// The one font every picture draws with, DejaVu Sans and DejaVu Sans Bold, shipped with the product
// (cut to the scripts the content uses, without kerning or ligatures, so that a line is as wide as
// its letters' advances): measured here as every rasteriser draws it, so that what the screen
// library lays out is what the camera window, the session page and the phone show.

#include <string>
#include <string_view>
#include <vector>

namespace ll::screen {

// The width of `text` (UTF-8) in a font of `size` units: the sum of its letters' advances. A letter
// the font lacks counts as the font's missing-letter box.
float textWidth(std::string_view text, float size, bool bold = false);

// Where the font's letters stand about their alphabetic baseline, as shares of its size: `ascent`
// above it, `descent` below it (both positive).
struct FontExtent {
  float ascent = 0, descent = 0;
};
FontExtent fontExtent(bool bold = false);

// The alphabetic baseline of a line whose em box is centred on `middle` (a canvas's "middle"
// baseline), for a font of `size` units.
float baselineFromMiddle(float middle, float size, bool bold = false);

// The lines `text` wraps into within `width` at `size`: words kept whole and joined by one space, a
// word wider than the room alone on its line; each '\n' starts a new line.
std::vector<std::string> wrapText(std::string_view text, float width, float size, bool bold = false);

}  // namespace ll::screen
