// The whole application: one frame of the default main scene at its busiest, the demo session's
// simulated frame rate, and start-up.
//
// Busiest: every card, page and board is tracked and moves every frame; every board's QR code
// has been read, so each level's content is shown and its controller runs (opening messages
// dismissed); and the dialogs are kept flying: every 1.2 s (a flight lasts about 1 s) the benchmark
// taps a card field and a page column (their dialogs go out, then back), an owner of Level 2 and
// of Level 3 in turn (their dialogs share one flight at a time) and Level 1's distributor (its
// message opens and closes). The application refuses a card tap while a page is in view and a page
// tap while a card is, so with everything tracked only the owners' dialogs and Level 1's messages
// fly; two more variants keep the card dialog flying (cards and boards tracked, no page) and the
// page dialog (pages and boards, no card).

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "cardinfo/card_info_dialog.h"
#include "cardinfo/owner_info_dialog.h"
#include "cardinfo/reg_info_dialog.h"
#include "content/default_content.h"
#include "content/kit_items.h"
#include "engine/app/application.h"
#include "engine/tween/tween_runner.h"
#include "runner/member_access.h"
#include "runner/session_runner.h"
#include "session/session_script.h"
#include "sim/kit/simulated_app.h"

extern char** environ;

namespace {

using namespace ll;

constexpr int kTapEvery = 36;  // frames: 1.2 s at 30 frames per second

const content::ContentFiles& contentFiles() {
  static const content::ContentFiles files = content::loadContentFiles(LL_CONTENT_DIR);
  return files;
}

// Output that goes nowhere, for a quiet session runner.
struct NullStream : std::ostream {
  NullStream() : std::ostream(nullptr) {}
};

sim::RunOptions quietRun() {
  sim::RunOptions options;
  options.quiet = true;
  return options;
}

sim::Selector inTarget(const std::string& target, const std::string& name) {
  sim::Selector s;
  s.what = sim::Selector::InTarget{target, name};
  s.text = target + ":" + name;
  return s;
}

enum class Tracked { Everything, CardsAndBoards, PagesAndBoards };

bool tracks(Tracked tracked, const content::KitItem& item) {
  switch (tracked) {
    case Tracked::Everything:
      return true;
    case Tracked::CardsAndBoards:
      return item.kind != content::ItemKind::RegistryPage;
    case Tracked::PagesAndBoards:
      return !content::isCard(item);
  }
  return true;
}

// The main scene at its busiest (see the top of this file), ready for more frames.
class BusyScene {
 public:
  explicit BusyScene(Tracked tracked) : tracked_(tracked), runner_(contentFiles(), quietRun(), null_) {
    runner_.startUp();
    sim::SimTrackingKit& kit = *runner_.simulatedKit();
    for (const content::KitItem& item : content::kitItems()) {
      if (tracks(tracked, item)) kit.show(item.name, sim::Pose{item.tablePosition, {}});
    }
    std::string script = "wait 0.5\n";
    for (const content::KitItem& item : content::kitItems()) {
      if (item.kind == content::ItemKind::LevelBoard) script += "qr " + item.qrText + "\nframes 1\n";
    }
    script +=
        "wait 2.5\n"
        "tap Level-1:OnMessageClick\n"
        "tap Level-2:OnMessageClick\n"
        "tap Level-3:StartMsgClose\n"
        "wait 1.5\n";
    const sim::SessionScript parsed = sim::parseSession("busy scene", script);
    for (const sim::SessionLine& line : parsed.lines) runner_.runLine(line, parsed.file);
    // The taps of the loop, found once.
    sim::MemberAccess access(app());
    std::vector<std::vector<sim::Selector>> rounds = {
        {inTarget("Level-2", "Anna"), inTarget("Level-1", "DistributorClick")},
        {inTarget("Level-3", "SpenderOwner"), inTarget("Level-1", "DistributorClick")},
    };
    for (auto& round : rounds) {
      if (tracked != Tracked::PagesAndBoards) round.push_back(inTarget("T-03", "SpenderName"));
      if (tracked != Tracked::CardsAndBoards) round.push_back(inTarget("Page-1", "TableNum"));
    }
    for (const auto& round : rounds) {
      std::vector<Ref<SceneObject>> nodes;
      for (const sim::Selector& selector : round) {
        try {
          nodes.emplace_back(access.node(selector, sim::MemberAccess::Control::Button));
        } catch (const std::exception& e) {
          missing_ += (missing_.empty() ? "" : "; ") + selector.text + ": " + e.what();
        }
      }
      taps_.push_back(std::move(nodes));
    }
  }

  Application& app() { return runner_.host().app(); }
  const std::string& missing() const { return missing_; }
  std::uint64_t ignoredTaps() const { return ignored_; }

