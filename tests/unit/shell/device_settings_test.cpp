// The device settings object of the main scene: frame rate, screen sleep and the back key.

#include <gtest/gtest.h>

#include <vector>

#include "engine/app/application.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/binding.h"
#include "shell/application_quit.h"
#include "shell/frame_rate_setter.h"
#include "shell/never_sleep.h"

namespace ll {
namespace {

TEST(FrameRateSetter, RequestsItsTargetRateAtFirstActivation) {
  Application app;
  auto& setter = app.createObject("Device Settings").addComponent<FrameRateSetter>();
  ASSERT_EQ(setter.targetRate, 30);
  // Guards the check after the frame: if the application already ran at 30, the test would pass
  // without the component doing anything.
  ASSERT_NE(app.targetFrameRate(), 30);
  app.runFrame();
  EXPECT_EQ(app.targetFrameRate(), 30);
  EXPECT_DOUBLE_EQ(app.frameDuration(), 1.0 / 30);
}

TEST(FrameRateSetter, SetRateChangesTheFrameRateButNotTheStoredTarget) {
  Application app;
  auto& setter = app.createObject("Device Settings").addComponent<FrameRateSetter>();
  app.runFrame();
  setter.SetRate(60);
  EXPECT_EQ(app.targetFrameRate(), 60);
  EXPECT_DOUBLE_EQ(app.frameDuration(), 1.0 / 60);
  EXPECT_EQ(setter.targetRate, 30);

  // Reaches the same method by name with a boxed value, so the stored 30 must again stay
  // untouched.
  callOperation(setter, "SetRate", Value(45));  // as a scene binding calls it
  EXPECT_EQ(app.targetFrameRate(), 45);
  EXPECT_EQ(setter.targetRate, 30);
  // One more frame would put the rate back to 30 if activation ran again.
  app.runFrame();
  EXPECT_EQ(app.targetFrameRate(), 45) << "the first activation is not repeated";
}

TEST(NeverSleep, TurnsTheSleepTimeoutOffAtFirstActivation) {
  Application app;
  app.createObject("Device Settings").addComponent<NeverSleep>();
  // The timeout must start at some other value, or the -1 read after the frame would prove
  // nothing.
  ASSERT_NE(app.sleepTimeout(), -1);
  app.runFrame();
  EXPECT_EQ(app.sleepTimeout(), -1);
}

TEST(ApplicationQuit, QuitsInTheFrameTheBackKeyWentDown) {
  struct Case {
    std::vector<int> keys;
    bool quits;
  };
  // Only 27 quits, whether alone or after 13 in the same frame; each case gets a new application,
  // so no quit request carries over.
  for (const Case& c : std::vector<Case>{{{}, false}, {{13}, false}, {{27}, true}, {{13, 27}, true}}) {
    SCOPED_TRACE(testing::PrintToString(c.keys));
    Application app;
    app.createObject("Device Settings").addComponent<ApplicationQuit>();
    // The component gets its first frame before any key is queued, so the keys arrive in the
    // second.
    app.runFrame();
    for (int key : c.keys) app.queueInput({InputAction::Kind::Key, {}, false, key, {}});
    app.runFrame();
    EXPECT_EQ(app.quitRequested(), c.quits);
  }
}

}  // namespace
}  // namespace ll
