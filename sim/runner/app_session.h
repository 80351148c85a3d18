#pragma once
// One fresh start of the application on a content folder, with the simulated kit as its camera
// (or a kit given from outside, such as a real camera's): what every session runs on.

#include <functional>
#include <memory>
#include <string>

#include "content/default_content.h"
#include "engine/app/application.h"
#include "sim/kit/sim_tracking_kit.h"

namespace ll::sim {

class AppSession {
 public:
  // Resets the process-wide state, then sets the application up on `files`. With `outsideKit` the
  // application tracks through that kit, which must outlive the session; the simulated kit is
  // then left idle.
  explicit AppSession(const content::ContentFiles& files, int fixedFrameRate = 0, TrackingKit* outsideKit = nullptr);
  AppSession(const AppSession&) = delete;
  AppSession& operator=(const AppSession&) = delete;
  ~AppSession();

  Application& app() { return *app_; }
  // The simulated kit: the application's camera unless an outside kit was given.
  SimTrackingKit& kit() { return kit_; }
  // The kit the application tracks through.
  TrackingKit& trackingKit() { return outsideKit_ ? *outsideKit_ : kit_; }
  bool simulated() const { return outsideKit_ == nullptr; }

  // Starts in the loading scene and runs frames until the loading screen is gone and one whole
  // frame of the main scene has run. Throws when that never happens within `maxFrames`.
  // `afterFrame` runs after each of these frames (the page recorder sees the loading screen).
  void startUp(int maxFrames = 3000, const std::function<void()>& afterFrame = {});
  bool loadingScreenGone() const;

 private:
  SimTrackingKit kit_;
  TrackingKit* outsideKit_ = nullptr;
  std::unique_ptr<Application> app_;
};

}  // namespace ll::sim
