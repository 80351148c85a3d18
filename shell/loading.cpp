/*
 * Runs one routine that starts a scene load, polls it and then destroys its own object.
 */
#include "shell/loading.h"

#include "engine/app/application.h"

namespace ll {

void Loading::onFirstActivated() {
  startRoutine(LoadNewScene(LoadingSceneName));
  // The object must outlive the scene change to remove itself afterwards.
  app().keepAcrossSceneLoads(object());
}

TimedRoutine Loading::LoadNewScene(int sceneName) {
  std::shared_ptr<SceneLoad> load = app().loadSceneAsync(sceneName);
  while (!load->isDone) co_await waitSeconds(0.1);
  app().destroy(object());
}

void Loading::describe(Members& m) { m.field("LoadingSceneName", LoadingSceneName); }

}  // namespace ll
