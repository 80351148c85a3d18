#include "camera/check/kit_check.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <opencv2/imgproc.hpp>
#include <sstream>

#include "camera/faces/item_face.h"
#include "camera/faces/qr_drawing.h"
#include "camera/qr/qr_reader.h"
#include "camera/qr/zxing/zxing_qr_decode.h"
#include "camera/source/grey_image.h"
#include "camera/source/intrinsics.h"
#include "camera/tracker/planar_tracker.h"
#include "camera/tracker/plane_pose.h"
#include "content/card_layout.h"
#include "content/kit_items.h"

namespace ll::camera {

namespace {

// A photo is shown to the tracker this many times: it takes an item after two frames that agree.
constexpr int kPhotoRepeats = 4;
// Frames are searched again this many times larger for items too small to be found as they are.
constexpr double kEnlargement = 2;

double distance(cv::Point2f a, cv::Point2f b) { return cv::norm(a - b); }

cv::Point2f mapped(const cv::Matx33d& h, double x, double y) {
  const cv::Vec3d p = h * cv::Vec3d(x, y, 1);
  return {static_cast<float>(p[0] / p[2]), static_cast<float>(p[1] / p[2])};
}

// Contrast and glare from the frame rectified onto the reference: paper and ink are where the
// reference has them, so neither a dark table nor the item's own artwork is taken for them.
void measureTones(const cv::Mat& frameGrey, const cv::Mat& reference, const cv::Matx33d& homography,
                  ItemCheck& check) {
  cv::Mat rectified;
  cv::warpPerspective(frameGrey, rectified, cv::Mat(homography), reference.size(),
                      cv::INTER_LINEAR | cv::WARP_INVERSE_MAP, cv::BORDER_CONSTANT, cv::Scalar(0));
  cv::Mat inside;
  cv::warpPerspective(cv::Mat(frameGrey.size(), CV_8U, cv::Scalar(255)), inside, cv::Mat(homography),
                      reference.size(), cv::INTER_NEAREST | cv::WARP_INVERSE_MAP);
  // Contrast away from edges, where blur mixes ink and paper; glare wherever there is ink: blur
  // greys a thin line, only glare turns it white.
  cv::Mat paper;
  cv::Mat solidInk;
  cv::erode(reference >= 200, paper, cv::Mat(), cv::Point(-1, -1), 2);
  cv::erode(reference < 80, solidInk, cv::Mat(), cv::Point(-1, -1), 1);
  const cv::Mat ink = (reference < 80) & inside;
  paper &= inside;
  solidInk &= inside;
  if (cv::countNonZero(paper) > 0 && cv::countNonZero(solidInk) > 0) {
    check.contrast = std::max(0.0, (cv::mean(rectified, paper)[0] - cv::mean(rectified, solidInk)[0]) / 255);
  }
  if (cv::countNonZero(ink) > 0) {
    check.glare = cv::countNonZero((rectified >= 245) & ink) / static_cast<double>(cv::countNonZero(ink));
  }
}

std::string oneDecimal(double value) {
  std::ostringstream text;
  text.setf(std::ios::fixed);
  text.precision(1);
  text << value;
  return text.str();
}

}  // namespace

namespace {

// "about 1.6 times (from about 31 cm to 19 cm)"
std::string howMuchCloser(const ItemCheck& item, double closer) {
  std::string advice = "too small: bring the camera closer, about " + oneDecimal(closer) + " times";
  if (item.distanceMetres > 0) {
    advice += " (from about " + std::to_string(static_cast<int>(std::lround(item.distanceMetres * 100))) +
              " cm to " + std::to_string(static_cast<int>(std::lround(item.distanceMetres * 100 / closer))) + " cm)";
  }
  return advice;
}

}  // namespace

std::string verdictFor(const ItemCheck& item) {
  const double longSide = std::max(item.size.width, item.size.height);
  const double closer = kTrackableLongSide / std::max(longSide, 1.0);
  // Closer still for a code that did not read with small modules; a code that read is large
  // enough, however few pixels its modules take.
  const bool codeMissed = item.printsCode && !item.codeRead;
  const double forCode = codeMissed ? kReadableModulePixels / std::max(item.pixelsPerModule, 0.1) : 0;
  if (closer > 1.02) return howMuchCloser(item, std::max(closer, forCode));
  if (item.tiltDegrees > kSteepestTilt) return "too slanted: hold the camera more squarely over it";
  if (item.glare > kMostGlare) return "glare: move the light or tilt the item out of its reflection";
  if (item.contrast < kLeastContrast) return "too faint: give it more light, or print it darker";
  if (codeMissed) {
    if (forCode > 1.02) return howMuchCloser(item, forCode);
    return "will track, but its code did not read: hold the camera steadier";
  }
  return "will track";
}

namespace {

// The kit's faces as the tracker's references, with what measuring an item needs of each.
struct References {
  std::vector<PlanarTarget> targets;
  std::vector<cv::Mat> grey;
  std::vector<double> pixelsPerMm;
};

References kitReferences(const content::ContentFiles& files, const TrackerSettings& settings) {
  References references;
  for (const content::KitItem& item : content::kitItems()) {
    const content::ItemLayout& layout = content::layoutFor(item);
    references.pixelsPerMm.push_back(settings.referenceLongSide / std::max<double>(layout.width, layout.height));
    references.targets.push_back({item.name, renderItemFace(item, files, references.pixelsPerMm.back())});
    references.grey.push_back(toGrey(references.targets.back().image).clone());
  }
  return references;
}

// The item as tracked in `frame` enlarged `scale` times (`homography` and `corners` in the enlarged
// frame), measured in the frame's own pixels.
ItemCheck measure(std::size_t index, const TargetEstimate& e, double scale, const cv::Mat& enlarged,
                  const cv::Mat& grey, const References& references, const Intrinsics& intrinsics,
                  QrReader& reader) {
  const content::KitItem& item = content::kitItems()[index];
  const content::ItemLayout& layout = content::layoutFor(item);
  const cv::Matx33d shrink(1 / scale, 0, 0, 0, 1 / scale, 0, 0, 0, 1);
  const cv::Matx33d homography = shrink * e.homography;
  std::array<cv::Point2f, 4> c = e.corners;
  for (cv::Point2f& corner : c) corner *= static_cast<float>(1 / scale);

  ItemCheck check;
  check.name = item.name;
  check.size = {(distance(c[0], c[1]) + distance(c[3], c[2])) / 2, (distance(c[0], c[3]) + distance(c[1], c[2])) / 2};
  if (const auto pose = estimatePlanePose(c, {layout.width / 1000.0, layout.height / 1000.0}, intrinsics)) {
    const cv::Vec3d normal = pose->rotation * cv::Vec3d(0, 0, 1);
    check.tiltDegrees = std::acos(std::min(1.0, std::abs(normal[2]))) * 180 / std::numbers::pi;
    check.distanceMetres = cv::norm(pose->translation);
  }
  if (!item.qrText.empty() && layout.qr.width > 0) {
    check.printsCode = true;
    const auto ppm = static_cast<float>(references.pixelsPerMm[index]);
    const cv::Rect2f square(layout.qr.x * ppm, layout.qr.y * ppm, layout.qr.width * ppm, layout.qr.height * ppm);
    const cv::Point2f tl = mapped(homography, square.x, square.y);
    const cv::Point2f tr = mapped(homography, square.x + square.width, square.y);
    const cv::Point2f br = mapped(homography, square.x + square.width, square.y + square.height);
    const cv::Point2f bl = mapped(homography, square.x, square.y + square.height);
    const double side = (distance(tl, tr) + distance(tr, br) + distance(br, bl) + distance(bl, tl)) / 4;
    check.pixelsPerModule = side / (encodeQr(item.qrText).size + 2 * kQrQuietModules);
    const auto text = reader.readCrops(enlarged, {QrCrop{e.homography, square}});
    check.codeRead = text && *text == item.qrText;
  }
  measureTones(grey, references.grey[index], homography, check);
  return check;
}

// Plays the frames, enlarged `scale` times, through a tracker of its own and keeps, for each item
// found that `seen` has not got yet, its last measurement (its code read if it read in any frame).
void observe(const std::vector<cv::Mat>& frames, double scale, const References& references,
             const TrackerSettings& settings, const Intrinsics& intrinsics,
             std::vector<std::optional<ItemCheck>>& seen) {
  const std::vector<bool> before = [&] {
    std::vector<bool> had;
    for (const auto& check : seen) had.push_back(check.has_value());
    return had;
  }();
  PlanarTracker tracker(references.targets, settings);
  QrReader reader(zxingDecodeQr);
  const int passes = frames.size() == 1 ? kPhotoRepeats : 1;
  for (int pass = 0; pass < passes; ++pass) {
    for (const cv::Mat& frame : frames) {
      cv::Mat enlarged = frame;
      if (scale != 1) cv::resize(frame, enlarged, cv::Size(), scale, scale, cv::INTER_CUBIC);
      const std::vector<TargetEstimate> estimates = tracker.process(enlarged);
      const cv::Mat grey = toGrey(frame);
      for (std::size_t i = 0; i < estimates.size(); ++i) {
        if (!estimates[i].tracked || before[i]) continue;
        ItemCheck check = measure(i, estimates[i], scale, enlarged, grey, references, intrinsics, reader);
        check.codeRead = check.codeRead || (seen[i] && seen[i]->codeRead);
        seen[i] = check;
      }
    }
  }
}

}  // namespace

KitCheck checkFrames(const std::vector<cv::Mat>& frames, const content::ContentFiles& files,
                     double verticalFieldOfView) {
  KitCheck result;
  result.frames = static_cast<int>(frames.size());
  if (frames.empty()) return result;
  result.frameSize = frames.front().size();
  const TrackerSettings settings;
  const References references = kitReferences(files, settings);
  const Intrinsics intrinsics = intrinsicsFromFieldOfView(result.frameSize, verticalFieldOfView);
  std::vector<std::optional<ItemCheck>> seen(content::kitItems().size());
  observe(frames, 1, references, settings, intrinsics, seen);
  // An item too small for the tracker is looked for again in the frames enlarged, so that the
  // report can say which it is and how much closer the camera must come.
  observe(frames, kEnlargement, references, settings, intrinsics, seen);
  for (auto& check : seen) {
    if (!check) continue;
    check->verdict = verdictFor(*check);
    result.found.push_back(*check);
  }
  return result;
}

}  // namespace ll::camera
