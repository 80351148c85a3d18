#pragma once
// What one frame draws, as every picture of it paints it (the camera window with cairo, the session
// page and the phone with a canvas): items in drawing order, each in its own units through an affine
// map onto the picture, and the controls a touch or click can press. The screen library lays it out;
// the rasterisers only paint it, item by item, and never decide where anything goes.
//
// Units: the picture's pixels, y down (CSS pixels on the phone, the 1280 x 720 screen on the
// session page, the frame's pixels in the camera window). An item's own units are mapped by `at`.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "screen/draw_format.h"  // written from draw_format.json

namespace ll::screen {

struct Rgba {
  float r = 0, g = 0, b = 0, a = 1;
  bool operator==(const Rgba&) const = default;
};

// x' = a x + c y + e, y' = b x + d y + f.
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  bool operator==(const Affine&) const = default;
};

struct Point {
  double x = 0, y = 0;
  bool operator==(const Point&) const = default;
};

enum class Paint : std::uint8_t {
  None = format::paints::none,
  Solid = format::paints::solid,
  Linear = format::paints::linear,
  Radial = format::paints::radial,
};

// A solid colour, or a gradient from `colour` to `colour2`: linear from (x0, y0) to (x1, y1), or
// radial from the circle (x0, y0, r0) to (x1, y1, r1), in the item's units.
struct Fill {
  Paint paint = Paint::None;
  Rgba colour, colour2;
  float x0 = 0, y0 = 0, r0 = 0, x1 = 0, y1 = 0, r1 = 0;
  bool operator==(const Fill&) const = default;
};

// Width in the item's units; 0: not stroked. A dash pattern of `dash` on, `gap` off (0: solid).
struct Stroke {
  float width = 0;
  Rgba colour;
  float dash = 0, gap = 0;
  bool roundCaps = false;  // round caps and joins; else butt caps, round joins
  bool operator==(const Stroke&) const = default;
};

// A soft shadow under what is filled or stroked: `blur` and `offsetY` in the picture's pixels (they
// do not scale with the item). blur 0: none.
struct Shadow {
  float blur = 0;
  Rgba colour;
  float offsetY = 0;
  bool operator==(const Shadow&) const = default;
};

// A path in the item's units, as a canvas builds one: each op with its arguments.
enum class PathOp : std::uint8_t {
  Move = format::path::move,            // x y
  Line = format::path::line,            // x y
  Arc = format::path::arc,              // cx cy r startAngle endAngle (radians, clockwise on the picture)
  Ellipse = format::path::ellipse,      // cx cy rx ry (a whole ellipse, its own subpath)
  RoundRect = format::path::roundRect,  // x y w h r (its own subpath)
  Rect = format::path::rect,            // x y w h (its own subpath)
  Close = format::path::close,
};

class Path {
 public:
  Path& move(float x, float y) { return op(PathOp::Move, {x, y}); }
  Path& line(float x, float y) { return op(PathOp::Line, {x, y}); }
  Path& arc(float cx, float cy, float r, float from, float to) { return op(PathOp::Arc, {cx, cy, r, from, to}); }
  Path& ellipse(float cx, float cy, float rx, float ry) { return op(PathOp::Ellipse, {cx, cy, rx, ry}); }
  Path& roundRect(float x, float y, float w, float h, float r) { return op(PathOp::RoundRect, {x, y, w, h, r}); }
  Path& rect(float x, float y, float w, float h) { return op(PathOp::Rect, {x, y, w, h}); }
  Path& close() { return op(PathOp::Close, {}); }

  // How many arguments each op takes.
  static int arguments(PathOp op);
  const std::vector<PathOp>& ops() const { return ops_; }
  const std::vector<float>& args() const { return args_; }
  bool empty() const { return ops_.empty(); }
  bool operator==(const Path&) const = default;

 private:
  Path& op(PathOp op, std::initializer_list<float> args) {
    ops_.push_back(op);
    args_.insert(args_.end(), args);
    return *this;
  }
  std::vector<PathOp> ops_;
  std::vector<float> args_;
};

enum class ItemKind : std::uint8_t {
  Shape = format::shape::code,
  Text = format::text::code,
  Image = format::image::code,
};

// What an item is drawn for, beside the scene.
enum ItemFlags : std::uint8_t {
  kStateTag = format::flags::stateTag,  // an animator's state tag: drawn only when the viewer asks
  kBackdrop = format::flags::backdrop,  // the viewer's own backdrop (the session page's desk)
};

struct ShapeItem {
  Path path;
  Fill fill;
  Stroke stroke;
  Shadow shadow;
  bool operator==(const ShapeItem&) const = default;
};

enum class TextAlign : std::uint8_t { Left = format::align::left, Center = format::align::center };

// One line of text at (x, y): y is its alphabetic baseline; x its left end or its middle. `squeeze`
// below 1 narrows it across, as a line too wide for its room is drawn.
struct TextItem {
  std::string text;
  float size = 10;  // the font's size in the item's units
  bool bold = false;
  TextAlign align = TextAlign::Left;
  float x = 0, y = 0;
  float squeeze = 1;
  Rgba colour;
  bool operator==(const TextItem&) const = default;
};

// The printed face of the item `face` (a kit item's name): its part from (sx, sy), sw x sh in
// millimetres of the printed item, drawn into (x, y, w, h) of the item's units.
struct ImageItem {
  std::string face;
  float sx = 0, sy = 0, sw = 0, sh = 0;
  float x = 0, y = 0, w = 0, h = 0;
  Shadow shadow;
  bool operator==(const ImageItem&) const = default;
};

struct DrawItem {
  ItemKind kind = ItemKind::Shape;
  ObjectId node;  // the scene node it draws ({0, 0}: the viewer's own, a backdrop)
  std::uint8_t flags = 0;
  float alpha = 1;  // the whole item's opacity, over its colours'
  Affine at;
  ShapeItem shape;
  TextItem text;
  ImageItem image;
  bool operator==(const DrawItem&) const = default;
};

// Something a touch or a click presses where it was drawn: its scene node, the corners of what was
// drawn (top-left, top-right, bottom-right, bottom-left) and of the area a touch takes (no smaller
// than a finger, around what was drawn).
struct Control {
  ObjectId node;
  std::string name;  // the node's name, for messages and tests
  std::array<Point, 4> drawn;
  std::array<Point, 4> touch;
  bool operator==(const Control&) const = default;
};

// A text as it landed, for whoever asks what the screen shows (tests, readability checks).
struct DrawnText {
  std::string text;
  std::string node;
  float size = 0;     // its letters' height on the picture
  float alpha = 1;
  Point low, high;    // the box it was given, on the picture
  Point inkLow, inkHigh;  // the box its lines' ink takes
  bool alone = false;     // in a box of its own (never drawn below the readable size)
  std::string group;      // what it belongs to: "ROOT/PANEL"
};

struct DrawList {
  std::vector<DrawItem> items;
  std::vector<Control> controls;  // in drawing order: the last on top
  std::vector<DrawnText> texts;
  std::vector<std::string> seen;  // the printed items drawn as the camera sees them
};

}  // namespace ll::screen
