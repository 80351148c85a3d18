#pragma once
// Which targets the tracker looks for in a frame. While nothing is followed, all of them, every
// frame. Once something is followed the frame's time goes to following it, and a few of the
// missing targets are looked for in turn: first those that were just being found or just slipped
// (most likely still in view), in every frame, then the rest, round robin, in every other frame.

#include <cstddef>
#include <vector>

namespace ll::camera {

struct ScheduleInput {
  std::vector<bool> missing;  // per target: not followed in this frame
  std::vector<bool> urgent;   // per target: missing but seen a moment ago
  bool anyFollowed = false;
  int perFrame = 1;           // how many missing targets to look for while others are followed
};

class DetectionSchedule {
 public:
  std::vector<std::size_t> pick(const ScheduleInput& input);

 private:
  std::size_t nextUrgent_ = 0;
  std::size_t next_ = 0;
  bool searchedLast_ = false;  // the round robin ran in the previous frame
};

}  // namespace ll::camera
