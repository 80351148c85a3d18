#pragma once
// `camera --trace FILE`: one JSON object a camera frame, with every tracked item's name, its
// printed corners in image pixels (top-left, top-right, bottom-right, bottom-left) and whether
// this frame measured it or it was carried over from an earlier one:
//
//   {"frame":0,"items":[{"name":"T-03","corners":[[x,y],[x,y],[x,y],[x,y]],"measured":true}]}
//
// The lines go through an OutputFile, put in place by finish(): FILE is never left half written,
// and a run that stops early leaves whatever FILE was before.

#include <cstdint>
#include <string>
#include <vector>

#include "camera/camera_tracking_kit.h"
#include "engine/data/output_file.h"

namespace ll::sim {

class CameraTrace {
 public:
  // Throws FileError naming the file when it cannot be written.
  explicit CameraTrace(std::string path) : out_(std::move(path)) {}

  // `frame` counts the camera's frames from 0. Throws FileError when the write fails; a no-op once
  // finished.
  void frame(std::uint64_t frame, const std::vector<camera::SeenItem>& items);
  // Puts the complete file in place. Throws FileError naming the file when that fails. Once
  // finished, frame() and finish() are no-ops.
  void finish();

  const std::string& path() const { return out_.path(); }

 private:
  OutputFile out_;  // removes the unfinished file when the trace goes without finish()
  bool finished_ = false;
};

}  // namespace ll::sim
