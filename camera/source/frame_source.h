#pragma once
// Where camera frames come from: a camera device or a video file.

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

// Both throw std::runtime_error naming the device or file when it cannot be opened, gives no
// frame, or gives frames too small to track (under kMinFrameSide pixels a side). Every frame read
// has the first frame's size; a frame of another size ends the source with a stopReason().
std::unique_ptr<FrameSource> openCameraDevice(int index);
std::unique_ptr<FrameSource> openVideoFile(const std::string& path);

// Turns off the video libraries' own messages on the terminal (OpenCV's log, FFmpeg's through
// OpenCV): the command says in its own words what went wrong. Called by the openers above and by
// any writer of video; later calls are no-ops. A user's OPENCV_FFMPEG_LOGLEVEL is kept.
void silenceVideoLibraryLogs();

}  // namespace ll::camera
