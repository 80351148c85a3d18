/*
 * Builds each icon from plain cairo paths, scaled from one centre and one size. drawIcon empties
 * the path, picks the shape and wraps it in a save and restore, so the helpers may change colour
 * and line width freely. Where an icon has two colours, the body is filled in ink first and the
 * details are then drawn in paper on top, so that order matters.
 */
#include "camera/faces/face_icons.h"

#include <cmath>
#include <numbers>

#include "camera/faces/lettering.h"

namespace ll::camera {

namespace {

void setColour(cairo_t* cr, Colour c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }

// A coin seen face on: a disc with a rim and a 1 struck in it.
void coin(cairo_t* cr, double cx, double cy, double r, Colour ink, Colour paper) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * std::numbers::pi);
  setColour(cr, ink);
  cairo_fill(cr);
  cairo_set_line_width(cr, r * 0.12);
  setColour(cr, paper);
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, r * 0.76, 0, 2 * std::numbers::pi);
  cairo_stroke(cr);
  drawLine(cr, "1", cx, cy + r * 0.42, r * 1.15, r, Weight::Bold, Align::Centre);
}

// A coin seen from the side, as one of a stack.
void coinEdge(cairo_t* cr, double cx, double cy, double w, double h, Colour ink, Colour paper) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, w / 2, h / 2);
  cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
  // Restoring the transform leaves the path as built, so the ellipse stays while the rim is
  // stroked at one even width. Stroked under the scale, it would come out thicker at the sides
  // than at top and bottom.
  cairo_restore(cr);
  setColour(cr, ink);
  cairo_fill_preserve(cr);
  setColour(cr, paper);
  cairo_set_line_width(cr, h * 0.12);
  cairo_stroke(cr);
}

// The lines of writing lie at 0.42, 0.59 and 0.76 of the sheet's height; the last stops at 0.55 of
// the width, like the end of a paragraph.
void scroll(cairo_t* cr, double cx, double cy, double s, Colour ink, Colour paper) {
  const double w = s * 0.7;
  const double h = s * 0.9;
  const double x = cx - w / 2;
  const double y = cy - h / 2;
  const double fold = w * 0.3;
  cairo_move_to(cr, x, y);
  cairo_line_to(cr, x + w - fold, y);
  cairo_line_to(cr, x + w, y + fold);
  cairo_line_to(cr, x + w, y + h);
  cairo_line_to(cr, x, y + h);
  cairo_close_path(cr);
  setColour(cr, ink);
  cairo_fill(cr);
  setColour(cr, paper);
  cairo_set_line_width(cr, s * 0.07);
  for (int i = 0; i < 3; ++i) {
    const double ly = y + h * (0.42 + 0.17 * i);
    cairo_move_to(cr, x + w * 0.18, ly);
    cairo_line_to(cr, x + w * (i == 2 ? 0.55 : 0.82), ly);
  }
  cairo_stroke(cr);
}

// Two mirrored pages meet at cx, where the spine sits 0.06 of the size lower than the outer
// corners, so that the book looks open.
void ledger(cairo_t* cr, double cx, double cy, double s, Colour ink, Colour paper) {
  const double h = s * 0.7;
  const double w = s * 0.46;
  for (const double side : {-1.0, 1.0}) {
    cairo_move_to(cr, cx, cy - h / 2 + s * 0.06);
    cairo_line_to(cr, cx + side * w, cy - h / 2);
    cairo_line_to(cr, cx + side * w, cy + h / 2);
    cairo_line_to(cr, cx, cy + h / 2 + s * 0.06);
    cairo_close_path(cr);
  }
  setColour(cr, ink);
  cairo_fill(cr);
  setColour(cr, paper);
  cairo_set_line_width(cr, s * 0.05);
  for (const double side : {-1.0, 1.0}) {
    for (int i = 0; i < 3; ++i) {
      const double ly = cy - h * 0.22 + h * 0.22 * i;
      cairo_move_to(cr, cx + side * w * 0.2, ly);
      cairo_line_to(cr, cx + side * w * 0.8, ly);
    }
  }
  cairo_stroke(cr);
}

void flag(cairo_t* cr, double cx, double cy, double s, Colour ink) {
  setColour(cr, ink);
  cairo_rectangle(cr, cx - s * 0.32, cy - s * 0.45, s * 0.09, s * 0.9);
  cairo_fill(cr);
  cairo_move_to(cr, cx - s * 0.23, cy - s * 0.45);
  cairo_line_to(cr, cx + s * 0.4, cy - s * 0.25);
  cairo_line_to(cr, cx - s * 0.23, cy - s * 0.03);
  cairo_close_path(cr);
  cairo_fill(cr);
}

// Ten points 36 degrees apart, the first straight up, alternate between 0.5 and 0.2 of the size
// from the centre. The first cairo_line_to starts the outline only because the path is empty.
void star(cairo_t* cr, double cx, double cy, double s, Colour ink) {
  for (int i = 0; i < 10; ++i) {
    const double angle = -std::numbers::pi / 2 + std::numbers::pi * i / 5;
    const double r = (i % 2 == 0 ? 0.5 : 0.2) * s;
    cairo_line_to(cr, cx + r * std::cos(angle), cy + r * std::sin(angle));
  }
  cairo_close_path(cr);
  setColour(cr, ink);
  cairo_fill(cr);
}

}  // namespace

void drawIcon(cairo_t* cr, Icon icon, double cx, double cy, double size, Colour ink, Colour paper) {
  cairo_save(cr);
  // cairo_save does not cover the path: a point left by the caller would otherwise be joined to
  // the icon.
  cairo_new_path(cr);
  switch (icon) {
    case Icon::Coin: coin(cr, cx, cy, size * 0.45, ink, paper); break;
    case Icon::Coins:
      // Stacked from the bottom up, with centres 0.3, 0.1 and -0.1 of the size below cy. Coins are
      // 0.32 tall but 0.2 apart, so each covers part of the one beneath.
      for (int i = 0; i < 3; ++i) {
        coinEdge(cr, cx, cy + size * (0.3 - 0.2 * i), size * 0.9, size * 0.32, ink, paper);
      }
      break;
    case Icon::Scroll: scroll(cr, cx, cy, size, ink, paper); break;
    case Icon::Ledger: ledger(cr, cx, cy, size, ink, paper); break;
    case Icon::Flag: flag(cr, cx, cy, size, ink); break;
    case Icon::Star: star(cr, cx, cy, size, ink); break;
  }
  cairo_restore(cr);
}

}  // namespace ll::camera
