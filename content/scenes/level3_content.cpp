// Level 3's board content (a placeholder until its controller arrives).

#include "content/scenes/scenes.h"

namespace ll::content {

int buildLevel3(Application& app, SceneObject& content, const ContentFiles&, LevelFades& fades) {
  buildLevelPlaceholder(app, content, 3, fades);
  return 0;
}

}  // namespace ll::content
