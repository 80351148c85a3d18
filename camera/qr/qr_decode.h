#pragma once
// The one call the QR reader makes to read a code from an 8-bit grey image: the desktop decodes
// with ZXing (camera/qr/zxing), the browser build hands the image to the page's reader.

#include <functional>
#include <opencv2/core.hpp>
#include <optional>
#include <string>

namespace ll::camera {

// The text of a QR code in `grey`; none when nothing reads or the text is empty. `small`: an
// upright crop of one code, where every effort costs little; otherwise a whole frame.
using QrDecoder = std::function<std::optional<std::string>(const cv::Mat& grey, bool small)>;

}  // namespace ll::camera
