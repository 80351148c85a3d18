#pragma once
// Reads QR codes in camera frames with a decoder: in the whole frame and, for each tracked item that
// prints one, in the crop of its QR square that the item's homography rectifies (a tilted or
// distant code that the whole frame misses).

#include <opencv2/core.hpp>
#include <optional>
#include <string>
#include <vector>

#include "camera/qr/qr_decode.h"

namespace ll::camera {

struct QrCrop {
  cv::Matx33d homography;  // reference pixels -> frame pixels
  cv::Rect2f square;       // the QR square in reference pixels
};

class QrReader {
 public:
  // Throws std::invalid_argument without a decoder.
  explicit QrReader(QrDecoder decode);

  // The first non-empty text found in `frame` (grey or BGR), trying the whole frame first, then
  // each crop; none when nothing reads.
  std::optional<std::string> read(const cv::Mat& frame, const std::vector<QrCrop>& crops = {});
  // The two halves of read(), for a caller that reads the whole frame less often than the crops.
  std::optional<std::string> readFrame(const cv::Mat& frame);
  std::optional<std::string> readCrops(const cv::Mat& frame, const std::vector<QrCrop>& crops);
  // The crop's QR square with a margin round it, upright, as readCrops reads it (8-bit grey).
  static cv::Mat rectify(const cv::Mat& frame, const QrCrop& crop);

 private:
  QrDecoder decode_;
};

}  // namespace ll::camera
