#include "camera/tracker/plane_pose.h"

#include <gtest/gtest.h>

#include <opencv2/calib3d.hpp>

namespace ll::camera {
namespace {

const cv::Size kFrame(640, 480);
const cv::Size2d kCard(0.06, 0.09);

// Where a camera sees the printed corners of an item at this pose (OpenCV's frame).
std::array<cv::Point2f, 4> cornersAt(const cv::Vec3d& rvec, const cv::Vec3d& tvec, const Intrinsics& in,
                                     cv::Size2d size = kCard) {
  const double hw = size.width / 2, hh = size.height / 2;
  const std::vector<cv::Point3d> object = {{-hw, -hh, 0}, {hw, -hh, 0}, {hw, hh, 0}, {-hw, hh, 0}};
  std::vector<cv::Point2d> image;
  cv::projectPoints(object, rvec, tvec, cv::Mat(in.matrix), in.distortion, image);
  std::array<cv::Point2f, 4> out;
  for (std::size_t i = 0; i < 4; ++i) out[i] = cv::Point2f(static_cast<float>(image[i].x), static_cast<float>(image[i].y));
  return out;
}

double degreesBetween(const cv::Matx33d& a, const cv::Matx33d& b) {
  const double c = std::clamp((cv::trace(a.t() * b) - 1) / 2, -1.0, 1.0);
  return std::acos(c) * 180 / CV_PI;
}

struct KnownPose {
  const char* name;
  cv::Vec3d rvec;  // Rodrigues, radians
  cv::Vec3d tvec;  // metres
};

class PlanePoseKnown : public ::testing::TestWithParam<KnownPose> {};

TEST_P(PlanePoseKnown, ComesBackFromItsCornersToAMillimetreAndADegree) {
  const Intrinsics in = intrinsicsFromFieldOfView(kFrame);
  const std::optional<PlanePose> pose = estimatePlanePose(cornersAt(GetParam().rvec, GetParam().tvec, in), kCard, in);
  ASSERT_TRUE(pose);
  EXPECT_LT(cv::norm(pose->translation - GetParam().tvec), 0.001);
  cv::Matx33d truth;
  cv::Rodrigues(GetParam().rvec, truth);
  EXPECT_LT(degreesBetween(pose->rotation, truth), 1.0);
  EXPECT_LT(pose->reprojectionError, 0.01);
}

INSTANTIATE_TEST_SUITE_P(
    Poses, PlanePoseKnown,
    ::testing::Values(KnownPose{"Facing", {0, 0, 0}, {0, 0, 0.3}},
                      KnownPose{"TiltedAndOffCentre", {0.5, 0.2, 0.1}, {0.04, -0.03, 0.35}},
                      KnownPose{"TurnedSideways", {0.1, -0.7, 0.3}, {-0.05, 0.02, 0.25}},
                      KnownPose{"RolledFar", {0, 0, 1.2}, {0.1, 0.05, 0.8}}),
    [](const ::testing::TestParamInfo<KnownPose>& info) { return std::string(info.param.name); });

TEST(PlanePose, GivesTheEnginesAxesRightOfCentreAndAboveCentrePositive) {
  const Intrinsics in = intrinsicsFromFieldOfView(kFrame);
  // OpenCV's y points down: an item 2 cm up is at y = -0.02 there.
  const std::optional<PlanePose> pose = estimatePlanePose(cornersAt({0, 0, 0}, {0.05, -0.02, 0.3}, in), kCard, in);
  ASSERT_TRUE(pose);
  const EnginePose engine = toEnginePose(*pose);
  EXPECT_NEAR(engine.position.x, 0.05, 1e-3);
  EXPECT_NEAR(engine.position.y, 0.02, 1e-3);
  EXPECT_NEAR(engine.position.z, 0.3, 1e-3);
  EXPECT_TRUE(sameRotation(engine.rotation, Quat::identity(), 0.5f)) << "facing the camera: no rotation";
}

struct Turn {
  const char* name;
  cv::Vec3d rvec;    // in OpenCV's frame
  Quat expected;     // the same turn in the engine's
};

class PlanePoseTurns : public ::testing::TestWithParam<Turn> {};

TEST_P(PlanePoseTurns, TurnsTheItemTheEnginesWay) {
  const Intrinsics in = intrinsicsFromFieldOfView(kFrame);
  const std::optional<PlanePose> pose = estimatePlanePose(cornersAt(GetParam().rvec, {0, 0, 0.3}, in), kCard, in);
  ASSERT_TRUE(pose);
  const Quat q = toEnginePose(*pose).rotation;
  EXPECT_TRUE(sameRotation(q, GetParam().expected, 1.0f))
      << "got " << q.x << " " << q.y << " " << q.z << " " << q.w;
}

// OpenCV's x turn takes its y (down) towards z: the item's bottom edge goes away, which in the
// engine (y up) is a negative turn about X. Its y turn takes z towards x in both frames. Its z
// turn is clockwise on screen, which the engine, y up, counts negative.
INSTANTIATE_TEST_SUITE_P(
    Turns, PlanePoseTurns,
    ::testing::Values(Turn{"BottomEdgeAway", {30 * CV_PI / 180, 0, 0}, angleAxis(-30, {1, 0, 0})},
                      Turn{"RightEdgeNearer", {0, 30 * CV_PI / 180, 0}, angleAxis(30, {0, 1, 0})},
                      Turn{"ClockwiseOnScreen", {0, 0, 20 * CV_PI / 180}, angleAxis(-20, {0, 0, 1})}),
    [](const ::testing::TestParamInfo<Turn>& info) { return std::string(info.param.name); });

TEST(PlanePose, KeepsTheSolutionNearerThePreviousPoseWhenBothFitAlike) {
  // Far and small, turned a little: IPPE's two solutions (turned one way or the mirror way)
  // explain the corners almost equally; the previous pose decides.
  const Intrinsics in = intrinsicsFromFieldOfView(kFrame);
  const cv::Vec3d turned(0, 0.25, 0), mirrored(0, -0.25, 0), far(0.0, 0.0, 1.5);
  const std::array<cv::Point2f, 4> corners = cornersAt(turned, far, in);
  for (const cv::Vec3d& before : {turned, mirrored}) {
    PlanePose previous;
    cv::Matx33d r;
    cv::Rodrigues(before, r);
    previous.rotation = r;
    previous.translation = far;
    const std::optional<PlanePose> pose = estimatePlanePose(corners, kCard, in, &previous);
    ASSERT_TRUE(pose);
    EXPECT_LT(degreesBetween(pose->rotation, r), 3.0) << "previous turn " << before[1];
  }
}

TEST(PlanePose, TakesTheLensDistortionIntoAccount) {
  Intrinsics in = intrinsicsFromFieldOfView(kFrame);
  in.distortion = (cv::Mat_<double>(1, 5) << -0.25, 0.08, 0, 0, 0);
  const cv::Vec3d rvec(0.2, 0.3, 0), tvec(0.08, 0.05, 0.3);
  const std::optional<PlanePose> pose = estimatePlanePose(cornersAt(rvec, tvec, in), kCard, in);
  ASSERT_TRUE(pose);
  EXPECT_LT(cv::norm(pose->translation - tvec), 0.001);
}

TEST(PlanePose, GivesNoneForCornersNoItemCouldShow) {
  const Intrinsics in = intrinsicsFromFieldOfView(kFrame);
  const std::array<cv::Point2f, 4> inLine = {{{100, 100}, {200, 100}, {300, 100}, {400, 100}}};
  EXPECT_FALSE(estimatePlanePose(inLine, kCard, in));
  const std::array<cv::Point2f, 4> good = cornersAt({0, 0, 0}, {0, 0, 0.3}, in);
  EXPECT_FALSE(estimatePlanePose(good, cv::Size2d(0, 0.09), in)) << "an item of no size";
  std::array<cv::Point2f, 4> notANumber = good;
  notANumber[2].x = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(estimatePlanePose(notANumber, kCard, in));
}

TEST(PlanePose, TurnsRotationMatricesIntoTheSameQuaternions) {
  for (const cv::Vec3d& rvec : {cv::Vec3d(0, 0, 0), cv::Vec3d(3.1, 0, 0), cv::Vec3d(0, 3.0, 0.2),
                                cv::Vec3d(0.1, 0.2, 3.1), cv::Vec3d(0.7, -0.4, 0.2)}) {
    cv::Matx33d r;
    cv::Rodrigues(rvec, r);
    const Quat q = quaternionFromMatrix(r);
    // Each axis of the matrix is where the quaternion takes that axis.
    for (int axis = 0; axis < 3; ++axis) {
      Vec3 unit;
      (axis == 0 ? unit.x : axis == 1 ? unit.y : unit.z) = 1;
      const Vec3 turned = q * unit;
      EXPECT_NEAR(turned.x, r(0, axis), 1e-5);
      EXPECT_NEAR(turned.y, r(1, axis), 1e-5);
      EXPECT_NEAR(turned.z, r(2, axis), 1e-5);
    }
  }
}

}  // namespace
}  // namespace ll::camera
