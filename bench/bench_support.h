#pragma once
// What every benchmark of ll_bench shares: the allocation counter, the clock, and the way a
// figure is reported beside the baseline measured with it.
//
// A figure is one benchmark row whose counters say
//   value     the measured cost, in the row's unit (ns per tween, µs per frame, ...)
//   baseline  the cost of the reference measured in the same run, in the same unit
//   ratio     value / baseline (for rates such as frames per second: baseline / value, so that
//             a ratio above 1 always means "slower than the baseline")
//   target    what the ratio (kind Ratio) or the value (kind Absolute) should stay within
// The summary at the end of the run lists every figure with its baseline, ratio and target, and
// the quick check (ll_bench --quick, the ctest test) fails only when a ratio of a Ratio figure
// goes past twice its target; absolute figures are printed, never checked. A figure whose target
// is missed for a reason docs/performance.md gives carries a guard, the ratio it is known to hold, and the
// check then holds it to twice that instead: it still catches a regression, and does not fail on
// what is already explained.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace llbench {

// Calls of the global operator new since the process started (the benchmark binary replaces it;
// nothing else of the project does).
std::uint64_t allocationCount();

using Clock = std::chrono::steady_clock;
inline double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}
inline double secondsBetween(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

enum class TargetKind {
  Ratio,     // the ratio to the baseline must stay within the target (checked by --quick)
  Absolute,  // the value itself must stay within the target (printed only)
  Info,      // no target: printed for information
};

struct Figure {
  const char* unit;      // "ns/tween", "us/frame", ...
  double value = 0;
  double baseline = 0;
  double target = 0;
  TargetKind kind = TargetKind::Ratio;
  double guard = 0;      // Ratio figures whose target is missed, explained: what the check holds
  bool rate = false;     // higher is better (frames per second): ratio is baseline / value
};

// Times a subject and its baseline in turn, once per benchmark iteration, and keeps both series.
// The order alternates from one iteration to the next, so that neither always runs on the cache
// the other left; the figures are the medians, so that an interruption by another process
// in a few iterations moves neither. The subject's time is also the row's manual time.
class Paired {
 public:
  template <class Subject, class Baseline>
  void run(benchmark::State& state, Subject&& subject, Baseline&& baseline) {
    double s = 0, b = 0;
    if (flip_) {
      b = time(baseline);
      s = time(subject);
    } else {
      s = time(subject);
      b = time(baseline);
    }
    flip_ = !flip_;
    subject_.push_back(s);
    baseline_.push_back(b);
    state.SetIterationTime(s);
  }
  // Median seconds per iteration.
  double subject() { return median(subject_); }
  double baseline() { return median(baseline_); }

 private:
  template <class F>
  static double time(F& f) {
    const auto start = Clock::now();
    f();
    return secondsBetween(start, Clock::now());
  }
  static double median(std::vector<double>& v) {
    if (v.empty()) return 0;
    auto mid = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
    std::nth_element(v.begin(), mid, v.end());
    return *mid;
  }
  std::vector<double> subject_, baseline_;
  bool flip_ = false;
};

// Writes the figure into the row's counters and label.
void report(benchmark::State& state, const Figure& figure);

// Whether the quick check runs (ll_bench --quick): benchmarks then keep their setups small
// where they can, without changing what is measured.
bool quickMode();

}  // namespace llbench