  // Everything the camera and the user do before the next frame; the frame is then the caller's.
  void prepareFrame() {
    phase_ += 0.01f;
    moveItems(*runner_.simulatedKit(), phase_);
    if (++frame_ % kTapEvery != 0) return;
    for (const Ref<SceneObject>& node : taps_[round_]) {
      InputAction tap;
      tap.kind = InputAction::Kind::Tap;
      tap.node = node;
      tap.ignored = [this](const std::string&) { ++ignored_; };
      app().queueInput(std::move(tap));
    }
    round_ = (round_ + 1) % taps_.size();
  }

 private:
  // Moves every tracked item a little around where it lies, as a hand-held camera would see it.
  void moveItems(sim::SimTrackingKit& kit, float phase) {
    for (const content::KitItem& item : content::kitItems()) {
      if (!tracks(tracked_, item)) continue;
      const Vec3 p = item.tablePosition + Vec3{0.01f * std::sin(phase), 0.01f * std::cos(phase), 0};
      kit.move(item.name, {p, fromEuler(0, 10 * std::sin(phase), 0)});
    }
  }

  Tracked tracked_;
  NullStream null_;
  sim::SessionRunner runner_;
  std::vector<std::vector<Ref<SceneObject>>> taps_;
  std::string missing_;
  std::uint64_t ignored_ = 0;
  std::uint64_t frame_ = 0;
  std::size_t round_ = 0;
  float phase_ = 0;
};

double median(std::vector<double>& v) {
  if (v.empty()) return 0;
  auto mid = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
  std::nth_element(v.begin(), mid, v.end());
  return *mid;
}

// One frame of the busy main scene, in µs, beside a frame of the same scene with nothing tracked
// (the idle main scene after start-up), measured in the same run just before.
void MainSceneFrame(benchmark::State& state, Tracked tracked) {
  std::vector<double> idleSamples;
  {
    sim::SimulatedApp idle(contentFiles());
    idle.startUp();
    for (int i = 0; i < 2000; ++i) {
      const auto start = llbench::Clock::now();
      idle.app().runFrame();
      idleSamples.push_back(llbench::secondsSince(start));
    }
  }
  BusyScene scene(tracked);
  if (!scene.missing().empty()) {
    state.SkipWithError(("a tap of the busy scene has no node: " + scene.missing()).c_str());
    return;
  }
  std::vector<double> samples;
  double tweens = 0, routines = 0, cardFlying = 0, pageFlying = 0, ownerFlying = 0;
  const std::vector<CardInfoDialog*> cardDialogs = scene.app().findComponents<CardInfoDialog>();
  const std::vector<RegInfoDialog*> pageDialogs = scene.app().findComponents<RegInfoDialog>();
  for (auto _ : state) {
    scene.prepareFrame();
    const auto start = llbench::Clock::now();
    scene.app().runFrame();
    const double s = llbench::secondsSince(start);
    samples.push_back(s);
    state.SetIterationTime(s);
    tweens += static_cast<double>(scene.app().tweens().activeCount());
    routines += static_cast<double>(scene.app().routines().count());
    for (const CardInfoDialog* d : cardDialogs) cardFlying += d->process ? 1 : 0;
    for (const RegInfoDialog* d : pageDialogs) pageFlying += d->process ? 1 : 0;
    ownerFlying += OwnerInfoDialog::Done(scene.app()) ? 0 : 1;
  }
  const double frames = static_cast<double>(state.iterations());
  // What the scene was doing, on average per frame: the part of the frames in which the card
  // dialog and an owner dialog were in flight, and how many tweens and routines ran.
  state.counters["card dialog flying"] = cardFlying / frames;
  state.counters["page dialog flying"] = pageFlying / frames;
  state.counters["owner dialog flying"] = ownerFlying / frames;
  state.counters["tweens"] = tweens / frames;
  state.counters["routines"] = routines / frames;
  state.counters["components"] = static_cast<double>(scene.app().componentCount());
  state.counters["ignored taps"] = static_cast<double>(scene.ignoredTaps());
  state.counters["errors"] = 0;
  for (const LogLine& line : scene.app().log().lines()) {
    if (line.level == LogLevel::Error) state.counters["errors"] = state.counters["errors"] + 1;
  }
  llbench::report(state, {"us/frame", median(samples) * 1e6, median(idleSamples) * 1e6, 50.0,
                          llbench::TargetKind::Absolute});
}
BENCHMARK_CAPTURE(MainSceneFrame, Everything, Tracked::Everything)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(1.0);
BENCHMARK_CAPTURE(MainSceneFrame, CardsAndBoards, Tracked::CardsAndBoards)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(1.0);
BENCHMARK_CAPTURE(MainSceneFrame, PagesAndBoards, Tracked::PagesAndBoards)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(1.0);

// `ledgerlens run content/demo.session`, in process: simulated frames per second over the whole
// run (start-up, every line, every check), beside bare frames of the idle main scene.
void DemoSessionFramesPerSecond(benchmark::State& state) {
  std::ifstream in(std::string(LL_CONTENT_DIR) + "/demo.session");
  std::stringstream text;
  text << in.rdbuf();
  const sim::SessionScript script = sim::parseSession("demo.session", text.str());
  double seconds = 0;
  std::uint64_t frames = 0;
  int failures = 0;
  for (auto _ : state) {
    NullStream null;
    const auto start = llbench::Clock::now();
    sim::SessionRunner runner(contentFiles(), quietRun(), null);
    runner.startUp();
    const sim::SessionResult result = runner.run(script);
    const double s = llbench::secondsSince(start);
    seconds += s;
    state.SetIterationTime(s);
    frames += runner.host().app().frameCount();
    failures += result.failures + (result.stopped ? 1 : 0);
  }
  double bare = 0;
  {
    sim::SimulatedApp idle(contentFiles());
    idle.startUp();
    const auto start = llbench::Clock::now();
    for (std::uint64_t i = 0; i < frames; ++i) idle.app().runFrame();
    bare = static_cast<double>(frames) / llbench::secondsSince(start);
  }
  if (failures > 0) state.SkipWithError("the demo session failed");
  state.counters["frames/run"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
  llbench::Figure f{"frames/s", static_cast<double>(frames) / seconds, bare, 0, llbench::TargetKind::Info};
  f.rate = true;
  llbench::report(state, f);
}
BENCHMARK(DemoSessionFramesPerSecond)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Start-up in process, from nothing to the first frame of the main scene: the content files read
// and parsed, the application set up, the loading scene and its frames, the main scene built and
// its first frame. The baseline reads the same files' bytes and nothing more.
void StartUpInProcess(benchmark::State& state) {
  std::vector<std::string> paths;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(LL_CONTENT_DIR)) {
    const std::string ext = entry.path().extension().string();
    if (entry.is_regular_file() && (ext == ".csv" || ext == ".anim")) paths.push_back(entry.path().string());
  }
  std::vector<double> samples, baseline;
  std::uint64_t frames = 0;
  for (auto _ : state) {
    const auto t0 = llbench::Clock::now();
    std::size_t bytes = 0;
    for (const std::string& path : paths) {
      std::ifstream in(path, std::ios::binary);
      std::stringstream all;
      all << in.rdbuf();
      bytes += all.str().size();
    }
    benchmark::DoNotOptimize(bytes);
    const auto t1 = llbench::Clock::now();
    {
      const content::ContentFiles files = content::loadContentFiles(LL_CONTENT_DIR);
      sim::SimulatedApp session(files);
      session.startUp();
      const auto t2 = llbench::Clock::now();
      frames = session.app().frameCount();
      samples.push_back(llbench::secondsBetween(t1, t2));
      state.SetIterationTime(samples.back());
    }
    baseline.push_back(llbench::secondsBetween(t0, t1));
  }
  state.counters["frames"] = static_cast<double>(frames);
  llbench::report(state, {"ms", median(samples) * 1e3, median(baseline) * 1e3, 50.0, llbench::TargetKind::Absolute});
}
BENCHMARK(StartUpInProcess)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

double runProcess(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const auto start = llbench::Clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  const double s = llbench::secondsSince(start);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? s : -1;
}

// The whole `ledgerlens run` process on a one-line session, beside a process that does nothing
// (/bin/true): what starting a process costs on this machine anyway.
void StartUpProcess(benchmark::State& state) {
  const std::filesystem::path session = std::filesystem::temp_directory_path() / "ll_bench_one_line.session";
  {
    std::ofstream out(session);
    out << "expect CardsTracker.IsCardActive false\n";
  }
  std::vector<double> samples, baseline;
  for (auto _ : state) {
    const double s = runProcess({LL_LEDGERLENS, "run", "--quiet", session.string()});
    const double b = runProcess({"/bin/true"});
    if (s < 0 || b < 0) {
      state.SkipWithError("ledgerlens run failed on the one-line session");
      break;
    }
    samples.push_back(s);
    baseline.push_back(b);
    state.SetIterationTime(s);
  }
  std::filesystem::remove(session);
  if (samples.empty()) return;
  llbench::report(state, {"ms", median(samples) * 1e3, median(baseline) * 1e3, 10.0, llbench::TargetKind::Absolute});
}
BENCHMARK(StartUpProcess)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
