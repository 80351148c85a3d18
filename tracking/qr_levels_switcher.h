#pragma once
// Activates a level object when the current QR text changes to the level's text; a different
// text only updates lastQr. Disabling the switcher deactivates the level and forgets the text,
// so the same text activates the level again once the switcher is enabled again.

#include <optional>
#include <string>

#include "engine/component/component.h"

namespace ll {

class QRLevelsSwitcher : public Component {
  LL_COMPONENT(QRLevelsSwitcher)

 public:
  Ref<SceneObject> level;
  std::string levelQr;
  std::optional<std::string> lastQr;

  void update() override;
  void onDisabled() override;
  void describe(Members& m) override;
};

}  // namespace ll
