#include "engine/routine/routine_scheduler.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

#include "engine/component/component.h"
#include "engine/core/guard.h"
#include "engine/core/log.h"

namespace ll {

namespace {
constexpr double kTimeTolerance = 1e-6;
// How many batches a new wait is compared with before it starts one of its own. Waits begun in one
// frame with one length end together; a handful of distinct lengths per frame is the usual case.
constexpr std::size_t kRecentBatches = 4;
}

RoutineScheduler::~RoutineScheduler() { clear(); }

void RoutineScheduler::clear() {
  for (Entry& e : entries_) {
    if (e.handle && !e.running) e.handle.destroy();
  }
  entries_.clear();
  dead_ = 0;
  refileAll();
}

// resume, settle, file and compactIfWorthIt run once per resumed routine: they are inline, and
// what happens rarely (a routine ending, a wait with an end time of its own) is out of line, so
// that a frame resuming many routines runs one tight loop.

inline void RoutineScheduler::compactIfWorthIt() {
  if (depth_ == 0 && dead_ > 32 && dead_ * 2 > entries_.size()) compact();
}

[[gnu::always_inline]] inline void RoutineScheduler::file(std::uint32_t index, RoutineWait::Kind kind, double until) {
  if (kind == RoutineWait::Kind::Seconds) {
    // Most waits end with the one filed just before them (begun in the same frame, as long).
    if (!recent_.empty() && batches_[recent_.back()].until == until) {
      Batch& batch = batches_[recent_.back()];
      batch.waiters.push_back(index);
    } else {
      fileInBatch(index, until);
    }
  } else if (kind == RoutineWait::Kind::EndOfFrame) {
    endOfFrame_.push_back(index);
  }
}

[[gnu::always_inline]] inline void RoutineScheduler::settle(std::size_t index, double now, std::uint64_t frame) {
  Entry& e = entries_[index];
  if (e.handle.done() || e.stopped || !e.owner) {
    aliveRegistry_ = nullptr;
    retire(index);
    return;
  }
  aliveRegistry_ = e.owner.registry();
  aliveId_ = e.owner.id();
  // Field by field: the routine has just stored them one by one, and a load of the whole struct
  // would wait for both stores to reach the cache instead of being forwarded from each. Filed from
  // these values too, not read back from the entry just written, for the same reason.
  const RoutineWait& next = e.handle.promise().wait;
  const RoutineWait::Kind kind = next.kind;
  const double seconds = next.seconds;
  const double until = now + seconds;
  e.waitKind = kind;
  e.until = until;
  e.startedFrame = frame;
  file(static_cast<std::uint32_t>(index), kind, until);
}

inline void RoutineScheduler::resume(std::size_t index, double now, std::uint64_t frame) {
  ++depth_;
  entries_[index].running = true;
  TimedRoutine::Handle handle = entries_[index].handle;
  handle.resume();  // may start or stop routines: entries_ can grow, so re-index afterwards
  entries_[index].running = false;
  settle(index, now, frame);
  --depth_;
  compactIfWorthIt();
}

void RoutineScheduler::retire(std::size_t index) {
  Entry& e = entries_[index];
  TimedRoutine::Handle handle = e.handle;
  std::exception_ptr error = handle.promise().error;
  Ref<Component> owner = e.owner;
  handle.destroy();
  e.handle = nullptr;
  e.stopped = true;
  ++dead_;
  if (error) logEscaped(log_, owner ? owner->debugName() + " (routine)" : "routine", error);
}

void RoutineScheduler::start(Component& owner, TimedRoutine routine, double now, std::uint64_t frame) {
  TimedRoutine::Handle handle = routine.release();
  if (!handle) return;
  entries_.push_back({Ref<Component>(owner), &owner, handle, 0, frame, RoutineWait::Kind::None, false, false});
  resume(entries_.size() - 1, now, frame);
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

// --- finding the due routines -------------------------------------------------------------------

void RoutineScheduler::fileInBatch(std::uint32_t index, double until) {
  for (auto it = recent_.rbegin(); it != recent_.rend(); ++it) {  // the latest first
    if (batches_[*it].until == until) {
      Batch& batch = batches_[*it];
      batch.waiters.push_back(index);
      return;
    }
  }
  std::uint32_t id;
  if (!freeBatches_.empty()) {
    id = freeBatches_.back();
    freeBatches_.pop_back();
  } else {
    id = static_cast<std::uint32_t>(batches_.size());
    batches_.emplace_back();
  }
  batches_[id].until = until;
  batches_[id].waiters.push_back(index);
  heap_.push_back(id);
  auto later = [this](std::uint32_t a, std::uint32_t b) { return batches_[a].until > batches_[b].until; };
  std::push_heap(heap_.begin(), heap_.end(), later);
  if (recent_.size() == kRecentBatches) recent_.erase(recent_.begin());
  recent_.push_back(id);
}

void RoutineScheduler::refileAll() {
  for (std::uint32_t id : heap_) {
    batches_[id].waiters.clear();
    freeBatches_.push_back(id);
  }
  heap_.clear();
  recent_.clear();
  endOfFrame_.clear();
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const Entry& e = entries_[i];
    if (!e.stopped && e.handle) file(static_cast<std::uint32_t>(i), e.waitKind, e.until);
  }
}

void RoutineScheduler::markAll(const std::vector<std::uint32_t>& indices) {
  if (indices.empty()) return;
  const std::size_t words = entries_.size() / 64 + 1;
  if (marks_.size() < words) marks_.resize(words, 0);
  // The range in locals: stores into marks_ could otherwise alias it, one round trip per index.
  std::uint64_t* bits = marks_.data();
  std::uint32_t low = indices.front(), high = indices.front();
  for (std::uint32_t index : indices) {
    bits[index / 64] |= std::uint64_t{1} << (index % 64);
    low = std::min(low, index);
    high = std::max(high, index);
  }
  if (markLow_ >= markHigh_) {
    markLow_ = low / 64;
    markHigh_ = high / 64 + 1;
  } else {
    markLow_ = std::min<std::size_t>(markLow_, low / 64);
    markHigh_ = std::max<std::size_t>(markHigh_, high / 64 + 1);
  }
}

// Resumes a due routine inside a step, or ends it unresumed when its owner went without stopping
// it (a routine started from its owner's last hook). The step holds depth_ above 0 throughout, so
// no compaction can start meanwhile and none needs checking for after each routine.
[[gnu::always_inline]] inline void RoutineScheduler::resumeInStep(std::size_t index, double now, std::uint64_t frame) {
  Entry& e = entries_[index];
  const bool seenAlive = aliveRegistry_ && e.owner.registry() == aliveRegistry_ && e.owner.id() == aliveId_;
  aliveRegistry_ = nullptr;  // the routine runs next, or its frame goes: either may destroy anything
  if (!seenAlive && !e.owner) {
    e.handle.destroy();
    e.handle = nullptr;
    e.stopped = true;
    ++dead_;
    return;
  }
  e.running = true;
  TimedRoutine::Handle handle = e.handle;
  handle.resume();  // may start or stop routines: entries_ can grow, so re-index afterwards
  entries_[index].running = false;
  settle(index, now, frame);
}

template <class Eligible>
void RoutineScheduler::resumeMarked(double now, std::uint64_t frame, Eligible eligible) {
  marking_ = true;
  const std::size_t high = markHigh_;
  for (std::size_t word = markLow_; word < high; ++word) {
    while (marks_[word] != 0) {
      const std::uint64_t bits = marks_[word];
      marks_[word] = bits & (bits - 1);
      const std::size_t i = word * 64 + static_cast<std::size_t>(std::countr_zero(bits));
      if (i < entries_.size() && eligible(entries_[i], static_cast<std::uint32_t>(i))) resumeInStep(i, now, frame);
    }
  }
  markLow_ = markHigh_ = 0;
  marking_ = false;
}

void RoutineScheduler::refuseNestedStep() const {
  if (marking_) {
    throw std::logic_error("a routine frame step was run from inside a routine; run frames from outside the routines");
  }
}

void RoutineScheduler::resumeDue(double now, std::uint64_t frame) {
  refuseNestedStep();
  ++depth_;  // no compaction while this pass walks the entries by index
  aliveRegistry_ = nullptr;  // hooks ran since
  if (!heap_.empty() && now + kTimeTolerance >= batches_[heap_.front()].until) {
    // The same test as a walk over every entry would make, entry by entry in start order.
    auto eligible = [this, now, frame](const Entry& e, std::uint32_t index) {
      if (e.stopped || e.running || e.waitKind != RoutineWait::Kind::Seconds) return false;
      if (now + kTimeTolerance < e.until) return false;  // a stale name: its wait is filed elsewhere
      if (e.startedFrame >= frame) {
        fileInBatch(index, e.until);  // due, but begun in this frame (or step): the next frame's
        return false;
      }
      return true;
    };
    auto later = [this](std::uint32_t a, std::uint32_t b) { return batches_[a].until > batches_[b].until; };
    while (!heap_.empty() && now + kTimeTolerance >= batches_[heap_.front()].until) {
      std::pop_heap(heap_.begin(), heap_.end(), later);
      const std::uint32_t id = heap_.back();
      heap_.pop_back();
      Batch& batch = batches_[id];
      markAll(batch.waiters);
      batch.waiters.clear();
      freeBatches_.push_back(id);
    }
    recent_.clear();  // some of them may be gone
    resumeMarked(now, frame, eligible);
  }
  --depth_;
  compactIfWorthIt();
}

void RoutineScheduler::resumeEndOfFrame(double now, std::uint64_t frame) {
  // Each routine resumes once: one that waits for the end of the frame again gets the next frame's.
  refuseNestedStep();
  ++depth_;
  aliveRegistry_ = nullptr;
  if (!endOfFrame_.empty()) {
    markAll(endOfFrame_);  // waits begun while resuming go to the next frame's list
    endOfFrame_.clear();
    resumeMarked(now, frame, [](const Entry& e, std::uint32_t) {
      return !e.stopped && !e.running && e.waitKind == RoutineWait::Kind::EndOfFrame;
    });
  }
  --depth_;
  compactIfWorthIt();
}


void RoutineScheduler::compact() {
  std::erase_if(entries_, [](const Entry& e) { return e.stopped && !e.handle; });
  dead_ = 0;
  refileAll();  // the entries moved: every batch and list names them by index
}

std::size_t RoutineScheduler::count() const { return entries_.size() - dead_; }

std::size_t RoutineScheduler::countOwnedBy(const Component& owner) const {
  return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
    return e.ownerAddress == &owner && !e.stopped;
  }));
}

}  // namespace ll
