#pragma once
// The overlaid video (`camera --out FILE`), written so that a failure never leaves a half video
// where a good file was: frames go to a temporary file beside FILE, and finish() checks the
// finished file plays every frame written before renaming it over FILE.
//
// OpenCV's writer reports neither a failed write nor a failed close, so the check is made on the
// result: the file is read back (its index, and its last frame decoded). When it falls short, the
// reason is the system's where it can be told (the folder's file system is full, the process's
// file size limit was reached), else what is missing.

#include <cstdint>
#include <opencv2/core.hpp>
#include <opencv2/videoio.hpp>
#include <string>

namespace ll::sim {

class VideoOutput {
 public:
  // Opens the temporary file for frames of `size` (MJPG for .avi, mp4v for .mp4, .m4v and .mov).
  // Throws std::runtime_error ("FILE: reason") when it cannot be opened, or when FILE is a link or
  // anything but a regular file (it is replaced, never followed).
  VideoOutput(const std::string& path, double framesPerSecond, cv::Size size);
  // Unfinished, the temporary file is removed and FILE left as it was.
  ~VideoOutput();
  VideoOutput(const VideoOutput&) = delete;
  VideoOutput& operator=(const VideoOutput&) = delete;

  void write(const cv::Mat& frame);
  std::uint64_t framesWritten() const { return frames_; }
  // Closes, checks and renames the file into place. Throws std::runtime_error ("FILE: reason")
  // when the file does not hold every frame or cannot be renamed; the temporary file is removed
  // then. A second call is a no-op.
  void finish();
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::string temporary_;
  cv::VideoWriter writer_;
  cv::Size size_;
  std::uint64_t frames_ = 0;
  bool finished_ = false;
};

}  // namespace ll::sim
