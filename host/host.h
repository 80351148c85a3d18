#pragma once
// Runs the product: one application on a content folder, the tracking kit it sees through, and its
// frame loop, for every client alike (the command's sessions, `ledgerlens camera`, the phone). The
// lifecycle, once:
//   Host(files, kit)  the application is built on the content, with `kit` as its camera
//   watch(observer)   observers hear of every frame from here on, in the order they were added
//   startUp()         the loading scene runs until it is gone, then one whole frame of the main scene
//   runFrame() ...    a frame at a time, until the application quits
// The kit belongs to the client and must outlive the host.

#include <memory>
#include <vector>

#include "content/default_content.h"
#include "engine/app/application.h"
#include "host/frame_observer.h"

namespace ll::host {

class Host {
 public:
  // `fixedFrameRate` 0 follows the content's frame rate.
  Host(const content::ContentFiles& files, TrackingKit& kit, int fixedFrameRate = 0);
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;
  ~Host();

  Application& app() { return *app_; }
  const Application& app() const { return *app_; }
  TrackingKit& kit() { return kit_; }
  const TrackingKit& kit() const { return kit_; }

  void watch(FrameObserver& observer);
  void unwatch(FrameObserver& observer);

  // Throws std::runtime_error when the loading screen is still up after `maxFrames` frames.
  void startUp(int maxFrames = 3000);
  bool loadingScreenGone() const;

  void runFrame();
  // Up to `count` frames, fewer once the application quits.
  void runFrames(long count);
  bool quitRequested() const { return app_->quitRequested(); }

 private:
  void afterFrame();

  TrackingKit& kit_;
  std::unique_ptr<Application> app_;
  std::vector<FrameObserver*> observers_;
};

}  // namespace ll::host
