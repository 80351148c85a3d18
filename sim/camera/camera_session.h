#pragma once
// The application on camera frames: the camera kit as its tracking kit; after every frame that
// read a camera frame, the overlay painted on a copy of it, written to the output video and shown
// in the window; clicks in the window (or a session's `click`) tap the field under the pointer.

#include <functional>
#include <memory>
#include <opencv2/core.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "camera/camera_tracking_kit.h"
#include "host/frame_observer.h"
#include "runner/session_runner.h"
#include "sim/camera/camera_trace.h"
#include "sim/camera/overlay_painter.h"
#include "sim/camera/video_output.h"

namespace ll::sim {

class CameraSession : public SessionCamera, public host::FrameObserver {
 public:
  explicit CameraSession(std::unique_ptr<camera::CameraTrackingKit> kit);
  ~CameraSession() override;
  CameraSession(const CameraSession&) = delete;
  CameraSession& operator=(const CameraSession&) = delete;

  // Writes every painted frame to `video`.
  void writeVideo(std::unique_ptr<VideoOutput> video) { video_ = std::move(video); }
  // The video being written; null when there is none.
  VideoOutput* video() { return video_.get(); }
  // Writes every camera frame's tracked items to `trace` (none: no trace).
  void traceTo(CameraTrace* trace) { trace_ = trace; }
  // Shows every painted frame in a window; a click there taps the field under the pointer.
  void openWindow(const std::string& title);
  // The window was closed, or Esc or q pressed in it.
  bool closed() const { return closed_; }
  // After each frame, `asked` is called; once it says yes the application is asked to quit, so that
  // the run ends after that frame (a session's lines left are not played).
  void stopWhen(std::function<bool()> asked) { stopAsked_ = std::move(asked); }

  camera::CameraTrackingKit& cameraKit() { return *kit_; }
  void frameRan(Application& app) override;
  Pick pick(Application& app, double x, double y) override;

  // What the run saw: the frame painted last, the items found and the QR texts read, in order.
  const cv::Mat& paintedFrame() const { return painted_; }
  const std::vector<std::string>& itemsFound() const { return found_; }
  const std::vector<std::string>& textsRead() const { return texts_; }

 private:
  void watchCameras();
  void takeWindowInput(Application& app);

  std::unique_ptr<camera::CameraTrackingKit> kit_;
  std::unique_ptr<VideoOutput> video_;
  CameraTrace* trace_ = nullptr;
  std::string window_;  // empty: no window
  bool closed_ = false;
  std::optional<cv::Point2f> pendingClick_;  // set by the window's mouse callback
  std::uint64_t paintedRead_ = 0;            // the kit's frame count when painted last
  cv::Mat painted_;
  std::vector<DrawnControl> controls_;  // as painted last: what a click can press
  std::vector<std::string> found_, texts_;
  std::set<std::string> foundSet_, textSet_;
  bool camerasWatched_ = false;
  std::function<bool()> stopAsked_;
};

}  // namespace ll::sim
