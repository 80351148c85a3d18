/*
 * ChangeTrail is the toggle, and trailState tells it which way to go. Sampling, delayed start and
 * automatic stop are separate routines of this one component, so stopAllRoutines ends all of them
 * together. StartTrail and StopTrail can also be called directly, without delay or automatic stop.
 */
#include "trails/trail_local_owners.h"

#include "trails/trail_sampling.h"

namespace ll {

void TrailLocalOwners::onCreated() {
  myLine = object().getComponent<LineRenderer>();
  trail::prepare(*myLine);
}

void TrailLocalOwners::StartTrail() {
  trailState = true;
  Reset();
  AddPoint(FollowedObj->localPosition() + offset);
  startRoutine(Step());
}

void TrailLocalOwners::StopTrail() {
  trailState = false;
  stopAllRoutines();
  Reset();
}

void TrailLocalOwners::switchOff() {
  trailState = false;
  // Also drops a waiting AutoOff, so a timer left from this run cannot cut short a trail started
  // later.
  stopAllRoutines();
  Reset();
}

void TrailLocalOwners::AddPoint(Vec3 newPoint) { trail::addPoint(*myLine, lastPosition, newPoint); }

void TrailLocalOwners::Reset() { myLine->setPositionCount(0); }

void TrailLocalOwners::ChangeTrail() {
  // The delay takes precedence: on this path UseAutoOff is not looked at, and the trail runs until
  // it is switched off.
  if (UseDelay) {
    startRoutine(DelayedChange());
    return;
  }
  if (trailState) {
    switchOff();
    return;
  }
  const bool autoOff = UseAutoOff;
  StartTrail();
  // Started beside Step, not in place of it: the trail keeps sampling while this routine waits.
  if (autoOff) startRoutine(AutoOff());
}

TimedRoutine TrailLocalOwners::DelayedChange() {
  // The state is tested before the wait, so switching off is immediate and only switching on takes
  // the extra second.
  if (trailState) {
    switchOff();  // also ends this routine: nothing follows
    co_return;
  }
  co_await waitSeconds(1);
  StartTrail();
}

TimedRoutine TrailLocalOwners::AutoOff() {
  co_await waitSeconds(6.5);
  switchOff();
}

TimedRoutine TrailLocalOwners::Step() {
  for (;;) {
    // The braces pass references to the three fields, so each sample updates them in place for the
    // next one.
    trail::step(*myLine, *FollowedObj, offset, distIncrement, {lastPosition, curPosition, distance});
    co_await waitSeconds(trail::kSamplePeriod);
  }
}

void TrailLocalOwners::describe(Members& m) {
  m.field("myLine", myLine);
  m.field("offset", offset);
  m.field("FollowedObj", FollowedObj);
  m.field("distIncrement", distIncrement);
  m.field("lastPosition", lastPosition);
  m.field("curPosition", curPosition);
  m.field("distance", distance);
  m.field("UseDelay", UseDelay);
  m.field("UseAutoOff", UseAutoOff);
  m.field("trailState", trailState);
  m.operation("StartTrail", this, &TrailLocalOwners::StartTrail);
  m.operation("StopTrail", this, &TrailLocalOwners::StopTrail);
  m.operation("ChangeTrail", this, &TrailLocalOwners::ChangeTrail);
  m.operation("Reset", this, &TrailLocalOwners::Reset);
}

}  // namespace ll
