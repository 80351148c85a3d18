/*
 * Paints the overlay onto synthetic 640x480 frames, then compares pixels before and after or
 * checks the list of drawn controls that painting hands back. Session lines first bring the
 * application into the wanted state. painted() then draws on a copy of a frame, and the outlines
 * it reports are given to pickAt, to show that a click lands where a control was drawn. The
 * fixture keeps one application for the whole test, so what one play() sets up is still there for
 * the next.
 */
#include "sim/camera/overlay_painter.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <opencv2/imgproc.hpp>
#include <sstream>
#include <string>

#include "camera/source/intrinsics.h"
#include "runner/member_access.h"
#include "runner/session_runner.h"
#include "sim/camera/area_picker.h"

namespace ll::sim {
namespace {

content::ContentFiles defaultContent() { return content::loadContentFiles(LL_CONTENT_DIR); }

const cv::Size kFrame(640, 480);

// Noise makes even a slight blend or smoothing visible, which a flat frame could hide.
cv::Mat noisyFrame() {
  cv::Mat frame(kFrame, CV_8UC3);
  cv::randu(frame, cv::Scalar::all(60), cv::Scalar::all(190));
  return frame;
}

// The application on the simulated camera, played by session lines.
class OverlayPainter : public ::testing::Test {
 protected:
  OverlayPainter() : runner_(defaultContent(), quietOptions(), out_) { runner_.startUp(); }

  // Runs the text against the application as earlier calls left it and prints the runner's output
  // if a line fails. A failed ASSERT leaves only this helper, so the calling test carries on after
  // it.
  void play(const std::string& text) {
    const SessionResult result = runner_.run(parseSession("overlay.session", text));
    ASSERT_EQ(result.exitStatus(), 0) << out_.str();
  }
  Application& app() { return runner_.host().app(); }
  cv::Mat painted(const cv::Mat& frame, const std::vector<camera::SeenItem>& items = {},
                  std::vector<DrawnControl>* controls = nullptr) {
    // Draws on a clone, so the caller's frame stays untouched as the picture to compare with.
    cv::Mat copy = frame.clone();
    paintOverlay(app(), intrinsics_, items, copy, controls);
    return copy;
  }
  // Where the scene's world point lands on the frame (the main camera at the origin, looking along +Z).
  cv::Point pixelOf(Vec3 world) const {
    // The y term is subtracted because the world's y points up while image rows count down. The
    // point must be in front of the camera, with z above 0. The casts cut towards zero, so a point
    // less than one pixel above the frame gives row 0, not -1.
    const cv::Matx33d& k = intrinsics_.matrix;
    return {static_cast<int>(k(0, 2) + k(0, 0) * world.x / world.z), static_cast<int>(k(1, 2) - k(1, 1) * world.y / world.z)};
  }

