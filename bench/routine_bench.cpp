// Routines: the cost of resuming N routines whose waits end in the same frame, beside a plain loop
// of N indirect calls; and what waiting routines cost a frame in which few or none of them are due.
//
// The scheduler's frame step is driven directly (RoutineScheduler::resumeDue with a clock of the
// benchmark's own), so that nothing else of the frame is in the figure. The baseline makes one
// indirect call per routine, each through a pointer to an object of its own on the heap that the
// call writes its next wait into: what resuming a coroutine is at the least, since each coroutine
// frame is a heap object of its own and resuming it is an indirect call that stores the next wait.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/bench_support.h"
#include "engine/app/application.h"

namespace {

using namespace ll;

constexpr double kPeriod = 0.5;
constexpr double kForever = 1e9;

// Starts `count` routines when it first runs, each waiting `period` over and over.
class Sleepers : public Component {
  LL_COMPONENT(Sleepers)
 public:
  int count = 0;
  double period = kPeriod;
  void onFirstActivated() override {
    for (int i = 0; i < count; ++i) startRoutine(Sleep(period));
  }
  static TimedRoutine Sleep(double period) {
    for (;;) co_await waitSeconds(period);
  }
};

// The baseline's callee: one object per routine, as each coroutine has its own frame.
struct Task {
  void (*step)(Task&);
  RoutineWait wait;
  double period = kPeriod;
};
// Not inlined into the loop: the loop makes a real indirect call, as a coroutine resume does.
[[gnu::noinline]] void stepTask(Task& task) { task.wait = {RoutineWait::Kind::Seconds, task.period}; }

struct Tasks {
  std::vector<std::unique_ptr<Task>> tasks;
  explicit Tasks(std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) tasks.push_back(std::make_unique<Task>(Task{&stepTask, {}, kPeriod}));
  }
  void callAll(std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
      Task& task = *tasks[i];
      task.step(task);
    }
    benchmark::ClobberMemory();
  }
};

// An application with one object whose component has `count` routines of this period running.
struct Host {
  Application app;
  explicit Host(int count, double period) {
    app.fixFrameRate(30);
    SceneObject& o = app.createObject("Sleepers");
    Sleepers& s = o.addComponent<Sleepers>();
    s.count = count;
    s.period = period;
    app.runFrame();  // starts them
  }
};

// A resume against its target of 3 indirect calls. The target is missed (see docs/performance.md): resuming
// the coroutine alone costs about 1.6 calls, and looking its owner up before and after the step,
// keeping start order and filing the next wait cost 3 to 5 more; the check holds it at 7.
llbench::Figure routineFigure(const char* unit, double value, double baseline) {
  llbench::Figure f{unit, value, baseline, 3.0, llbench::TargetKind::Ratio};
  f.guard = 7.0;
  return f;
}

