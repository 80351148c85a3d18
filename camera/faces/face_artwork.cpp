#include "camera/faces/face_artwork.h"

#include "camera/faces/face_style.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ll::camera {

namespace {

// splitmix64: a small generator whose sequence is fixed by its seed alone (the standard
// distributions are not specified bit for bit, so they would draw differently elsewhere).
class ArtworkRandom {
 public:
  explicit ArtworkRandom(std::uint64_t seed) : state_(seed) {}

  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  // Uniform in [0, 1).
  double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
  double between(double low, double high) { return low + (high - low) * unit(); }
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }

 private:
  std::uint64_t state_;
};

// A colour of the item's palette at a chosen lightness: the hue stays near the item's own, the
// lightness spreads wide, so neighbouring shapes differ strongly in grey as well as in colour.
Colour paletteColour(ArtworkRandom& random, double baseHue, double lightness) {
  const double hue = baseHue + random.between(-0.18, 0.18) + (random.unit() < 0.25 ? 0.5 : 0.0);
  const double saturation = random.between(0.35, 0.9);
  auto channel = [&](double offset) {
    const double h = hue + offset;
    const double k = 6 * (h - std::floor(h));
    const double ramp = std::clamp(std::abs(k - 3) - 1, 0.0, 1.0);
    return std::clamp(lightness + saturation * (ramp - 0.5) * std::min(lightness, 1 - lightness) * 2, 0.0,
                      1.0);
  };
  return {channel(0), channel(2.0 / 3), channel(1.0 / 3)};
}

double contrastingLightness(ArtworkRandom& random) {
  // Mostly near black or near white, seldom mid-grey: edges as strong as the QR code's give
  // corners that a detector ranks alongside the code's own.
  const double pick = random.unit();
  if (pick < 0.45) return random.between(0.02, 0.18);
  if (pick < 0.9) return random.between(0.85, 0.98);
  return random.between(0.4, 0.6);
}

void polygon(cairo_t* cr, ArtworkRandom& random, double cx, double cy, double radius) {
  const int corners = 3 + random.below(4);
  const double turn = random.between(0, 2 * std::numbers::pi);
  for (int i = 0; i < corners; ++i) {
    // Uneven angles and radii: irregular polygons have corners of every angle.
    const double angle = turn + 2 * std::numbers::pi * (i + random.between(-0.3, 0.3)) / corners;
    const double r = radius * random.between(0.45, 1.0);
    const double x = cx + r * std::cos(angle);
    const double y = cy + r * std::sin(angle);
    if (i == 0) {
      cairo_move_to(cr, x, y);
    } else {
      cairo_line_to(cr, x, y);
    }
  }
  cairo_close_path(cr);
}

void star(cairo_t* cr, ArtworkRandom& random, double cx, double cy, double radius) {
  const int points = 4 + random.below(4);
  const double turn = random.between(0, 2 * std::numbers::pi);
  for (int i = 0; i < 2 * points; ++i) {
    const double angle = turn + std::numbers::pi * i / points;
    const double r = (i % 2 == 0) ? radius : radius * random.between(0.3, 0.55);
    const double x = cx + r * std::cos(angle);
    const double y = cy + r * std::sin(angle);
    if (i == 0) {
      cairo_move_to(cr, x, y);
    } else {
      cairo_line_to(cr, x, y);
    }
  }
  cairo_close_path(cr);
}

void tiltedRectangle(cairo_t* cr, ArtworkRandom& random, double cx, double cy, double radius) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, random.between(0, std::numbers::pi));
  const double w = radius * random.between(0.6, 2.0);
  const double h = radius * random.between(0.25, 1.0);
  cairo_rectangle(cr, -w / 2, -h / 2, w, h);
  cairo_restore(cr);
}

// A small tilted mosaic: a light or dark patch with random cells of the other tone. Its many
// small, sharp-cornered blocks are what a corner detector ranks highest (as in a QR code), so
// the artwork holds its share of the keypoints; and its random cells make every item its own.
void mosaic(cairo_t* cr, ArtworkRandom& random, double cx, double cy, double cell) {
  const int columns = 3 + random.below(3);
  const int rows = 3 + random.below(3);
  const bool darkPatch = random.unit() < 0.5;
  const double patch = darkPatch ? 0.03 : 0.98;
  const double cells = darkPatch ? 0.98 : 0.03;
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, random.between(0, std::numbers::pi / 2));
  const double left = -columns * cell / 2;
  const double top = -rows * cell / 2;
  cairo_rectangle(cr, left - cell / 2, top - cell / 2, (columns + 1) * cell, (rows + 1) * cell);
  cairo_set_source_rgb(cr, patch, patch, patch);
  cairo_fill(cr);
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      if (random.unit() < 0.45) cairo_rectangle(cr, left + column * cell, top + row * cell, cell, cell);
    }
  }
  cairo_set_source_rgb(cr, cells, cells, cells);
  cairo_fill(cr);
  cairo_restore(cr);
}

