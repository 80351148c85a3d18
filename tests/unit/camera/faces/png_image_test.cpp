/*
 * Encodes a small picture as PNG and checks that its pixels and print resolution come back, and
 * that unusable input raises an exception.
 */
#include "camera/faces/png_image.h"

#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>
#include <stdexcept>
#include <vector>

namespace ll::camera {
namespace {

// Each channel varies differently and the sides differ, so swapped channels or axes would show.
// The largest values, 52 * 4 = 208 and 36 * 6 = 216, fit a byte.
cv::Mat gradient() {
  cv::Mat image(37, 53, CV_8UC3);
  for (int y = 0; y < image.rows; ++y) {
    for (int x = 0; x < image.cols; ++x) image.at<cv::Vec3b>(y, x) = cv::Vec3b(uchar(x * 4), uchar(y * 6), uchar(x + y));
  }
  return image;
}

TEST(PngImage, KeepsEveryPixelAndTheColourOrder) {
  const cv::Mat image = gradient();
  const cv::Mat decoded = cv::imdecode(encodePng(image, 300), cv::IMREAD_COLOR);
  ASSERT_EQ(decoded.size(), image.size());
  EXPECT_EQ(cv::norm(decoded, image, cv::NORM_INF), 0);
}

TEST(PngImage, RecordsItsPrintResolution) {
  for (const double dpi : {300.0, 72.0, 38.1}) {
    // PNG stores whole pixels per metre, so rounding shifts the value by up to 0.5 * 0.0254 =
    // 0.0127 dpi.
    EXPECT_NEAR(pngDotsPerInch(encodePng(gradient(), dpi)), dpi, 0.02) << dpi;
  }
}

TEST(PngImage, ReadsNoResolutionFromAFileWithoutOne) {
  std::vector<unsigned char> plain;
  ASSERT_TRUE(cv::imencode(".png", gradient(), plain));
  EXPECT_EQ(pngDotsPerInch(plain), 0);
}

TEST(PngImage, RefusesWhatItCannotEncodeOrRead) {
  EXPECT_THROW(encodePng(cv::Mat(4, 4, CV_8UC1, cv::Scalar(0)), 300), std::invalid_argument);
  EXPECT_THROW(encodePng(gradient(), 0), std::invalid_argument);
  EXPECT_THROW(pngDotsPerInch({'n', 'o', 't', ' ', 'p', 'n', 'g', '!', '!'}), std::runtime_error);
  std::vector<unsigned char> cut = encodePng(gradient(), 300);
  // Twenty bytes keep the 8-byte signature but end inside the first chunk.
  cut.resize(20);
  EXPECT_THROW(pngDotsPerInch(cut), std::runtime_error);
}

}  // namespace
}  // namespace ll::camera
