// ll_bench: every benchmark of the engine and the application, then a summary of the figures with
// their baselines, ratios and targets.
//
//   ll_bench                 the whole run (about a minute)
//   ll_bench --quick         a short run of the ratio figures that exits 1 when a ratio goes past
//                            twice its target, or its guard (see bench_support.h), in three runs
//                            in a row (the ctest test bench.quick)
//   ll_bench --benchmark_filter=Tween ...   any Google Benchmark flag works as usual

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "bench/bench_support.h"

// --- allocation counter ---------------------------------------------------------------------------
// The benchmark binary replaces the global allocation functions to count calls; the engine and
// the application are built without this and never see it.

namespace {
std::atomic<std::uint64_t> allocations{0};

void* allocate(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (size == 0) size = 1;
  if (void* p = std::malloc(size)) return p;
  throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t align) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  const auto alignment = static_cast<std::size_t>(align);
  std::size_t rounded = (std::max<std::size_t>(size, 1) + alignment - 1) / alignment * alignment;
  if (void* p = std::aligned_alloc(alignment, rounded)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new(std::size_t size, std::align_val_t align) { return allocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return allocateAligned(size, align); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace llbench {

namespace {
bool quick = false;
}

std::uint64_t allocationCount() { return allocations.load(std::memory_order_relaxed); }

bool quickMode() { return quick; }

void report(benchmark::State& state, const Figure& f) {
  state.counters["value"] = f.value;
  state.counters["baseline"] = f.baseline;
  double ratio = 0;
  if (f.rate) {
    ratio = f.value > 0 ? f.baseline / f.value : 0;
  } else {
    ratio = f.baseline > 0 ? f.value / f.baseline : 0;
  }
  state.counters["ratio"] = ratio;
  std::string label = f.unit;
  char target[64];
  switch (f.kind) {
    case TargetKind::Ratio:
      std::snprintf(target, sizeof target, "; ratio<=%g", f.target);
      label += target;
      if (f.guard > 0 && f.guard != f.target) {
        std::snprintf(target, sizeof target, "; guard<=%g", f.guard);
        label += target;
      }
      break;
    case TargetKind::Absolute:
      std::snprintf(target, sizeof target, "; value%s%g", f.rate ? ">=" : "<=", f.target);
      label += target;
      break;
    case TargetKind::Info:
      break;
  }
  state.SetLabel(label);
}

}  // namespace llbench

// --- summary and quick check ----------------------------------------------------------------------

namespace {

struct Row {
  std::string name;
  std::string unit;
  std::string kind;  // "ratio", "value" or ""
  bool rate = false;
  double value = 0, baseline = 0, ratio = 0, target = 0;
  double guard = 0;  // what the quick check holds the ratio to (twice this); the target unless explained
  std::string error;
};

double counter(const benchmark::BenchmarkReporter::Run& run, const char* name) {
  auto it = run.counters.find(name);
  return it == run.counters.end() ? 0.0 : static_cast<double>(it->second);
}

// Prints as the console reporter does and keeps every figure for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  using ConsoleReporter::ConsoleReporter;
  std::vector<Row> rows;

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration) continue;
      Row row;
      row.name = run.benchmark_name();
      if (run.error_occurred) {
        row.error = run.error_message;
        rows.push_back(row);
        continue;
      }
      if (run.counters.find("value") == run.counters.end()) continue;
      const std::string& label = run.report_label;
      const auto semicolon = label.find("; ");
      row.unit = label.substr(0, semicolon);
      if (semicolon != std::string::npos) {
        std::string rule = label.substr(semicolon + 2);
        std::string guard;
        if (const auto more = rule.find("; guard<="); more != std::string::npos) {
          guard = rule.substr(more + 9);
          rule = rule.substr(0, more);
        }
        const auto op = rule.find_first_of("<>");
        row.kind = rule.substr(0, op);
        row.rate = rule.compare(op, 2, ">=") == 0;
        row.target = std::atof(rule.c_str() + op + 2);
        row.guard = guard.empty() ? row.target : std::atof(guard.c_str());
      }
      row.value = counter(run, "value");
      row.baseline = counter(run, "baseline");
      row.ratio = counter(run, "ratio");
      rows.push_back(row);
    }
  }
};

bool holds(const Row& row) {
  if (row.kind == "ratio") return row.ratio <= row.target;
  if (row.kind == "value") return row.rate ? row.value >= row.target : row.value <= row.target;
  return true;
}

