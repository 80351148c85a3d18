#pragma once
// Where camera frames come from: a camera device, a video file (camera/video), the page's camera.

#include <memory>
#include <opencv2/core.hpp>
#include <string>

namespace ll::camera {

// Frames narrower or lower than this cannot hold a trackable item, and the tracker's image pyramid
// fails on a frame one pixel wide: such a source is refused when it opens.
inline constexpr int kMinFrameSide = 16;

class FrameSource {
 public:
  virtual ~FrameSource() = default;
  // The next frame (8-bit BGR); false once there are no more (end of the video, device gone).
  virtual bool read(cv::Mat& frame) = 0;
  virtual cv::Size frameSize() const = 0;
  // Frames per second the source gives (a video's own rate; 0 when unknown).
  virtual double frameRate() const = 0;
  virtual std::string describe() const = 0;  // "camera 0", "video clip.avi"
  // Why reading stopped before the source's end ("frame 12 is 1x1 where the first was 640x480");
  // empty while it reads, and when it simply ended.
  virtual std::string stopReason() const { return {}; }
};

}  // namespace ll::camera
