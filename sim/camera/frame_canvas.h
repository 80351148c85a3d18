#pragma once
// Drawing on a camera frame with cairo: a BGRA copy of the frame as cairo's surface, rectangles of a
// node's plane as the frame shows them, and lettering wrapped and shrunk to fit such a rectangle
// ("DejaVu Sans" draws Russian as well as English).

#include <cairo.h>

#include <functional>
#include <opencv2/core.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/color.h"

namespace ll::sim {

struct Rgba {
  double r = 1, g = 1, b = 1, a = 1;
};

Rgba tinted(Rgba c, Color tint);
// The artwork's colours are written as CSS: "#rrggbb", "rgb(r, g, b)" or "rgba(r, g, b, a)";
// anything else reads as white.
Rgba parseCss(const std::string& css);
void setColour(cairo_t* cr, Rgba c);

// A point of a node's own plane (its units, y up) on the frame; none when it cannot be seen.
using PlaneMap = std::function<std::optional<cv::Point2d>(double x, double y)>;

// A rectangle of a node's plane: left edge, top edge (y up), size.
struct PlaneRect {
  double left, top, width, height;
};

// Texts and round shapes are laid out in a box this many units wide.
constexpr double kDesignWidth = 1000;

// A rectangle of the plane as the frame shows it: its corners, and the affine map that draws a box
// kDesignWidth units wide (y down) into it.
struct FrameQuad {
  cv::Point2d corners[4];  // TL, TR, BR, BL
  cairo_matrix_t design;
  double designHeight;
};

// None when the rectangle is off the frame's side of the camera, seen edge on or too small to see.
std::optional<FrameQuad> quadOf(const PlaneMap& map, const PlaneRect& r);
void quadPath(cairo_t* cr, const FrameQuad& q);
void ellipsePath(cairo_t* cr, const FrameQuad& q);

struct TextStyle {
  bool bold = false;
  bool left = false;
  double maxSize = 260;  // design units
};

// The text wrapped at its spaces and shrunk until it fits the quad.
void drawText(cairo_t* cr, const std::string& text, const FrameQuad& q, Rgba colour, const TextStyle& style = {});

// The surface cairo draws on: a BGRA copy of the frame, cairo's ARGB32 in memory.
class Canvas {
 public:
  explicit Canvas(const cv::Mat& frame);
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  ~Canvas();
  cairo_t* cr() const { return cr_; }
  // The drawing, back into an 8-bit BGR frame.
  void copyTo(cv::Mat& frame);

 private:
  cv::Mat pixels_;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
};

}  // namespace ll::sim