void printSummary(const std::vector<Row>& rows) {
  if (rows.empty()) return;
  std::printf("\n%-58s %12s %12s %8s  %-24s %s\n", "figure", "value", "baseline", "ratio", "target", "");
  for (const Row& row : rows) {
    if (!row.error.empty()) {
      std::printf("%-58s ERROR: %s\n", row.name.c_str(), row.error.c_str());
      continue;
    }
    std::string target = "-";
    if (row.kind == "ratio") {
      char text[64];
      if (row.guard != row.target) {
        std::snprintf(text, sizeof text, "ratio <= %g (held <= %g)", row.target, row.guard);
      } else {
        std::snprintf(text, sizeof text, "ratio <= %g", row.target);
      }
      target = text;
    }
    if (row.kind == "value") {
      char text[64];
      std::snprintf(text, sizeof text, "%s %g %s", row.rate ? ">=" : "<=", row.target, row.unit.c_str());
      target = text;
    }
    std::printf("%-58s %12.4g %12.4g %8.3f  %-24s %s  [%s]\n", row.name.c_str(), row.value, row.baseline,
                row.ratio, target.c_str(), row.kind.empty() ? "" : (holds(row) ? "holds" : "MISSED"),
                row.unit.c_str());
  }
}

// The figures the quick check runs: every one with a ratio target, at the sizes that matter.
// At 100,000 the update and resume figures are held by the cache, not the code (their growth
// figures check that instead).
constexpr const char* kQuickFilter =
    "^(TweenUpdate/[A-Za-z]+/(1000|10000)/|TweenGrowth|RoutineResume/(1000|10000)/|RoutineResumeAmongWaiting|"
    "RoutineGrowth|RoutinesWaiting|WorldPoseRead)";

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args(argv, argv + argc);
  std::string filterArg = std::string("--benchmark_filter=") + kQuickFilter;
  std::string minTimeArg = "--benchmark_min_time=0.02";
  for (auto it = args.begin() + 1; it != args.end();) {
    if (std::string(*it) == "--quick") {
      llbench::quick = true;
      it = args.erase(it);
    } else {
      ++it;
    }
  }
  if (llbench::quick) {
    // Flags after these override them, so a filter can still narrow the quick run.
    args.insert(args.begin() + 1, filterArg.data());
    args.insert(args.begin() + 2, minTimeArg.data());
  }
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 2;

  SummaryReporter reporter(benchmark::ConsoleReporter::OO_Tabular);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  printSummary(reporter.rows);
  if (!llbench::quick) {
    benchmark::Shutdown();
    return 0;
  }

  // A figure fails the check when its ratio is past twice its target in its run and in each of
  // two runs more of it alone: a regression fails every time, a moment of load on a shared
  // machine does not.
  auto failing = [](const std::vector<Row>& rows) {
    std::vector<Row> out;
    for (const Row& row : rows) {
      if (!row.error.empty() || (row.kind == "ratio" && row.ratio > 2 * row.guard)) out.push_back(row);
    }
    return out;  // absolute figures are never checked
  };
  std::vector<Row> failed = failing(reporter.rows);
  for (int retry = 0; retry < 2 && !failed.empty(); ++retry) {
    std::string names;
    for (const Row& row : failed) {
      std::string name = row.name.substr(0, row.name.find("/manual_time"));
      std::string quoted;
      for (char c : name) {
        if (std::string("^$.|?*+()[]{}\\").find(c) != std::string::npos) quoted += '\\';
        quoted += c;
      }
      names += (names.empty() ? "^(" : "|") + quoted;
    }
    names += ")(/manual_time)?$";
    std::printf("\nquick check: running again: %s\n", names.c_str());
    SummaryReporter again(benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&again, names);
    printSummary(again.rows);
    // Only what failed every time so far stays failed; a figure the run again did not produce
    // stays failed too.
    std::vector<Row> kept;
    for (const Row& before : failed) {
      bool ran = false, failedAgain = false;
      for (const Row& row : again.rows) {
        if (row.name != before.name) continue;
        ran = true;
        failedAgain = !failing({row}).empty();
        if (failedAgain) kept.push_back(row);
      }
      if (!ran) kept.push_back(before);
    }
    failed = kept;
  }
  benchmark::Shutdown();
  for (const Row& row : failed) {
    if (!row.error.empty()) {
      std::printf("quick check: %s could not run: %s\n", row.name.c_str(), row.error.c_str());
    } else {
      std::printf("quick check: %s: ratio %.3f is past twice %.3g\n", row.name.c_str(), row.ratio, row.guard);
    }
  }
  if (failed.empty()) std::printf("quick check: every ratio within twice its target (or guard)\n");
  return failed.empty() ? 0 : 1;
}
