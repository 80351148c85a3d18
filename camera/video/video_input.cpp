#include "camera/video/video_input.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <opencv2/core/utils/logger.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>
#include <stdexcept>

#include "engine/data/input_file.h"

namespace ll::camera {

namespace {

std::string sizeText(cv::Size size) { return std::to_string(size.width) + "x" + std::to_string(size.height); }

// 8-bit BGR, whatever the capture gave (grey, BGRA, 16-bit).
void toBgr8(cv::Mat& frame) {
  if (frame.depth() != CV_8U) {
    cv::Mat scaled;
    frame.convertTo(scaled, CV_8U, frame.depth() == CV_16U ? 1.0 / 256 : 1.0);
    frame = scaled;
  }
  if (frame.channels() == 1) cv::cvtColor(frame, frame, cv::COLOR_GRAY2BGR);
  if (frame.channels() == 4) cv::cvtColor(frame, frame, cv::COLOR_BGRA2BGR);
}

class CaptureSource : public FrameSource {
 public:
  // `name` is what messages call the source: "camera 0", or the video's path.
  CaptureSource(cv::VideoCapture capture, std::string description, const std::string& name)
      : capture_(std::move(capture)), description_(std::move(description)) {
    if (!readChecked(first_)) throw std::runtime_error(name + ": gives no frame that can be read");
    size_ = first_.size();
    if (size_.width < kMinFrameSide || size_.height < kMinFrameSide) {
      throw std::runtime_error(name + ": its frames are " + sizeText(size_) + " pixels, too small to track (at least " +
                               sizeText({kMinFrameSide, kMinFrameSide}) + ")");
    }
  }

  bool read(cv::Mat& frame) override {
    if (!first_.empty()) {
      frame = first_;
      first_ = cv::Mat();
      ++frames_;
      return true;
    }
    if (!stopReason_.empty() || !readChecked(frame)) return false;
    ++frames_;
    if (frame.size() != size_) {
      stopReason_ = "frame " + std::to_string(frames_) + " is " + sizeText(frame.size()) + " where the first was " +
                    sizeText(size_);
      frame = cv::Mat();
      return false;
    }
    return true;
  }
  cv::Size frameSize() const override { return size_; }
  double frameRate() const override {
    const double fps = capture_.get(cv::CAP_PROP_FPS);
    return fps > 0 && fps < 1000 ? fps : 0;
  }
  std::string describe() const override { return description_; }
  std::string stopReason() const override { return stopReason_; }

 private:
  bool readChecked(cv::Mat& frame) {
    try {
      if (!capture_.read(frame) || frame.empty()) return false;
      toBgr8(frame);
    } catch (const cv::Exception&) {
      // A decoder that fails mid-stream ends the video as its end would.
      frame = cv::Mat();
      return false;
    }
    return true;
  }

  cv::VideoCapture capture_;
  std::string description_;
  cv::Mat first_;  // read on opening, to learn the size; given by the first read()
  cv::Size size_;
  long frames_ = 0;
  std::string stopReason_;
};

}  // namespace

void silenceVideoLibraryLogs() {
  static std::once_flag once;
  std::call_once(once, [] {
    cv::utils::logging::setLogLevel(cv::utils::logging::LOG_LEVEL_SILENT);
    // Read by OpenCV when it first loads FFmpeg: FFmpeg's quiet level, so that a damaged stream's
    // decoder complaints ("error dc") stay off the terminal.
    ::setenv("OPENCV_FFMPEG_LOGLEVEL", "-8", 0);
  });
}

std::unique_ptr<FrameSource> openCameraDevice(int index) {
  silenceVideoLibraryLogs();
  const std::string name = "camera " + std::to_string(index);
  cv::VideoCapture capture;
  // The system's video devices only: left to choose, OpenCV also probes USB stills cameras.
  if (index < 0 || !capture.open(index, cv::CAP_V4L2)) throw std::runtime_error(name + ": cannot be opened");
  return std::make_unique<CaptureSource>(std::move(capture), name, name);
}

std::unique_ptr<FrameSource> openVideoFile(const std::string& path) {
  silenceVideoLibraryLogs();
  const std::string name = "video " + path;
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) throw std::runtime_error(path + ": no such video file");
  // A FIFO or a device would block or never end: only a regular file (after its links) is read.
  requireRegularFile(path);
  // A path is read as a file, never as a pipeline or a device: FFmpeg reads it, or OpenCV's own
  // motion-JPEG reader when FFmpeg cannot. Left to choose, OpenCV would also try a pipeline
  // framework and USB stills cameras on a file neither reader takes.
  cv::VideoCapture capture;
  try {
    if (!capture.open(path, cv::CAP_FFMPEG) && !capture.open(path, cv::CAP_OPENCV_MJPEG)) {
      throw std::runtime_error(path + ": cannot be read as a video");
    }
  } catch (const cv::Exception&) {
    throw std::runtime_error(path + ": cannot be read as a video");
  }
  return std::make_unique<CaptureSource>(std::move(capture), name, path);
}

}  // namespace ll::camera
