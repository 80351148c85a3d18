/*
 * Plays a generated session against the application one frame at a time, and counts broken
 * invariants instead of ending at the first. Each step takes a line from the generator and parses
 * it; waits and frame counts become single frames, each followed by checkFrame(), and other
 * commands go straight to the runner. At intervals a sample of what the application holds goes
 * into the floor and peak of the current quarter, and the end of the run compares the last two
 * quarters. The frame count in the report drives all of this: the limit, the half-way memory
 * reading, the quarters and the sampling.
 */
#include "tests/soak/soak.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <unordered_set>

#include "cardinfo/card_click_handler.h"
#include "cardinfo/card_info_dialog.h"
#include "cardinfo/owner_info_dialog.h"
#include "cardinfo/reg_info_dialog.h"
#include "cardinfo/registry_click_handler.h"
#include "engine/anim/state_animator.h"
#include "engine/render/line_renderer.h"
#include "engine/tracking/tracking_kit.h"
#include "engine/tween/tween_runner.h"
#include "runner/session_runner.h"
#include "tests/soak/resident_memory.h"
#include "tests/soak/scene_catalogue.h"
#include "tests/soak/soak_generator.h"
#include "tracking/anchor_card.h"
#include "tracking/cards_tracker.h"
#include "tracking/regs_tracker.h"
#include "tracking/smooth_ar.h"
#include "tracking/smooth_ar_level.h"

namespace ll::soak {

namespace {

constexpr double kTimeTolerance = 1e-6;  // as the runner rounds a wait to frames

// A readable excerpt of outside text for a violation message.
std::string excerpt(const std::string& text, std::size_t limit = 80) {
  // The cut comes before the escaping, so the excerpt can be longer than `limit`. A text of 100
  // bytes shows its first 80, then "... (100 bytes)".
  std::string shown = escapeControl(text.substr(0, limit));
  if (text.size() > limit) shown += "... (" + std::to_string(text.size()) + " bytes)";
  return shown;
}

// Field by field: the peak (max) or the floor (min) of what was held.
template <class F>
void combine(Holdings& into, const Holdings& now, F pick) {
  // A field added to Holdings needs a line here too, or its floor and peak stay at their starting
  // figures for the quarter.
  into.objects = pick(into.objects, now.objects);
  into.components = pick(into.components, now.components);
  into.routines = pick(into.routines, now.routines);
  into.tweens = pick(into.tweens, now.tweens);
  into.tweenPool = pick(into.tweenPool, now.tweenPool);
  into.subscribers = pick(into.subscribers, now.subscribers);
  into.logLines = pick(into.logLines, now.logLines);
  into.playedStates = pick(into.playedStates, now.playedStates);
  into.trailPoints = pick(into.trailPoints, now.trailPoints);
}

// The simulated kit, seen by the application through this wrapper so that the QR store can be
// checked right after the camera's text event, before anything else in the frame can touch it.
class CheckedKit : public TrackingKit {
 public:
  explicit CheckedKit(sim::SimTrackingKit& kit) : kit_(kit) {}
  void start(Application& app) override { kit_.start(app); }
  bool started() const override { return kit_.started(); }
  std::vector<TrackingCamera*> cameras() override { return kit_.cameras(); }
  void raiseEvents(Application& app) override {
    kit_.raiseEvents(app);
    if (!carried_) return;
    const std::string text = std::move(*carried_);
    // Moving the string out leaves the optional engaged, so it is reset by hand. Without that, the
    // next frame would be checked against a text that has already been dealt with.
    carried_.reset();
    ++checked_;
    const std::optional<std::string>& stored = CardsTracker::CurrentQRCode(app);
    if (!stored || *stored != text) {
      mismatches_.push_back("CurrentQRCode after the camera carried \"" + excerpt(text) + "\" is " +
                            (stored ? "\"" + excerpt(*stored) + "\"" : std::string("none")));
    }
  }