// Resuming N routines whose waits end in the same frame. Every iteration moves the clock on by
// one period, so every routine is due once per call.
void RoutineResume(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  Host host(static_cast<int>(n), kPeriod);
  RoutineScheduler& routines = host.app.routines();
  Tasks tasks(n);
  double now = host.app.time();
  std::uint64_t frame = host.app.frameCount();
  llbench::Paired paired;
  for (auto _ : state) {
    now += kPeriod;
    ++frame;
    paired.run(state, [&] { routines.resumeDue(now, frame); }, [&] { tasks.callAll(n); });
  }
  if (routines.count() != n) state.SkipWithError("a routine ended while it was measured");
  const double per = 1e9 / static_cast<double>(n);
  llbench::report(state, routineFigure("ns/routine", paired.subject() * per, paired.baseline() * per));
}
BENCHMARK(RoutineResume)
    ->Arg(1'000)
    ->Arg(10'000)
    ->Arg(100'000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// How the cost per routine grows from 10,000 to 100,000 routines due in a frame, the cache aside:
// resuming 100,000 beside resuming 10,000, alternately, both per routine. The 100,000's entries
// and coroutine frames (about 15 MB) push the 10,000's (1.5 MB) out of the cache, so both run
// from memory and a ratio of 1 means linear in N; RoutineResume's step from 10,000 to 100,000 is
// then the cache alone.
void RoutineGrowth(benchmark::State& state) {
  Host small(10'000, kPeriod);
  Host large(100'000, kPeriod);
  double smallNow = small.app.time(), largeNow = large.app.time();
  std::uint64_t smallFrame = small.app.frameCount(), largeFrame = large.app.frameCount();
  llbench::Paired paired;
  for (auto _ : state) {
    paired.run(
        state,
        [&] {
          largeNow += kPeriod;
          large.app.routines().resumeDue(largeNow, ++largeFrame);
        },
        [&] {
          smallNow += kPeriod;
          small.app.routines().resumeDue(smallNow, ++smallFrame);
        });
  }
  llbench::report(state, {"ns/routine, 100k vs 10k", paired.subject() * 1e9 / 100'000.0,
                          paired.baseline() * 1e9 / 10'000.0, 1.5, llbench::TargetKind::Ratio});
}
BENCHMARK(RoutineGrowth)->UseManualTime()->Unit(benchmark::kMicrosecond);

// 1,000 routines due in every frame among N that wait for ever: the waiting ones must cost the
// frame nothing, so the cost per resumed routine stays that of RoutineResume at 1,000.
void RoutineResumeAmongWaiting(benchmark::State& state) {
  const auto waiting = static_cast<int>(state.range(0));
  constexpr std::size_t kDue = 1'000;
  Application app;
  app.fixFrameRate(30);
  SceneObject& o = app.createObject("Sleepers");
  Sleepers& sleepers = o.addComponent<Sleepers>();
  sleepers.count = waiting / 2;
  sleepers.period = kForever;
  Sleepers& due = o.addComponent<Sleepers>();
  due.count = static_cast<int>(kDue);
  due.period = kPeriod;
  Sleepers& more = o.addComponent<Sleepers>();  // the due ones sit between waiting ones
  more.count = waiting - waiting / 2;
  more.period = kForever;
  app.runFrame();
  RoutineScheduler& routines = app.routines();
  Tasks tasks(kDue);
  double now = app.time();
  std::uint64_t frame = app.frameCount();
  llbench::Paired paired;
  for (auto _ : state) {
    now += kPeriod;
    ++frame;
    paired.run(state, [&] { routines.resumeDue(now, frame); }, [&] { tasks.callAll(kDue); });
  }
  const double per = 1e9 / static_cast<double>(kDue);
  llbench::report(state, routineFigure("ns/due routine", paired.subject() * per, paired.baseline() * per));
}
BENCHMARK(RoutineResumeAmongWaiting)
    ->Arg(10'000)
    ->Arg(100'000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// A frame's routine steps (seconds, then end of frame) with N routines waiting and none due,
// beside the same steps with no routine at all: the ratio is what waiting routines cost.
void RoutinesWaiting(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  Host busy(n, kForever);
  Host idle(0, kForever);
  constexpr int kFramesPerSample = 1'000;  // one step is a few nanoseconds: time many together
  double now = busy.app.time();
  std::uint64_t frame = busy.app.frameCount();
  auto steps = [&](RoutineScheduler& routines) {
    for (int i = 0; i < kFramesPerSample; ++i) {
      now += 1.0 / 30;
      ++frame;
      routines.resumeDue(now, frame);
      routines.resumeEndOfFrame(now, frame);
    }
  };
  llbench::Paired paired;
  for (auto _ : state) {
    paired.run(state, [&] { steps(busy.app.routines()); }, [&] { steps(idle.app.routines()); });
  }
  const double per = 1e9 / kFramesPerSample;
  state.counters["routines"] = static_cast<double>(busy.app.routines().count());
  llbench::report(state, {"ns/frame", paired.subject() * per, paired.baseline() * per, 2.0,
                          llbench::TargetKind::Ratio});
}
BENCHMARK(RoutinesWaiting)->Arg(10'000)->Arg(100'000)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
