/*
 * Reduces colour to one channel first, then depth to 8 bits, copying nothing when neither is
 * needed.
 */
#include "camera/source/grey_image.h"

#include <opencv2/imgproc.hpp>

namespace ll::camera {

cv::Mat toGrey(const cv::Mat& image) {
  if (image.channels() == 1 && image.depth() == CV_8U) return image;
  cv::Mat grey;
  if (image.channels() == 3) {
    cv::cvtColor(image, grey, cv::COLOR_BGR2GRAY);
  } else if (image.channels() == 4) {
    cv::cvtColor(image, grey, cv::COLOR_BGRA2GRAY);
  } else {
    grey = image;
  }
  // Changing depth allocates a new buffer, so the caller's pixels survive even where grey shares
  // them.
  if (grey.depth() != CV_8U) grey.convertTo(grey, CV_8U);
  return grey;
}

}  // namespace ll::camera