 private:
  static RunOptions quietOptions() {
    RunOptions options;
    options.quiet = true;
    return options;
  }
  // Declared before runner_, which is constructed with a reference to it: members are built in
  // this order and destroyed in the reverse.
  std::ostringstream out_;
  SessionRunner runner_;
  camera::Intrinsics intrinsics_ = camera::intrinsicsFromFieldOfView(kFrame, 60);
};

// Gives the share of pixels in the region whose difference, turned to grey, is more than 8 levels.
// In a 60x30 region, 1800 pixels, a result above 0.9 means more than 1620 changed. The region must
// not be empty and must lie inside both images.
double changedFraction(const cv::Mat& before, const cv::Mat& after, cv::Rect region) {
  cv::Mat diff;
  cv::absdiff(before(region), after(region), diff);
  cv::cvtColor(diff, diff, cv::COLOR_BGR2GRAY);
  return cv::countNonZero(diff > 8) / static_cast<double>(region.area());
}

TEST_F(OverlayPainter, LeavesTheFrameAsItWasWithNothingActive) {
  for (SceneObject* root : app().roots()) root->setActive(false);
  const cv::Mat frame = noisyFrame();
  // The infinity norm is the largest difference in any channel, so 0 demands an exact copy, where
  // changedFraction would let small changes pass.
  EXPECT_EQ(cv::norm(painted(frame), frame, cv::NORM_INF), 0);
}

TEST_F(OverlayPainter, OutlinesATrackedItemAndNothingElseOfIt) {
  for (SceneObject* root : app().roots()) root->setActive(false);
  const cv::Mat frame(kFrame, CV_8UC3, cv::Scalar::all(40));
  camera::SeenItem card;
  card.name = "T-03";
  card.tracked = true;
  card.corners = {cv::Point2f(200, 100), {440, 100}, {440, 400}, {200, 400}};
  camera::SeenItem lost = card;
  lost.tracked = false;
  // Moved away from the tracked card, so that an outline drawn for this one would show in a region
  // of its own.
  lost.corners = {cv::Point2f(20, 20), {120, 20}, {120, 90}, {20, 90}};
  const cv::Mat out = painted(frame, {card, lost});
  // The strip covers rows 99 and 100, around the edge at y = 100, and more than half of its 80
  // pixels must change. The inside region below starts 10 px in from the edges, which leaves room
  // for the line's thickness.
  EXPECT_GT(changedFraction(frame, out, {300, 99, 40, 2}), 0.5) << "the top edge";
  EXPECT_EQ(changedFraction(frame, out, {210, 110, 220, 280}), 0) << "the inside";
  EXPECT_EQ(changedFraction(frame, out, {15, 15, 110, 80}), 0) << "an item not tracked";
}

TEST_F(OverlayPainter, DrawsAnOpenCardDialogAndItsTextInEitherLanguage) {
  // The card 30 cm ahead: its dialog opens above it, in view.
  play("show T-03 0 -0.05 0.3\nwait 0.5\ntap T-03:Coins1\nwait 2\nexpect CardInfoDialog.isOpened true\n");
  const cv::Mat frame(kFrame, CV_8UC3, cv::Scalar(90, 110, 70));
  MemberAccess access(app());
  MemberPath background{"CardInfoDialog", std::nullopt, {"bgForScale"}, "CardInfoDialog.bgForScale"};
  const auto* panel = dynamic_cast<SceneObject*>(access.read(background).asObject());
  ASSERT_NE(panel, nullptr);
  const cv::Point centre = pixelOf(panel->position());
  ASSERT_TRUE(cv::Rect(0, 0, kFrame.width, kFrame.height).contains(centre)) << centre;
  // A 60x30 box around the panel's centre, clipped to the frame because taking a region that
  // reaches outside an image is an error in OpenCV.
  const cv::Rect middle = cv::Rect(centre - cv::Point(30, 15), cv::Size(60, 30)) & cv::Rect({}, kFrame);

  std::vector<DrawnControl> controls;
  const cv::Mat english = painted(frame, {}, &controls);
  // Its background is its close button: listed where it was drawn, for a click to press.
  const auto drawn = std::find_if(controls.begin(), controls.end(), [&](auto& c) { return c.node.get() == panel; });
  ASSERT_NE(drawn, controls.end());
  // Without distance measuring, pointPolygonTest returns 1 inside, 0 on the edge and -1 outside,
  // so the edge is accepted too.
  EXPECT_GE(cv::pointPolygonTest(std::vector<cv::Point2f>(drawn->corners.begin(), drawn->corners.end()),
                                 cv::Point2f(centre), false), 0);
  EXPECT_GT(changedFraction(frame, english, middle), 0.9) << "the panel covers its middle";
  // Its text: dark strokes on the light panel.
  cv::Mat grey;
  cv::cvtColor(english(middle), grey, cv::COLOR_BGR2GRAY);
  EXPECT_GT(cv::countNonZero(grey < 110), 10) << "no lettering on the panel";
  // The bare frame's colour has a grey value of about 96, so it cannot pass for the light panel.
  // With an unclipped box, more than 600 of the 1800 pixels must be above 200.
  EXPECT_GT(cv::countNonZero(grey > 200), middle.area() / 3) << "no light panel";

  // The language dialog is closed again before painting, so the second picture shows the card's
  // dialog as the first did and differs in its text.
  play("tap Localization.openBtn\nwait 1\ntoggle Localization.langToggle off\nwait 1\nexpect language Russian\n"
       "tap Localization.closeBtn\nwait 1\n");
  const cv::Mat russian = painted(frame);
  // A change of language alters only the strokes, so the bar is low: 2% of an unclipped box is 36
  // pixels.
  EXPECT_GT(changedFraction(english, russian, middle), 0.02) << "the text did not change with the language";
  EXPECT_GT(changedFraction(frame, russian, middle), 0.9);
}

// The card's dialog opened over a card held `distance` metres straight ahead: its background
// (the panel, which is also its close button) and where the overlay drew it.
class CloseCardDialog : public OverlayPainter, public ::testing::WithParamInterface<double> {
 protected:
  // Must run first in a test, as it fills panel_, drawn_, controls_ and corners_, which the checks
  // read. Painting gets no seen items, so no item outline can mix with the dialog's pixels.
  void open(double distance) {
    play("show T-03 0 0 " + std::to_string(distance) + "\nwait 0.5\ntap T-03:Coins1\nwait 2\n"
         "expect CardInfoDialog.isOpened true\n");
    MemberPath background{"CardInfoDialog", std::nullopt, {"bgForScale"}, "CardInfoDialog.bgForScale"};
    panel_ = dynamic_cast<SceneObject*>(MemberAccess(app()).read(background).asObject());
    ASSERT_NE(panel_, nullptr);
    drawn_ = painted(frame_, {}, &controls_);
    const auto found = std::find_if(controls_.begin(), controls_.end(), [&](auto& c) { return c.node.get() == panel_; });
    ASSERT_NE(found, controls_.end()) << "the dialog's background is not drawn";
    corners_.assign(found->corners.begin(), found->corners.end());
  }
  cv::Rect drawnBounds() const { return cv::boundingRect(corners_); }

