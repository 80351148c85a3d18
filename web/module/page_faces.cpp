/*
 * Keeps the face pictures the page hands over, by item name, and serves them as the item faces the
 * camera code asks for. The page must put a face before it is rendered; a missing one throws.
 */
#include "web/module/page_faces.h"

#include <cmath>
#include <map>
#include <opencv2/imgproc.hpp>
#include <stdexcept>

#include "camera/faces/item_face.h"
#include "content/card_layout.h"

namespace ll::web {

namespace {

std::map<std::string, cv::Mat>& faces() {
  static std::map<std::string, cv::Mat> byName;
  return byName;
}

}  // namespace

void putFace(const std::string& name, const std::uint8_t* rgba, int width, int height) {
  if (!rgba || width <= 0 || height <= 0) throw std::invalid_argument("the face of " + name + " needs pixels and a size");
  // Only wraps the caller's memory without copying; cvtColor then fills a separate picture, so the
  // caller may reuse its buffer afterwards.
  const cv::Mat view(height, width, CV_8UC4, const_cast<std::uint8_t*>(rgba));
  cv::Mat bgr;
  cv::cvtColor(view, bgr, cv::COLOR_RGBA2BGR);
  // A second face under the same name replaces the first.
  faces()[name] = bgr;
}

}  // namespace ll::web

namespace ll::camera {

cv::Mat renderItemFace(const content::KitItem& item, const content::ContentFiles&, double pixelsPerMm) {
  const auto found = web::faces().find(item.name);
  if (found == web::faces().end()) {
    throw std::runtime_error("the page gave no face for " + item.name + ": it loads faces/" + item.name + ".png");
  }
  const content::ItemLayout& layout = content::layoutFor(item);
  // Millimetres to whole pixels, rounded to nearest: 50.3 mm at 4 pixels per mm is 201.2, so 201.
  const cv::Size size(static_cast<int>(std::lround(layout.width * pixelsPerMm)),
                      static_cast<int>(std::lround(layout.height * pixelsPerMm)));
  // Cloned because a plain cv::Mat copy shares its pixels, and a caller drawing on it would change
  // the stored face.
  if (found->second.size() == size) return found->second.clone();
  cv::Mat scaled;
  cv::resize(found->second, scaled, size, 0, 0, cv::INTER_AREA);
  return scaled;
}

}  // namespace ll::camera
