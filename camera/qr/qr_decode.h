#pragma once
// The one call the QR reader makes to read a code from an 8-bit grey image. The desktop decodes
// with ZXing (zxing_qr_decode.cpp); the browser build hands the image to the page's reader.

#include <opencv2/core.hpp>
#include <optional>
#include <string>

namespace ll::camera {

// The text of a QR code in `grey`; none when nothing reads or the text is empty. `small`: an
// upright crop of one code, where every effort costs little; otherwise a whole frame.
std::optional<std::string> decodeQr(const cv::Mat& grey, bool small);

}  // namespace ll::camera
