#pragma once
// Keeps every running TimedRoutine with its owner and its wait, and resumes them in the frame.
// Routines resume in the order they were started.
//
// Finding the routines due costs what they cost, not what the waiting ones do: routines waiting
// for seconds are kept in batches, one per end time (routines that start the same wait in the same
// frame share one), in a heap ordered by end time, so a frame takes only the batches that are due;
// routines waiting for the end of the frame are kept in a list of their own. The due ones are then
// marked in a bitmap over the entries, whose set bits are walked in order: start order, each
// routine once. A frame in which nothing is due looks at the top of the heap and nothing else.
// Frame steps do not nest: one run from inside a routine is refused.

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
  // Frame step: resumes the routines whose wait for seconds ended at `now`. Throws
  // std::logic_error when called from inside a routine that a step resumed.
  void resumeDue(double now, std::uint64_t frame);
  // Frame step: resumes the routines waiting for the end of this frame; refused like resumeDue.
  void resumeEndOfFrame(double now, std::uint64_t frame);

  // Ends every routine (the application's teardown).
  void clear();

  std::size_t count() const;
  std::size_t countOwnedBy(const Component& owner) const;

 private:
  // One cache line per routine: the wait's kind and end time are all a step reads of a wait.
  struct alignas(64) Entry {
    Ref<Component> owner;
    const Component* ownerAddress = nullptr;  // to match stopAll without a registry look-up
    TimedRoutine::Handle handle;
    double until = 0;  // a wait for seconds: when it ends
    std::uint64_t startedFrame = 0;
    RoutineWait::Kind waitKind = RoutineWait::Kind::None;
    bool running = false;
    bool stopped = false;
  };
  // A batch or the end-of-frame list names entries by index. A name may be stale (the entry was
  // stopped, or started another wait through a nested step): the entry's own state, checked when
  // its turn comes, decides, so a stale name never resumes anything. Compaction refiles them all.
  struct Batch {
    double until = 0;
    std::vector<std::uint32_t> waiters;  // keeps its capacity when the batch is recycled
  };

  void resume(std::size_t index, double now, std::uint64_t frame);
  void resumeInStep(std::size_t index, double now, std::uint64_t frame);
  void compactIfWorthIt();
  // Takes the routine's new wait, or ends it when it finished or was stopped.
  void settle(std::size_t index, double now, std::uint64_t frame);
  // Ends the routine in `index` (finished, stopped or its owner gone), logging what escaped it.
  void retire(std::size_t index);
  void compact();

  // --- finding the due routines -----------------------------------------------------------------
  // Files the entry's wait: into the batch of its end time, or the end-of-frame list.
  void file(std::uint32_t index, RoutineWait::Kind kind, double until);
  // Into a batch of this end time among the recent ones, else a new one.
  void fileInBatch(std::uint32_t index, double until);
  // Refiles every waiting entry (after compaction moved them, or after clear).
  void refileAll();
  void markAll(const std::vector<std::uint32_t>& indices);
  // Resumes every marked entry, in index order, that `eligible` still accepts when its turn comes.
  template <class Eligible>
  void resumeMarked(double now, std::uint64_t frame, Eligible eligible);
  // A step run while another is resuming would share its bitmap: refused.
  void refuseNestedStep() const;

  Log& log_;
  std::vector<Entry> entries_;
  std::size_t dead_ = 0;
  int depth_ = 0;  // resume nesting; compaction waits until no resume is on the stack

  std::vector<Batch> batches_;
  std::vector<std::uint32_t> freeBatches_;
  std::vector<std::uint32_t> heap_;    // batch ids, the earliest end time on top
  std::vector<std::uint32_t> recent_;  // batches filed into lately, still in the heap: tried first
  std::vector<std::uint32_t> endOfFrame_;  // in the order the waits began
  std::vector<std::uint64_t> marks_;   // one bit per entry: due in the step being run
  std::size_t markLow_ = 0, markHigh_ = 0;  // the words of marks_ that may hold a bit
  bool marking_ = false;  // a step is resuming its marked entries
  // The owner that settle last found alive, after its routine had run. Until the next routine
  // runs (or a coroutine frame is destroyed) nothing else can destroy it, so a step resuming
  // routines of one owner one after another looks each owner up once per routine, not twice.
  Registry* aliveRegistry_ = nullptr;
  ObjectId aliveId_;
};

}  // namespace ll
