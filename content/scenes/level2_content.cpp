// Level 2's board content (a placeholder until its controller arrives).

#include "content/scenes/scenes.h"

namespace ll::content {

int buildLevel2(Application& app, SceneObject& content, const ContentFiles&, LevelFades& fades) {
  buildLevelPlaceholder(app, content, 2, fades);
  return 0;
}

}  // namespace ll::content
