/*
 * Joins the application to the camera kit frame by frame. After each application frame frameRan()
 * notes newly found items and QR texts, and when the kit has read a new camera frame it traces it,
 * paints the overlay on a copy, writes that to the video and shows it. A click in the window is
 * stored by the mouse callback and turned into an input action after the frame is shown, using the
 * controls painted last.
 */
#include "sim/camera/camera_session.h"

#include <opencv2/highgui.hpp>

#include "engine/app/application.h"
#include "sim/camera/area_picker.h"
#include "sim/camera/overlay_painter.h"

namespace ll::sim {

namespace {

// Only stores the point, in frame pixels; takeWindowInput() acts on it later. A second click
// before then replaces the first.
void onMouse(int event, int x, int y, int, void* userdata) {
  if (event != cv::EVENT_LBUTTONDOWN) return;
  *static_cast<std::optional<cv::Point2f>*>(userdata) = cv::Point2f(static_cast<float>(x), static_cast<float>(y));
}

}  // namespace

CameraSession::CameraSession(std::unique_ptr<camera::CameraTrackingKit> kit) : kit_(std::move(kit)) {}

CameraSession::~CameraSession() {
  // The mouse callback holds a pointer to pendingClick_, so the window must go before the session
  // does.
  if (!window_.empty()) cv::destroyWindow(window_);
}

void CameraSession::openWindow(const std::string& title) {
  window_ = title;
  // An autosize window shows the frame at its own size, so a click's coordinates are the frame's
  // pixels, the same as the corners in controls_.
  cv::namedWindow(window_, cv::WINDOW_AUTOSIZE);
  cv::setMouseCallback(window_, onMouse, &pendingClick_);
}

// Tried on each frame until the kit has started and has a camera; the flag then keeps it from
// subscribing twice. Each text is kept once, in the order first read.
void CameraSession::watchCameras() {
  if (camerasWatched_ || !kit_->started()) return;
  for (TrackingCamera* camera : kit_->cameras()) {
    camera->textDecoded.subscribe([this](TrackingCamera&, const std::string& text) {
      if (textSet_.insert(text).second) texts_.push_back(text);
    });
  }
  camerasWatched_ = !kit_->cameras().empty();
}

void CameraSession::frameRan(Application& app) {
  // Only a flag: this frame is still painted and written, and the run ends after it.
  if (stopAsked_ && stopAsked_()) app.quit();
  watchCameras();
  for (const camera::SeenItem& item : kit_->items()) {
    // insert() says true only for a new name, so found_ holds no duplicates and keeps the order of
    // finding.
    if (item.tracked && foundSet_.insert(item.name).second) found_.push_back(item.name);
  }
  // Only a frame that read a camera frame has one to paint; the loading screen's frames do not.
  if (kit_->framesRead() == paintedRead_ || kit_->lastFrame().empty()) return;
  // The kit's count is already 1 for the first frame read, while the trace counts from 0, hence
  // the minus one below.
  paintedRead_ = kit_->framesRead();
  if (trace_) trace_->frame(paintedRead_ - 1, kit_->items());
  // Painted on a copy, so the overlay never gets into the kit's own picture.
  kit_->lastFrame().copyTo(painted_);
  paintOverlay(app, kit_->intrinsics(), kit_->items(), painted_, &controls_);
  if (video_) video_->write(painted_);
  if (!window_.empty()) {
    cv::imshow(window_, painted_);
    // waitKey() also lets the window redraw and delivers mouse events, so it has to run after each
    // imshow().
    const int key = cv::waitKey(1);
    if (key == 27 || key == 'q' || key == 'Q' || cv::getWindowProperty(window_, cv::WND_PROP_VISIBLE) < 1) {
      closed_ = true;
    }
    takeWindowInput(app);
  }
}

void CameraSession::takeWindowInput(Application& app) {
  if (!pendingClick_) return;
  const cv::Point2f at = *pendingClick_;
  // Cleared before the lookup, so a click that hits nothing is not tried again on the next frame.
  pendingClick_.reset();
  // A click that hits nothing does nothing, as a tap beside everything would.
  const Pick hit = pick(app, at.x, at.y);
  if (!hit.node) return;
  InputAction action;
  // A hit that carries a target state becomes a toggle to that state; any other hit is a plain
  // tap.
  action.kind = hit.toggleTo ? InputAction::Kind::Toggle : InputAction::Kind::Tap;
  action.value = hit.toggleTo.value_or(false);
  action.node = *hit.node;
  app.queueInput(std::move(action));
}

SessionCamera::Pick CameraSession::pick(Application& app, double x, double y) {
  return pickAt(app, controls_, kit_->items(), cv::Point2f(static_cast<float>(x), static_cast<float>(y)));
}

}  // namespace ll::sim
