#pragma once
// QR codes read by the page (the browser's BarcodeDetector, or its stand-in). The page reads
// asynchronously: the decoder offers it each image and gives the text the page read last, so a
// text arrives a frame or a few after the image it was read from.

#include <functional>
#include <opencv2/core.hpp>
#include <optional>
#include <string>

namespace ll::web {

class PageQr {
 public:
  // Hands an 8-bit grey image to the page's reader (which takes it only while it is not busy).
  using Offer = std::function<void(const cv::Mat& grey, bool small)>;
  explicit PageQr(Offer offer) : offer_(std::move(offer)) {}

  // A text the page read; the next decode() gives it (an empty text is dropped).
  void put(const std::string& text);
  // As a camera::QrDecoder: the text the page read since the last call, if any; the image is
  // offered for the next.
  std::optional<std::string> decode(const cv::Mat& grey, bool small);

 private:
  Offer offer_;
  std::optional<std::string> pending_;
};

}  // namespace ll::web
