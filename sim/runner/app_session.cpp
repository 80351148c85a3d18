/*
 * Sets an Application up with its tracking kit and content, then drives it frame by frame through
 * the loading scene.
 */
#include "sim/runner/app_session.h"

#include <stdexcept>

#include "shell/loading.h"

namespace ll::sim {

AppSession::AppSession(const content::ContentFiles& files, int fixedFrameRate, TrackingKit* outsideKit)
    : outsideKit_(outsideKit) {
  app_ = std::make_unique<Application>();
  app_->fixFrameRate(fixedFrameRate);
  app_->setTrackingKit(&trackingKit());
  content::installContent(*app_, files);
}

// Ends the application while kit_, whose address it may hold, still exists.
AppSession::~AppSession() { app_.reset(); }

bool AppSession::loadingScreenGone() const {
  return app_->activeSceneIndex() == content::kMainScene && app_->findComponents<Loading>().empty();
}

void AppSession::startUp(int maxFrames, const std::function<void()>& afterFrame) {
  app_->start(content::kLoadingScene);
  for (int i = 0; i < maxFrames && !loadingScreenGone(); ++i) {
    app_->runFrame();
    if (afterFrame) afterFrame();
  }
  if (!loadingScreenGone()) {
    throw std::runtime_error("the loading screen was still up after " + std::to_string(maxFrames) + " frames");
  }
  // This frame comes on top of the limit: with maxFrames 3000, up to 3001 frames run.
  app_->runFrame();
  if (afterFrame) afterFrame();
}

}  // namespace ll::sim
