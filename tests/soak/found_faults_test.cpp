// Faults the soak found in the default scene, each replayed on its own.

#include <gtest/gtest.h>

#include "cardinfo/using_scaler.h"
#include "tests/soak/harness.h"

namespace ll::soak {
namespace {

TEST(FoundFaults, ATapOnTheUsedCardBoxOfACardWithoutThePicturesLeavesThePicturesWorking) {
  // Two cards in view: the pictures lie on T-03, the card found last. T-02's own printed box is
  // tapped; the pictures must not take its area for one of theirs.
  Harness run;
  run.play("show T-02 -0.08 0 0.3\nshow T-03 0.08 0 0.3\nwait 0.5\nqr T-03\nframes 2\n"
           "tap T-02:UsingTransaction1\nwait 1.5\nhide T-03\nhide T-02\nwait 0.5");
  EXPECT_TRUE(run.errors().empty()) << run.errors().front();
  UsingScaler& scaler = *run.app().findComponents<UsingScaler>().front();
  EXPECT_FALSE(scaler.lastScaledCard) << "a picture is still marked enlarged: " << scaler.lastScaledCard->path();
  // The next card's pictures still grow out of their boxes.
  run.play("show T-03 0 0 0.3\nwait 0.5\nqr T-03\nframes 2\ntap T-03:UsingTransaction1\nwait 1.5");
  EXPECT_TRUE(scaler.isScaled);
  EXPECT_TRUE(run.errors().empty()) << run.errors().front();
}

}  // namespace
}  // namespace ll::soak
