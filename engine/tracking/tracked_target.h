#pragma once
// A printed item known to the tracking kit. Its object's world pose is kept in step with the item
// while it is tracked and left as it was when it is lost.

#include <cstdint>
#include <string>

#include "engine/component/component.h"
#include "engine/core/event.h"

namespace ll {

class TrackedTarget : public Component {
  LL_COMPONENT(TrackedTarget)

 public:
  TrackedTarget() = default;
  explicit TrackedTarget(std::string targetName) : targetName(std::move(targetName)) {}

  std::string targetName;
  // When on, the kit itself hides this object at start, shows it on found and hides it on lost.
  bool showsOwnObject = true;

  Event<> targetFound;
  Event<> targetLost;

  bool isTracked() const { return tracked_; }
  // Called by the kit: the new tracking state. Raises nothing; the kit orders the events.
  void setTracked(bool tracked) { tracked_ = tracked; }
  // The frame in which the kit first saw this target (0: not yet); kits use it to start tracking a
  // target only once its scene has run a frame.
  std::uint64_t knownSinceFrame() const { return knownSince_; }
  void setKnownSinceFrame(std::uint64_t frame) { knownSince_ = frame; }

  void describe(Members& m) override {
    m.field("targetName", targetName);
    m.field("showsOwnObject", showsOwnObject);
    m.property("isTracked", [this] { return Value(tracked_); });
  }

 private:
  bool tracked_ = false;
  std::uint64_t knownSince_ = 0;
};

}  // namespace ll
