/*
 * Builds the application on its content and drives it a frame at a time; start-up and counted runs
 * both go through runFrame, so observers hear of their frames too.
 */
#include "host/host.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "shell/loading.h"

namespace ll::host {

Host::Host(const content::ContentFiles& files, TrackingKit& kit, int fixedFrameRate) : kit_(kit) {
  app_ = std::make_unique<Application>();
  app_->fixFrameRate(fixedFrameRate);
  app_->setTrackingKit(&kit_);
  content::installContent(*app_, files);
}

// The application goes first: its components hold callbacks on the kit's cameras.
Host::~Host() { app_.reset(); }

void Host::watch(FrameObserver& observer) { observers_.push_back(&observer); }

void Host::unwatch(FrameObserver& observer) {
  // Drops every entry of this observer, even one added twice; an unknown observer changes nothing.
  observers_.erase(std::remove(observers_.begin(), observers_.end(), &observer), observers_.end());
}

bool Host::loadingScreenGone() const {
  return app_->activeSceneIndex() == content::kMainScene && app_->findComponents<Loading>().empty();
}

void Host::startUp(int maxFrames) {
  app_->start(content::kLoadingScene);
  for (int i = 0; i < maxFrames && !loadingScreenGone(); ++i) runFrame();
  // Tested again because the loop also ends at the limit; a screen that goes in the last allowed
  // frame still counts as success.
  if (!loadingScreenGone()) {
    throw std::runtime_error("the loading screen was still up after " + std::to_string(maxFrames) + " frames");
  }
  runFrame();
}

void Host::runFrame() {
  app_->runFrame();
  afterFrame();
}

void Host::runFrames(long count) {
  for (long i = 0; i < count && !app_->quitRequested(); ++i) runFrame();
}

void Host::afterFrame() {
  // A copy: an observer may stop watching from its own call.
  const std::vector<FrameObserver*> observers = observers_;
  // An observer removed during this pass is still called in it, so it must stay alive until the
  // pass ends; one added waits for the next frame.
  for (FrameObserver* observer : observers) observer->frameRan(*app_);
}

}  // namespace ll::host
