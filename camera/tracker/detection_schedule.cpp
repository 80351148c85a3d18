#include "camera/tracker/detection_schedule.h"

#include <algorithm>

namespace ll::camera {

namespace {

// Takes up to `count` targets for which `wanted` holds, from `cursor` on round the ring, skipping
// those already picked; moves the cursor past the last one taken.
void takeInTurn(const std::vector<bool>& wanted, std::size_t& cursor, int count, std::vector<std::size_t>& picked) {
  const std::size_t n = wanted.size();
  const std::size_t start = cursor;
  for (std::size_t step = 0; step < n && static_cast<int>(picked.size()) < count; ++step) {
    const std::size_t t = (start + step) % n;
    if (!wanted[t] || std::find(picked.begin(), picked.end(), t) != picked.end()) continue;
    picked.push_back(t);
    cursor = (t + 1) % n;
  }
}

}  // namespace

std::vector<std::size_t> DetectionSchedule::pick(const ScheduleInput& input) {
  std::vector<std::size_t> picked;
  const std::size_t n = input.missing.size();
  if (n == 0) return picked;
  if (!input.anyFollowed) {
    for (std::size_t t = 0; t < n; ++t) {
      if (input.missing[t]) picked.push_back(t);
    }
    searchedLast_ = !picked.empty();
    return picked;
  }
  std::vector<bool> urgent(n);
  for (std::size_t t = 0; t < n; ++t) urgent[t] = input.missing[t] && t < input.urgent.size() && input.urgent[t];
  const int count = std::max(input.perFrame, 0);
  takeInTurn(urgent, nextUrgent_, count, picked);
  if (picked.empty() && searchedLast_) {
    searchedLast_ = false;
    return picked;
  }
  takeInTurn(input.missing, next_, count, picked);
  searchedLast_ = !picked.empty();
  return picked;
}

}  // namespace ll::camera
