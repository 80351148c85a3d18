#include "camera/faces/item_face.h"

#include <gtest/gtest.h>

#define ZX_USE_UTF8
#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <opencv2/calib3d.hpp>
#include <opencv2/features2d.hpp>
#include <opencv2/imgproc.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "camera/faces/ink_coverage.h"
#include "camera/faces/qr_drawing.h"
#include "camera/source/grey_image.h"
#include "content/card_layout.h"
#include "content/default_content.h"
#include "content/kit_items.h"

namespace ll::camera {
namespace {

const content::ContentFiles& defaultFiles() {
  static const content::ContentFiles files = content::loadContentFiles(LL_CONTENT_DIR);
  return files;
}

std::vector<std::string> itemNames() {
  std::vector<std::string> names;
  for (const content::KitItem& item : content::kitItems()) names.push_back(item.name);
  return names;
}

std::vector<std::string> itemNamesWithQr() {
  std::vector<std::string> names;
  for (const content::KitItem& item : content::kitItems()) {
    if (!item.qrText.empty()) names.push_back(item.name);
  }
  return names;
}

std::string testName(const ::testing::TestParamInfo<std::string>& info) {
  std::string name = info.param;
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
}

std::string decodeQr(const cv::Mat& bgr) {
  const cv::Mat lum = toGrey(bgr);
  ZXing::DecodeHints hints;
  hints.setFormats(ZXing::BarcodeFormat::QRCode);
  const ZXing::Result result = ZXing::ReadBarcode(
      {lum.data, lum.cols, lum.rows, ZXing::ImageFormat::Lum, static_cast<int>(lum.step)}, hints);
  return result.isValid() ? result.text() : std::string("<nothing read>");
}

// The tracker works on references of about this long side; the faces are compared there.
constexpr double kReferenceLongSide = 480;

double referencePixelsPerMm(const content::KitItem& item) {
  const content::ItemLayout& layout = content::layoutFor(item);
  return kReferenceLongSide / std::max(layout.width, layout.height);
}

class EveryItemFace : public ::testing::TestWithParam<std::string> {
 protected:
  const content::KitItem& item() const { return *content::findKitItem(GetParam()); }
};

TEST_P(EveryItemFace, HasThePrintedSizeTimesThePixelsPerMillimetre) {
  const content::ItemLayout& layout = content::layoutFor(item());
  for (const double pixelsPerMm : {2.5, 4.5, 6.3}) {
    const cv::Mat face = renderItemFace(item(), defaultFiles(), pixelsPerMm);
    EXPECT_EQ(face.type(), CV_8UC3);
    EXPECT_EQ(face.cols, std::lround(layout.width * pixelsPerMm)) << pixelsPerMm << " px/mm";
    EXPECT_EQ(face.rows, std::lround(layout.height * pixelsPerMm)) << pixelsPerMm << " px/mm";
  }
}

TEST_P(EveryItemFace, IsDrawnAlikeEveryTime) {
  const cv::Mat first = renderItemFace(item(), defaultFiles(), 4);
  const cv::Mat second = renderItemFace(item(), defaultFiles(), 4);
  ASSERT_EQ(first.size(), second.size());
  EXPECT_EQ(cv::norm(first, second, cv::NORM_INF), 0);
}

// ORB drops keypoints within its patch size of the image's edge; a reference is searched with a
// margin around it, as the item lies on a table in a frame.
constexpr int kMargin = 32;

std::vector<cv::KeyPoint> orbKeypoints(const cv::Mat& face, const cv::Mat& mask) {
  cv::Mat padded;
  cv::Mat paddedMask;
  cv::copyMakeBorder(face, padded, kMargin, kMargin, kMargin, kMargin, cv::BORDER_CONSTANT, cv::Scalar(128));
  cv::copyMakeBorder(mask, paddedMask, kMargin, kMargin, kMargin, kMargin, cv::BORDER_CONSTANT,
                     cv::Scalar(0));
  std::vector<cv::KeyPoint> keypoints;
  cv::ORB::create(500)->detect(padded, keypoints, paddedMask);
  for (cv::KeyPoint& keypoint : keypoints) keypoint.pt -= cv::Point2f(kMargin, kMargin);
  return keypoints;
}

// The QR code is the densest texture of a face and looks alike on every item, so its square is left
// out: the rest of the face, its frame and its panels, must carry keypoints of its own, spread round
// the face so that a homography fitted to them holds all over it and a hand over one part leaves
// the others.
TEST_P(EveryItemFace, HasKeypointsRoundItsFaceBesideTheQrCode) {
  const content::ItemLayout& layout = content::layoutFor(item());
  const double pixelsPerMm = referencePixelsPerMm(item());
  const cv::Mat face = toGrey(renderItemFace(item(), defaultFiles(), pixelsPerMm));
  cv::Mat mask(face.size(), CV_8U, cv::Scalar(255));
  if (layout.qr.width > 0) {
    mask(cv::Rect(cv::Point(static_cast<int>(layout.qr.x * pixelsPerMm),
                            static_cast<int>(layout.qr.y * pixelsPerMm)),
                  cv::Point(static_cast<int>(std::ceil((layout.qr.x + layout.qr.width) * pixelsPerMm)),
                            static_cast<int>(std::ceil((layout.qr.y + layout.qr.height) * pixelsPerMm)))) &
         cv::Rect(0, 0, face.cols, face.rows))
        .setTo(0);
  }
  const std::vector<cv::KeyPoint> keypoints = orbKeypoints(face, mask);
  std::array<int, 4> quarters{};
  for (const cv::KeyPoint& keypoint : keypoints) {
    const int column = keypoint.pt.x * 2 < static_cast<float>(face.cols) ? 0 : 1;
    const int row = keypoint.pt.y * 2 < static_cast<float>(face.rows) ? 0 : 1;
    ++quarters[static_cast<std::size_t>(row * 2 + column)];
  }
  EXPECT_GE(keypoints.size(), 450u);
  EXPECT_EQ(std::count_if(quarters.begin(), quarters.end(), [](int count) { return count < 15; }), 0)
      << "keypoints per quarter, row by row: " << ::testing::PrintToString(quarters);
}

// What a class set costs to print, and how much of each face is left to write on.
TEST_P(EveryItemFace, TakesLittleInkAndIsMostlyLightPaper) {
  const InkCoverage coverage = inkCoverage(renderItemFace(item(), defaultFiles(), 4));
  EXPECT_LE(coverage.ink, 0.25);
  EXPECT_GE(coverage.lightShare, 0.6);
}

std::vector<std::string> itemNamesWithFields() {
  std::vector<std::string> names;
  for (const content::KitItem& item : content::kitItems()) {
    if (!content::layoutFor(item).areas.empty()) names.push_back(item.name);
  }
  return names;
}

class EveryItemFields : public EveryItemFace {};

// A tap lands on the field whose area holds it: each field's box is printed on its area's
// rectangle, with the face's edges at the layout's edges.
TEST_P(EveryItemFields, PrintsEachFieldBoxOnItsAreaRectangle) {
  const content::ItemLayout& layout = content::layoutFor(item());
  const double pixelsPerMm = 10;
  const cv::Mat face = toGrey(renderItemFace(item(), defaultFiles(), pixelsPerMm));
  for (const content::AreaRect& area : layout.areas) {
    // The area's centre as the scene places it, back in face pixels, is inside the box.
    const Vec3 centre = content::areaCentre(layout, area);
    const double centreX = (centre.x * 1000 + layout.width / 2) * pixelsPerMm;
    const double centreY = (layout.height / 2 - centre.y * 1000) * pixelsPerMm;
    EXPECT_GT(centreX, area.x * pixelsPerMm);
    EXPECT_LT(centreX, (area.x + area.width) * pixelsPerMm);
    EXPECT_GT(centreY, area.y * pixelsPerMm);
    EXPECT_LT(centreY, (area.y + area.height) * pixelsPerMm);
    // The box's top and left edges are inked all along, where the rectangle says.
    const int top = static_cast<int>(std::lround(area.y * pixelsPerMm));
    const int left = static_cast<int>(std::lround(area.x * pixelsPerMm));
    const int width = static_cast<int>(area.width * pixelsPerMm) - 20;
    const int height =
        static_cast<int>(std::min(area.y + area.height, layout.qr.width > 0 ? layout.qr.y : 1e9f) *
                         pixelsPerMm) -
        top - 20;
    double lightest = 0;
    cv::minMaxLoc(face(cv::Rect(left + 10, top, width, 1)), nullptr, &lightest);
    EXPECT_LT(lightest, 80) << area.tag << " top edge";
    if (height > 0) {
      cv::minMaxLoc(face(cv::Rect(left, top + 10, 1, height)), nullptr, &lightest);
      EXPECT_LT(lightest, 80) << area.tag << " left edge";
    }
  }
}

// Fields are plain paper to write on: inside its ruled edge a field holds its caption, its printed
// value or its rules, and no texture.
TEST_P(EveryItemFields, LeavesEachFieldLightPaperToWriteOn) {
  const content::ItemLayout& layout = content::layoutFor(item());
  const double pixelsPerMm = 8;
  const cv::Mat face = toGrey(renderItemFace(item(), defaultFiles(), pixelsPerMm));
  for (const content::AreaRect& area : layout.areas) {
    const double bottom = std::min(area.y + area.height, layout.qr.width > 0 && area.y < layout.qr.y &&
                                                                 area.x < layout.qr.x + layout.qr.width
                                                             ? layout.qr.y
                                                             : area.y + area.height);
    const cv::Rect inside(static_cast<int>((area.x + 0.5) * pixelsPerMm), static_cast<int>((area.y + 0.5) * pixelsPerMm),
                          static_cast<int>((area.width - 1) * pixelsPerMm),
                          static_cast<int>((bottom - area.y - 1) * pixelsPerMm));
    if (inside.height <= 0) continue;
    EXPECT_GE(inkCoverage(face(inside)).lightShare, 0.7) << area.tag;
  }
}

INSTANTIATE_TEST_SUITE_P(KitItems, EveryItemFields, ::testing::ValuesIn(itemNamesWithFields()), testName);

TEST(ItemFace, RefusesAResolutionItCannotDrawNamingTheItem) {
  const content::KitItem& item = *content::findKitItem("Level-2");
  for (const double pixelsPerMm : {0.0, -3.0, std::nan(""), 1e6}) {
    try {
      renderItemFace(item, defaultFiles(), pixelsPerMm);
      ADD_FAILURE() << "drew at " << pixelsPerMm << " px/mm";
    } catch (const std::invalid_argument& error) {
      EXPECT_NE(std::string(error.what()).find("Level-2"), std::string::npos) << error.what();
    }
  }
}

// The deck decides what the used-card boxes print, and nothing else on the face.
TEST(ItemFace, PrintsTheUsedCardsFromTheDeckInTheirBoxesOnly) {
  const content::KitItem& item = *content::findKitItem("T-03");
  content::ContentFiles withoutUses = defaultFiles();
  withoutUses.deck.clear();
  const double pixelsPerMm = 8;
  cv::Mat difference;
  cv::absdiff(toGrey(renderItemFace(item, defaultFiles(), pixelsPerMm)),
              toGrey(renderItemFace(item, withoutUses, pixelsPerMm)), difference);
  const content::ItemLayout& layout = content::layoutFor(item);
  cv::Mat outside = difference > 0;
  for (const std::string tag : {"UsingTransaction1", "UsingTransaction2", "UsingContract"}) {
    const auto area = std::find_if(layout.areas.begin(), layout.areas.end(),
                                   [&](const content::AreaRect& a) { return a.tag == tag; });
    ASSERT_NE(area, layout.areas.end()) << tag;
    const cv::Rect box(static_cast<int>(area->x * pixelsPerMm), static_cast<int>(area->y * pixelsPerMm),
                       static_cast<int>(std::ceil(area->width * pixelsPerMm)) + 1,
                       static_cast<int>(std::ceil(area->height * pixelsPerMm)) + 1);
    EXPECT_GT(cv::countNonZero(difference(box) > 40), 20) << tag << " prints no card name";
    outside(box).setTo(0);
  }
  EXPECT_EQ(cv::countNonZero(outside), 0) << "the deck changed the face outside the used-card boxes";
}

INSTANTIATE_TEST_SUITE_P(KitItems, EveryItemFace, ::testing::ValuesIn(itemNames()), testName);

class EveryItemQrCode : public ::testing::TestWithParam<std::string> {
 protected:
  const content::KitItem& item() const { return *content::findKitItem(GetParam()); }
};

TEST_P(EveryItemQrCode, ReadsAsItsQrTextAtPrintResolution) {
  EXPECT_EQ(decodeQr(renderItemFace(item(), defaultFiles())), item().qrText);
}

TEST_P(EveryItemQrCode, ReadsAsItsQrTextAtFourPixelsAModule) {
  const content::ItemLayout& layout = content::layoutFor(item());
  const double moduleMm = layout.qr.width / (encodeQr(item().qrText).size + 2 * kQrQuietModules);
  EXPECT_EQ(decodeQr(renderItemFace(item(), defaultFiles(), 4 / moduleMm)), item().qrText);
}

TEST_P(EveryItemQrCode, KeepsItsQuietZoneWhite) {
  const content::ItemLayout& layout = content::layoutFor(item());
  const double pixelsPerMm = 6;
  const cv::Mat face = toGrey(renderItemFace(item(), defaultFiles(), pixelsPerMm));
  const double moduleMm = layout.qr.width / (encodeQr(item().qrText).size + 2 * kQrQuietModules);
  // The ring between the square's edge and the code, a pixel in from both, is blank paper.
  const int outer = static_cast<int>(std::ceil(layout.qr.x * pixelsPerMm)) + 1;
  const int top = static_cast<int>(std::ceil(layout.qr.y * pixelsPerMm)) + 1;
  const int side = static_cast<int>(std::floor(layout.qr.width * pixelsPerMm)) - 2;
  const int ring = static_cast<int>(std::floor(kQrQuietModules * moduleMm * pixelsPerMm)) - 2;
  cv::Mat mask(face.size(), CV_8U, cv::Scalar(0));
  mask(cv::Rect(outer, top, side, side)).setTo(255);
  mask(cv::Rect(outer + ring, top + ring, side - 2 * ring, side - 2 * ring)).setTo(0);
  double darkest = 0;
  cv::minMaxLoc(face, &darkest, nullptr, nullptr, nullptr, mask);
  EXPECT_GE(darkest, 250);
}

INSTANTIATE_TEST_SUITE_P(KitItems, EveryItemQrCode, ::testing::ValuesIn(itemNamesWithQr()), testName);

// ORB features of one face.
struct FaceFeatures {
  std::vector<cv::KeyPoint> keypoints;
  cv::Mat descriptors;
};

FaceFeatures featuresOf(const cv::Mat& image) {
  FaceFeatures features;
  cv::ORB::create(500)->detectAndCompute(image, cv::noArray(), features.keypoints, features.descriptors);
  return features;
}

// The face as a camera might see it: turned, smaller and a little soft, on a grey table.
cv::Mat seenAtAnAngle(const cv::Mat& face) {
  cv::Mat table;
  cv::copyMakeBorder(face, table, kMargin, kMargin, kMargin, kMargin, cv::BORDER_CONSTANT, cv::Scalar(128));
  const cv::Point2f centre(static_cast<float>(table.cols) / 2, static_cast<float>(table.rows) / 2);
  cv::Mat turned;
  cv::warpAffine(table, turned, cv::getRotationMatrix2D(centre, 20, 0.8), table.size(), cv::INTER_LINEAR,
                 cv::BORDER_CONSTANT, cv::Scalar(128));
  cv::GaussianBlur(turned, turned, cv::Size(3, 3), 0.8);
  return turned;
}

// Every reference's descriptors in one index, as the tracker matches them: a seen feature goes to
// its nearest reference feature only when that is clearly nearer than the next, whichever target
// the next belongs to. Returns the homography inliers each target gets.
std::vector<int> inliersPerTarget(const FaceFeatures& seen, const std::vector<FaceFeatures>& references) {
  cv::Mat index;
  std::vector<std::pair<std::size_t, std::size_t>> owner;  // target, keypoint
  for (std::size_t t = 0; t < references.size(); ++t) {
    index.push_back(references[t].descriptors);
    for (std::size_t k = 0; k < references[t].keypoints.size(); ++k) owner.emplace_back(t, k);
  }
  std::vector<std::vector<cv::DMatch>> pairs;
  cv::BFMatcher(cv::NORM_HAMMING).knnMatch(seen.descriptors, index, pairs, 2);
  std::vector<std::vector<cv::Point2f>> from(references.size());
  std::vector<std::vector<cv::Point2f>> to(references.size());
  for (const auto& pair : pairs) {
    if (pair.size() < 2 || pair[0].distance >= 0.8f * pair[1].distance) continue;
    const auto [target, keypoint] = owner[static_cast<std::size_t>(pair[0].trainIdx)];
    from[target].push_back(seen.keypoints[static_cast<std::size_t>(pair[0].queryIdx)].pt);
    to[target].push_back(references[target].keypoints[keypoint].pt);
  }
  std::vector<int> inliers(references.size(), 0);
  for (std::size_t t = 0; t < references.size(); ++t) {
    if (from[t].size() < 4) continue;
    std::vector<unsigned char> mask;
    if (cv::findHomography(from[t], to[t], cv::RANSAC, 3.0, mask).empty()) continue;
    inliers[t] = static_cast<int>(std::count(mask.begin(), mask.end(), 1));
  }
  return inliers;
}

TEST(ItemFace, EachFaceIsFoundAsItselfAndAsNoOther) {
  const auto& items = content::kitItems();
  std::vector<FaceFeatures> references;
  std::vector<cv::Mat> faces;
  for (const content::KitItem& item : items) {
    faces.push_back(toGrey(renderItemFace(item, defaultFiles(), referencePixelsPerMm(item))));
    references.push_back(featuresOf(faces.back()));
  }
  for (std::size_t s = 0; s < items.size(); ++s) {
    const std::vector<int> inliers = inliersPerTarget(featuresOf(seenAtAnAngle(faces[s])), references);
    int strongestOther = 0;
    std::string strongestOtherName = "none";
    for (std::size_t r = 0; r < items.size(); ++r) {
      if (r != s && inliers[r] > strongestOther) {
        strongestOther = inliers[r];
        strongestOtherName = items[r].name;
      }
    }
    // The tracker takes a target at 15 inliers: itself comes far above that, no other near it.
    EXPECT_GE(inliers[s], 40) << items[s].name << " against itself";
    EXPECT_LT(strongestOther, 12) << items[s].name << " against " << strongestOtherName;
    EXPECT_LT(strongestOther * 5, inliers[s]) << items[s].name << " against " << strongestOtherName;
  }
}

}  // namespace
}  // namespace ll::camera