void fillShape(cairo_t* cr, ArtworkRandom& random, double baseHue, double alpha) {
  const Colour c = paletteColour(random, baseHue, contrastingLightness(random));
  cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
  cairo_fill(cr);
}

}  // namespace

std::uint64_t artworkSeed(std::string_view name) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (const char c : name) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

void drawFaceArtwork(cairo_t* cr, double width, double height, std::uint64_t seed, double hue) {
  ArtworkRandom random(seed);
  const double longSide = std::max(width, height);
  const double areaShare = width * height / (longSide * longSide);
  random.unit();  // the seed's own hue, drawn still so that the shapes after it stay as they were
  const double baseHue = hue;

  cairo_save(cr);
  cairo_rectangle(cr, 0, 0, width, height);
  cairo_clip(cr);

  // A mid-tone ground, so that dark and light shapes alike stand out from it.
  const Colour ground = paletteColour(random, baseHue, random.between(0.45, 0.6));
  cairo_set_source_rgb(cr, ground.r, ground.g, ground.b);
  cairo_paint(cr);

  // Shapes may start a little outside the face, so that its edges are as busy as its middle.
  auto place = [&](double radius, double& x, double& y) {
    x = random.between(-radius / 2, width + radius / 2);
    y = random.between(-radius / 2, height + radius / 2);
  };

  // Large shapes lay down regions of different tone...
  const int large = static_cast<int>(std::lround(70 * areaShare));
  for (int i = 0; i < large; ++i) {
    const double radius = longSide * random.between(0.06, 0.16);
    double x = 0;
    double y = 0;
    place(radius, x, y);
    polygon(cr, random, x, y, radius);
    fillShape(cr, random, baseHue, random.between(0.55, 0.95));
  }
  // ...strokes cut across them...
  const int strokes = static_cast<int>(std::lround(45 * areaShare));
  for (int i = 0; i < strokes; ++i) {
    double x = 0;
    double y = 0;
    place(longSide * 0.05, x, y);
    cairo_move_to(cr, x, y);
    const int bends = 2 + random.below(3);
    for (int b = 0; b < bends; ++b) {
      x += longSide * random.between(-0.08, 0.08);
      y += longSide * random.between(-0.08, 0.08);
      cairo_line_to(cr, x, y);
    }
    cairo_set_line_width(cr, longSide * random.between(0.004, 0.012));
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    const Colour c = paletteColour(random, baseHue, contrastingLightness(random));
    cairo_set_source_rgb(cr, c.r, c.g, c.b);
    cairo_stroke(cr);
  }
  // ...and many small, sharp shapes give the corners a detector picks.
  const int small = static_cast<int>(std::lround(700 * areaShare));
  for (int i = 0; i < small; ++i) {
    const double radius = longSide * random.between(0.01, 0.035);
    double x = 0;
    double y = 0;
    place(radius, x, y);
    switch (random.below(4)) {
      case 0: star(cr, random, x, y, radius); break;
      case 1: tiltedRectangle(cr, random, x, y, radius); break;
      case 2:
        cairo_new_sub_path(cr);
        cairo_arc(cr, x, y, radius * 0.6, 0, 2 * std::numbers::pi);
        break;
      default: polygon(cr, random, x, y, radius); break;
    }
    fillShape(cr, random, baseHue, 1.0);
  }
  // Mosaics last, on top of everything: the strongest corners, spread over the whole face.
  const int mosaics = static_cast<int>(std::lround(110 * areaShare));
  for (int i = 0; i < mosaics; ++i) {
    const double cell = longSide * random.between(0.01, 0.018);
    double x = 0;
    double y = 0;
    place(cell * 3, x, y);
    mosaic(cr, random, x, y, cell);
  }
  cairo_restore(cr);
}

}  // namespace ll::camera
