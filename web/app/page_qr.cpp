/*
 * Holds at most one unread text, a newer one replacing it.
 */
#include "web/app/page_qr.h"

#include <utility>

namespace ll::web {

void PageQr::put(const std::string& text) {
  if (!text.empty()) pending_ = text;
}

std::optional<std::string> PageQr::decode(const cv::Mat& grey, bool small) {
  // Emptying the slot gives each text once; that call offers no image.
  if (std::optional<std::string> text = std::exchange(pending_, std::nullopt)) return text;
  if (grey.empty() || !offer_) return std::nullopt;
  offer_(grey.isContinuous() ? grey : grey.clone(), small);
  return std::nullopt;
}

}  // namespace ll::web
