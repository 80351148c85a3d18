// The cost of a frame of the main scene with every card and page tracked and moving, and of
// keeping many routines waiting.

#include <benchmark/benchmark.h>

#include <cmath>

#include "content/default_content.h"
#include "content/kit_items.h"
#include "engine/app/application.h"
#include "sim/runner/app_session.h"

namespace {

using namespace ll;

void MainSceneFrameWithEveryItemMoving(benchmark::State& state) {
  content::ContentFiles files = content::loadContentFiles(LL_CONTENT_DIR);
  sim::AppSession session(files);
  session.startUp();
  for (const content::KitItem& item : content::kitItems()) session.kit().show(item.name);
  session.app().runFrame();
  float phase = 0;
  for (auto _ : state) {
    phase += 0.01f;
    for (const content::KitItem& item : content::kitItems()) {
      Vec3 p = item.tablePosition + Vec3{0.01f * std::sin(phase), 0.01f * std::cos(phase), 0};
      session.kit().move(item.name, {p, fromEuler(0, 10 * std::sin(phase), 0)});
    }
    session.app().runFrame();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(MainSceneFrameWithEveryItemMoving)->Unit(benchmark::kMicrosecond);

class Sleeper : public Component {
  LL_COMPONENT(Sleeper)
 public:
  int count = 0;
  void onFirstActivated() override {
    for (int i = 0; i < count; ++i) startRoutine(Sleep());
  }
  TimedRoutine Sleep() {
    for (;;) co_await waitSeconds(1e9);
  }
};

void FrameWithWaitingRoutines(benchmark::State& state) {
  Application app;
  SceneObject& o = app.createObject("Sleepers");
  o.addComponent<Sleeper>().count = static_cast<int>(state.range(0));
  app.runFrame();
  for (auto _ : state) app.runFrame();
  state.counters["routines"] = static_cast<double>(app.routines().count());
}
BENCHMARK(FrameWithWaitingRoutines)->Arg(10'000)->Unit(benchmark::kMicrosecond);

}  // namespace
