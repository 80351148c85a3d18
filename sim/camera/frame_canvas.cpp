/*
 * Draws on a camera frame with cairo. Canvas holds a four-channel copy of the frame that cairo
 * paints into and copies the result back; quadOf() turns a rectangle of a node's plane into frame
 * corners plus an affine map. Outlines follow the true corners, while ellipses and lettering are
 * laid out in a box 1000 units wide and sent through that map.
 */
#include "sim/camera/frame_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <opencv2/imgproc.hpp>

namespace ll::sim {

namespace {

constexpr double kMinPixels = 1.5;  // a rectangle smaller than this on the frame is not drawn
constexpr const char* kFont = "DejaVu Sans";

// Measures with the font and size now set on `cr`, so the caller sets both first. Each newline
// starts a new line, and an empty paragraph gives an empty one, so the result always has at least
// one line. A word wider than `width` is not broken: it stands alone, and the caller sees it is
// too wide.
std::vector<std::string> wrapWords(cairo_t* cr, const std::string& text, double width) {
  std::vector<std::string> lines;
  std::string paragraph;
  auto flush = [&](const std::string& p) {
    std::string line, word;
    auto place = [&] {
      // Several spaces in a row reach here with an empty word and so collapse into one.
      if (word.empty()) return;
      const std::string tried = line.empty() ? word : line + " " + word;
      cairo_text_extents_t e;
      cairo_text_extents(cr, tried.c_str(), &e);
      if (e.x_advance > width && !line.empty()) {
        lines.push_back(line);
        line = word;
      } else {
        line = tried;
      }
      word.clear();
    };
    for (char c : p) {
      if (c == ' ' || c == '\t') {
        place();
      } else {
        word += c;
      }
    }
    place();
    lines.push_back(line);
  };
  for (char c : text) {
    if (c == '\n') {
      flush(paragraph);
      paragraph.clear();
    } else if (c != '\r') {
      paragraph += c;
    }
  }
  flush(paragraph);
  return lines;
}

}  // namespace

Rgba tinted(Rgba c, Color tint) { return {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a}; }

// "#ff8000" gives 1, 0.502, 0 and alpha 1. The rgba form is accepted from three numbers on, in
// which case alpha stays 1.
Rgba parseCss(const std::string& css) {
  Rgba c;
  unsigned r = 0, g = 0, b = 0;
  double a = 1;
  if (std::sscanf(css.c_str(), "#%2x%2x%2x", &r, &g, &b) == 3 ||
      std::sscanf(css.c_str(), "rgba(%u, %u, %u, %lf)", &r, &g, &b, &a) >= 3 ||
      std::sscanf(css.c_str(), "rgb(%u, %u, %u)", &r, &g, &b) == 3) {
    c = {r / 255.0, g / 255.0, b / 255.0, a};
  }
  return c;
}

void setColour(cairo_t* cr, Rgba c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, std::clamp(c.a, 0.0, 1.0)); }

std::optional<FrameQuad> quadOf(const PlaneMap& map, const PlaneRect& r) {
  // Written as "not greater than" so that a NaN size is refused along with zero and negative ones.
  if (!(r.width > 0) || !(r.height > 0)) return std::nullopt;
  const double right = r.left + r.width, bottom = r.top - r.height;
  const auto tl = map(r.left, r.top), tr = map(right, r.top), br = map(right, bottom), bl = map(r.left, bottom);
  if (!tl || !tr || !br || !bl) return std::nullopt;
  // A rectangle 0.2 wide and 0.1 high gets a design height of 500, so the design box keeps the
  // rectangle's proportions.
  FrameQuad q{{*tl, *tr, *br, *bl}, {}, kDesignWidth * r.height / r.width};
  // Pixels per design unit along the top and the left edge. The affine map rests on three corners;
  // the bottom right one does not enter it, so under strong perspective lettering fills a
  // parallelogram and not the exact outline.
  const cv::Point2d u = (*tr - *tl) / kDesignWidth, v = (*bl - *tl) / q.designHeight;
  // A box seen edge on, or too small to see, is not drawn (and would not invert).
  const double area = std::fabs(u.x * v.y - u.y * v.x) * kDesignWidth * q.designHeight;
  // The least area is 1.5 x 1.5 = 2.25 square pixels. The edges are tested too, since a long
  // sliver can have enough area; the negated comparison also refuses a NaN area.
  if (!(area >= kMinPixels * kMinPixels) || cv::norm(*tr - *tl) < kMinPixels || cv::norm(*bl - *tl) < kMinPixels) {
    return std::nullopt;
  }
  cairo_matrix_init(&q.design, u.x, u.y, v.x, v.y, tl->x, tl->y);
  return q;
}

