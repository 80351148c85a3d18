#pragma once
// What the figure tests share: the default content and the kit's faces as tracker targets (drawn
// once a process), the way a clip is played through the tracker, and the figure line each test
// prints beside its threshold.

#include <cstdarg>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "camera/tracker/planar_tracker.h"
#include "content/default_content.h"
#include "content/kit_items.h"
#include "synth/synthetic_video.h"

namespace ll::camera::synth {

inline const content::ContentFiles& defaultContent() {
  static const content::ContentFiles files = content::loadContentFiles(LL_CONTENT_DIR);
  return files;
}

// Every kit item's face: the generator draws these and the tracker looks for all of them, so that
// one item taken for another shows in the figures.
inline const std::vector<PlanarTarget>& kitFaces() {
  static const std::vector<PlanarTarget> faces = kitTargets(defaultContent());
  return faces;
}

inline const cv::Mat& faceOf(const std::string& name) {
  for (const PlanarTarget& t : kitFaces()) {
    if (t.name == name) return t.image;
  }
  throw std::invalid_argument("no kit item named " + name);
}

inline std::size_t targetIndex(const PlanarTracker& tracker, const std::string& name) {
  for (std::size_t i = 0; i < tracker.targetCount(); ++i) {
    if (tracker.targetName(i) == name) return i;
  }
  throw std::invalid_argument("the tracker has no target named " + name);
}

// Each frame of the clip rendered, given to the tracker, then handed to `look` with the estimates.
using FrameLook = std::function<void(int frame, const Frame& truth, const std::vector<TargetEstimate>& estimates)>;
inline void playThrough(const SyntheticVideo& video, PlanarTracker& tracker, const FrameLook& look) {
  for (int f = 0; f < video.frameCount(); ++f) {
    const Frame frame = video.render(f);
    look(f, frame, tracker.process(frame.image));
  }
}

// "figure: ..." on a line of its own, flushed, so that it shows beside the test's result.
#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
inline void printFigure(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::printf("figure: ");
  std::vprintf(format, args);
  std::printf("\n");
  std::fflush(stdout);
  va_end(args);
}

}  // namespace ll::camera::synth
