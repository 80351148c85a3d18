// Tweens: the cost of one update of N running tweens beside the arithmetic it does, how that cost
// grows from 10,000 to 100,000 tweens, and the heap allocations of tweens being created and
// completing in steady state.
//
// The baseline of an update is a plain loop over a contiguous array of {from, to, elapsed,
// duration} that does what an update does to each tween: adds the frame time, checks for the end
// with the runner's tolerance, eases the progress (quadratic ease-out, the default ease, inlined)
// and interpolates. It writes the results into a contiguous array; the runner writes them into
// the scene objects and images it animates, wherever they are in memory, after checking through
// the registry that each target is still there.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include <tweeny/tweeny.h>

#include "bench/bench_support.h"
#include "engine/app/application.h"
#include "engine/tween/tween_runner.h"
#include "engine/ui/image.h"

namespace {

using namespace ll;

constexpr double kFrame = 1.0 / 30;
constexpr double kLong = 1e9;  // tweens that never end while measured
constexpr double kTolerance = TweenRunner::kTimeTolerance;

inline float easedProgress(double elapsed, double duration) {
  const float t = static_cast<float>(elapsed / duration);
  if (!(t > 0)) return 0;
  if (t >= 1) return 1;
  return t * (2 - t);
}

enum class Kind { Float, Position };

// N running tweens of one kind (fades of images, or moves of scene objects), with the plain
// arrays of the baseline beside them.
template <Kind kind>
class TweenSet {
 public:
  explicit TweenSet(std::size_t n) : n_(n), floatOut_(n), vecOut_(n) {
    Application::BuildScope scope(app_);  // no hooks while the objects are made
    for (std::size_t i = 0; i < n; ++i) {
      SceneObject& o = app_.createObject("Tweened");
      const float f = static_cast<float>(i % 100) * 0.01f;
      if constexpr (kind == Kind::Float) {
        Image& image = o.addComponent<Image>();
        image.color.a = f;
        app_.tweens().fade(image, 1 - f, kLong);
        floats_.push_back({f, 1 - f, 0, kLong});
      } else {
        o.setLocalPosition({f, 0, -f});
        app_.tweens().moveLocal(o, {1 - f, 2, f}, kLong);
        vecs_.push_back({{f, 0, -f}, {1 - f, 2, f}, 0, kLong});
      }
    }
  }
  std::size_t size() const { return n_; }
  bool allRunning() { return app_.tweens().activeCount() == n_; }

  void update() { app_.tweens().update(kFrame); }

  void plainUpdate() {
    if constexpr (kind == Kind::Float) {
      for (std::size_t i = 0; i < n_; ++i) {
        PlainFloat& t = floats_[i];
        t.elapsed += kFrame;
        const bool done = t.elapsed + kTolerance >= t.duration;
        floatOut_[i] = done ? t.to : t.from + (t.to - t.from) * easedProgress(t.elapsed, t.duration);
      }
      benchmark::DoNotOptimize(floatOut_.data());
    } else {
      for (std::size_t i = 0; i < n_; ++i) {
        PlainVec& t = vecs_[i];
        t.elapsed += kFrame;
        const bool done = t.elapsed + kTolerance >= t.duration;
        vecOut_[i] = done ? t.to : lerpUnclamped(t.from, t.to, easedProgress(t.elapsed, t.duration));
      }
      benchmark::DoNotOptimize(vecOut_.data());
    }
    benchmark::ClobberMemory();
  }

