#pragma once
// QR codes read with ZXing, the desktop's decoder.

#include <opencv2/core.hpp>
#include <optional>
#include <string>

namespace ll::camera {

// A QrDecoder (camera/qr/qr_decode.h).
std::optional<std::string> zxingDecodeQr(const cv::Mat& grey, bool small);

}  // namespace ll::camera
