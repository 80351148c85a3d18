/*
 * Runs the camera tracking kit on short synthetic videos and checks what reaches the scene. The
 * fixture paints the printed face of T-03 over a blotchy background, as a camera would see it at a
 * known position, and a frame source hands such pictures to the kit one by one. The scene is built
 * first, then the kit is started and its events subscribed to; after that each runFrame moves the
 * application on. Found, lost and decoded events are noted with their frame number, so the tests
 * can check timing as well as the pose, which should match the position the card was drawn at.
 */
#include "camera/camera_tracking_kit.h"

#include <gtest/gtest.h>

#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

#include "camera/faces/item_face.h"
#include "camera/qr/zxing/zxing_qr_decode.h"
#include "content/card_layout.h"
#include "content/kit_items.h"
#include "engine/app/application.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_object.h"
#include "engine/tracking/tracked_target.h"

namespace ll::camera {
namespace {

// The desktop's faces and QR decoder.
CameraKitOptions desktopOptions() {
  // The intrinsics are left at their default, for which the main camera is expected to get a field
  // of view of 60 degrees, the same lens the test frames are drawn through.
  CameraKitOptions options;
  options.faces = renderItemFace;
  options.qrDecoder = zxingDecodeQr;
  return options;
}

const cv::Size kFrame(640, 480);

// Frames in turn, then none: a short video.
class FramesInTurn : public FrameSource {
 public:
  explicit FramesInTurn(std::vector<cv::Mat> frames) : frames_(std::move(frames)) {}
  bool read(cv::Mat& frame) override {
    if (next_ >= frames_.size()) return false;
    // Copying a cv::Mat shares its pixels, and the tests fill the vector with copies of one
    // picture. Without the clone, a reader that drew on its frame would change the later ones too.
    frame = frames_[next_++].clone();
    return true;
  }
  cv::Size frameSize() const override { return kFrame; }
  double frameRate() const override { return 30; }
  std::string describe() const override { return "frames in turn"; }

 private:
  std::vector<cv::Mat> frames_;
  std::size_t next_ = 0;
};

class CameraTrackingKitTest : public ::testing::Test {
 protected:
  CameraTrackingKitTest() : files(content::loadContentFiles(LL_CONTENT_DIR)) {
    // 24 by 32 random greys from 90 to 169, enlarged twenty times into soft blotches: texture
    // without the hard edges of a card. The fixed seed makes the background the same in every run.
    cv::Mat coarse(kFrame.height / 20, kFrame.width / 20, CV_8UC1);
    cv::RNG(5).fill(coarse, cv::RNG::UNIFORM, 90, 170);
    cv::Mat grey;
    cv::resize(coarse, grey, kFrame, 0, 0, cv::INTER_CUBIC);
    cv::cvtColor(grey, background, cv::COLOR_GRAY2BGR);
  }

  // The frame a camera of 60 degrees sees with T-03 at `position` (engine frame), facing it.
  cv::Mat frameWithCard(Vec3 position) const {
    const content::KitItem& item = *content::findKitItem("T-03");
    const content::ItemLayout& layout = content::layoutFor(item);
    const cv::Mat face = renderItemFace(item, files, 8);
    const Intrinsics lens = intrinsicsFromFieldOfView(kFrame);
    // Half the card's size, from the layout's millimetres to the scene's metres: a width of 60
    // would give 0.03.
    const double hw = layout.width / 2000.0, hh = layout.height / 2000.0;
    const std::vector<cv::Point3d> corners = {{-hw, -hh, 0}, {hw, -hh, 0}, {hw, hh, 0}, {-hw, hh, 0}};
    std::vector<cv::Point2d> seen;
    // OpenCV's y axis points down and the engine's up, so y changes sign: a card at y = 0.01 is
    // projected at -0.01. The zero rotation keeps it parallel to the image.
    cv::projectPoints(corners, cv::Vec3d(0, 0, 0), cv::Vec3d(position.x, -position.y, position.z), cv::Mat(lens.matrix),
                      cv::noArray(), seen);
    const float w = static_cast<float>(face.cols), h = static_cast<float>(face.rows);
    // The same order as the corners above: top left, top right, bottom right, bottom left. The
    // transform pairs points by index, so a different order would mirror or twist the face.
    const std::vector<cv::Point2f> from = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    std::vector<cv::Point2f> to;
    for (const cv::Point2d& p : seen) to.emplace_back(static_cast<float>(p.x), static_cast<float>(p.y));
    const cv::Mat homography = cv::getPerspectiveTransform(from, to);
    cv::Mat frame = background.clone(), warped, mask;
    cv::warpPerspective(face, warped, homography, kFrame, cv::INTER_AREA);
    // Nearest neighbour keeps the mask at 0 or 255. Outside the card it is 0, so the copy below
    // leaves the background there.
    cv::warpPerspective(cv::Mat(face.size(), CV_8U, cv::Scalar(255)), mask, homography, kFrame, cv::INTER_NEAREST);
    warped.copyTo(frame, mask);
    return frame;
  }

