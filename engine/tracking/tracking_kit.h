#pragma once
// What the application needs from a tracking kit: cameras with a text event, and target events
// raised once per frame. The simulated kit and a camera backend both stand behind this.

#include <string>
#include <vector>

#include "engine/core/event.h"

namespace ll {

class Application;

// One camera of the kit. It raises textDecoded with the decoded QR text when a camera frame
// carries a non-empty text, at most once per camera frame.
class TrackingCamera {
 public:
  explicit TrackingCamera(std::string name) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }
  Event<TrackingCamera&, const std::string&> textDecoded;

 private:
  std::string name_;
};

class TrackingKit {
 public:
  virtual ~TrackingKit() = default;
  // Starts the kit for the current scene (the scene's set-up component calls this).
  virtual void start(Application& app) = 0;
  virtual bool started() const = 0;
  // The kit's cameras; empty until the kit has been started for the scene.
  virtual std::vector<TrackingCamera*> cameras() = 0;
  // Frame step 2: target-lost for every target no longer tracked, target-found for every target
  // newly tracked (poses of tracked targets updated first), then each camera's text event.
  virtual void raiseEvents(Application& app) = 0;
};

}  // namespace ll
