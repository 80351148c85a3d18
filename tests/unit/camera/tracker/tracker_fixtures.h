#pragma once
// Small pictures for the tracker's tests: printed items full of corners and edges, drawn into
// camera frames by known homographies over a background of their own, so every test knows
// exactly where each item is.

#include <array>
#include <cstdint>
#include <opencv2/calib3d.hpp>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

namespace ll::camera::fixtures {

// A picture of random shapes, strokes and letters, the same for the same seed (8-bit BGR).
inline cv::Mat texturedItem(cv::Size size, std::uint64_t seed) {
  cv::RNG rng(seed);
  cv::Mat image(size, CV_8UC3, cv::Scalar(235, 235, 235));
  const int shapes = std::max(30, size.area() / 1500);
  for (int i = 0; i < shapes; ++i) {
    const cv::Point at(rng.uniform(0, size.width), rng.uniform(0, size.height));
    const cv::Scalar colour(rng.uniform(0, 220), rng.uniform(0, 220), rng.uniform(0, 220));
    switch (rng.uniform(0, 4)) {
      case 0:
        cv::rectangle(image, cv::Rect(at, cv::Size(rng.uniform(6, 60), rng.uniform(6, 60))), colour, -1);
        break;
      case 1:
        cv::circle(image, at, rng.uniform(3, 30), colour, rng.uniform(0, 2) ? -1 : 2, cv::LINE_AA);
        break;
      case 2:
        cv::line(image, at, at + cv::Point(rng.uniform(-80, 80), rng.uniform(-80, 80)), colour, rng.uniform(1, 5),
                 cv::LINE_AA);
        break;
      default:
        cv::putText(image, std::to_string(rng.uniform(100, 99999)), at, cv::FONT_HERSHEY_SIMPLEX,
                    rng.uniform(0.4, 1.2), colour, 2, cv::LINE_AA);
    }
  }
  cv::rectangle(image, cv::Rect(cv::Point(0, 0), size), cv::Scalar(40, 40, 40), 4);
  return image;
}

// A background with texture of its own (grey blotches), unlike any item.
inline cv::Mat background(cv::Size size, std::uint64_t seed) {
  cv::RNG rng(seed);
  cv::Mat coarse(size.height / 16 + 1, size.width / 16 + 1, CV_8UC1);
  rng.fill(coarse, cv::RNG::UNIFORM, 60, 200);
  cv::Mat grey, out;
  cv::resize(coarse, grey, size, 0, 0, cv::INTER_CUBIC);
  cv::cvtColor(grey, out, cv::COLOR_GRAY2BGR);
  return out;
}

// The homography that takes the printed corners of an item of `size` to `quad`. Pixel centres
// are at integers, so its edges are half a pixel outside the outer ones.
inline cv::Matx33d homographyTo(cv::Size size, const std::array<cv::Point2f, 4>& quad) {
  const float r = static_cast<float>(size.width) - 0.5f, b = static_cast<float>(size.height) - 0.5f;
  const std::vector<cv::Point2f> from = {{-0.5f, -0.5f}, {r, -0.5f}, {r, b}, {-0.5f, b}};
  return cv::Matx33d(cv::getPerspectiveTransform(from, std::vector<cv::Point2f>(quad.begin(), quad.end())));
}

struct Placed {
  cv::Mat image;
  cv::Matx33d homography;  // item pixels -> frame pixels
};

// The items drawn over `base` (copied), each through its homography.
inline cv::Mat drawItems(const cv::Mat& base, const std::vector<Placed>& items) {
  cv::Mat frame = base.clone();
  for (const Placed& item : items) {
    cv::Mat warped, mask;
    cv::warpPerspective(item.image, warped, cv::Mat(item.homography), frame.size(), cv::INTER_LINEAR);
    cv::warpPerspective(cv::Mat(item.image.size(), CV_8U, cv::Scalar(255)), mask, cv::Mat(item.homography),
                        frame.size(), cv::INTER_NEAREST);
    warped.copyTo(frame, mask);
  }
  return frame;
}

// Sensor noise of `sigma` grey levels, the same for the same seed.
inline cv::Mat withNoise(const cv::Mat& frame, double sigma, std::uint64_t seed) {
  cv::RNG rng(seed);
  cv::Mat noise(frame.size(), CV_16SC3);
  rng.fill(noise, cv::RNG::NORMAL, 0, sigma);
  cv::Mat out;
  cv::add(frame, noise, out, cv::noArray(), CV_8UC3);
  return out;
}

inline double cornerDistance(const std::array<cv::Point2f, 4>& a, const std::array<cv::Point2f, 4>& b) {
  double worst = 0;
  for (std::size_t i = 0; i < 4; ++i) worst = std::max(worst, static_cast<double>(cv::norm(a[i] - b[i])));
  return worst;
}

}  // namespace ll::camera::fixtures
