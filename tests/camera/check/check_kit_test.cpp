// check-kit on synthetic photos of the printed faces: what it reports of a sharp photo, one taken
// too far, one with glare, one slanted, and what it says of a file it cannot use.

#include "camera/check/check_kit.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <sstream>
#include <string>

#include "camera/check/kit_check.h"
#include "tests/camera/figures/figure_support.h"

namespace ll::camera::synth {
namespace {

namespace fs = std::filesystem;

// One frame of a card on a cluttered desk; `touch` changes the rendered photo (glare, say).
cv::Mat photo(const std::string& item, ItemPose pose, const std::function<void(cv::Mat&)>& touch = nullptr) {
  // Scene's defaults give one 640x480 frame, so a pose centred at {320, 240} sits in the middle of
  // the picture, and on the camera's axis.
  Scene scene;
  scene.background = {BackgroundKind::Clutter, 41};
  scene.items.push_back({item, faceOf(item), still(pose)});
  scene.effects = [](int) {
    // A little softness and grain, so that the checker doesn't meet ideal pixels even in the
    // "sharp" photo.
    FrameEffects e;
    e.blurSigma = 0.5;
    e.noiseSigma = 2;
    return e;
  };
  // The video is a temporary, but the returned cv::Mat shares ownership of its pixels, so the
  // image outlives it. `touch` runs last, over pixels already blurred and noisy.
  cv::Mat image = SyntheticVideo(std::move(scene)).render(0).image;
  if (touch) touch(image);
  return image;
}

// The result points into `check.found`, so the KitCheck must outlive it: keep it in a local, never
// pass a temporary. Null means the item was not found.
const ItemCheck* checked(const KitCheck& check, const std::string& name) {
  for (const ItemCheck& item : check.found) {
    if (item.name == name) return &item;
  }
  return nullptr;
}

// Searching backwards from position 0 can only match at index 0, so this is a prefix test.
bool startsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

TEST(CheckKit, SaysASharpSquarePhotoWillTrack) {
  const KitCheck check = checkFrames({photo("T-03", {{320, 240}, 300})}, defaultContent());
  const ItemCheck* card = checked(check, "T-03");
  ASSERT_NE(card, nullptr);
  // Nothing in the clutter may be taken for a second item.
  EXPECT_EQ(check.found.size(), 1u);
  EXPECT_NEAR(card->size.height, 300, 4);
  EXPECT_NEAR(card->size.width, 200, 4);
  EXPECT_LT(card->tiltDegrees, 5);
  EXPECT_TRUE(card->codeRead);
  // Worked through: 300 px over 90 mm is 3.33 px per mm, so 24 mm covers 80 px; 21 modules plus a
  // quiet zone of 4 on each side make 29, giving about 2.76 px per module.
  EXPECT_NEAR(card->pixelsPerModule, 300.0 / 90 * 24 / 29, 0.1);  // a 21-module code and its quiet zone in 24 mm
  EXPECT_GT(card->contrast, 0.6);
  EXPECT_LT(card->glare, 0.01);
  EXPECT_EQ(card->verdict, "will track");
}

TEST(CheckKit, SaysHowMuchCloserAPhotoTakenTooFarMustBe) {
  const KitCheck check = checkFrames({photo("T-03", {{320, 240}, 150})}, defaultContent());
  const ItemCheck* card = checked(check, "T-03");
  ASSERT_NE(card, nullptr) << "a card too small to track is still named";
  EXPECT_NEAR(card->size.height, 150, 5);
  // Must be an ASSERT: the number is parsed from just after "about ", and without that text
  // std::stod would read the wrong place or throw.
  ASSERT_TRUE(startsWith(card->verdict, "too small: bring the camera closer, about ")) << card->verdict;
  // Enough closer for the tracker to hold it, and for its code to read if it did not.
  const double closer = std::stod(card->verdict.substr(card->verdict.find("about ") + 6));
  EXPECT_GE(closer * 150, kTrackableLongSide - 5) << card->verdict;
  if (!card->codeRead) {
    // Pixels per module grow in proportion to the card's height, so the same factor applies to
    // both.
    EXPECT_GE(closer * card->pixelsPerModule, kReadableModulePixels - 0.1) << card->verdict;
  }
  // Keeps the advice usable: three times 150 is 450 px, about all that a 480 px high frame can
  // hold.
  EXPECT_LT(closer, 3) << card->verdict;
}

TEST(CheckKit, SeesGlareWashingOutThePrint) {
  const auto glare = [](cv::Mat& image) {
    cv::Mat light(image.size(), CV_8UC3, cv::Scalar(0, 0, 0));
    // The card covers x 220 to 420 and y 90 to 390, so the whole ellipse falls on its lower half
    // before blurring.
    cv::ellipse(light, {350, 320}, {70, 50}, 20, 0, 360, cv::Scalar(255, 255, 255), -1);
    cv::GaussianBlur(light, light, {0, 0}, 12);
    // cv::add saturates: wherever the blurred light is 160 or more, the gain of 1.6 alone reaches
    // 255 and the print beneath is lost.
    cv::add(image, light * 1.6, image);
  };
  const KitCheck check = checkFrames({photo("T-03", {{320, 240}, 300}, glare)}, defaultContent());
  const ItemCheck* card = checked(check, "T-03");
  ASSERT_NE(card, nullptr);
  EXPECT_GT(card->glare, kMostGlare);
  EXPECT_TRUE(startsWith(card->verdict, "glare: ")) << card->verdict;
}

TEST(CheckKit, MeasuresTiltAndSaysWhenItIsTooSteep) {
  for (const double tilt : {30.0, 56.0}) {
    const KitCheck check = checkFrames({photo("C-01", {{320, 240}, 320, 0, tilt})}, defaultContent());
    const ItemCheck* card = checked(check, "C-01");
    ASSERT_NE(card, nullptr) << tilt << " degrees";
    EXPECT_NEAR(card->tiltDegrees, tilt, 5) << tilt;
    // Branching on the checker's own limit keeps the expectations in step with it; the two tilts
    // need to stay on either side for both verdicts to be tested.
    if (tilt > kSteepestTilt) {
      EXPECT_TRUE(startsWith(card->verdict, "too slanted: ")) << card->verdict;
    } else {
      EXPECT_EQ(card->verdict, "will track");
    }
  }
}

// Files written into a folder of this process's own.
class CheckKitFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running in parallel from deleting each other's files.
    dir_ = fs::path(::testing::TempDir()) / ("ll_check_kit_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  int run(const fs::path& path) { return checkKit(path.string(), defaultContent(), out_); }

  fs::path dir_;
  // Collects the report of each run in a test, so a test that runs twice has to empty it in
  // between.
  std::ostringstream out_;
};

TEST_F(CheckKitFile, ReportsEachItemFoundAndNamesTheOthers) {
  const fs::path path = dir_ / "desk.png";
  ASSERT_TRUE(cv::imwrite(path.string(), photo("T-03", {{320, 240}, 300})));
  EXPECT_EQ(run(path), 0) << out_.str();
  EXPECT_NE(out_.str().find(path.string() + ": 640x480, a picture\n"), std::string::npos) << out_.str();
  // The leading newline ties the name to the start of a line, so a mention elsewhere doesn't
  // count.
  EXPECT_NE(out_.str().find("\nT-03 "), std::string::npos) << out_.str();
  EXPECT_NE(out_.str().find("code read, contrast "), std::string::npos) << out_.str();
  EXPECT_NE(out_.str().find(": will track\n"), std::string::npos) << out_.str();
  EXPECT_NE(out_.str().find("not found: T-00, T-01, T-02, T-04"), std::string::npos) << out_.str();
}

TEST_F(CheckKitFile, ChecksAShortVideoFrameByFrame) {
  Scene scene;
  scene.frameCount = 12;
  scene.background = {BackgroundKind::Clutter, 42};
  // The keys span frames 0 to 11, so the card is present in all 12 while it drifts and rolls by 10
  // degrees.
  scene.items.push_back({"C-02", faceOf("C-02"), keyframed({{0, {{300, 240}, 300}}, {11, {{340, 230}, 300, 10}}})});
  const fs::path path = dir_ / "clip.avi";
  writeVideo(SyntheticVideo(std::move(scene)), path.string());
  EXPECT_EQ(run(path), 0) << out_.str();
  EXPECT_NE(out_.str().find(path.string() + ": 640x480, 12 frames\n"), std::string::npos) << out_.str();
  EXPECT_NE(out_.str().find("\nC-02 "), std::string::npos) << out_.str();
}

TEST_F(CheckKitFile, RefusesAPictureWithNothingOfTheKitInIt) {
  Scene desk;
  desk.background = {BackgroundKind::Clutter, 43};
  const fs::path path = dir_ / "empty.png";
  ASSERT_TRUE(cv::imwrite(path.string(), SyntheticVideo(std::move(desk)).render(0).image));
  EXPECT_EQ(run(path), 2);
  EXPECT_NE(out_.str().find("ledgerlens: " + path.string() + ": no kit item found"), std::string::npos) << out_.str();
}

TEST_F(CheckKitFile, RefusesAFileItCannotReadNamingIt) {
  const fs::path garbage = dir_ / "photo.jpg";
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // check opens it.
  std::ofstream(garbage) << "not a picture";
  EXPECT_EQ(run(garbage), 2);
  EXPECT_NE(out_.str().find("ledgerlens: " + garbage.string() + ": cannot be read as a picture or a video"),
            std::string::npos)
      << out_.str();
  // Otherwise the next search could match the previous run's message.
  out_.str("");
  EXPECT_EQ(run(dir_ / "missing.png"), 2);
  EXPECT_NE(out_.str().find("ledgerlens: " + (dir_ / "missing.png").string() + ": no such file"), std::string::npos)
      << out_.str();
  out_.str("");
  EXPECT_EQ(run(dir_), 2);
  EXPECT_NE(out_.str().find(": not a file"), std::string::npos) << out_.str();
}

}  // namespace
}  // namespace ll::camera::synth
