/*
 * Finds the main camera by a linear scan over the application's components.
 */
#include "engine/render/camera.h"

#include "engine/app/application.h"

namespace ll {

Camera* findMainCamera(const Application& app) {
  Camera* found = nullptr;
  app.forEachComponent([&](Component& c) {
    // Keeps the first match, since returning here does not end the walk.
    if (found) return;
    auto* camera = dynamic_cast<Camera*>(&c);
    if (camera && camera->isMain) found = camera;
  });
  return found;
}

}  // namespace ll
