#include "screen/hit_test.h"

#include <cmath>
#include <cstdio>

#include "content/card_layout.h"
#include "content/kit_items.h"
#include "engine/ui/button.h"
#include "engine/ui/toggle.h"

namespace ll::screen {

namespace {

// Whether `p` lies in the convex quad `q`, taken in order round it.
bool inside(const std::array<Point, 4>& q, Point p) {
  int sign = 0;
  for (int i = 0; i < 4; ++i) {
    const Point a = q[i], b = q[(i + 1) % 4];
    const double cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    if (cross == 0) continue;
    const int s = cross > 0 ? 1 : -1;
    if (sign == 0) sign = s;
    if (s != sign) return false;
  }
  return true;
}

// The projective map of the unit square's corners (0,0) (1,0) (1,1) (0,1) onto `q`, inverted: a
// point of the picture to (u, v) on the item, 0..1 across and down. None for a degenerate quad.
std::optional<Point> unitSquareOf(const std::array<Point, 4>& q, Point p) {
  // The square-to-quad homography (Heckbert's closed form), then its inverse applied to p.
  const double x0 = q[0].x, y0 = q[0].y, x1 = q[1].x, y1 = q[1].y, x2 = q[2].x, y2 = q[2].y, x3 = q[3].x, y3 = q[3].y;
  const double dx1 = x1 - x2, dx2 = x3 - x2, dy1 = y1 - y2, dy2 = y3 - y2;
  const double sx = x0 - x1 + x2 - x3, sy = y0 - y1 + y2 - y3;
  const double den = dx1 * dy2 - dx2 * dy1;
  if (std::fabs(den) < 1e-12) return std::nullopt;
  const double g = (sx * dy2 - dx2 * sy) / den, h = (dx1 * sy - sx * dy1) / den;
  const double a = x1 - x0 + g * x1, b = x3 - x0 + h * x3, c = x0;
  const double d = y1 - y0 + g * y1, e = y3 - y0 + h * y3, f = y0;
  // Inverse of [[a b c] [d e f] [g h 1]] applied to (p.x, p.y, 1).
  const double A = e - f * h, B = c * h - b, C = b * f - c * e;
  const double D = f * g - d, E = a - c * g, F = c * d - a * f;
  const double G = d * h - e * g, H = b * g - a * h, I = a * e - b * d;
  const double w = G * p.x + H * p.y + I;
  if (std::fabs(w) < 1e-12) return std::nullopt;
  return Point{(A * p.x + B * p.y + C) / w, (D * p.x + E * p.y + F) / w};
}

std::string millimetres(double x, double y) {
  char text[64];
  std::snprintf(text, sizeof text, "(%.0f mm, %.0f mm)", x, y);
  return text;
}

Hit pressing(SceneObject& node) {
  Hit hit;
  hit.node = &node;
  hit.name = node.path();
  const Toggle* toggle = node.getComponent<Toggle>();
  if (toggle && !node.getComponent<Button>()) hit.toggleTo = !toggle->isOn();
  return hit;
}

// Where `at` falls on an item: millimetres from its printed top-left corner; none off a degenerate
// quad or for an item the kit does not know.
struct Spot {
  const ItemOnPicture* seen = nullptr;
  const content::ItemLayout* layout = nullptr;
  Point mm;
  double pixelsPerMm = 0;
};

std::optional<Spot> spotOn(const ItemOnPicture& seen, Point at) {
  const content::KitItem* item = content::findKitItem(seen.name);
  if (!item) return std::nullopt;
  const std::optional<Point> uv = unitSquareOf(seen.corners, at);
  if (!uv) return std::nullopt;
  const content::ItemLayout& layout = content::layoutFor(*item);
  const double side = std::hypot(seen.corners[1].x - seen.corners[0].x, seen.corners[1].y - seen.corners[0].y);
  return Spot{&seen, &layout, {uv->x * layout.width, uv->y * layout.height}, side / layout.width};
}

// How far `mm` lies outside `area`, in millimetres (0 inside).
double distanceTo(const content::AreaRect& area, Point mm) {
  const double dx = std::max({area.x - mm.x, 0.0, mm.x - (area.x + area.width)});
  const double dy = std::max({area.y - mm.y, 0.0, mm.y - (area.y + area.height)});
  return std::hypot(dx, dy);
}

Hit fieldHit(const Spot& spot, const content::AreaRect& area, const FieldNode& fieldNode) {
  Hit hit;
  hit.name = spot.seen->name + ":" + area.tag;
  hit.node = fieldNode(spot.seen->name, area.tag, hit.reason);
  return hit;
}

// The field under `at` on the nearest item that covers it; else, within `reach` picture pixels,
// the nearest field of any item.
Hit fieldAt(const std::vector<ItemOnPicture>& items, Point at, const FieldNode& fieldNode, float reach) {
  std::optional<Spot> top;
  for (const ItemOnPicture& seen : items) {
    if (!inside(seen.corners, at)) continue;
    if (top && seen.depth >= top->seen->depth) continue;
    if (std::optional<Spot> spot = spotOn(seen, at)) top = spot;
  }
  if (top) {
    for (const content::AreaRect& area : top->layout->areas) {
      if (distanceTo(area, top->mm) == 0) return fieldHit(*top, area, fieldNode);
    }
  }
  if (reach > 0) {
    std::optional<Spot> nearest;
    const content::AreaRect* nearestArea = nullptr;
    double nearestPixels = reach;
    for (const ItemOnPicture& seen : items) {
      const std::optional<Spot> spot = spotOn(seen, at);
      if (!spot || !(spot->pixelsPerMm > 0)) continue;
      for (const content::AreaRect& area : spot->layout->areas) {
        const double pixels = distanceTo(area, spot->mm) * spot->pixelsPerMm;
        if (pixels <= nearestPixels) {
          nearest = spot;
          nearestArea = &area;
          nearestPixels = pixels;
        }
      }
    }
    if (nearestArea) return fieldHit(*nearest, *nearestArea, fieldNode);
  }
  Hit hit;
  hit.reason = top ? top->seen->name + " has no field at " + millimetres(top->mm.x, top->mm.y)
                   : "no tracked item under the point";
  return hit;
}

}  // namespace

Hit hitAt(Application& app, const DrawList& drawn, const std::vector<ItemOnPicture>& items, Point at,
          const FieldNode& fieldNode, float fieldReach) {
  for (auto control = drawn.controls.rbegin(); control != drawn.controls.rend(); ++control) {
    if (!inside(control->touch, at)) continue;
    auto* node = dynamic_cast<SceneObject*>(app.registry().get(control->node));
    if (node && node->activeInHierarchy()) return pressing(*node);
  }
  return fieldAt(items, at, fieldNode, fieldReach);
}

}  // namespace ll::screen
