/*
 * Builds one line of JSON for each camera frame and writes it through an OutputFile that finish()
 * commits. Frames given after that are ignored.
 */
#include "sim/camera/camera_trace.h"

#include "sim/view/json_text.h"

namespace ll::sim {

namespace {

// Corners to a hundredth of a pixel: finer than any tracker places them.
constexpr int kCornerDecimals = 2;

}  // namespace

void CameraTrace::frame(std::uint64_t frame, const std::vector<camera::SeenItem>& items) {
  if (finished_) return;
  std::string line = "{\"frame\":" + std::to_string(frame) + ",\"items\":[";
  bool first = true;
  for (const camera::SeenItem& item : items) {
    // Untracked items are left out, but the frame still gets its line: with none tracked, frame 7
    // reads {"frame":7,"items":[]}.
    if (!item.tracked) continue;
    // The comma hangs on `first`, not on the index, because items before this one may have been
    // skipped.
    line += first ? "{\"name\":" : ",{\"name\":";
    first = false;
    appendJsonString(line, item.name);
    line += ",\"corners\":[";
    for (std::size_t k = 0; k < item.corners.size(); ++k) {
      line += k == 0 ? "[" : ",[";
      appendJsonNumber(line, item.corners[k].x, kCornerDecimals);
      line += ",";
      appendJsonNumber(line, item.corners[k].y, kCornerDecimals);
      line += "]";
    }
    line += "],\"measured\":";
    line += item.measured ? "true}" : "false}";
  }
  line += "]}\n";
  out_.write(line);
}

void CameraTrace::finish() {
  if (finished_) return;
  // The flag is set only after the commit succeeded; when commit() throws, the trace does not
  // count as finished.
  out_.commit();
  finished_ = true;
}

}  // namespace ll::sim
