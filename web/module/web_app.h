#pragma once
// The application as the page runs it: the camera kit on the page's frames, the session runner
// for `run(line)`, and what the page's test interface reads (frames, log, tracked items).

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "camera/camera_tracking_kit.h"
#include "content/default_content.h"
#include "sim/runner/session_runner.h"
#include "web/module/page_frame_source.h"

namespace ll::web {

// A camera that the session runner drives: the kit on the page's frames; a touch or `click X Y`
// picks the printed field under the pixel.
class PageCamera : public sim::SessionCamera {
 public:
  explicit PageCamera(std::unique_ptr<camera::CameraTrackingKit> kit) : kit_(std::move(kit)) {}
  TrackingKit& kit() override { return *kit_; }
  camera::CameraTrackingKit& cameraKit() { return *kit_; }
  void frameRan(Application&) override {}
  Pick pick(Application& app, double x, double y) override;

 private:
  std::unique_ptr<camera::CameraTrackingKit> kit_;
};

struct RunReply {
  bool ok = false;
  std::string message;
};

class WebApp {
 public:
  // Reads the content embedded at `contentDir`; the faces must have been put (page_faces.h).
  explicit WebApp(const std::string& contentDir);
  ~WebApp();

  // Runs one application frame on this camera frame (RGBA); the first starts the application.
  void frame(const std::uint8_t* rgba, int width, int height);
  std::uint64_t frames() const;
  std::vector<std::string> log() const;
  const std::vector<camera::SeenItem>& items() const;
  // One session line against the live application; the message is the failure the runner printed
  // (empty when the line held).
  RunReply run(const std::string& line);
  // A touch at pixel (x, y) of the camera image: a tap on the field there, if any.
  bool touch(double x, double y);

 private:
  content::ContentFiles files_;
  PageFrameSource* source_ = nullptr;  // owned by the kit
  std::unique_ptr<PageCamera> camera_;
  std::ostringstream out_;
  std::unique_ptr<sim::SessionRunner> runner_;
  int lines_ = 0;
};

}  // namespace ll::web
