#pragma once
// A polyline: an ordered list of points drawn in world space or in the object's local space.

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/component/component.h"
#include "engine/math/color.h"
#include "engine/math/vec3.h"

namespace ll {

class LineRenderer : public Component {
  LL_COMPONENT(LineRenderer)

 public:
  bool useWorldSpace = true;
  float width = 0.002f;
  Color color;

  int positionCount() const { return static_cast<int>(points_.size()); }
  // Grows with points at the origin, or drops the last points.
  void setPositionCount(int count) { points_.resize(count < 0 ? 0 : static_cast<std::size_t>(count)); }
  void setPosition(int index, Vec3 point) {
    if (index < 0 || index >= positionCount()) {
      throw std::out_of_range("line point " + std::to_string(index) + " is outside its " +
                              std::to_string(positionCount()) + " points; raise the point count first");
    }
    points_[static_cast<std::size_t>(index)] = point;
  }
  Vec3 position(int index) const { return points_.at(static_cast<std::size_t>(index)); }
  const std::vector<Vec3>& points() const { return points_; }

  void describe(Members& m) override {
    m.field("useWorldSpace", useWorldSpace);
    m.field("width", width);
    m.field("color", color);
    m.property("positionCount", [this] { return Value(positionCount()); });
    m.property("points", [this] { return toValue(points_); });
  }

 private:
  std::vector<Vec3> points_;
};

}  // namespace ll