  // The next camera frame carries `text` (an empty text raises nothing, so nothing to check).
  void willCarry(const std::string& text) {
    // The latest call wins: of two texts given before a frame, only the second is expected, and an
    // empty one cancels what was waiting.
    if (text.empty()) {
      carried_.reset();
    } else {
      carried_ = text;
    }
  }
  long checked() const { return checked_; }
  // Hands the list over and leaves it empty, so each mismatch is reported by one checkFrame()
  // only.
  std::vector<std::string> takeMismatches() { return std::exchange(mismatches_, {}); }

 private:
  sim::SimTrackingKit& kit_;
  std::optional<std::string> carried_;
  long checked_ = 0;
  std::vector<std::string> mismatches_;
};

// One run from start-up to report. The methods add to report_ as they go and nothing resets it, so
// an object is good for a single run().
class Soak {
 public:
  Soak(const content::ContentFiles& content, const SoakOptions& options)
      : options_(options),
        runner_(content, quietOptions(), runnerOut_),
        app_(runner_.host().app()),
        kit_(*runner_.simulatedKit()),
        catalogue_(app_),
        generator_(options.seed) {
    report_.seed = options.seed;
    // Set before run() calls startUp(), so that the application goes through the wrapper from the
    // start.
    app_.setTrackingKit(&kit_);
    // Binary mode keeps the line ends and raw bytes of the recorded lines as they were generated.
    if (!options.recordPath.empty()) record_.open(options.recordPath, std::ios::binary);
  }

  SoakReport run() {
    runner_.startUp();
    // Taken once, right after start-up, when the contents present are the followers' own.
    // checkFrame() counts any other node named "Content" as a ghost card, so these addresses must
    // be in the set before the first check.
    for (SmoothAR* follower : app_.findComponents<SmoothAR>()) contents_.insert(follower->arContent.get());
    for (SmoothARLevel* follower : app_.findComponents<SmoothARLevel>()) contents_.insert(follower->arContent.get());
    checkFrame("start-up");
    while (report_.frames < options_.frames && !stopped_) step();
    if (!stopped_) {
      runner_.finish();
      // The closing frame is counted on top of the limit: a run of 1000 frames that was not
      // stopped reports 1001.
      ++report_.frames;
      checkFrame("the last frame");
    }
    report_.kinds = generator_.counts();
    report_.qrChecked = kit_.checked();
    report_.simulatedSeconds = app_.time();
    report_.logLinesWritten = app_.log().totalWritten();
    report_.atEnd = holdings();
    report_.residentAtEnd = residentBytes();
    report_.byDesignAtEnd = bytesHeldByDesign(app_);
    countStates();
    // The last scan was made before the last line ran, so the catalogue is brought up to date
    // before it is asked what it cannot reach.
    catalogue_.refresh();
    report_.unreachableControls = catalogue_.unreachable();
    // Comes last because it reads the memory figures stored above and may still add violations to
    // the report.
    checkGrowth();
    return report_;
  }

 private:
  static sim::RunOptions quietOptions() {
    sim::RunOptions options;
    options.quiet = true;
    return options;
  }

  // Adds to the total each time, but keeps one entry per distinct text, with the place it was
  // first seen. Once keepViolations entries exist, a new text raises only the total, while those
  // already kept go on counting. Texts with changing numbers in them become separate entries.
  void violation(const std::string& what) {
    ++report_.violations;
    for (SoakReport::Violation& v : report_.distinctViolations) {
      if (v.what == what) {
        ++v.count;
        return;
      }
    }
    if (report_.distinctViolations.size() >= options_.keepViolations) return;
    report_.distinctViolations.push_back({what,
                                          "frame " + std::to_string(report_.frames) + " (line " +
                                              std::to_string(report_.lines) + ": " + excerpt(lineText_) + ")",
                                          1});
  }

