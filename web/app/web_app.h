#pragma once
// The application as the page runs it: a host on the camera kit on the page's frames, the session
// runner for `run(line)`, the recorder whose frames the page paints with the session page's
// painter, and what the page's test interface reads (frames, log, tracked items). Nothing here is
// the browser's: the desktop build runs the same frames through it to time them beside the module.

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "camera/camera_tracking_kit.h"
#include "content/default_content.h"
#include "host/host.h"
#include "runner/session_runner.h"
#include "sim/view/frame_recorder.h"
#include "web/app/page_faces.h"
#include "web/app/page_frame_source.h"

namespace ll::web {

// A camera that the session runner drives: the kit on the page's frames; a touch or `click X Y`
// picks the printed field under the pixel.
class PageCamera : public sim::SessionCamera {
 public:
  explicit PageCamera(std::unique_ptr<camera::CameraTrackingKit> kit) : kit_(std::move(kit)) {}
  camera::CameraTrackingKit& cameraKit() { return *kit_; }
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
  // Reads the content at `contentDir`. The kit takes its references from `faces` (which must hold
  // every item's, else this throws naming the first missing) and reads codes with `qrDecoder`.
  WebApp(const std::string& contentDir, const camera::FaceDrawer& faces, camera::QrDecoder qrDecoder);
  ~WebApp();

  // Runs one application frame on this camera frame (RGBA); the first starts the application.
  void frame(const std::uint8_t* rgba, int width, int height);
  std::uint64_t frames() const;
  // Whether the application has quit (the back key): it runs no more frames.
  bool ended() const;
  std::vector<std::string> log() const;
  const std::vector<camera::SeenItem>& items() const;
  // The pinhole the kit places items with, for frames of the size the camera gives.
  const camera::Intrinsics& intrinsics() const { return camera_->cameraKit().intrinsics(); }
  // One session line against the live application; the message is the failure the runner printed
  // (empty when the line held).
  RunReply run(const std::string& line);
  // A touch at pixel (x, y) of the camera image: a tap on the field there, if any.
  bool touch(double x, double y);
  // A touch on a control the page drew: the node the recorded frames call `nodeId` is tapped, or
  // toggled when it is a toggle alone. False, and nothing queued, for a node that is gone.
  bool touchNode(int nodeId);

  // The frames run since the last call, as one JSON array (view::FrameRecorder::takeFrames); the
  // painter's kit they are painted with is the site's kit.json.
  std::string takeFrames();

 private:
  void press(const sim::SessionCamera::Pick& pick);

  content::ContentFiles files_;
  sim::view::FrameRecorder recorder_;
  PageFrameSource* source_ = nullptr;  // owned by the kit
  std::unique_ptr<PageCamera> camera_;
  std::unique_ptr<host::Host> host_;
  std::ostringstream out_;
  std::unique_ptr<sim::SessionRunner> runner_;
  int lines_ = 0;
};

}  // namespace ll::web
