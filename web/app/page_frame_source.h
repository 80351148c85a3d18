#pragma once
// The camera as the page gives it: each application frame takes the frame the page handed over
// last (RGBA pixels of its video element), so that one camera frame makes one application frame.

#include <cstdint>
#include <opencv2/core.hpp>
#include <string>

#include "camera/source/frame_source.h"

namespace ll::web {

class PageFrameSource : public camera::FrameSource {
 public:
  // Copies `rgba` (width * height * 4 bytes) as the next frame, in BGR as the kit takes it.
  void put(const std::uint8_t* rgba, int width, int height);

  // The frame put last; false before the first.
  bool read(cv::Mat& frame) override;
  cv::Size frameSize() const override { return frame_.size(); }
  double frameRate() const override { return 0; }
  std::string describe() const override { return "the page's camera"; }

 private:
  cv::Mat frame_;
};

}  // namespace ll::web