  void step() {
    catalogue_.refresh();
    lineText_ = generator_.next(catalogue_);
    ++report_.lines;
    // Written ahead of the parse, so a line that fails to parse is in the record too.
    if (record_) record_ << lineText_ << '\n';
    std::optional<sim::SessionLine> line;
    try {
      line = sim::parseSessionLine("soak", static_cast<int>(report_.lines), lineText_);
    } catch (const sim::SessionError& e) {
      violation(std::string("the generated line does not parse: ") + e.what());
      return;
    }
    if (!line) return;
    if (const auto* wait = std::get_if<sim::WaitCmd>(&line->command)) {
      // With frames of 0.1 s, a wait of 0.25 s gives 2.5 and is rounded up to 3 frames. The
      // tolerance keeps a quotient like 3.0000000001, which is only rounding noise, from becoming
      // 4.
      runFrames(static_cast<long>(std::ceil(wait->seconds / app_.frameDuration() - kTimeTolerance)));
    } else if (const auto* frames = std::get_if<sim::FramesCmd>(&line->command)) {
      runFrames(frames->count);
    } else {
      // Only notes what to expect; the comparison happens when the next frame raises the kit's
      // events.
      if (const auto* qr = std::get_if<sim::QrCmd>(&line->command)) kit_.willCarry(qr->text);
      ++report_.commands;
      runLine(*line);
    }
  }

  // Frame by frame, so that every frame is checked.
  void runFrames(long count) {
    const sim::SessionLine one{static_cast<int>(report_.lines), "frames 1", sim::FramesCmd{1}};
    // A long wait is cut off at the frame limit, so the run does not overshoot whatever the
    // generator asks for.
    for (long i = 0; i < count && report_.frames < options_.frames && !stopped_; ++i) {
      runLine(one);
      // Counted before the check, so that violations and samples carry the number of the frame
      // that has just run.
      ++report_.frames;
      checkFrame(nullptr);
      // The count rises by one at a time, so this is met once: at frame 500 of 1000.
      if (report_.frames == options_.frames / 2) {
        report_.residentAtHalf = residentBytes();
        report_.byDesignAtHalf = bytesHeldByDesign(app_);
      }
    }
  }

  void runLine(const sim::SessionLine& line) {
    const bool goesOn = runner_.runLine(line, "soak");
    std::string said = runnerOut_.str();
    // The stream is emptied after each line; otherwise a violation would quote the output of all
    // the lines before it.
    runnerOut_.str("");
    // The stop is tested first because the two cases end differently. A line the runner could not
    // run is reported and the stop cleared, so the session goes on; a line that ends the
    // application without a stop ends the soak.
    if (runner_.result().stopped) {
      violation("the runner could not run the line: " + said);
      runner_.clearStop();
    } else if (!goesOn) {
      violation("the application quit");
      stopped_ = true;
    }
  }

  void checkFrame(const char* when) {
    // Ordinary frames pass null and get no prefix, so the same fault in different frames has the
    // same text and is counted as one entry.
    const std::string prefix = when ? std::string(when) + ": " : std::string();
    // The log: no error, and one line per line.
    const Log& log = app_.log();
    const std::size_t first = std::max(logCursor_, log.dropped());
    for (std::size_t i = first; i < log.totalWritten(); ++i) {
      const LogLine& line = log.lines()[i - log.dropped()];
      if (line.level == LogLevel::Error) violation(prefix + "error logged: " + excerpt(line.text, 300));
      // The default content's sheet has every key the scene asks for.
      if (line.text.starts_with("missing localization key")) violation(prefix + excerpt(line.text, 300));
      for (char c : line.text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
          violation(prefix + "a log line holds a control character: " + excerpt(line.text));
          // One violation per line is enough, however many such characters it holds.
          break;
        }
      }
    }
    logCursor_ = log.totalWritten();
    for (const std::string& mismatch : kit_.takeMismatches()) violation(prefix + mismatch);

