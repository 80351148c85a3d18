#pragma once
// Frames and faces as the tracker and the QR reader take them: 8-bit grey.

#include <opencv2/core.hpp>

namespace ll::camera {

// `image` (grey, BGR or BGRA, of any depth) as 8-bit grey. An 8-bit grey image is returned as it
// is, sharing its pixels: clone it before drawing on it.
cv::Mat toGrey(const cv::Mat& image);

}  // namespace ll::camera
