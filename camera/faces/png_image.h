#pragma once
// A printed face as a PNG file's bytes, with the resolution it is to be printed at recorded in
// the file (its pHYs chunk), so that a viewer or a printer prints it at its true size.

#include <opencv2/core.hpp>

#include <vector>

namespace ll::camera {

// `bgr` (8-bit, three channels) as a PNG, marked `dotsPerInch`. Throws std::invalid_argument for
// another kind of image or a resolution that is not positive, std::runtime_error when libpng fails.
std::vector<unsigned char> encodePng(const cv::Mat& bgr, double dotsPerInch);

// The resolution a PNG's pHYs chunk records, in dots an inch; 0 when it has none (or records only
// an aspect ratio). Throws std::runtime_error when the bytes are not a PNG.
double pngDotsPerInch(const std::vector<unsigned char>& png);

}  // namespace ll::camera
