#pragma once
// The printed face of a kit item, drawn from the content: its fields where the layout puts them,
// its number, its QR code and generated artwork. The same image is printed and is the tracker's
// reference for the item, so what the camera sees is what the tracker looks for.

#include <opencv2/core.hpp>

#include "content/default_content.h"
#include "content/kit_items.h"

namespace ll::camera {

// The kit is printed at 300 dots an inch.
constexpr double kPrintDpi = 300;
constexpr double kPrintPixelsPerMm = kPrintDpi / 25.4;

// The item's face as an 8-bit BGR image of its printed size (content::layoutFor) times
// `pixelsPerMm`. Deterministic: the artwork is seeded by the item's name, so every item differs
// from every other and the same item is drawn alike every time.
cv::Mat renderItemFace(const content::KitItem& item, const content::ContentFiles& files,
                       double pixelsPerMm = kPrintPixelsPerMm);

}  // namespace ll::camera
