#include "shell/loading.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/app/application.h"
#include "engine/scene/scene_object.h"

namespace ll {
namespace {

// A loading scene whose screen loads scene 1, and a scene 1 with one object.
void setLoadingScenes(Application& app) {
  app.setScenes({{"Loading",
                  [](Application& a) {
                    SceneObject& screen = a.createObject("Loading Screen");
                    a.createObject("Splash", &screen);
                    screen.addComponent<Loading>().LoadingSceneName = 1;
                  }},
                 {"Main", [](Application& a) { a.createObject("Main Content"); }}});
}

TEST(Loading, KeepsTheScreenForOnePollEvenWhenTheLoadIsDoneAtOnce) {
  Application app;
  app.fixFrameRate(30);
  app.setLoadingFrames(1);
  setLoadingScenes(app);
  app.start(0);

  app.runFrame();  // the load starts; the first poll finds it running and waits 0.1 s
  const double loadStarted = app.time();
  app.runFrame();
  ASSERT_EQ(app.activeSceneIndex(), 1) << "one loading frame";
  EXPECT_NE(app.findObject("Main Content"), nullptr);
  SceneObject* screen = app.findObject("Loading Screen");
  ASSERT_NE(screen, nullptr) << "the screen survives the scene it came with";
  EXPECT_NE(screen->find("Splash"), nullptr);

  while (app.time() + 1e-6 < loadStarted + 0.1) {
    EXPECT_NE(app.findObject("Loading Screen"), nullptr) << "at " << app.time();
    app.runFrame();
  }
  EXPECT_EQ(app.findObject("Loading Screen"), nullptr) << "gone at the poll 0.1 s after the load started";
  EXPECT_NE(app.findObject("Main Content"), nullptr);
}

// At 30 fps the load starts in frame 1 and is polled in frames 4, 7, 10...: the screen goes at the
// end of the first polling frame at which the load is done (a load completes at the start of a
// frame, before polls).
TEST(Loading, GoesAtTheFirstPollThatFindsTheLoadDone) {
  struct Case {
    int loadingFrames;
    std::uint64_t lastFrameWithScreen;
  };
  for (Case c : std::vector<Case>{{1, 3}, {3, 3}, {4, 6}, {7, 9}}) {
    SCOPED_TRACE(c.loadingFrames);
    Application app;
    app.fixFrameRate(30);
    app.setLoadingFrames(c.loadingFrames);
    setLoadingScenes(app);
    app.start(0);
    while (app.frameCount() < c.lastFrameWithScreen) app.runFrame();
    EXPECT_NE(app.findObject("Loading Screen"), nullptr);
    app.runFrame();
    EXPECT_EQ(app.findObject("Loading Screen"), nullptr);
    EXPECT_EQ(app.activeSceneIndex(), 1);
  }
}

}  // namespace
}  // namespace ll
