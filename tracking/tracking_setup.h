#pragma once
// Starts the tracking kit for its scene and writes every QR text a camera decodes into the shared
// QR store, whether or not the scene has a card tracker. It shows nothing for a QR text.

#include "engine/component/component.h"

namespace ll {

class TrackingSetup : public Component {
  LL_COMPONENT(TrackingSetup)

 public:
  // Created first in its scene, so the kit's cameras are listed for everyone created after it.
  void onCreated() override;
};

}  // namespace ll