    // The ghost card: copies of a card's content anywhere but in its follower.
    std::size_t ghosts = 0;
    auto visit = [&](auto& self, const SceneObject& node) -> void {
      if (node.name() == "Content" && !contents_.count(&node)) ++ghosts;
      for (const SceneObject* child : node.children()) self(self, *child);
    };
    for (const SceneObject* root : app_.roots()) visit(visit, *root);
    if (ghosts > 1) violation(prefix + std::to_string(ghosts) + " ghost cards exist");
    if (ghosts > 0 && !RegsTracker::IsRegActive(app_)) violation(prefix + "a ghost card exists with no page in view");
    // Compared both ways: a ghost card the flag does not admit to is a violation, and so is the
    // flag set with no ghost card in the scene.
    if ((ghosts > 0) != AnchorCard::IsGhostCardActive(app_)) {
      violation(prefix + "IsGhostCardActive is " + (AnchorCard::IsGhostCardActive(app_) ? "true" : "false") + " with " +
                std::to_string(ghosts) + " ghost cards in the scene");
    }
    if (ghosts > 0) ++report_.ghostsSeen;

    // The dialogs: animating implies open.
    bool open = false;
    for (CardInfoDialog* dialog : app_.findComponents<CardInfoDialog>()) {
      if (dialog->process && !dialog->isOpened) violation(prefix + "CardInfoDialog.process without isOpened");
      open = open || dialog->isOpened;
    }
    for (RegInfoDialog* dialog : app_.findComponents<RegInfoDialog>()) {
      if (dialog->process && !dialog->isOpened) violation(prefix + "RegInfoDialog.process without isOpened");
      open = open || dialog->isOpened;
    }
    // Adds one per frame, even with several dialogs open at once.
    if (open) ++report_.dialogsOpenFrames;

    // The states the animators are in, for the report of what the run reached.
    if (report_.frames % 3 == 0) {
      // These readings are joined in countStates() with the animators' own played lists. The key
      // is the controller, so animators that share one add to the same set of states.
      for (StateAnimator* animator : app_.findComponents<StateAnimator>()) {
        if (std::optional<std::string> state = animator->currentStateName(); state && animator->controller) {
          statesVisited_.emplace(animator->controller.get(), std::move(*state));
        }
      }
    }
    // sampleEvery must be above zero. Start-up is frame 0, so it is sampled as well.
    if (report_.frames % options_.sampleEvery == 0) sample(prefix);
  }

  Holdings holdings() const {
    Holdings h;
    h.objects = app_.registry().liveCount();
    h.components = app_.componentCount();
    h.routines = app_.routines().count();
    h.tweens = app_.tweens().activeCount();
    h.tweenPool = app_.tweens().poolSize();
    h.subscribers = CardsTracker::CardFound(app_).size() + CardsTracker::CardLost(app_).size() + RegsTracker::RegFound(app_).size() +
                    RegsTracker::RegLost(app_).size() + CardClickHandler::AreaClick(app_).size() +
                    RegistryClickHandler::AreaClick(app_).size() + OwnerInfoDialog::InfoDialogs(app_).size();
    h.logLines = app_.log().lines().size();
    // Played states and trail points are summed over the animators and lines in the scene now;
    // what a destroyed one held is no longer counted.
    for (StateAnimator* animator : app_.findComponents<StateAnimator>()) h.playedStates += animator->playedStates().size();
    for (LineRenderer* line : app_.findComponents<LineRenderer>()) h.trailPoints += line->points().size();
    return h;
  }

  void sample(const std::string& prefix) {
    // Every running routine is owned by a component that is still there.
    std::size_t owned = 0;
    // A routine whose owner is gone is counted by no live component, so it shows up as the
    // difference: 12 running and 11 owned means one outlived its owner.
    app_.forEachComponent([&](Component& c) { owned += app_.routines().countOwnedBy(c); });
    if (owned != app_.routines().count()) {
      violation(prefix + std::to_string(app_.routines().count() - owned) + " routines outlived their owner");
    }
    const Holdings now = holdings();
    // For 1000 frames, frame 249 gives 996 / 1000 = 0 and frame 250 gives 1. Frame 1000 would give
    // 4, so the index is held at 3. The frame limit must be above zero, as this division is
    // reached at start-up.
    const std::size_t quarter = std::min<std::size_t>(3, static_cast<std::size_t>(4 * report_.frames / options_.frames));
    // The floor starts from the quarter's first real sample, since a minimum taken against an
    // untouched zero would stay zero.
    if (!sampled_[quarter]) report_.floor[quarter] = now;
    sampled_[quarter] = true;
    combine(report_.floor[quarter], now, [](std::size_t a, std::size_t b) { return std::min(a, b); });
    combine(report_.peak[quarter], now, [](std::size_t a, std::size_t b) { return std::max(a, b); });
  }

