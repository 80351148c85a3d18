#pragma once
// Printed lettering in "DejaVu Sans", sized in the context's user units (millimetres on a face).
// Glyph metrics are not hinted, so a line takes the same share of its box at every resolution.

#include <cairo.h>

#include <string>

namespace ll::camera {

enum class Weight { Regular, Bold };
enum class Align { Left, Centre };

struct TextBox {
  double x, y, width, height;
};

// Sets the face, size and unhinted metrics for the lettering that follows.
void setLettering(cairo_t* cr, double size, Weight weight);

// A light strip under a line, so that it reads over a busy background: its opacity (0: none).
struct Backing {
  double opacity = 0;
};

// Draws one line in the current source with its baseline at `baseline`, starting at `x` (Left) or
// centred on it (Centre), shrunk when it would be wider than `maxWidth`. Returns the size it was
// drawn at.
double drawLine(cairo_t* cr, const std::string& text, double x, double baseline, double size, double maxWidth,
                Weight weight, Align align, Backing backing = {});

// Draws one line centred in the box, as large as `size` allows within the box.
void drawCentredLine(cairo_t* cr, const std::string& text, const TextBox& box, double size, Weight weight,
                     Backing backing = {});

}  // namespace ll::camera