void quadPath(cairo_t* cr, const FrameQuad& q) {
  cairo_new_path(cr);
  cairo_move_to(cr, q.corners[0].x, q.corners[0].y);
  for (int i = 1; i < 4; ++i) cairo_line_to(cr, q.corners[i].x, q.corners[i].y);
  cairo_close_path(cr);
}

// The path is built under the design map, but the map is undone before returning, so the caller's
// stroke keeps a line width in frame pixels.
void ellipsePath(cairo_t* cr, const FrameQuad& q) {
  cairo_save(cr);
  cairo_transform(cr, &q.design);
  cairo_translate(cr, kDesignWidth / 2, q.designHeight / 2);
  cairo_scale(cr, kDesignWidth / 2, q.designHeight / 2);
  cairo_new_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
}

void drawText(cairo_t* cr, const std::string& text, const FrameQuad& q, Rgba colour, const TextStyle& style) {
  // Alpha this low is less than one step of an 8-bit channel (1/255 is about 0.0039).
  if (text.empty() || colour.a <= 0.003) return;
  cairo_save(cr);
  cairo_transform(cr, &q.design);
  cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL, style.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  const double width = kDesignWidth * 0.92, height = q.designHeight * 0.9;
  // In a box 200 units high the default style starts at 160. One line then needs 160 x 1.22 = 195
  // of the 180 allowed, so the size drops to 140.8, which needs 172 and fits if the width does.
  // After 40 tries the text is drawn as last wrapped, fitting or not.
  double size = std::min(style.maxSize, q.designHeight * 0.8);
  std::vector<std::string> lines;
  for (int tries = 0; tries < 40; ++tries) {
    cairo_set_font_size(cr, size);
    lines = wrapWords(cr, text, width);
    double widest = 0;
    for (const std::string& line : lines) {
      cairo_text_extents_t e;
      cairo_text_extents(cr, line.c_str(), &e);
      widest = std::max(widest, e.x_advance);
    }
    if (lines.size() * size * 1.22 <= height && widest <= width) break;
    size *= 0.88;
  }
  setColour(cr, colour);
  cairo_font_extents_t font;
  cairo_font_extents(cr, &font);
  const double lineHeight = size * 1.22;
  // First baseline: the top of the centred block, plus what centres the font's ascent and descent
  // within one line.
  double y = q.designHeight / 2 - lines.size() * lineHeight / 2 + (lineHeight + font.ascent - font.descent) / 2;
  for (const std::string& line : lines) {
    cairo_text_extents_t e;
    cairo_text_extents(cr, line.c_str(), &e);
    const double x = style.left ? kDesignWidth * 0.04 : (kDesignWidth - e.x_advance) / 2;
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, line.c_str());
    y += lineHeight;
  }
  cairo_restore(cr);
}

// Cairo draws straight into pixels_, without a copy of its own, so that buffer must stay allocated
// and in place while the surface lives. The conversion makes alpha opaque, which suits ARGB32's
// premultiplied colours.
Canvas::Canvas(const cv::Mat& frame) {
  cv::cvtColor(frame, pixels_, cv::COLOR_BGR2BGRA);
  surface_ = cairo_image_surface_create_for_data(pixels_.data, CAIRO_FORMAT_ARGB32, pixels_.cols, pixels_.rows,
                                                 static_cast<int>(pixels_.step));
  cr_ = cairo_create(surface_);
}

Canvas::~Canvas() {
  // The context uses the surface, and the surface uses pixels_, so they go in that order; the
  // member is freed after this body.
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

void Canvas::copyTo(cv::Mat& frame) {
  // Cairo may still hold drawing back; the flush brings it into pixels_ before they are read.
  cairo_surface_flush(surface_);
  cv::cvtColor(pixels_, frame, cv::COLOR_BGRA2BGR);
}

}  // namespace ll::sim