 private:
  struct PlainFloat {
    float from, to;
    double elapsed, duration;
  };
  struct PlainVec {
    Vec3 from, to;
    double elapsed, duration;
  };
  std::size_t n_;
  Application app_;
  std::vector<PlainFloat> floats_;
  std::vector<PlainVec> vecs_;
  std::vector<float> floatOut_;
  std::vector<Vec3> vecOut_;
};

// One TweenRunner::update of N running tweens, beside the plain loop over N.
template <Kind kind>
void TweenUpdate(benchmark::State& state) {
  TweenSet<kind> set(static_cast<std::size_t>(state.range(0)));
  set.update();  // every tween has started
  llbench::Paired paired;
  for (auto _ : state) paired.run(state, [&] { set.update(); }, [&] { set.plainUpdate(); });
  if (!set.allRunning()) state.SkipWithError("a tween ended while it was measured");
  const double per = 1e9 / static_cast<double>(set.size());
  llbench::Figure f{"ns/tween", paired.subject() * per, paired.baseline() * per, 2.0, llbench::TargetKind::Ratio};
  // A float tween's arithmetic is one interpolation, against which the runner's fixed work per
  // tween (its kind, its target looked up in the registry, the one general step that writes the
  // target) weighs most: about 4.5 times the plain loop (see docs/performance.md); a position about 3.6.
  f.guard = kind == Kind::Float ? 5.0 : 4.0;
  llbench::report(state, f);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(TweenUpdate<Kind::Float>)
    ->Name("TweenUpdate/Float")
    ->Arg(1'000)
    ->Arg(10'000)
    ->Arg(100'000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(TweenUpdate<Kind::Position>)
    ->Name("TweenUpdate/Position")
    ->Arg(1'000)
    ->Arg(10'000)
    ->Arg(100'000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// A peer in the same run: Debian's tween library Tweeny stepping N float tweens (quadratic
// ease-out, one frame of 33 ms a step, the value written into an array), beside one update of N
// running fades here. The figure is ns per tween step here, the baseline Tweeny's: at most 1.
void TweenPeerTweeny(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  TweenSet<Kind::Float> set(n);
  set.update();
  std::vector<tweeny::tween<float>> peers;
  peers.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    const float f = static_cast<float>(i % 100) * 0.01f;
    peers.push_back(tweeny::from(f).to(1 - f).during(1'000'000'000u).via(tweeny::easing::quadraticOut));
  }
  std::vector<float> out(n);
  auto stepPeers = [&] {
    for (std::size_t i = 0; i < n; ++i) out[i] = peers[i].step(33);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  };
  stepPeers();
  llbench::Paired paired;
  for (auto _ : state) paired.run(state, [&] { set.update(); }, stepPeers);
  if (!set.allRunning()) state.SkipWithError("a tween ended while it was measured");
  const double per = 1e9 / static_cast<double>(n);
  llbench::report(state, {"ns/tween step, Tweeny beside", paired.subject() * per, paired.baseline() * per, 1.0,
                          llbench::TargetKind::Ratio});
}
BENCHMARK(TweenPeerTweeny)->Arg(1'000)->Arg(10'000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// How the cost per tween grows from 10,000 to 100,000 tweens, the cache aside: the update of
// 100,000 beside the update of 10,000, alternately, both per tween. Each update of 100,000
// (about 15 MB of hot slots, registry slots and targets) leaves the 10,000's 1.5 MB out of the
// cache, so both run from memory, and a ratio of 1 means linear in N. TweenUpdate's own step
// from 10,000 to 100,000 is then the cache alone: there the 10,000 stay in L3 from one update to
// the next, while 100,000 do not fit what a 32 MB L3 shared by every core leaves them.
template <Kind kind>
void TweenGrowth(benchmark::State& state) {
  TweenSet<kind> small(10'000);
  TweenSet<kind> large(100'000);
  small.update();
  large.update();
  llbench::Paired paired;
  for (auto _ : state) paired.run(state, [&] { large.update(); }, [&] { small.update(); });
  llbench::report(state, {"ns/tween, 100k vs 10k", paired.subject() * 1e9 / 100'000.0,
                          paired.baseline() * 1e9 / 10'000.0, 1.5, llbench::TargetKind::Ratio});
}
BENCHMARK(TweenGrowth<Kind::Float>)->Name("TweenGrowth/Float")->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(TweenGrowth<Kind::Position>)->Name("TweenGrowth/Position")->UseManualTime()->Unit(benchmark::kMicrosecond);

// Steady state: every frame a tenth of N tweens complete (running their completion callbacks) and
// as many new ones are created, each with a completion callback capturing a pointer (as the
// application's callbacks capture `this`), fades and moves in turn. Counts the calls of operator
// new once the pool has grown to its peak. Arg 0: per tween created; arg 1: per frame.
void TweenSteadyStateAllocations(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const bool perFrame = state.range(1) == 1;
  constexpr int kLifeFrames = 10;
  const std::size_t created = n / kLifeFrames;
  Application app;
  TweenRunner& runner = app.tweens();
  std::vector<SceneObject*> objects;
  std::vector<Image*> images;
  {
    Application::BuildScope scope(app);
    for (std::size_t i = 0; i < n; ++i) {
      SceneObject& o = app.createObject("Tweened");
      objects.push_back(&o);
      images.push_back(&o.addComponent<Image>());
    }
  }
  std::uint64_t completed = 0;
  std::size_t next = 0;
  auto frame = [&] {
    for (std::size_t k = 0; k < created; ++k, next = (next + 1) % n) {
      const double life = kLifeFrames * kFrame - 1e-3;
      if (k % 2 == 0) {
        runner.moveLocal(*objects[next], {1, 2, 3}, life).onComplete([&completed] { ++completed; });
      } else {
        runner.fade(*images[next], 0.5f, life).onComplete([&completed] { ++completed; });
      }
    }
    runner.update(kFrame);
  };
  for (int warm = 0; warm < 4 * kLifeFrames; ++warm) frame();  // the pool grows to its peak
  std::uint64_t frames = 0;
  const std::uint64_t before = llbench::allocationCount();
  for (auto _ : state) {
    frame();
    ++frames;
  }
  const auto allocations = static_cast<double>(llbench::allocationCount() - before);
  const double value = perFrame ? allocations / static_cast<double>(frames)
                                : allocations / static_cast<double>(frames * created);
  state.counters["pool"] = static_cast<double>(runner.poolSize());
  state.counters["completed/frame"] = static_cast<double>(completed) / static_cast<double>(frames + 4 * kLifeFrames);
  llbench::report(state, {perFrame ? "allocs/frame" : "allocs/tween created", value, 0, 0,
                          llbench::TargetKind::Absolute});
}
BENCHMARK(TweenSteadyStateAllocations)
    ->ArgNames({"tweens", "per_frame"})
    ->Args({10'000, 0})
    ->Args({10'000, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