  void countStates() {
    std::set<std::pair<const AnimatorController*, std::string>> played = statesVisited_;
    std::set<const AnimatorController*> controllers;
    for (StateAnimator* animator : app_.findComponents<StateAnimator>()) {
      const AnimatorController* controller = animator->controller.get();
      if (!controller) continue;
      // A set, so that a controller shared by several animators counts once: two animators on one
      // controller of 5 states add 5 to statesKnown, not 10.
      controllers.insert(controller);
      for (const std::string& state : animator->playedStates()) played.emplace(controller, state);
    }
    report_.statesPlayed = played.size();
    for (const AnimatorController* controller : controllers) {
      report_.statesKnown += controller->states().size();
      for (const AnimatorState& state : controller->states()) {
        if (!played.count({controller, state.name})) report_.statesNotPlayed.push_back(controller->name() + "." + state.name);
      }
    }
  }

  void checkGrowth() {
    // Peaks come in bursts (two boards fading at once start twice the tweens), so what is compared
    // is the floor: the least held at any sample of a quarter, the scene at rest. What leaks never
    // goes back, and lifts the last quarter's floor over the third's. A tenth (and a few) is room
    // for a quarter that never came quite to rest (a ghost card in view all along), and for what
    // is kept once and for good (an owner dialog listed the first time its level shows).
    if (!sampled_[2] || !sampled_[3]) return;
    const Holdings& a = report_.floor[2];
    const Holdings& b = report_.floor[3];
    auto bounded = [&](const char* what, std::size_t before, std::size_t after) {
      // The room is the larger of 4 and a tenth. From 20 up to 24 passes and 25 is reported; from
      // 100 up to 110 passes and 111 is reported.
      if (after > before + std::max<std::size_t>(4, before / 10)) {
        violation(std::string(what) + " at rest grew from " + std::to_string(before) + " in the third quarter to " +
                  std::to_string(after) + " in the last");
      }
    };
    // The tween pool, log lines, played states and trail points are left out here; they are
    // printed in the report but not held to a bound.
    bounded("live objects", a.objects, b.objects);
    bounded("components", a.components, b.components);
    bounded("routines", a.routines, b.routines);
    bounded("tweens", a.tweens, b.tweens);
    bounded("event subscribers", a.subscribers, b.subscribers);
    checkResidentMemory();
  }

  void checkResidentMemory() {
    // Zero means the figure could not be read, or that the half-way frame was never reached, so
    // there is nothing to compare.
    if (!kResidentMemoryIsMeaningful || options_.frames < options_.residentCheckFrom || report_.residentAtHalf == 0 ||
        report_.residentAtEnd == 0) {
      return;
    }
    report_.residentChecked = true;
    // The sizes are unsigned: if less is held at the end than at the half, a plain subtraction
    // would wrap to a huge allowance.
    const std::size_t byDesign =
        report_.byDesignAtEnd > report_.byDesignAtHalf ? report_.byDesignAtEnd - report_.byDesignAtHalf : 0;
    // Twice what they gained: a buffer that grows leaves the pages of the one it replaced behind.
    const std::size_t allowed = report_.residentAtHalf + report_.residentAtHalf / 100 + 2 * byDesign;
    // From 200,000,000 bytes at the half with 1,000,000 gained by design, the limit is 200,000,000
    // + 2,000,000 + 2,000,000 = 204,000,000.
    if (report_.residentAtEnd > allowed) {
      violation("resident memory grew over the second half from " + std::to_string(report_.residentAtHalf) +
                " to " + std::to_string(report_.residentAtEnd) + " bytes, more than 1% beyond twice the " +
                std::to_string(byDesign) + " bytes the log and the played lists gained");
    }
  }

