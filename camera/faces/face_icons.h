#pragma once
// Small pictures printed beside a title or a name: a coin for a transaction, coins for the card
// that creates them, a scroll for a contract, a ledger for a registry page, a flag for a level
// board, a star for the Level 3 item.

#include <cairo.h>

#include "camera/faces/face_style.h"

namespace ll::camera {

// Draws `icon` in `ink` inside the square of side `size` centred on (cx, cy), with `paper` where
// the icon shows the paper through (a coin's rim, a page's lines).
void drawIcon(cairo_t* cr, Icon icon, double cx, double cy, double size, Colour ink, Colour paper);

}  // namespace ll::camera
