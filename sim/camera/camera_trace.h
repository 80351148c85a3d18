#pragma once
// `camera --trace FILE`: one JSON object a camera frame, with every tracked item's name, its
// printed corners in image pixels (top-left, top-right, bottom-right, bottom-left) and whether
// this frame measured it or it was carried over from an earlier one:
//
//   {"frame":0,"items":[{"name":"T-03","corners":[[x,y],[x,y],[x,y],[x,y]],"measured":true}]}
//
// The lines go to a file beside FILE, renamed to FILE by finish(): FILE is never left half
// written, and a run that stops early leaves whatever FILE was before.

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "camera/camera_tracking_kit.h"

namespace ll::sim {

class CameraTrace {
 public:
  // Throws std::runtime_error naming the file when it cannot be written.
  explicit CameraTrace(std::string path);
  ~CameraTrace();  // removes the unfinished file
  CameraTrace(const CameraTrace&) = delete;
  CameraTrace& operator=(const CameraTrace&) = delete;

  // `frame` counts the camera's frames from 0. Throws std::runtime_error when the write fails.
  void frame(std::uint64_t frame, const std::vector<camera::SeenItem>& items);
  // Closes the file and puts it in place. Throws std::runtime_error naming the file when either
  // fails. Once finished, frame() and finish() are no-ops.
  void finish();

  const std::string& path() const { return path_; }

 private:
  void check(const char* what);

  std::string path_;
  std::string partPath_;
  std::ofstream out_;
  bool finished_ = false;
};

}  // namespace ll::sim
