#include "camera/qr/zxing/zxing_qr_decode.h"

// With this, the result's text() is UTF-8 (std::string) rather than the older wide string.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

namespace ll::camera {

std::optional<std::string> zxingDecodeQr(const cv::Mat& grey, bool small) {
  if (grey.empty()) return std::nullopt;
  const cv::Mat image = grey.isContinuous() ? grey : grey.clone();
  const ZXing::ImageView view(image.data, image.cols, image.rows, ZXing::ImageFormat::Lum,
                              static_cast<int>(image.step[0]));
  ZXing::DecodeHints hints;
  hints.setFormats(ZXing::BarcodeFormat::QRCode);
  hints.setMaxNumberOfSymbols(1);
  // A crop is small and upright: every effort costs little there. A whole frame is searched as
  // it comes, at full resolution (a distant code is already small).
  hints.setTryHarder(small);
  hints.setTryRotate(false);
  hints.setTryDownscale(false);
  const ZXing::Result result = ZXing::ReadBarcode(view, hints);
  if (!result.isValid()) return std::nullopt;
  std::string text = result.text();
  if (text.empty()) return std::nullopt;
  return text;
}

}  // namespace ll::camera
