/*
 * Converts the page's pixels into a single kept BGR frame, which reads repeat until another
 * replaces it.
 */
#include "web/app/page_frame_source.h"

#include <opencv2/imgproc.hpp>
#include <stdexcept>

namespace ll::web {

void PageFrameSource::put(const std::uint8_t* rgba, int width, int height) {
  if (!rgba || width <= 0 || height <= 0) throw std::invalid_argument("a camera frame needs pixels and a size");
  const cv::Mat view(height, width, CV_8UC4, const_cast<std::uint8_t*>(rgba));
  cv::cvtColor(view, frame_, cv::COLOR_RGBA2BGR);
}

bool PageFrameSource::read(cv::Mat& frame) {
  if (frame_.empty()) return false;
  // Shares the pixels, not a copy: a later put() of equal size overwrites them.
  frame = frame_;
  return true;
}

}  // namespace ll::web
