#include "camera/source/frame_source.h"

#include <filesystem>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>
#include <stdexcept>

namespace ll::camera {

namespace {

class CaptureSource : public FrameSource {
 public:
  CaptureSource(cv::VideoCapture capture, std::string description)
      : capture_(std::move(capture)), description_(std::move(description)) {}

  bool read(cv::Mat& frame) override {
    if (!capture_.read(frame) || frame.empty()) return false;
    if (frame.channels() == 1) cv::cvtColor(frame, frame, cv::COLOR_GRAY2BGR);
    return true;
  }
  cv::Size frameSize() const override {
    return {static_cast<int>(capture_.get(cv::CAP_PROP_FRAME_WIDTH)),
            static_cast<int>(capture_.get(cv::CAP_PROP_FRAME_HEIGHT))};
  }
  double frameRate() const override {
    const double fps = capture_.get(cv::CAP_PROP_FPS);
    return fps > 0 && fps < 1000 ? fps : 0;
  }
  std::string describe() const override { return description_; }

 private:
  cv::VideoCapture capture_;
  std::string description_;
};

}  // namespace

std::unique_ptr<FrameSource> openCameraDevice(int index) {
  const std::string name = "camera " + std::to_string(index);
  cv::VideoCapture capture;
  // The system's video devices only: left to choose, OpenCV also probes USB stills cameras.
  if (index < 0 || !capture.open(index, cv::CAP_V4L2)) throw std::runtime_error(name + ": cannot be opened");
  return std::make_unique<CaptureSource>(std::move(capture), name);
}

std::unique_ptr<FrameSource> openVideoFile(const std::string& path) {
  const std::string name = "video " + path;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) throw std::runtime_error(path + ": no such video file");
  // A path is read as a file, never as a pipeline or a device: FFmpeg reads it, or OpenCV's own
  // motion-JPEG reader when FFmpeg cannot. Left to choose, OpenCV would also try a pipeline
  // framework and USB stills cameras on a file neither reader takes.
  cv::VideoCapture capture;
  if (!capture.open(path, cv::CAP_FFMPEG) && !capture.open(path, cv::CAP_OPENCV_MJPEG)) {
    throw std::runtime_error(path + ": cannot be read as a video");
  }
  return std::make_unique<CaptureSource>(std::move(capture), name);
}

}  // namespace ll::camera
