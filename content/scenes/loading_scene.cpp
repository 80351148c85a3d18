/*
 * Builds the loading screen: one object whose Loading component is given the main scene's name,
 * with a child object that shows the splash picture.
 */
#include "content/scenes/scenes.h"
#include "engine/app/application.h"
#include "engine/ui/image.h"
#include "shell/loading.h"

namespace ll::content {

void buildLoadingScene(Application& app) {
  SceneObject& screen = app.createObject("Loading Screen");
  screen.setUiRect(true);
  screen.addComponent<Loading>().LoadingSceneName = kMainScene;
  SceneObject& splash = app.createObject("Splash", &screen);
  splash.setUiRect(true);
  splash.addComponent<Image>().picture = "splash";
}

}  // namespace ll::content
