#include "engine/routine/routine_scheduler.h"

#include <algorithm>

#include "engine/component/component.h"
#include "engine/core/guard.h"
#include "engine/core/log.h"

namespace ll {

namespace {
constexpr double kTimeTolerance = 1e-6;
}

RoutineScheduler::~RoutineScheduler() { clear(); }

void RoutineScheduler::clear() {
  for (Entry& e : entries_) {
    if (e.handle && !e.running) e.handle.destroy();
  }
  entries_.clear();
  dead_ = 0;
}

void RoutineScheduler::start(Component& owner, TimedRoutine routine, double now, std::uint64_t frame) {
  TimedRoutine::Handle handle = routine.release();
  if (!handle) return;
  entries_.push_back({Ref<Component>(owner), &owner, handle, {}, 0, frame, false, false});
  resume(entries_.size() - 1, now, frame);
}

void RoutineScheduler::resume(std::size_t index, double now, std::uint64_t frame) {
  ++depth_;
  entries_[index].running = true;
  TimedRoutine::Handle handle = entries_[index].handle;
  handle.resume();  // may start or stop routines: entries_ can grow, so re-index afterwards
  entries_[index].running = false;
  settle(index, now, frame);
  --depth_;
  compactIfWorthIt();
}

void RoutineScheduler::settle(std::size_t index, double now, std::uint64_t frame) {
  Entry& e = entries_[index];
  TimedRoutine::Handle handle = e.handle;
  const bool finished = handle.done();
  if (finished || e.stopped || !e.owner) {
    std::exception_ptr error = handle.promise().error;
    Ref<Component> owner = e.owner;
    handle.destroy();
    e.handle = nullptr;
    e.stopped = true;
    ++dead_;
    if (error) logEscaped(log_, owner ? owner->debugName() + " (routine)" : "routine", error);
    return;
  }
  e.wait = handle.promise().wait;
  e.until = now + e.wait.seconds;
  e.startedFrame = frame;
}

void RoutineScheduler::stopAll(const Component& owner) {
  for (Entry& e : entries_) {
    if (e.ownerAddress != &owner || e.stopped) continue;
    e.stopped = true;
    if (e.running) continue;  // destroyed when it next suspends
    e.handle.destroy();
    e.handle = nullptr;
    ++dead_;
  }
  compactIfWorthIt();
}

void RoutineScheduler::resumeDue(double now, std::uint64_t frame) {
  ++depth_;  // no compaction while this pass walks the entries by index
  const std::size_t count = entries_.size();  // routines started during this step wait for later frames
  for (std::size_t i = 0; i < count; ++i) {
    const Entry& e = entries_[i];
    if (e.stopped || e.running || e.wait.kind != RoutineWait::Kind::Seconds) continue;
    if (e.startedFrame >= frame || now + kTimeTolerance < e.until) continue;
    resumeIfOwned(i, now, frame);
  }
  --depth_;
  compactIfWorthIt();
}

void RoutineScheduler::resumeEndOfFrame(double now, std::uint64_t frame) {
  // Each routine resumes once: one that waits for the end of the frame again gets the next frame's.
  ++depth_;
  const std::size_t count = entries_.size();
  for (std::size_t i = 0; i < count; ++i) {
    const Entry& e = entries_[i];
    if (e.stopped || e.running || e.wait.kind != RoutineWait::Kind::EndOfFrame) continue;
    resumeIfOwned(i, now, frame);
  }
  --depth_;
  compactIfWorthIt();
}

void RoutineScheduler::resumeIfOwned(std::size_t index, double now, std::uint64_t frame) {
  Entry& e = entries_[index];
  if (!e.owner) {
    // The owner went without stopping it (a routine started from its last hook): end it unresumed.
    e.handle.destroy();
    e.handle = nullptr;
    e.stopped = true;
    ++dead_;
    return;
  }
  resume(index, now, frame);
}

void RoutineScheduler::compactIfWorthIt() {
  if (depth_ == 0 && dead_ > 32 && dead_ * 2 > entries_.size()) compact();
}

void RoutineScheduler::compact() {
  std::erase_if(entries_, [](const Entry& e) { return e.stopped && !e.handle; });
  dead_ = 0;
}

std::size_t RoutineScheduler::count() const { return entries_.size() - dead_; }

std::size_t RoutineScheduler::countOwnedBy(const Component& owner) const {
  return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
    return e.ownerAddress == &owner && !e.stopped;
  }));
}

}  // namespace ll
