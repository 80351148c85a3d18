/*
 * Feeds made-up target states to a schedule and checks which target indices it picks frame by
 * frame. No images are involved. The schedule remembers whose turn it is between pick calls, so
 * each test starts with a fresh one and the order of its calls matters.
 */
#include "camera/tracker/detection_schedule.h"

#include <gtest/gtest.h>

namespace ll::camera {
namespace {

using Picks = std::vector<std::size_t>;

ScheduleInput input(std::vector<bool> missing, bool anyFollowed, std::vector<bool> urgent = {}, int perFrame = 1) {
  ScheduleInput in;
  // Pads a shorter or left-out urgent list with false to one entry per target. This must come
  // before missing is moved from, as its size is read here.
  urgent.resize(missing.size(), false);
  in.missing = std::move(missing);
  in.urgent = std::move(urgent);
  in.anyFollowed = anyFollowed;
  in.perFrame = perFrame;
  return in;
}

TEST(DetectionSchedule, LooksForEveryMissingTargetInEveryFrameWhileNothingIsFollowed) {
  DetectionSchedule schedule;
  for (int frame = 0; frame < 3; ++frame) {
    EXPECT_EQ(schedule.pick(input({true, false, true, true}, false)), (Picks{0, 2, 3})) << "frame " << frame;
  }
  EXPECT_EQ(schedule.pick(input({false, false}, false)), Picks{});
}

TEST(DetectionSchedule, TakesTheMissingInTurnEveryOtherFrameWhileOthersAreFollowed) {
  DetectionSchedule schedule;
  const ScheduleInput in = input({true, false, true, true}, true);
  std::vector<Picks> picks;
  for (int frame = 0; frame < 8; ++frame) picks.push_back(schedule.pick(in));
  // Target 1 is not missing and is passed over; after 3 the turn wraps round to 0.
  EXPECT_EQ(picks, (std::vector<Picks>{{0}, {}, {2}, {}, {3}, {}, {0}, {}}));
}

TEST(DetectionSchedule, TakesAsManyAsAFrameAllows) {
  DetectionSchedule schedule;
  const ScheduleInput in = input({true, true, true, true, true}, true, {}, 2);
  EXPECT_EQ(schedule.pick(in), (Picks{0, 1}));
  EXPECT_EQ(schedule.pick(in), Picks{});
  EXPECT_EQ(schedule.pick(in), (Picks{2, 3}));
  EXPECT_EQ(schedule.pick(in), Picks{});
  // Two picks with one target left in the round: 4 ends it and 0 starts the next within the same
  // frame.
  EXPECT_EQ(schedule.pick(in), (Picks{4, 0}));
}

TEST(DetectionSchedule, LooksForATargetSeenAMomentAgoFirstAndInEveryFrame) {
  DetectionSchedule schedule;
  const ScheduleInput in = input({true, true, true, true}, true, {false, false, true, false});
  // The urgent target takes the single place, without the pause in alternate frames that the
  // others get.
  for (int frame = 0; frame < 4; ++frame) EXPECT_EQ(schedule.pick(in), Picks{2}) << "frame " << frame;
  // With room for two, the other one goes round the rest.
  const ScheduleInput roomy = input({true, true, true, true}, true, {false, false, true, false}, 2);
  // The rest start at 0 although 2 was picked four times before, so urgent picks do not use up a
  // turn.
  EXPECT_EQ(schedule.pick(roomy), (Picks{2, 0}));
  EXPECT_EQ(schedule.pick(roomy), (Picks{2, 1}));
  EXPECT_EQ(schedule.pick(roomy), (Picks{2, 3}));
}

}  // namespace
}  // namespace ll::camera
