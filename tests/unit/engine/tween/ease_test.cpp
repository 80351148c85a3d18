/*
 * Checks the easing curves through evaluateEase and through the raw functions that easeFunction
 * returns: both ends, known midpoints and clamping. The loops walk kAll, so a curve missing from
 * it would go unchecked at its ends.
 */
#include "engine/tween/ease.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace ll {
namespace {

constexpr Ease kAll[] = {Ease::Linear,   Ease::InQuad,  Ease::OutQuad,  Ease::InOutQuad,
                         Ease::OutCubic, Ease::OutBack, Ease::InOutSine};
// Raising kEaseCount for a new ease stops the build here until kAll has as many entries.
static_assert(std::size(kAll) == kEaseCount);

TEST(Ease, EveryEaseStartsAtZeroAndEndsAtOne) {
  for (Ease ease : kAll) {
    SCOPED_TRACE(static_cast<int>(ease));
    EXPECT_FLOAT_EQ(evaluateEase(ease, 0), 0.0f);
    EXPECT_FLOAT_EQ(evaluateEase(ease, 1), 1.0f);
    EXPECT_NEAR(easeFunction(ease)(0), 0.0f, 1e-6f);
    EXPECT_NEAR(easeFunction(ease)(1), 1.0f, 1e-6f);
  }
}

TEST(Ease, MidpointValues) {
  EXPECT_FLOAT_EQ(evaluateEase(Ease::Linear, 0.5f), 0.5f);
  EXPECT_FLOAT_EQ(evaluateEase(Ease::InQuad, 0.5f), 0.25f);
  EXPECT_FLOAT_EQ(evaluateEase(Ease::OutQuad, 0.5f), 0.75f);
  EXPECT_FLOAT_EQ(evaluateEase(Ease::InOutQuad, 0.5f), 0.5f);
  // In its first half this curve is 2 * t * t, so 2 * 0.0625 = 0.125.
  EXPECT_FLOAT_EQ(evaluateEase(Ease::InOutQuad, 0.25f), 0.125f);
  EXPECT_FLOAT_EQ(evaluateEase(Ease::OutCubic, 0.5f), 0.875f);
  EXPECT_NEAR(evaluateEase(Ease::InOutSine, 0.5f), 0.5f, 1e-6f);
  EXPECT_NEAR(evaluateEase(Ease::OutBack, 0.5f), 1.0877f, 1e-4f);  // past the end on its way
}

TEST(Ease, ClampsTheTimeFractionAndDefaultsToOutQuad) {
  for (Ease ease : kAll) {
    EXPECT_EQ(evaluateEase(ease, -0.5f), 0.0f);
    EXPECT_EQ(evaluateEase(ease, 2.0f), 1.0f);
  }
  EXPECT_EQ(kDefaultEase, Ease::OutQuad);
}

}  // namespace
}  // namespace ll
