#pragma once
// How much ink a printed face takes: what a class set costs to print, and how much of the face is
// left as light paper for writing on.

#include <opencv2/core.hpp>

namespace ll::camera {

struct InkCoverage {
  double ink = 0;         // the mean darkness of the face: 0 for white paper, 1 for solid black
  double lightShare = 0;  // the share of the face at grey level 200 or more (of 255)
};

// Of an 8-bit BGR or grey image, as the tracker's grey conversion sees it. An empty image has none.
InkCoverage inkCoverage(const cv::Mat& image);

}  // namespace ll::camera
