// The generator's own truth: the corners, views and fractions it reports are those of what it draws,
// so that the figures measured against them measure the tracker and not the generator.

#include "synth/synthetic_video.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include <opencv2/imgproc.hpp>

#include "camera/video/video_input.h"

namespace ll::camera::synth {
namespace {

// A white item with the card's proportions over black, nothing else.
Scene whiteItemOnBlack(ItemPose pose) {
  Scene scene;
  scene.frameCount = 1;
  scene.background.kind = BackgroundKind::Plain;
  // Black ground under a pure white item lets the pose test take a pixel's grey level as the share
  // of it the item covers.
  scene.background.colour = cv::Scalar::all(0);
  scene.items.push_back({"white", cv::Mat(450, 300, CV_8UC3, cv::Scalar::all(255)), still(pose)});
  return scene;
}

// Carries only the pose. The unnamed namespace closes after it because gtest finds PrintTo by
// argument-dependent lookup, which does not search unnamed namespaces.
class SyntheticVideoPose : public ::testing::TestWithParam<ItemPose> {};

}  // namespace

// Poses print as what they say, in test names and failures.
void PrintTo(const ItemPose& p, std::ostream* out) {
  *out << "centre (" << p.centre.x << ", " << p.centre.y << "), " << p.height << " px tall, roll " << p.roll
       << ", tilt " << p.tiltX << "/" << p.tiltY;
}

namespace {

TEST_P(SyntheticVideoPose, DrawsTheItemExactlyWithinItsTrueCorners) {
  const SyntheticVideo video(whiteItemOnBlack(GetParam()));
  const Frame frame = video.render(0);
  ASSERT_EQ(frame.items.size(), 1u);
  const ItemTruth& truth = frame.items[0];
  // A pose that runs off the frame stops here: the samples beside each corner and the area sum
  // below both need the whole quad in the picture.
  ASSERT_EQ(truth.view, InView::Full);
  cv::Mat grey;
  cv::cvtColor(frame.image, grey, cv::COLOR_BGR2GRAY);

  // The mean of the four corners lies inside the convex quad however it is tilted, so the
  // direction from a corner to it always points into the item.
  cv::Point2f middle(0, 0);
  for (const cv::Point2f& c : truth.corners) middle += c * 0.25f;
  for (const cv::Point2f& c : truth.corners) {
    // Unit vector, so the samples lie 2.5 px from the corner before rounding. For the facing 300
    // px pose the top-left corner is (220, 90), inward is about (0.55, 0.83), and the samples land
    // on (221, 92) and (219, 88).
    const cv::Point2f inward = (middle - c) / static_cast<float>(cv::norm(middle - c));
    const cv::Point inside(cvRound(c.x + 2.5f * inward.x), cvRound(c.y + 2.5f * inward.y));
    const cv::Point outside(cvRound(c.x - 2.5f * inward.x), cvRound(c.y - 2.5f * inward.y));
    EXPECT_GT(grey.at<uchar>(inside), 200) << "just inside corner " << c;
    EXPECT_LT(grey.at<uchar>(outside), 50) << "just outside corner " << c;
  }
  // The drawn area is the quad's area: edges sit where the corners say, not half a pixel off.
  const std::vector<cv::Point2f> quad(truth.corners.begin(), truth.corners.end());
  // Blended edge pixels count as fractions of a pixel. The 60 px pose makes this strictest: its
  // area is under 2400 px, so the 1% tolerance is under 24 px, while moving every edge out by half
  // a pixel would add nearly 100.
  const double drawn = cv::sum(grey)[0] / 255.0;
  EXPECT_NEAR(drawn, cv::contourArea(quad), 0.01 * cv::contourArea(quad));
}

// Facing, roll alone, tilt about each axis alone, all three together, and a small item away from
// the centre. Any pose added here must stay wholly inside the frame.
INSTANTIATE_TEST_SUITE_P(
    Poses, SyntheticVideoPose,
    ::testing::Values(ItemPose{{320, 240}, 300}, ItemPose{{300, 250}, 280, 30},
                      ItemPose{{320, 240}, 300, 0, 45}, ItemPose{{330, 230}, 300, 0, 0, -45},
                      ItemPose{{220, 200}, 250, -20, 30, 30}, ItemPose{{500, 400}, 60, 10, 20}));

TEST(SyntheticVideo, DrawsAnItemFacingTheCameraAtItsHeightWithoutPerspective) {
  // The still-card geometry: 60x90 mm at 400 px tall, centred.
  const SyntheticVideo video(whiteItemOnBlack({{320, 240}, 400}));
  const ItemTruth truth = video.truth(0)[0];
  // The image is 300 by 450, so 400 px of height gives 266.7 px of width: the corners lie at x =
  // 186.7 and 453.3, y = 40 and 440.
  const float halfWidth = 400.f * 300 / 450 / 2;
  const std::array<cv::Point2f, 4> expected{cv::Point2f(320 - halfWidth, 40), cv::Point2f(320 + halfWidth, 40),
                                            cv::Point2f(320 + halfWidth, 440), cv::Point2f(320 - halfWidth, 440)};
  EXPECT_LT(cornerError(truth.corners, expected), 1e-3);
}

TEST(SyntheticVideo, TiltTakesTheNamedEdgeAwayFromTheCamera) {
  // Corners run top-left, top-right, bottom-right, bottom-left, so 0 to 1 is the top edge and 3 to
  // 2 the bottom one.
  const ItemTruth x = SyntheticVideo(whiteItemOnBlack({{320, 240}, 300, 0, 30})).truth(0)[0];
  EXPECT_LT(cv::norm(x.corners[1] - x.corners[0]), cv::norm(x.corners[2] - x.corners[3]))
      << "positive tilt about x: the top edge is farther, so shorter";
  const ItemTruth y = SyntheticVideo(whiteItemOnBlack({{320, 240}, 300, 0, 0, 30})).truth(0)[0];
  EXPECT_LT(cv::norm(y.corners[2] - y.corners[1]), cv::norm(y.corners[3] - y.corners[0]))
      << "positive tilt about y: the right edge is farther, so shorter";
}

TEST(SyntheticVideo, FollowsAnItemOutOfTheFrameFromFullToPartlyToOut) {
  Scene scene = whiteItemOnBlack({});
  // Longer than the trajectory, so that frame 31 exists in the clip but lies past the last
  // keyframe.
  scene.frameCount = 40;
  // At 200 px tall the item is 133 px wide: the right border of the 640 px frame starts to cut it
  // when its centre passes about 573, and it is gone beyond about 707.
  scene.items[0].trajectory = keyframed({{0, {{320, 240}, 200}}, {30, {{900, 240}, 200}}});
  const SyntheticVideo video(std::move(scene));
  InView last = InView::Full;
  double lastFraction = 1;
  bool sawPartly = false;
  for (int f = 0; f <= 30; ++f) {
    const ItemTruth t = video.truth(f)[0];
    // Present means the trajectory covers this frame, which stays true even when the item has
    // moved wholly out of the picture.
    ASSERT_TRUE(t.present);
    // Comparing as integers relies on InView declaring Full, Partly and Out in that order.
    EXPECT_GE(static_cast<int>(t.view), static_cast<int>(last)) << "frame " << f;
    EXPECT_LE(t.visibleFraction, lastFraction + 1e-6) << "frame " << f;
    // Without this flag, a jump straight from Full to Out would satisfy the checks in the loop.
    sawPartly = sawPartly || t.view == InView::Partly;
    last = t.view;
    lastFraction = t.visibleFraction;
  }
  EXPECT_TRUE(sawPartly);
  EXPECT_EQ(last, InView::Out);
  EXPECT_EQ(lastFraction, 0);
  EXPECT_FALSE(video.truth(31)[0].present) << "after its last keyframe the item is gone";
}

TEST(SyntheticVideo, ReportsTheShareOfAnItemUnderAnOccluder) {
  Scene scene = whiteItemOnBlack({{320, 240}, 300});
  scene.effects = [](int) {
    FrameEffects e;
    // The item spans x from 220 to 420, so covering everything left of 320 hides 100 of its 200
    // px.
    e.occluders.push_back(cv::Rect(0, 0, 320, 480));  // the item's left half and more
    return e;
  };
  const SyntheticVideo video(std::move(scene));
  EXPECT_NEAR(video.truth(0)[0].occludedFraction, 0.5, 0.01);
}

TEST(SyntheticVideo, RendersTheSameFrameAlikeAndFreshNoiseInEachFrame) {
  Scene scene = whiteItemOnBlack({{320, 240}, 300});
  scene.frameCount = 3;
  scene.background = {BackgroundKind::Clutter, 5};
  scene.effects = [](int) {
    FrameEffects e;
    e.noiseSigma = 3;
    e.blurSigma = 0.8;
    return e;
  };
  // Copied rather than moved, because the scene is used again below with another noise seed.
  const SyntheticVideo video(scene);
  const cv::Mat a = video.render(1).image, again = video.render(1).image, next = video.render(2).image;
  // The infinity norm is the largest difference in any channel, so zero means that the images are
  // identical.
  EXPECT_EQ(cv::norm(a, again, cv::NORM_INF), 0);
  // Background, pose and blur are the same in both frames, which leaves noise as the only source
  // of difference. The L1 norm adds up all three channels, so this is a mean per pixel, not per
  // channel.
  EXPECT_GT(cv::norm(a, next, cv::NORM_L1) / a.total(), 1.0) << "sensor noise differs from frame to frame";
  scene.noiseSeed += 1;
  EXPECT_GT(cv::norm(a, SyntheticVideo(scene).render(1).image, cv::NORM_L1) / a.total(), 1.0);
}

TEST(SyntheticVideo, WritesAClipThatReadsBackFrameForFrameWithItsCorners) {
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "ll_synthetic_video_test";
  std::filesystem::create_directories(dir);
  Scene scene = whiteItemOnBlack({{320, 240}, 300});
  scene.frameCount = 5;
  // The second argument is the first frame the item is present in: frames 2, 3 and 4 of the five
  // show it, which gives the CSV three rows under its header.
  scene.items[0].trajectory = still({{320, 240}, 300}, 2);
  const SyntheticVideo video(std::move(scene));
  const std::string avi = (dir / "clip.avi").string(), csv = (dir / "clip.csv").string();
  writeVideo(video, avi, 30, csv);

  auto source = openVideoFile(avi);
  EXPECT_EQ(source->frameSize(), cv::Size(640, 480));
  EXPECT_EQ(source->frameRate(), 30);
  cv::Mat image;
  int frames = 0;
  while (source->read(image)) {
    // The frame counter doubles as the index to render, so a dropped or repeated frame would shift
    // later comparisons. The limit is summed over three channels, about one grey level in each.
    EXPECT_LT(cv::norm(image, video.render(frames).image, cv::NORM_L1) / image.total(), 3.0)
        << "frame " << frames << " differs from what was rendered by more than its compression";
    ++frames;
  }
  EXPECT_EQ(frames, 5);

  std::ifstream rows(csv);
  std::string line;
  std::vector<std::string> lines;
  while (std::getline(rows, line)) lines.push_back(line);
  // Must be an ASSERT, since the checks below index into the lines.
  ASSERT_EQ(lines.size(), 4u) << "the header and one row for each frame the item is present in";
  EXPECT_EQ(lines[0], "frame,item,view,tl_x,tl_y,tr_x,tr_y,br_x,br_y,bl_x,bl_y");
  // rfind from position 0 tests for a prefix, leaving the coordinates unchecked. The first row is
  // for frame 2, where the item appears.
  EXPECT_EQ(lines[1].rfind("2,white,full,", 0), 0u) << lines[1];
}

TEST(SyntheticVideo, RefusesAClipPathThatCannotBeWrittenNamingIt) {
  const SyntheticVideo video(whiteItemOnBlack({{320, 240}, 300}));
  const std::string path = "/nonexistent-dir/clip.avi";
  try {
    writeVideo(video, path);
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    // Only a std::runtime_error whose message contains the path passes; an exception of an
    // unrelated type is not caught here and fails the test.
    EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace ll::camera::synth
