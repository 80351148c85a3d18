#pragma once
// Advances every active tween once per frame (frame step 7). The tween layer plugs in here.

namespace ll {

class TweenRunner {
 public:
  void update(double dt);
  std::size_t activeCount() const { return 0; }
};

}  // namespace ll
