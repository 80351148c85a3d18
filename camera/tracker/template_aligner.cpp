#include "camera/tracker/template_aligner.h"

#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>
#include <opencv2/video/tracking.hpp>

#include "camera/tracker/homography_check.h"

namespace ll::camera {

namespace {

constexpr int kPointsPerTarget = 200;
// The strongest of them inside the frame that are placed each time: enough for a homography to a
// tenth of a pixel, and each costs its share of the flow.
constexpr std::size_t kPointsPlaced = 80;
constexpr int kLevels = 4;
const cv::Size kWindow(15, 15);
constexpr int kFlowLevels = 2;  // the start is off by a few pixels at most
const cv::TermCriteria kCriteria(cv::TermCriteria::COUNT | cv::TermCriteria::EPS, 20, 0.01);
// Points nearer than this to the drawing's edge (frame pixels) see the background in their window.
constexpr int kEdge = 8;

// Level-`level` pixels of a pyramid -> its full-size pixels. cv::pyrDown centres each pixel of
// a level on every other pixel of the level above, so pixel x of level L is pixel 2^L x.
cv::Matx33d levelToFull(int level) {
  const double s = 1 << level;
  return {s, 0, 0, 0, s, 0, 0, 0, 1};
}

}  // namespace

TemplateAligner::TemplateAligner(const std::vector<cv::Mat>& references) {
  for (const cv::Mat& image : references) {
    Reference r;
    r.levels.push_back(image);
    for (int l = 1; l < kLevels && r.levels.back().cols > 16 && r.levels.back().rows > 16; ++l) {
      cv::Mat down;
      cv::pyrDown(r.levels.back(), down);
      r.levels.push_back(down);
    }
    const int spacing = std::max(4, std::max(image.cols, image.rows) / 40);
    cv::goodFeaturesToTrack(image, r.points, kPointsPerTarget, 0.01, spacing, cv::noArray(), 5);
    references_.push_back(std::move(r));
  }
}

PointMatches TemplateAligner::align(std::size_t target, const cv::Mat& frame, const cv::Matx33d& h) const {
  const Reference& r = references_[target];
  PointMatches out;
  if (r.points.empty() || frame.empty()) return out;
  const cv::Size size = r.levels[0].size();
  const std::array<cv::Point2f, 4> corners = projectCorners(h, size);
  const std::vector<cv::Point2f> quad(corners.begin(), corners.end());
  const cv::Rect frameRect(0, 0, frame.cols, frame.rows);
  const cv::Rect roi = (cv::boundingRect(quad) + cv::Size(2 * kEdge, 2 * kEdge) - cv::Point(kEdge, kEdge)) & frameRect;
  if (roi.width < 2 * kEdge || roi.height < 2 * kEdge) return out;

  // Draw from the reference level whose pixels are about the size of a frame pixel: drawing a
  // large reference small by sampling it would alias.
  const double scale = std::sqrt(std::max(1e-9, cv::contourArea(quad) / size.area()));  // frame px per reference px
  int level = scale < 1 ? static_cast<int>(std::floor(std::log2(1 / scale))) : 0;
  level = std::clamp(level, 0, static_cast<int>(r.levels.size()) - 1);
  const cv::Matx33d toRoi(1, 0, -roi.x, 0, 1, -roi.y, 0, 0, 1);
  const cv::Matx33d levelToRoi = toRoi * h * levelToFull(level);
  cv::Mat drawn;
  cv::warpPerspective(r.levels[static_cast<std::size_t>(level)], drawn, cv::Mat(levelToRoi), roi.size(),
                      cv::INTER_LINEAR, cv::BORDER_REPLICATE);
  const cv::Mat seen = frame(roi);

  // Points whose window lies on the item, well inside the frame: the item's edge is
  // `kEdge / scale` reference pixels from them at least.
  const float edge = static_cast<float>(kEdge / std::max(scale, 1e-3));
  std::vector<cv::Point2f> from, reference;
  for (const cv::Point2f& p : r.points) {
    if (from.size() == kPointsPlaced) break;
    if (p.x < edge || p.y < edge || p.x > size.width - edge || p.y > size.height - edge) continue;
    const cv::Vec3d q = toRoi * h * cv::Vec3d(p.x, p.y, 1);
    if (!(q[2] > 0)) continue;
    const cv::Point2f at(static_cast<float>(q[0] / q[2]), static_cast<float>(q[1] / q[2]));
    if (at.x < kEdge || at.y < kEdge || at.x > roi.width - kEdge || at.y > roi.height - kEdge) continue;
    from.push_back(at);
    reference.push_back(p);
  }
  if (from.empty()) return out;

  // Match the drawing's brightness and contrast to the frame's over the item, so that the flow
  // compares like with like under other lighting.
  cv::Mat onItem(roi.size(), CV_8U, cv::Scalar(0));
  std::vector<cv::Point> inner;
  for (const cv::Point2f& c : corners) inner.emplace_back(cvRound(c.x) - roi.x, cvRound(c.y) - roi.y);
  cv::fillConvexPoly(onItem, inner, cv::Scalar(255));
  cv::Scalar drawnMean, drawnDev, seenMean, seenDev;
  cv::meanStdDev(drawn, drawnMean, drawnDev, onItem);
  cv::meanStdDev(seen, seenMean, seenDev, onItem);
  if (drawnDev[0] > 1 && seenDev[0] > 1) {
    const double gain = seenDev[0] / drawnDev[0];
    drawn.convertTo(drawn, CV_8U, gain, seenMean[0] - gain * drawnMean[0]);
  }

  std::vector<cv::Point2f> to = from;
  std::vector<uchar> ok;
  std::vector<float> error;
  cv::calcOpticalFlowPyrLK(drawn, seen, from, to, ok, error, kWindow, kFlowLevels, kCriteria,
                           cv::OPTFLOW_USE_INITIAL_FLOW);
  for (std::size_t i = 0; i < from.size(); ++i) {
    if (!ok[i]) continue;
    out.reference.push_back(reference[i]);
    out.frame.push_back(to[i] + cv::Point2f(static_cast<float>(roi.x), static_cast<float>(roi.y)));
  }
  return out;
}

}  // namespace ll::camera
