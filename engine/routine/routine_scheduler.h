#pragma once
// Keeps every running TimedRoutine with its owner and its wait, and resumes them in the frame.
// Routines resume in the order they were started.

#include <cstdint>
#include <vector>

#include "engine/core/ref.h"
#include "engine/routine/timed_routine.h"

namespace ll {

class Component;
class Log;

class RoutineScheduler {
 public:
  explicit RoutineScheduler(Log& log) : log_(log) {}
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;
  ~RoutineScheduler();

  // Runs the routine at once up to its first wait; it is kept only if it waits.
  void start(Component& owner, TimedRoutine routine, double now, std::uint64_t frame);
  // Ends every routine of `owner`. A routine that is running right now (it stopped its own owner)
  // ends at its next wait.
  void stopAll(const Component& owner);
  // Frame step: resumes the routines whose wait for seconds ended at `now`.
  void resumeDue(double now, std::uint64_t frame);
  // Frame step: resumes the routines waiting for the end of this frame.
  void resumeEndOfFrame(double now, std::uint64_t frame);

  // Ends every routine (the application's teardown).
  void clear();

  std::size_t count() const;
  std::size_t countOwnedBy(const Component& owner) const;

 private:
  struct Entry {
    Ref<Component> owner;
    const Component* ownerAddress = nullptr;  // to match stopAll without a registry look-up
    TimedRoutine::Handle handle;
    RoutineWait wait;
    double until = 0;
    std::uint64_t startedFrame = 0;
    bool running = false;
    bool stopped = false;
  };
  void resume(std::size_t index, double now, std::uint64_t frame);
  void resumeIfOwned(std::size_t index, double now, std::uint64_t frame);
  void compactIfWorthIt();
  // Takes the routine's new wait, or ends it when it finished or was stopped.
  void settle(std::size_t index, double now, std::uint64_t frame);
  void compact();

  Log& log_;
  std::vector<Entry> entries_;
  std::size_t dead_ = 0;
  int depth_ = 0;  // resume nesting; compaction waits until no resume is on the stack
};

}  // namespace ll
