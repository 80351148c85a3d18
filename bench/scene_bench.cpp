// Scene graph: reading a world pose (position, rotation and scale) of the deepest object of a chain
// 1 to 64 levels deep, just after the chain has been moved under another parent.
//
// The baseline composes the same local poses, root first, from a contiguous array: the arithmetic
// of a world pose with no hierarchy to walk. An object's world pose is derived from its parent
// chain on every read, so a read costs one step per level: the ratio stays flat with depth, and
// ns/level (a counter) stays level.

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/bench_support.h"
#include "engine/app/application.h"

namespace {

using namespace ll;

struct LocalPose {
  Vec3 position;
  Quat rotation;
  Vec3 scale;
};

struct WorldPose {
  Vec3 position;
  Quat rotation;
  Vec3 scale;
};

// Root first, as position(), rotation() and lossyScale() compose them.
WorldPose compose(const std::vector<LocalPose>& chain) {
  WorldPose w{chain[0].position, chain[0].rotation, chain[0].scale};
  for (std::size_t k = 1; k < chain.size(); ++k) {
    const LocalPose& l = chain[k];
    w.position = w.position + w.rotation * scaled(w.scale, l.position);
    w.rotation = w.rotation * l.rotation;
    w.scale = scaled(w.scale, l.scale);
  }
  return w;
}

// One read is a few nanoseconds at small depths, less than a reading of the clock: each sample
// moves kChains chains, then reads the deepest pose of each once, so that every read is the first
// after its chain moved.
constexpr std::size_t kChains = 32;

void WorldPoseRead(benchmark::State& state) {
  const auto depth = static_cast<std::size_t>(state.range(0));
  Application app;
  SceneObject& rootA = app.createObject("A");
  SceneObject& rootB = app.createObject("B");
  rootB.setLocalPosition({1, 2, 3});
  rootB.setLocalEulerAngles({0, 30, 0});
  auto poseOf = [](const SceneObject& o) { return LocalPose{o.localPosition(), o.localRotation(), o.localScale()}; };
  // Each chain: `depth` objects, the first under rootA, each under the one before.
  std::vector<SceneObject*> tops, leaves;
  std::vector<std::vector<LocalPose>> plain(kChains);
  for (std::size_t c = 0; c < kChains; ++c) {
    SceneObject* parent = &rootA;
    plain[c].push_back(poseOf(rootA));
    for (std::size_t k = 0; k < depth; ++k) {
      SceneObject& o = app.createObject("Link", parent);
      const float f = static_cast<float>(k + c);
      o.setLocalPosition({0.1f, 0.02f * f, 0});
      o.setLocalEulerAngles({3, 5 + f, 1});
      o.setLocalScale({1.01f, 0.99f, 1});
      if (k == 0) tops.push_back(&o);
      plain[c].push_back(poseOf(o));
      parent = &o;
    }
    leaves.push_back(parent);
  }
  bool underA = true;
  WorldPose sink{};
  llbench::Paired paired;
  for (auto _ : state) {
    // Moved without keeping their world poses: every pose below changes.
    underA = !underA;
    SceneObject& root = underA ? rootA : rootB;
    for (std::size_t c = 0; c < kChains; ++c) {
      tops[c]->setParent(&root, false);
      plain[c][0] = poseOf(root);
    }
    paired.run(
        state,
        [&] {
          for (SceneObject* leaf : leaves) {
            sink.position = leaf->position();
            sink.rotation = leaf->rotation();
            sink.scale = leaf->lossyScale();
            benchmark::DoNotOptimize(sink);
          }
        },
        [&] {
          for (const auto& chain : plain) {
            sink = compose(chain);
            benchmark::DoNotOptimize(sink);
          }
        });
  }
  // The two agree: the walk composes what the plain loop does.
  for (std::size_t c = 0; c < kChains; ++c) {
    if (!nearlyEqual(leaves[c]->position(), compose(plain[c]).position, 1e-3f)) {
      state.SkipWithError("the world poses differ");
    }
  }
  const double perRead = 1e9 / static_cast<double>(kChains);
  state.counters["ns/level"] = paired.subject() * perRead / static_cast<double>(depth + 1);
  // Position, rotation and scale are three reads, three walks up the chain (the rotation's and
  // the scale's repeat part of the position's); the plain loop composes all three in one. Within
  // 2.5 of it at every depth is one step per level for each read.
  llbench::report(state, {"ns/pose read", paired.subject() * perRead, paired.baseline() * perRead, 2.5,
                          llbench::TargetKind::Ratio});
}
BENCHMARK(WorldPoseRead)
    ->Arg(1)
    ->Arg(4)
    ->Arg(16)
    ->Arg(64)
    ->UseManualTime()
    ->Unit(benchmark::kNanosecond);

}  // namespace
