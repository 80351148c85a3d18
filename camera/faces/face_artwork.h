#pragma once
// The generated artwork in a printed face's frame and panels: overlapping shapes of many sizes and
// contrasts, so that a feature detector finds corners round the item, and a pattern of its own for
// every item, so that one item's features do not match another's.

#include <cairo.h>

#include <cstdint>
#include <string_view>

namespace ll::camera {

// A stable seed for a name (64-bit FNV-1a): the same on every platform and in every run.
std::uint64_t artworkSeed(std::string_view name);

// Paints the whole rectangle (0,0)-(width,height), in the context's user units, with the
// artwork for `seed`, its colours near `hue` (0 to 1 round the colour wheel). The shapes are sized
// against the rectangle's long side, so a large item has the same texture, relative to its size,
// as a small one. The context's clip applies: a face paints it only where nothing is written.
void drawFaceArtwork(cairo_t* cr, double width, double height, std::uint64_t seed, double hue);

}  // namespace ll::camera
