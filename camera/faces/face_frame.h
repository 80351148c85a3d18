#pragma once
// The designed part of a printed face: the textured frame round its edge, its title band, its
// illustration panels. The tracker holds on to the frame's and the panels' texture, seeded by the
// item's name so that every item differs; the fields between them stay plain paper.

#include <cairo.h>

#include "content/kit_items.h"

namespace ll::camera {

// Draws the frame, the title band and the panels of `item` (faceFrame) over (0,0)-(width,height) mm.
void drawFaceFrame(cairo_t* cr, const content::KitItem& item, double width, double height);

}  // namespace ll::camera
