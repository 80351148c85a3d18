#pragma once
// Whoever watches the product's frames: a trace, the session page's recorder, the camera window, the
// phone's screen. A host calls each after every frame it runs, in the order they were added.

namespace ll {
class Application;
}

namespace ll::host {

class FrameObserver {
 public:
  virtual ~FrameObserver() = default;
  // After every frame the application ran, the loading screen's frames too.
  virtual void frameRan(Application& app) = 0;
};

}  // namespace ll::host
