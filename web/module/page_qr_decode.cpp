#include <emscripten.h>

#include <optional>

#include "camera/qr/qr_decode.h"
#include "web/module/page_qr.h"

namespace {

std::optional<std::string>& pendingText() {
  static std::optional<std::string> text;
  return text;
}

}  // namespace

// Hands the grey image to the page's reader, which takes it only while it is not busy.
EM_JS(void, ll_offer_qr_image, (const unsigned char* pixels, int width, int height, int step, int small), {
  if (Module.onQrImage) Module.onQrImage(HEAPU8.slice(pixels, pixels + height * step), width, height, step, !!small);
});

namespace ll::web {

void putQrText(const std::string& text) {
  if (!text.empty()) pendingText() = text;
}

}  // namespace ll::web

namespace ll::camera {

std::optional<std::string> decodeQr(const cv::Mat& grey, bool small) {
  if (std::optional<std::string> text = std::exchange(pendingText(), std::nullopt)) return text;
  if (grey.empty()) return std::nullopt;
  const cv::Mat image = grey.isContinuous() ? grey : grey.clone();
  ll_offer_qr_image(image.data, image.cols, image.rows, static_cast<int>(image.step[0]), small ? 1 : 0);
  return std::nullopt;
}

}  // namespace ll::camera
