#include "camera/tracker/flow_follower.h"

#include <cmath>
#include <opencv2/video/tracking.hpp>

namespace ll::camera {

namespace {

const cv::Size kWindow(15, 15);
// Enough points for a rough homography, spread over the item; more only cost time.
constexpr std::size_t kMaxPoints = 60;
constexpr int kMaxLevel = 3;
// A point this close to the frame's edge has half its window outside: its flow is unreliable.
constexpr float kEdgeMargin = 4;

const cv::TermCriteria kCriteria(cv::TermCriteria::COUNT | cv::TermCriteria::EPS, 20, 0.03);

}  // namespace

FlowPyramid buildFlowPyramid(const cv::Mat& grey) {
  FlowPyramid out;
  out.size = grey.size();
  // Never built over the caller's pixels: the frame's buffer may be reused for the next frame
  // while this pyramid is still the previous one.
  cv::buildOpticalFlowPyramid(grey, out.levels, kWindow, kMaxLevel, true, cv::BORDER_REFLECT_101, cv::BORDER_CONSTANT,
                              false);
  return out;
}

void followPoints(const FlowPyramid& previous, const FlowPyramid& current, PointMatches& points,
                  double maxBackError) {
  if (points.size() == 0 || previous.empty() || current.empty() || previous.size != current.size) {
    points = {};
    return;
  }
  if (points.size() > kMaxPoints) {
    PointMatches fewer;
    const double step = static_cast<double>(points.size()) / kMaxPoints;
    for (std::size_t k = 0; k < kMaxPoints; ++k) {
      const std::size_t i = static_cast<std::size_t>(k * step);
      fewer.reference.push_back(points.reference[i]);
      fewer.frame.push_back(points.frame[i]);
    }
    points = std::move(fewer);
  }
  std::vector<cv::Point2f> forward, back;
  std::vector<uchar> forwardOk, backOk;
  std::vector<float> error;
  cv::calcOpticalFlowPyrLK(previous.levels, current.levels, points.frame, forward, forwardOk, error, kWindow,
                           kMaxLevel, kCriteria);
  // Backwards from where each point went, starting from where it was: it must come home.
  back = points.frame;
  cv::calcOpticalFlowPyrLK(current.levels, previous.levels, forward, back, backOk, error, kWindow, kMaxLevel,
                           kCriteria, cv::OPTFLOW_USE_INITIAL_FLOW);
  const float width = static_cast<float>(current.size.width), height = static_cast<float>(current.size.height);
  PointMatches kept;
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (!forwardOk[i] || !backOk[i]) continue;
    const cv::Point2f p = forward[i];
    if (p.x < kEdgeMargin || p.y < kEdgeMargin || p.x > width - kEdgeMargin || p.y > height - kEdgeMargin) continue;
    const cv::Point2f d = back[i] - points.frame[i];
    if (std::hypot(d.x, d.y) > maxBackError) continue;
    kept.reference.push_back(points.reference[i]);
    kept.frame.push_back(p);
  }
  points = std::move(kept);
}

}  // namespace ll::camera
