#pragma once
// Where camera frames come from: a camera device or a video file.

#include <memory>
#include <opencv2/core.hpp>
#include <string>

namespace ll::camera {

class FrameSource {
 public:
  virtual ~FrameSource() = default;
  // The next frame (8-bit BGR); false once there are no more (end of the video, device gone).
  virtual bool read(cv::Mat& frame) = 0;
  virtual cv::Size frameSize() const = 0;
  // Frames per second the source gives (a video's own rate; 0 when unknown).
  virtual double frameRate() const = 0;
  virtual std::string describe() const = 0;  // "camera 0", "video clip.avi"
};

// Both throw std::runtime_error naming the device or file when it cannot be opened or read.
std::unique_ptr<FrameSource> openCameraDevice(int index);
std::unique_ptr<FrameSource> openVideoFile(const std::string& path);

}  // namespace ll::camera