  // A scene with a main camera and T-03's target; the kit started for it.
  void buildScene(CameraTrackingKit& kit) {
    app.setTrackingKit(&kit);
    {
      Application::BuildScope build(app);
      mainCamera = &app.createObject("Main Camera").addComponent<Camera>();
      target = &app.createObject("T-03 Target").addComponent<TrackedTarget>("T-03");
    }
    // The build scope has closed by now, so the kit starts with the camera and the target already
    // in place.
    kit.start(app);
    target->targetFound.subscribe([this] { found.push_back(app.frameCount()); });
    target->targetLost.subscribe([this] { lost.push_back(app.frameCount()); });
    for (TrackingCamera* camera : kit.cameras()) {
      camera->textDecoded.subscribe([this](TrackingCamera&, const std::string& text) {
        texts.emplace_back(app.frameCount(), text);
      });
    }
  }

  content::ContentFiles files;
  cv::Mat background;
  Application app;
  Camera* mainCamera = nullptr;
  TrackedTarget* target = nullptr;
  std::vector<std::uint64_t> found, lost;
  std::vector<std::pair<std::uint64_t, std::string>> texts;
};

TEST_F(CameraTrackingKitTest, FindsAndLosesAnItemPosesItsTargetAndReadsItsCodeOnceAFrame) {
  // Near enough for its 24 mm code to have three pixels a module.
  const Vec3 where{0.02f, 0.01f, 0.13f};
  std::vector<cv::Mat> frames(6, frameWithCard(where));
  // Only the six new slots get the background: frames 1 to 6 show the card, 7 to 12 do not.
  frames.resize(12, background);
  CameraTrackingKit kit(std::make_unique<FramesInTurn>(frames), files, desktopOptions());
  buildScene(kit);
  EXPECT_FALSE(target->object().activeSelf()) << "hidden until found";

  app.runFrame();  // the kit first knows the target: nothing is raised yet
  app.runFrame();  // the second frame with the card: tracked
  EXPECT_EQ(found, (std::vector<std::uint64_t>{app.frameCount()}));
  EXPECT_TRUE(target->isTracked());
  EXPECT_TRUE(target->object().activeSelf());
  const Vec3 p = target->object().position();
  EXPECT_NEAR(p.x, where.x, 0.003);
  EXPECT_NEAR(p.y, where.y, 0.003);
  EXPECT_NEAR(p.z, where.z, 0.005);
  EXPECT_TRUE(sameRotation(target->object().rotation(), Quat::identity(), 3.0f));

  // Frames 3 to 6, the last four with the card.
  for (int f = 0; f < 4; ++f) app.runFrame();
  const std::uint64_t lastWithCard = app.frameCount();
  app.runFrame();
  app.runFrame();
  EXPECT_TRUE(lost.empty()) << "two frames without it are a drop-out";
  app.runFrame();
  // Lost on the third frame without the card, the ninth of the video.
  EXPECT_EQ(lost, (std::vector<std::uint64_t>{lastWithCard + 3}));
  EXPECT_FALSE(target->object().activeSelf());
  EXPECT_NEAR(target->object().position().x, where.x, 0.003) << "left where it was last seen";
  EXPECT_EQ(found.size(), 1u);

  // An assertion, since the loop below would check nothing on an empty list.
  ASSERT_FALSE(texts.empty());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(texts[i].second, "T-03");
    EXPECT_LE(texts[i].first, lastWithCard);
    if (i > 0) {
      EXPECT_LT(texts[i - 1].first, texts[i].first) << "at most one text a frame";
    }
  }
  // The card is tracked from frame 2 to frame 6, five frames, so the bound leaves room for one
  // missed reading.
  EXPECT_GE(texts.size(), 4u) << "read from the tracked card's crop in every frame it is tracked";
}

TEST_F(CameraTrackingKitTest, AVideoThatEndsRaisesNothingMoreAndLeavesItemsAsTheyWere) {
  CameraTrackingKit kit(std::make_unique<FramesInTurn>(std::vector<cv::Mat>(3, frameWithCard({0, 0, 0.2f}))), files,
                        desktopOptions());
  buildScene(kit);
  for (int f = 0; f < 3; ++f) app.runFrame();
  ASSERT_TRUE(target->isTracked());
  // All three frames are read, but the source has not yet been asked for one it does not have.
  EXPECT_FALSE(kit.ended());
  const std::size_t textsBefore = texts.size();
  const Vec3 before = target->object().position();
  // Far more than the three frames without the card that lose an item: a video that has ended must
  // not be taken for one that no longer shows the card.
  for (int f = 0; f < 10; ++f) app.runFrame();
  EXPECT_TRUE(kit.ended());
  EXPECT_EQ(kit.framesRead(), 3u);
  EXPECT_TRUE(target->isTracked());
  EXPECT_TRUE(lost.empty());
  EXPECT_EQ(found.size(), 1u);
  EXPECT_EQ(texts.size(), textsBefore);
  // Compared exactly, with no tolerance: the pose must not be touched at all.
  EXPECT_EQ(target->object().position(), before);
}

TEST_F(CameraTrackingKitTest, PosesTargetsRelativeToTheMainCameraAndGivesItTheLensFieldOfView) {
  CameraKitOptions options = desktopOptions();
  // A calibration at twice the frames' size, for a lens of 45 degrees.
  options.intrinsics = intrinsicsFromFieldOfView(cv::Size(1280, 960), 45);
  // 19 cm ahead: the card about 200 pixels tall, as near as the frame's cards need to be found.
  const Vec3 where{-0.03f, 0.02f, 0.19f};
  // The frames are drawn through a 60 degree lens; what matters here is where the camera stands.
  CameraTrackingKit kit(std::make_unique<FramesInTurn>(std::vector<cv::Mat>(3, frameWithCard(where))), files, options);
  // Scaling the calibration to the frames keeps its angle: a focal length of about 1159 pixels at
  // 960 high becomes about 579 at 480 high, still 45 degrees.
  EXPECT_NEAR(kit.intrinsics().verticalFieldOfView(), 45, 1e-6);
  EXPECT_EQ(kit.intrinsics().imageSize, kFrame);
  buildScene(kit);
  EXPECT_NEAR(mainCamera->fieldOfView, 45, 1e-4);

  // A second kit with the default lens, which matches the one the frames were drawn through, so
  // the measured position can be compared with the drawn one.
  CameraTrackingKit level(std::make_unique<FramesInTurn>(std::vector<cv::Mat>(3, frameWithCard(where))), files,
                          desktopOptions());
  Application other;
  other.setTrackingKit(&level);
  Camera* camera = nullptr;
  TrackedTarget* card = nullptr;
  {
    Application::BuildScope build(other);
    SceneObject& cameraObject = other.createObject("Main Camera");
    // Moved and turned away from the origin, so that a pose left in camera space could not pass
    // for one in the world.
    cameraObject.setPosition({1, 2, 3});
    cameraObject.setRotation(angleAxis(90, {0, 1, 0}));
    camera = &cameraObject.addComponent<Camera>();
    card = &other.createObject("T-03 Target").addComponent<TrackedTarget>("T-03");
  }
  level.start(other);
  EXPECT_NEAR(camera->fieldOfView, 60, 1e-4);
  for (int f = 0; f < 3; ++f) other.runFrame();
  ASSERT_TRUE(card->isTracked());
  // The camera looks along +X: the item ahead of it is at +X, its right is -Z.
  const Vec3 expected = Vec3{1, 2, 3} + angleAxis(90, {0, 1, 0}) * where;
  // In numbers, the offset (-0.03, 0.02, 0.19) turns into (0.19, 0.02, 0.03), which puts the card
  // at (1.19, 2.02, 3.03).
  const Vec3 p = card->object().position();
  EXPECT_NEAR(p.x, expected.x, 0.005);
  EXPECT_NEAR(p.y, expected.y, 0.005);
  EXPECT_NEAR(p.z, expected.z, 0.005);
  EXPECT_TRUE(sameRotation(card->object().rotation(), angleAxis(90, {0, 1, 0}), 3.0f));
}

// Each case leaves out one part and supplies the other two, so the exception can only be about
// that part. It comes from the constructor; start is never called.
TEST(CameraTrackingKit, RefusesToStartWithoutAFrameSourceFacesOrADecoder) {
  const content::ContentFiles files = content::loadContentFiles(LL_CONTENT_DIR);
  EXPECT_THROW(CameraTrackingKit(nullptr, files, desktopOptions()), std::invalid_argument);
  const auto frames = [] { return std::make_unique<FramesInTurn>(std::vector<cv::Mat>(1, cv::Mat(480, 640, CV_8UC3))); };
  CameraKitOptions noFaces = desktopOptions();
  noFaces.faces = nullptr;
  EXPECT_THROW(CameraTrackingKit(frames(), files, noFaces), std::invalid_argument);
  CameraKitOptions noDecoder = desktopOptions();
  noDecoder.qrDecoder = nullptr;
  EXPECT_THROW(CameraTrackingKit(frames(), files, noDecoder), std::invalid_argument);
}

}  // namespace
}  // namespace ll::camera
