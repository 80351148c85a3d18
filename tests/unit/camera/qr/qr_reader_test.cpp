/*
 * Checks a QR reader against frames whose content is known exactly. A code is rendered as a
 * printed square, warped by a homography into a flat grey frame, and handed to the reader with the
 * real decoder plugged in. The same homography that draws the square also describes its crop, so a
 * crop lines up with the code by construction. The remaining cases feed frames or crops with no
 * readable code and expect an empty result.
 */
#include "camera/qr/qr_reader.h"
#include "camera/qr/zxing/zxing_qr_decode.h"

#include <gtest/gtest.h>

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

namespace ll::camera {
namespace {

const cv::Size kFrame(640, 480);

// A printed square with the code of `text`: its modules, a quiet zone of two, `module` pixels each.
cv::Mat qrSquare(const std::string& text, int module) {
  // Size 0 by 0 and no margin yield one matrix cell per module, so the quiet zone has to come from
  // the drawing below.
  const ZXing::BitMatrix bits = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode).setMargin(0).encode(text, 0, 0);
  // The 4 is two quiet modules on each side: 21 modules at 5 pixels give a side of (21 + 4) * 5 =
  // 125.
  const int n = bits.width(), side = (n + 4) * module;
  cv::Mat square(side, side, CV_8UC3, cv::Scalar::all(255));
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      if (bits.get(x, y)) cv::rectangle(square, cv::Rect((x + 2) * module, (y + 2) * module, module, module), cv::Scalar::all(0), -1);
    }
  }
  return square;
}

// The square drawn into a mid-grey frame by `h` (square pixels -> frame pixels).
cv::Mat frameWith(const cv::Mat& square, const cv::Matx33d& h) {
  cv::Mat frame(kFrame, CV_8UC3, cv::Scalar::all(120));
  cv::Mat warped, mask;
  cv::warpPerspective(square, warped, cv::Mat(h), kFrame, cv::INTER_LINEAR);
  // The mask keeps the black that warping leaves around the square from replacing the grey;
  // nearest sampling holds it to 0 or 255.
  cv::warpPerspective(cv::Mat(square.size(), CV_8U, cv::Scalar(255)), mask, cv::Mat(h), kFrame, cv::INTER_NEAREST);
  warped.copyTo(frame, mask);
  return frame;
}

// `quad` must run top left, top right, bottom right, bottom left, matching the source corners, or
// the code lands twisted.
cv::Matx33d squareTo(int side, const std::vector<cv::Point2f>& quad) {
  const float s = static_cast<float>(side);
  return cv::Matx33d(cv::getPerspectiveTransform(std::vector<cv::Point2f>{{0, 0}, {s, 0}, {s, s}, {0, s}}, quad));
}

TEST(QrReader, ReadsACodeFacingTheCameraInTheWholeFrame) {
  const cv::Mat square = qrSquare("T-03", 5);
  const cv::Mat frame = frameWith(square, cv::Matx33d(1, 0, 250, 0, 1, 150, 0, 0, 1));
  QrReader reader(zxingDecodeQr);
  EXPECT_EQ(reader.readFrame(frame), "T-03");
  EXPECT_EQ(reader.read(frame), "T-03");
  cv::Mat grey;
  cv::cvtColor(frame, grey, cv::COLOR_BGR2GRAY);
  EXPECT_EQ(reader.read(grey), "T-03") << "grey frames read alike";
}

TEST(QrReader, ReadsAStronglyTiltedCodeThroughTheCropItsHomographyRectifies) {
  // A square seen from the side and small: 2 to 3 pixels a module across a foreshortened code.
  const cv::Mat square = qrSquare("LEVEL-2", 8);
  // The left edge is 140 pixels tall and the right 90, with only 80 between them.
  const cv::Matx33d h = squareTo(square.cols, {{250, 170}, {330, 195}, {330, 285}, {250, 310}});
  const cv::Mat frame = frameWith(square, h);
  QrReader reader(zxingDecodeQr);
  const QrCrop crop{h, cv::Rect2f(0, 0, static_cast<float>(square.cols), static_cast<float>(square.rows))};
  EXPECT_EQ(reader.readCrops(frame, {crop}), "LEVEL-2");
  EXPECT_EQ(reader.read(frame, {crop}), "LEVEL-2");
  const cv::Mat upright = QrReader::rectify(frame, crop);
  ASSERT_FALSE(upright.empty());
  EXPECT_EQ(upright.type(), CV_8UC1);
  EXPECT_EQ(upright.cols, upright.rows);
}

TEST(QrReader, ReadsTheCropThatHoldsACodeAmongCropsThatHoldNone) {
  const cv::Mat square = qrSquare("C-02", 4);
  const cv::Matx33d h(1, 0, 400, 0, 1, 200, 0, 0, 1);
  const cv::Mat frame = frameWith(square, h);
  const cv::Rect2f whole(0, 0, static_cast<float>(square.cols), static_cast<float>(square.rows));
  const QrCrop elsewhere{cv::Matx33d(1, 0, 20, 0, 1, 20, 0, 0, 1), whole};
  // Shifted by 2000 pixels, this region lies wholly beyond the 640 by 480 frame.
  const QrCrop outside{cv::Matx33d(1, 0, 2000, 0, 1, 2000, 0, 0, 1), whole};
  QrReader reader(zxingDecodeQr);
  // The code's crop comes last, so reading must carry on past the two that yield nothing.
  EXPECT_EQ(reader.readCrops(frame, {elsewhere, outside, QrCrop{h, whole}}), "C-02");
}

TEST(QrReader, ReadsNothingWhereThereIsNoCode) {
  QrReader reader(zxingDecodeQr);
  cv::Mat noise(kFrame, CV_8UC3);
  cv::RNG(4).fill(noise, cv::RNG::UNIFORM, 0, 256);
  const QrCrop crop{cv::Matx33d::eye(), cv::Rect2f(100, 100, 120, 120)};
  for (const cv::Mat& frame : {cv::Mat(kFrame, CV_8UC3, cv::Scalar::all(200)), noise, cv::Mat()}) {
    EXPECT_EQ(reader.read(frame, {crop}), std::nullopt);
  }
  const QrCrop empty{cv::Matx33d::eye(), cv::Rect2f(0, 0, 0, 0)};
  EXPECT_EQ(reader.readCrops(noise, {empty}), std::nullopt) << "a crop of nothing reads nothing";
  // An all-zero homography has no inverse and sends each point to 0/0.
  const QrCrop degenerate{cv::Matx33d::zeros(), cv::Rect2f(0, 0, 50, 50)};
  EXPECT_EQ(reader.readCrops(noise, {degenerate}), std::nullopt);
}

}  // namespace
}  // namespace ll::camera
