#pragma once
// The switch that shows a level board's content: once per sighting of the board, in the first
// frame in which the level's QR text is current while the board is found.

#include <string>

#include "engine/component/component.h"
#include "tracking/smooth_ar_level.h"

namespace ll {

class QRTrackerLevels : public Component {
  LL_COMPONENT(QRTrackerLevels)

 public:
  std::string qrText;
  Ref<SmoothARLevel> content;

  void update() override;
  void describe(Members& m) override;
};

}  // namespace ll
