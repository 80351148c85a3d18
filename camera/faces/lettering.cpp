/*
 * Draws single lines of text, fitting each to its width by measuring the advance and scaling the
 * size down in proportion. drawCentredLine works out a size and baseline for its box, then hands
 * over to drawLine, which measures again and paints the optional backing before the glyphs. Both
 * leave the context's font settings changed.
 */
#include "camera/faces/lettering.h"

#include <algorithm>

namespace ll::camera {

void setLettering(cairo_t* cr, double size, Weight weight) {
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                         weight == Weight::Bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
}

double drawLine(cairo_t* cr, const std::string& text, double x, double baseline, double size, double maxWidth,
                Weight weight, Align align, Backing backing) {
  setLettering(cr, size, weight);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text.c_str(), &extents);
  // Unhinted advances scale with the size: 50 wide at size 5, with room for 40, gives size 4.
  if (extents.x_advance > maxWidth && extents.x_advance > 0) {
    size *= maxWidth / extents.x_advance;
    setLettering(cr, size, weight);
    cairo_text_extents(cr, text.c_str(), &extents);
  }
  const double left = align == Align::Centre ? x - extents.x_advance / 2 : x;
  if (backing.opacity > 0) {
    // Holds a reference to the caller's source, which setting the strip's white would otherwise
    // release, so the text can still be drawn in it.
    cairo_pattern_t* ink = cairo_pattern_reference(cairo_get_source(cr));
    cairo_rectangle(cr, left - 0.2 * size, baseline - 0.92 * size, extents.x_advance + 0.4 * size,
                    1.16 * size);
    cairo_set_source_rgba(cr, 1, 1, 1, backing.opacity);
    cairo_fill(cr);
    cairo_set_source(cr, ink);
    cairo_pattern_destroy(ink);
  }
  cairo_move_to(cr, left, baseline);
  cairo_show_text(cr, text.c_str());
  cairo_new_path(cr);
  return size;
}

void drawCentredLine(cairo_t* cr, const std::string& text, const TextBox& box, double size, Weight weight,
                     Backing backing) {
  // Capitals and digits stand about 0.73 of the size above the baseline in this face.
  constexpr double kCapHeight = 0.73;
  // Keeps capitals within 80% of the box's height: a height of 10 allows size 10.96, whose
  // capitals stand 8.
  size = std::min(size, box.height / kCapHeight * 0.8);
  setLettering(cr, size, weight);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text.c_str(), &extents);
  if (extents.x_advance > box.width * 0.9 && extents.x_advance > 0)
    size *= box.width * 0.9 / extents.x_advance;
  // Depends on the final size, hence the shrinking first. With y running down, height 10 and size
  // 10 put capitals between 1.35 and 8.65.
  const double baseline = box.y + (box.height + kCapHeight * size) / 2;
  // The backing strip stays inside the box, clear of its edges.
  cairo_save(cr);
  cairo_rectangle(cr, box.x, box.y, box.width, box.height);
  cairo_clip(cr);
  drawLine(cr, text, box.x + box.width / 2, baseline, size, box.width * 0.9, weight, Align::Centre, backing);
  cairo_restore(cr);
}

}  // namespace ll::camera
