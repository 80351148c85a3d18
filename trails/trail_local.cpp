/*
 * StartTrail places the first point and starts Step, which samples until stopAllRoutines ends it.
 * Both work on lastPosition, the last point drawn, so slow movement adds up: with distIncrement
 * 0.01, three moves of 0.004 in one direction add a point on the third, at 0.012.
 */
#include "trails/trail_local.h"

#include "trails/trail_sampling.h"

namespace ll {

void TrailLocal::onCreated() { trail::prepare(*myLine); }

void TrailLocal::onEnabled() {
  if (startAuto) StartTrail();
}

void TrailLocal::onDisabled() {
  // A trail started by hand is neither stopped nor cleared here.
  if (!startAuto) return;
  stopAllRoutines();
  Reset();
}

void TrailLocal::StartTrail() {
  Reset();
  // Needs the empty line from Reset to become point 0; it also sets the lastPosition from which
  // Step measures.
  AddPoint(FollowedObj->localPosition() + Offset);
  startRoutine(Step());
}

void TrailLocal::StopTrail() {
  stopAllRoutines();
  Reset();
}

void TrailLocal::AddPoint(Vec3 newPoint) { trail::addPoint(*myLine, lastPosition, newPoint); }

void TrailLocal::Reset() { myLine->setPositionCount(0); }

TimedRoutine TrailLocal::Step() {
  for (;;) {
    trail::step(*myLine, *FollowedObj, Offset, distIncrement, {lastPosition, curPosition, distance});
    co_await waitSeconds(trail::kSamplePeriod);
  }
}

void TrailLocal::describe(Members& m) {
  m.field("myLine", myLine);
  m.field("startAuto", startAuto);
  m.field("Offset", Offset);
  m.field("FollowedObj", FollowedObj);
  m.field("distIncrement", distIncrement);
  m.field("lastPosition", lastPosition);
  m.field("curPosition", curPosition);
  m.field("distance", distance);
  m.operation("StartTrail", this, &TrailLocal::StartTrail);
  m.operation("StopTrail", this, &TrailLocal::StopTrail);
  m.operation("Reset", this, &TrailLocal::Reset);
}

}  // namespace ll
