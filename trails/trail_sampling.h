#pragma once
// The sampling both trail components share: one step of the stepping routine.

#include "engine/render/line_renderer.h"
#include "engine/scene/scene_object.h"

namespace ll::trail {

struct Sample {
  Vec3& lastPosition;
  Vec3& curPosition;
  float& distance;
};

inline void addPoint(LineRenderer& line, Vec3& lastPosition, Vec3 point) {
  line.setPositionCount(line.positionCount() + 1);
  line.setPosition(line.positionCount() - 1, point);
  lastPosition = point;
}

// Samples the followed object and adds a point past `distIncrement` (strictly greater).
inline void step(LineRenderer& line, const SceneObject& followed, Vec3 offset, float distIncrement, Sample s) {
  s.curPosition = followed.localPosition() + offset;
  s.distance = ll::distance(s.curPosition, s.lastPosition);
  if (s.distance > distIncrement) addPoint(line, s.lastPosition, s.curPosition);
}

// A line ready for a trail: local space, no points.
inline void prepare(LineRenderer& line) {
  line.useWorldSpace = false;
  line.setPositionCount(0);
}

constexpr double kSamplePeriod = 0.01;  // shorter than a frame: in practice once per frame

}  // namespace ll::trail