  SoakOptions options_;
  // Members are built in the order they are declared, and that order matters: the runner writes to
  // this stream, app_ and kit_ are taken from the runner, and the catalogue needs app_.
  std::ostringstream runnerOut_;
  sim::SessionRunner runner_;
  Application& app_;
  CheckedKit kit_;
  SceneCatalogue catalogue_;
  SessionGenerator generator_;
  SoakReport report_;
  std::ofstream record_;
  std::string lineText_;
  std::size_t logCursor_ = 0;
  // Used for comparing addresses only; the nodes are not reached through it.
  std::unordered_set<const SceneObject*> contents_;
  bool stopped_ = false;
  // Tells a quarter that had no sample from one whose floor is really zero; checkGrowth() needs
  // both of the last two.
  bool sampled_[4] = {false, false, false, false};
  std::set<std::pair<const AnimatorController*, std::string>> statesVisited_;
};

void printHoldings(std::ostream& out, const std::string& label, const Holdings& h) {
  out << "  " << label << ": " << h.objects << " objects, " << h.components << " components, " << h.routines
      << " routines, " << h.tweens << " tweens (pool " << h.tweenPool << "), " << h.subscribers
      << " subscribers; by design: " << h.logLines << " log lines, " << h.playedStates << " played states, "
      << h.trailPoints << " trail points\n";
}

}  // namespace

SoakReport runSoak(const content::ContentFiles& content, const SoakOptions& options) {
  return Soak(content, options).run();
}

void printReport(const SoakReport& report, std::ostream& out) {
  out << "soak: seed " << report.seed << ": " << report.frames << " frames (" << report.simulatedSeconds
      << " s of application time), " << report.lines << " session lines, " << report.commands
      << " commands\n";
  out << "  generated:";
  for (const auto& [kind, n] : report.kinds) out << " " << kind << " " << n << ",";
  out << "\n  checked: " << report.qrChecked << " camera texts against CurrentQRCode, " << report.ghostsSeen
      << " frames with a ghost card, " << report.dialogsOpenFrames << " frames with a dialog open, "
      << report.logLinesWritten << " log lines, " << report.statesPlayed << " of the animators' "
      << report.statesKnown << " states reached\n";
  const char* quarters[] = {"first", "second", "third", "last"};
  // A quarter without a sample is printed with the figures its entry started with.
  for (int q = 0; q < 4; ++q) printHoldings(out, std::string("at rest, ") + quarters[q] + " quarter", report.floor[q]);
  for (int q = 0; q < 4; ++q) printHoldings(out, std::string("peak, ") + quarters[q] + " quarter", report.peak[q]);
  printHoldings(out, "at the end", report.atEnd);
  out << "  resident memory: " << report.residentAtHalf / 1024 << " KiB at the half, " << report.residentAtEnd / 1024
      << " KiB at the end; the log and the played lists held " << report.byDesignAtHalf / 1024 << " KiB, then "
      << report.byDesignAtEnd / 1024 << " KiB"
      << (report.residentChecked ? ""
          : kResidentMemoryIsMeaningful ? " (not checked: a short run is still warming up)"
                                        : " (not checked: AddressSanitizer holds freed memory back)")
      << "\n";
  if (!report.unreachableControls.empty()) {
    out << "  controls no selector reaches:";
    for (const std::string& c : report.unreachableControls) out << " " << c << ";";
    out << "\n";
  }
  // The counts listed below can add up to less than this total, because texts beyond the limit on
  // kept entries are not listed.
  out << "  invariant violations: " << report.violations << "\n";
  for (const SoakReport::Violation& v : report.distinctViolations) {
    out << "    " << v.count << " x " << v.what << "\n      first at " << v.first << "\n";
  }
}

}  // namespace ll::soak
