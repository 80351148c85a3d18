#pragma once
// The printed faces as the page hands them over: drawn by the desktop build (which has the drawing
// library) into the site, loaded by the page and put here before the application is made. The
// camera kit takes its references from them at the scale it asks for.

#include <cstdint>
#include <map>
#include <opencv2/core.hpp>
#include <string>

#include "content/kit_items.h"

namespace ll::web {

class PageFaces {
 public:
  // Keeps `rgba` (width * height * 4 bytes) as the face of the item `name`. Throws
  // std::invalid_argument for no pixels or no size.
  void put(const std::string& name, const std::uint8_t* rgba, int width, int height);
  // The item's face at `pixelsPerMm`, 8-bit BGR; throws std::runtime_error naming the file the page
  // loads it from when it gave none.
  cv::Mat draw(const content::KitItem& item, double pixelsPerMm) const;

 private:
  std::map<std::string, cv::Mat> faces_;  // BGR, as given
};

}  // namespace ll::web
