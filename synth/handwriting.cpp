#include "synth/handwriting.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "content/card_layout.h"
#include "content/kit_items.h"

namespace ll::camera::synth {

namespace {

const cv::Scalar kPenBlue(140, 50, 20);  // BGR: a ballpoint's blue-black

// Joined-up loops along a baseline, as handwriting looks from a camera: letters of varying height
// and width, the pen lifted between words.
void writeWords(cv::Mat& image, cv::RNG& random, double left, double right, double baseline, double xHeight,
                double pen) {
  double x = left;
  while (x < right - 3 * xHeight) {
    const double wordEnd = std::min(right, x + xHeight * random.uniform(3.0, 8.0));
    std::vector<cv::Point> stroke;
    double t = 0;
    while (x < wordEnd) {
      const double tall = random.uniform(0.0, 1.0) < 0.2 ? 1.9 : 1.0;  // an ascender now and then
      const double width = xHeight * random.uniform(0.5, 0.9);
      for (int i = 0; i <= 8; ++i) {
        const double phase = t + i * std::numbers::pi / 4;
        const double px = x + width * i / 8 - 0.25 * width * std::sin(phase);
        const double py = baseline - xHeight * tall * 0.5 * (1 - std::cos(phase));
        stroke.emplace_back(cv::Point(static_cast<int>(std::lround(px * 16)), static_cast<int>(std::lround(py * 16))));
      }
      t += 2 * std::numbers::pi;
      x += width;
    }
    cv::polylines(image, stroke, false, kPenBlue, std::max(1, static_cast<int>(std::lround(pen))), cv::LINE_AA, 4);
    x = wordEnd + xHeight * random.uniform(1.0, 1.8);
  }
}

// Fields the kit prints a value in (the card's number, the cards it uses): nobody writes there.
bool printedField(const std::string& tag) {
  for (const char* printed : {"TransactionNumber", "ContractNumber", "UsingTransaction1", "UsingTransaction2",
                              "UsingContract", "UsingHistory"}) {
    if (tag == printed) return true;
  }
  return false;
}

}  // namespace

cv::Mat withHandwriting(const cv::Mat& face, const std::string& itemName, std::uint64_t seed) {
  const content::KitItem* item = content::findKitItem(itemName);
  if (item == nullptr) throw std::invalid_argument("unknown kit item \"" + itemName + "\"");
  const content::ItemLayout& layout = content::layoutFor(*item);
  const double pixelsPerMm = face.cols / static_cast<double>(layout.width);
  cv::Mat written = face.clone();
  cv::RNG random(seed);
  const bool card = content::isCard(*item);
  const double caption = (card ? 2.6 : 4.4) * pixelsPerMm;  // the room a caption takes at a field's top
  const double xHeight = (card ? 1.6 : 2.2) * pixelsPerMm;
  const double pen = 0.35 * pixelsPerMm;
  for (const content::AreaRect& area : layout.areas) {
    if (printedField(area.tag)) continue;
    const double left = (area.x + 1) * pixelsPerMm;
    const double right = (area.x + area.width - 1) * pixelsPerMm;
    const double top = area.y * pixelsPerMm + caption;
    double bottom = (area.y + area.height - 1) * pixelsPerMm;
    if (layout.qr.width > 0 && area.y < layout.qr.y && area.x < layout.qr.x + layout.qr.width) {
      bottom = std::min(bottom, (layout.qr.y - 1) * pixelsPerMm);
    }
    if (bottom - top < xHeight * 1.5) continue;
    if (!card && area.height >= 30) {
      // A ruled column: a line of writing on each of the first rows, as a half-filled page has.
      const double row = 7.5 * pixelsPerMm;
      for (double baseline = top + row * 0.8; baseline < bottom && baseline < top + row * 5; baseline += row) {
        writeWords(written, random, left, right, baseline, xHeight, pen);
      }
      continue;
    }
    writeWords(written, random, left, right, std::min(bottom, top + (bottom - top) * 0.75), xHeight, pen);
  }
  return written;
}

}  // namespace ll::camera::synth