  const cv::Mat frame_ = cv::Mat(kFrame, CV_8UC3, cv::Scalar(90, 110, 70));
  SceneObject* panel_ = nullptr;
  cv::Mat drawn_;
  std::vector<DrawnControl> controls_;
  std::vector<cv::Point2f> corners_;
};

TEST_P(CloseCardDialog, DrawsTheDialogOfACardCloseEnoughToReadItsCodeWhollyOnTheFrameWithItsText) {
  open(GetParam());
  // Where the scene puts it: above the frame's top.
  ASSERT_LT(pixelOf(panel_->position()).y, 0) << "the dialog would be in view unmoved";
  const cv::Rect bounds = drawnBounds();
  // The intersection with the frame equals the bounds only if no part of them sticks out.
  EXPECT_TRUE((bounds & cv::Rect({}, kFrame)) == bounds) << bounds;
  EXPECT_LE(bounds.y, 20) << "moved further than onto the frame's top";
  EXPECT_GT(bounds.height, 40) << "shrunk more than it needed";
  EXPECT_LE(bounds.height, kFrame.height / 2 + 1) << "covers the card it explains";
  // Facing the frame: upright edges, not the keystone the pinhole gives it up there.
  EXPECT_NEAR(corners_[0].y, corners_[1].y, 0.5);
  EXPECT_NEAR(corners_[0].x, corners_[3].x, 0.5);
  // The light panel with dark lettering on it, in its middle.
  const cv::Rect middle(bounds.x + bounds.width / 4, bounds.y + bounds.height / 4, bounds.width / 2, bounds.height / 2);
  cv::Mat grey;
  cv::cvtColor(drawn_(middle), grey, cv::COLOR_BGR2GRAY);
  EXPECT_GT(cv::countNonZero(grey > 200), middle.area() / 3) << "no light panel";
  EXPECT_GT(cv::countNonZero(grey < 110), 10) << "no lettering on the panel";
}

TEST_P(CloseCardDialog, PressesTheMovedDialogWhereItIsDrawn) {
  open(GetParam());
  const cv::Point2f centre = (corners_[0] + corners_[2]) * 0.5f;
  ASSERT_TRUE(cv::Rect2f({}, cv::Size2f(kFrame)).contains(centre)) << "not on the frame, where a click can reach: " << centre;
  // With no seen items passed, only a drawn control can be picked, and the pixel comes from the
  // drawn outline, not from the panel's place in the scene.
  const SessionCamera::Pick pick = pickAt(app(), controls_, {}, centre);
  EXPECT_EQ(pick.node, panel_) << pick.name << pick.reason;
}

TEST_F(OverlayPainter, PressesTheAnswersOfABoardsQuestionMovedInFromBeyondTheFramesEdge) {
  // Level 1's first question on its board straight ahead, then the board moved 40 cm to the right:
  // the question's middle would lie beyond the frame's right edge.
  play("show Level-1 0 0 0.5\nwait 0.5\nqr LEVEL-1\nwait 2.2\nexpect shown Level-1\ntap Level-1:ValidatorBtnClick\n"
       "wait 1\ntap Level-1:DistributorClick\nwait 1\ntap Level-1:QrCodeSmileBtn\nwait 1\n"
       "expect played Level1Controller.anim Question1\nmove Level-1 0.4 0 0.5\nwait 3\n");
  SceneObject* question = nullptr;
  for (SceneObject* root : app().roots()) {
    if (root->name() == "Level-1") question = root->find("Content/Stage/Questions/Question1");
  }
  ASSERT_NE(question, nullptr);
  ASSERT_GT(pixelOf(question->position()).x, kFrame.width) << "the question would be in view unmoved";

  std::vector<DrawnControl> controls;
  // The picture is thrown away; only the list of controls matters here.
  painted(cv::Mat(kFrame, CV_8UC3, cv::Scalar(90, 110, 70)), {}, &controls);
  for (const char* answer : {"Yes1", "No1"}) {
    SCOPED_TRACE(answer);
    // The node is tested before use because the handle can yield null. Comparing the parent as
    // well as the name ties the answer to this question and not to another node of the same name.
    const auto drawn = std::find_if(controls.begin(), controls.end(), [&](auto& c) {
      return c.node.get() && c.node->parent() == question && c.node->name() == answer;
    });
    ASSERT_NE(drawn, controls.end()) << "not drawn";
    const std::vector<cv::Point2f> corners(drawn->corners.begin(), drawn->corners.end());
    const cv::Rect bounds = cv::boundingRect(corners);
    EXPECT_TRUE((bounds & cv::Rect({}, kFrame)) == bounds) << bounds;
    EXPECT_EQ(pickAt(app(), controls, {}, (corners[0] + corners[2]) * 0.5f).node, drawn->node.get());
  }
}

INSTANTIATE_TEST_SUITE_P(AtNineToElevenCentimetres, CloseCardDialog, ::testing::Values(0.09, 0.10, 0.11));

// Uses the parameterised fixture as a plain one, so GetParam() is not available here and the
// distance is given directly.
TEST_F(CloseCardDialog, LeavesADialogInViewWhereTheSceneProjectsIt) {
  open(0.3);
  const cv::Point2f centre = (corners_[0] + corners_[2]) * 0.5f;
  const cv::Point expected = pixelOf(panel_->position());
  // A few pixels are allowed because pixelOf cuts to whole pixels, and under perspective the
  // middle of a diagonal need not be the projection of the panel's centre.
  EXPECT_NEAR(centre.x, expected.x, 3);
  EXPECT_NEAR(centre.y, expected.y, 3);
}

}  // namespace
}  // namespace ll::sim
