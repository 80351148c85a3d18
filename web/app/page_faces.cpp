/*
 * Keeps one BGR picture per item name and hands out copies sized by the item's layout in
 * millimetres times the requested scale.
 */
#include "web/app/page_faces.h"

#include <cmath>
#include <opencv2/imgproc.hpp>
#include <stdexcept>

#include "content/card_layout.h"

namespace ll::web {

void PageFaces::put(const std::string& name, const std::uint8_t* rgba, int width, int height) {
  if (!rgba || width <= 0 || height <= 0) throw std::invalid_argument("the face of " + name + " needs pixels and a size");
  // The view borrows the caller's pixels without copying; the conversion writes into a new matrix,
  // so the stored face outlives `rgba`.
  const cv::Mat view(height, width, CV_8UC4, const_cast<std::uint8_t*>(rgba));
  cv::Mat bgr;
  cv::cvtColor(view, bgr, cv::COLOR_RGBA2BGR);
  faces_[name] = bgr;
}

cv::Mat PageFaces::draw(const content::KitItem& item, double pixelsPerMm) const {
  const auto found = faces_.find(item.name);
  if (found == faces_.end()) {
    throw std::runtime_error("the page gave no face for " + item.name + ": it loads faces/" + item.name + ".png");
  }
  const content::ItemLayout& layout = content::layoutFor(item);
  const cv::Size size(static_cast<int>(std::lround(layout.width * pixelsPerMm)),
                      static_cast<int>(std::lround(layout.height * pixelsPerMm)));
  // Cloned because assigning a cv::Mat shares its pixels: drawing on the result would otherwise
  // alter the stored face.
  if (found->second.size() == size) return found->second.clone();
  cv::Mat scaled;
  cv::resize(found->second, scaled, size, 0, 0, cv::INTER_AREA);
  return scaled;
}

}  // namespace ll::web
