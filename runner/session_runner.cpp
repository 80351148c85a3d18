/*
 * Plays the lines of a session against an application, counts its expectations and writes the
 * transcript. run() takes lines from a script or a reader; each passes admit(), then runLine(),
 * which hands it to execute() and so to the Play overload for its command. Taps, toggles, clicks
 * and keys are only queued as input, while wait and frames lines make the host run. A failed
 * expectation is counted and the session goes on, but a ResolveError or SessionError sets
 * result_.stopped and ends it. startUp() comes before run() and endSession() after it, and the
 * listeners hear of every stage.
 */
#include "runner/session_runner.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <ostream>
#include <string_view>

#include "engine/anim/state_animator.h"
#include "engine/localization/localization_table.h"
#include "runner/expected_value.h"
#include "runner/member_access.h"
#include "runner/trace_writer.h"

namespace ll::sim {

namespace {

// Measured in frames, not seconds: it is taken off a quotient of two times before rounding up.
constexpr double kTimeTolerance = 1e-6;

std::string formatTime(double t) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "[%8.3f] ", t);
  return buffer;
}

// Session files may carry any byte inside quotes (a QR text under test): what the runner prints
// of them shows control characters as \xHH, so that a carriage return or a terminal escape
// sequence can neither split a line of the transcript nor act on the terminal.
std::string oneLine(std::string_view text) { return hexEscapeControl(text); }

// A value as a session writes it, so that a failure's "got" can be pasted into an expect line.
std::string sessionValue(const Value& value) {
  if (const auto* text = value.asText()) return quotedSessionWord(*text);
  return value.toString();
}

// Why a command cannot be played where the session runs, if it cannot: on camera frames the
// video decides what is seen, and only there is there an image to click on.
std::optional<std::string> refusal(const Command& command, bool onCamera) {
  return std::visit(
      [&](const auto& cmd) -> std::optional<std::string> {
        using T = std::decay_t<decltype(cmd)>;
        // The name stays null for all but these four commands, so the camera check below lets the
        // others through.
        const char* name = std::is_same_v<T, ShowCmd>   ? "show"
                           : std::is_same_v<T, MoveCmd> ? "move"
                           : std::is_same_v<T, HideCmd> ? "hide"
                           : std::is_same_v<T, QrCmd>   ? "qr"
                                                        : nullptr;
        if (onCamera && name) {
          return "'" + std::string(name) +
                 "' cannot be played under ledgerlens camera: there the video is the camera, and it decides "
                 "what is seen and which QR code is read";
        }
        if (!onCamera && std::is_same_v<T, ClickCmd>) {
          return std::string("'click' needs a camera image: it is played under ledgerlens camera --session, "
                             "not on the simulated camera (tap a field by name instead: tap TARGET:TAG)");
        }
        return std::nullopt;
      },
      command);
}

// Both pointers must lead to three entries, and with hasRotation all three rotation entries must
// hold a value, since they are read unchecked. Without it the pose keeps its default rotation.
Pose poseFrom(const double* position, const std::optional<double>* rotation, bool hasRotation) {
  Pose pose;
  pose.position = {static_cast<float>(position[0]), static_cast<float>(position[1]), static_cast<float>(position[2])};
  if (hasRotation) {
    pose.rotation = fromEuler(static_cast<float>(*rotation[0]), static_cast<float>(*rotation[1]),
                              static_cast<float>(*rotation[2]));
  }
  return pose;
}

// The entries of a list that drops its oldest ones, from a cursor on. The cursor counts every entry
// ever added, so that it stays put when old entries are dropped.
template <class List>
class Unread {
 public:
  // With 10 entries dropped and a cursor of 12, reading starts at index 2. A cursor of 4 starts at
  // index 0, because entries 4 to 9 are gone and can no longer be matched.
  Unread(const List& list, std::size_t dropped, std::size_t cursor)
      : list_(list), dropped_(dropped), from_(cursor > dropped ? cursor - dropped : 0) {}

  // The index in the list of the first unread entry that matches, if any.
  template <class Match>
  std::optional<std::size_t> find(Match&& matches) const {
    for (std::size_t i = from_; i < list_.size(); ++i) {
      if (matches(list_[i])) return i;
    }
    return std::nullopt;
  }
  template <class F>
  void forEach(F&& f) const {
    for (std::size_t i = from_; i < list_.size(); ++i) f(list_[i]);
  }
  // The cursor past the entry at `index`, and past every entry.
  std::size_t after(std::size_t index) const { return dropped_ + index + 1; }
  // Both results are cursors in the count of all entries ever added, not list indexes: with 10
  // dropped, the entry at index 2 gives 13.
  std::size_t end() const { return dropped_ + list_.size(); }

 private:
  // Refers to the live list while the dropped count is a copy, so an Unread is good only until the
  // list next changes.
  const List& list_;
  std::size_t dropped_;
  std::size_t from_;
};

}  // namespace

// Passes are derived, not counted: 5 checks with 2 failures read "3 passed, 2 failed". This holds
// only if every failure also counts as a check, as check() and notPlayed() see to. An error that
// stops the session adds to neither number and shows as "(stopped)".
std::string summaryLine(const std::string& file, const SessionResult& result) {
  return file + ": " + std::to_string(result.checks - result.failures) + " passed, " + std::to_string(result.failures) +
         " failed" + (result.stopped ? " (stopped)" : "");
}

// Plays on a simulated application that the runner owns. The order of initialisation matters: err_
// reads options_ after the move, and host_ refers into simulated_. Without an error stream, errors
// go to the same stream as the transcript.
SessionRunner::SessionRunner(const content::ContentFiles& files, RunOptions options, std::ostream& out)
    : options_(std::move(options)), out_(out), err_(options_.errors ? *options_.errors : out),
      simulated_(std::make_unique<SimulatedApp>(files, options_.fixedFrameRate)), host_(simulated_->host) {
  attach();
}

// Plays on a host that the caller owns, which must outlive the runner, as must the camera. A
// camera_ that is set marks this mode throughout; simulated_ stays null, so kit() must not be used
// here.
SessionRunner::SessionRunner(host::Host& host, RunOptions options, std::ostream& out, SessionCamera& camera)
    : options_(std::move(options)), out_(out), err_(options_.errors ? *options_.errors : out), host_(host),
      camera_(&camera) {
  attach();
}

void SessionRunner::attach() {
  access_ = std::make_unique<MemberAccess>(host_.app());
  if (!options_.tracePath.empty()) ownTrace_ = std::make_unique<TraceWriter>(options_.tracePath);
  listeners_ = options_.listeners;
  // Added last, so the runner's own trace hears of each event after the caller's listeners.
  if (ownTrace_) listeners_.push_back(ownTrace_.get());
  for (SessionListener* listener : listeners_) host_.watch(*listener);
  // The sink captures this, so it must be taken off before the runner goes. Quiet mode silences
  // only the printed log; listeners still get each line.
  host_.app().log().setSink([this](const LogLine& line) {
    tellListeners([&](SessionListener& l) { l.logged(line); });
    if (!options_.quiet) out_ << formatTime(line.time) << (line.level == LogLevel::Info ? "" : std::string(levelName(line.level)) + ": ") << line.text << "\n";
  });
}

// Undoes attach(). A host passed in by the caller lives on after the runner, and would otherwise
// keep calling a sink and notifying a trace that no longer exist.
SessionRunner::~SessionRunner() {
  for (SessionListener* listener : listeners_) host_.unwatch(*listener);
  host_.app().log().setSink({});
}

void SessionRunner::startUp() {
  tellListeners([&](SessionListener& l) { l.sessionStarted(host_); });
  host_.startUp();
  tellListeners([&](SessionListener& l) { l.startedUp(host_.app()); });
}

void SessionRunner::nameSession(const std::string& name) {
  tellListeners([&](SessionListener& l) { l.sessionNamed(name); });
}

void SessionRunner::endSession() {
  tellListeners([&](SessionListener& l) { l.sessionEnded(result_); });
}

// Counts the failure without setting stopped, so later lines still play. The error is printed even
// in quiet mode. Listeners receive the message as it is, without the escaping done for the
// terminal.
void SessionRunner::fail(const std::string& file, int line, const std::string& message) {
  ++result_.failures;
  err_ << file << ":" << line << ": " << oneLine(message) << "\n";
  tellListeners([&](SessionListener& l) { l.message(host_.app().time(), line, message, true); });
}

// Leaves result_ alone: a note affects neither the counts nor whether the session goes on.
void SessionRunner::note(const std::string& file, int line, const std::string& message) {
  if (!options_.quiet) out_ << file << ":" << line << ": note: " << oneLine(message) << "\n";
  tellListeners([&](SessionListener& l) { l.message(host_.app().time(), line, message, false); });
}

void SessionRunner::runFrames(long count) { host_.runFrames(count); }

// Returns whether another line may play. False means stopped or quit, and play() treats the two
// differently, so it has to look at result_.quit as well.
bool SessionRunner::runLine(const SessionLine& line, const std::string& file) {
  if (result_.stopped || result_.quit) return false;
  const double time = host_.app().time();
  // Announced before the line runs, so that listeners can assign the taps, log lines and messages
  // that follow to it.
  tellListeners([&](SessionListener& l) { l.lineStarted(file, line.line, time, line.source); });
  if (!options_.quiet) out_ << formatTime(time) << "> " << oneLine(line.source) << "\n";
  try {
    execute(line, file);
  } catch (const ResolveError& e) {
    err_ << file << ":" << line.line << ": " << oneLine(e.what()) << "\n";
    tellListeners([&](SessionListener& l) { l.message(host_.app().time(), line.line, e.what(), true); });
    result_.stopped = true;
  } catch (const SessionError& e) {
    err_ << oneLine(e.what()) << "\n";
    tellListeners([&](SessionListener& l) { l.message(host_.app().time(), line.line, e.what(), true); });
    result_.stopped = true;
  }
  // Asked after every line, even one that failed, since any line that runs frames may lead the
  // application to quit.
  if (host_.quitRequested()) result_.quit = true;
  return !result_.stopped && !result_.quit;
}

// Needs camera_, which execute() guarantees by refusing click lines without one. A click that hits
// nothing is noted and is not a failure, so the session goes on.
void SessionRunner::queueClick(const SessionLine& line, const std::string& file, const ClickCmd& click) {
  const SessionCamera::Pick pick = camera_->pick(host_.app(), click.x, click.y);
  if (!pick.node) {
    note(file, line.line, line.source + " hit nothing: " + pick.reason);
    return;
  }
  note(file, line.line, line.source + " taps " + pick.name);
  tellListeners([&](SessionListener& l) { l.lineTarget(*pick.node); });
  InputAction action;
  // A pick that carries a toggle state becomes a toggle to that state; any other becomes a tap,
  // for which the value is just a filler.
  action.kind = pick.toggleTo ? InputAction::Kind::Toggle : InputAction::Kind::Tap;
  action.value = pick.toggleTo.value_or(false);
  action.node = *pick.node;
  const int lineNumber = line.line;
  const std::string what = line.source + " (" + pick.name + ")";
  // The input is handled later, when the line may be gone, so the callback holds its own copies of
  // the file, the number and the text.
  action.ignored = [this, file, lineNumber, what](const std::string& why) {
    note(file, lineNumber, what + " did nothing: " + why);
  };
  host_.app().queueInput(std::move(action));
}

void SessionRunner::queueControl(const SessionLine& line, const std::string& file, const Selector& selector,
                                 bool toggle, bool value) {
  // Throws ResolveError when the selector finds no suitable node, before listeners are told or
  // anything is queued.
  SceneObject& node = access_->node(selector, toggle ? MemberAccess::Control::Toggle : MemberAccess::Control::Button);
  tellListeners([&](SessionListener& l) { l.lineTarget(node); });
  InputAction action;
  action.kind = toggle ? InputAction::Kind::Toggle : InputAction::Kind::Tap;
  action.node = node;
  action.value = value;
  const int lineNumber = line.line;
  const std::string what = (toggle ? "toggle " : "tap ") + selector.text;
  action.ignored = [this, file, lineNumber, what](const std::string& why) {
    note(file, lineNumber, what + " did nothing: " + why);
  };
  host_.app().queueInput(std::move(action));
}

// Plays one line: one function per command.
struct SessionRunner::Play {
  // Only references: a Play is made for one std::visit in execute() and must not be kept. The
  // visit needs an overload for every command type, so a new command does not compile until it has
  // one here.
  SessionRunner& runner;
  const SessionLine& line;
  const std::string& file;

  Application& app() const { return runner.host_.app(); }
  // admit() has refused the camera's lines where there is no simulated camera.
  SimTrackingKit& kit() const { return runner.simulated_->kit; }
  MemberAccess& access() const { return *runner.access_; }

  // Repeats part of admit(), because runLine() does not call admit() itself.
  void requireTarget(const std::string& target) const {
    if (!access().isKnownTarget(target)) throw ResolveError(access().unknownTarget(target));
  }
  // Counts every expectation, held or not, which is what lets summaryLine() derive the passes.
  void check(bool held, const std::string& message) const {
    ++runner.result_.checks;
    if (!held) runner.fail(file, line.line, message);
  }

  void operator()(const WaitCmd& cmd) const {
    // Rounds up to whole frames: at 0.02 s a frame, waiting 0.05 s is 2.5 and runs 3. The
    // tolerance keeps a quotient such as 3.0000000001, a rounding error of the division, from
    // costing a fourth frame.
    const double frames = std::ceil(cmd.seconds / app().frameDuration() - kTimeTolerance);
    // Compared as a double, before the cast, so a huge wait cannot overflow the long.
    if (frames > kMaxFramesPerLine) throw ResolveError("'" + cutForMessage(line.source) + "' is longer than a day of frames; wait less");
    runner.runFrames(static_cast<long>(frames));
  }
  void operator()(const FramesCmd& cmd) const { runner.runFrames(cmd.count); }
  void operator()(const ClickCmd& cmd) const { runner.queueClick(line, file, cmd); }
  void operator()(const ShowCmd& cmd) const {
    requireTarget(cmd.target);
    // Stays empty when the line gives no position; a rotation is looked at only together with a
    // position.
    std::optional<Pose> pose;
    if (cmd.hasPosition()) {
      double p[3] = {*cmd.position[0], *cmd.position[1], *cmd.position[2]};
      pose = poseFrom(p, cmd.rotation, cmd.hasRotation());
    }
    kit().show(cmd.target, pose);
  }
  void operator()(const MoveCmd& cmd) const {
    requireTarget(cmd.target);
    kit().move(cmd.target, poseFrom(cmd.position, cmd.rotation, cmd.hasRotation()));
  }
  void operator()(const HideCmd& cmd) const {
    requireTarget(cmd.target);
    kit().hide(cmd.target);
  }
  void operator()(const QrCmd& cmd) const { kit().decodeText(cmd.text); }
  void operator()(const TapCmd& cmd) const { runner.queueControl(line, file, cmd.selector, false, false); }
  void operator()(const ToggleCmd& cmd) const { runner.queueControl(line, file, cmd.selector, true, cmd.on); }
  void operator()(const KeyCmd&) const {
    InputAction action;
    action.kind = InputAction::Kind::Key;
    action.key = keys::kEscape;
    app().queueInput(std::move(action));
  }

  void operator()(const ExpectLogCmd& cmd) const {
    const Log& log = app().log();
    // Searches only the lines not yet consumed by earlier expectations, so the order of expect
    // lines matters.
    const Unread unread(log.lines(), log.dropped(), runner.logCursor_);
    const auto hit = unread.find([&](const LogLine& l) { return l.text.find(cmd.text) != std::string::npos; });
    if (cmd.absent) {
      check(!hit, "expected no log line containing " + quotedSessionWord(cmd.text) + ", got " +
                      quotedSessionWord(hit ? log.lines()[*hit].text : ""));
      // A check for absence consumes everything logged so far, whether it held or not; the next
      // expectation sees only newer lines.
      runner.logCursor_ = unread.end();
    } else {
      check(hit.has_value(), "expected a log line containing " + quotedSessionWord(cmd.text) + ", got none");
      // Moves just past the match and leaves later lines unread. With A, B and C unread, expecting
      // B leaves C, and expecting A afterwards fails. A miss leaves the cursor where it was.
      if (hit) runner.logCursor_ = unread.after(*hit);
    }
  }

  void operator()(const ExpectMemberCmd& cmd) const {
    Value actual = access().read(cmd.member);
    std::string localized;
    // The expected text may be given as a localization key or as a member that holds one; both are
    // resolved in the current language before comparing. For other kinds it stays empty.
    if (cmd.value.kind == ExpectedValue::Kind::LocKey) {
      localized = app().localization().localize(cmd.value.text);
    } else if (cmd.value.kind == ExpectedValue::Kind::LocMember) {
      Value key = access().read(cmd.value.member);
      // A member without text cannot serve as a key, so the session stops here instead of counting
      // a failed check.
      if (!key.asText()) throw ResolveError("'" + cmd.value.member.text + "' holds " + key.toString() + ", not a key");
      localized = app().localization().localize(*key.asText());
    }
    // The comparison flips the result for "not" lines: a match with negated set gives true !=
    // true, which is a failure.
    const bool held = matchesExpected(actual, cmd.value, localized) != cmd.negated;
    std::string expected = (cmd.negated ? "not " : "") + cmd.value.written;
    if (!localized.empty()) expected += " (" + quotedSessionWord(localized) + ")";
    check(held, "expected " + cmd.member.text + " " + expected + ", got " + sessionValue(actual));
  }

  void operator()(const ExpectPlayedCmd& cmd) const {
    auto* animator = dynamic_cast<StateAnimator*>(access().read(cmd.member).asObject());
    if (!animator) throw ResolveError("'" + cmd.member.text + "' is not a state animator");
    // The cursor counts across the animator's own drops of old names.
    std::size_t& cursor = runner.playedCursors_[animator->id().index * 4294967296ull + animator->id().generation];
    const Unread unread(animator->playedStates(), animator->playedStatesDropped(), cursor);
    // State names must match exactly, unlike log lines, where a part of the text is enough.
    const auto hit = unread.find([&](const std::string& state) { return state == cmd.state; });
    if (cmd.absent) {
      check(!hit, "expected " + cmd.member.text + " not to have played " + cmd.state);
      cursor = unread.end();
    } else {
      std::string seen;
      // Gathers all unread states for the failure message, before the cursor moves past any of
      // them.
      unread.forEach([&](const std::string& state) { seen += (seen.empty() ? "" : ", ") + state; });
      check(hit.has_value(), "expected " + cmd.member.text + " to have played " + cmd.state + ", got " +
                                 (seen.empty() ? std::string("nothing") : "[" + seen + "]"));
      if (hit) cursor = unread.after(*hit);
    }
  }

  void operator()(const ExpectShownCmd& cmd) const {
    requireTarget(cmd.target);
    // Throws ResolveError when there is no content to look at, which stops the session; content
    // that is merely in the wrong state is a failed check.
    const bool shown = access().followerContent(cmd.target).activeInHierarchy();
    check(shown == cmd.shown, std::string("expected ") + cmd.target + (cmd.shown ? " shown" : " hidden") + ", got " +
                                  (shown ? "shown" : "hidden"));
  }
  void operator()(const ExpectActiveCmd& cmd) const {
    const bool active = access().node(cmd.selector, MemberAccess::Control::Any).activeInHierarchy();
    check(active == cmd.active, "expected " + cmd.selector.text + (cmd.active ? " active" : " inactive") +
                                    ", got " + (active ? "active" : "inactive"));
  }
  void operator()(const ExpectLanguageCmd& cmd) const {
    const std::string& current = app().localization().currentLanguage();
    check(current == cmd.language, "expected language " + cmd.language + ", got " + current);
  }
  void operator()(const DumpCmd& cmd) const {
    // Printed in quiet mode too, unlike the echoed lines and notes.
    for (const std::string& l : access().dump(cmd.type.value_or(""))) runner.out_ << l << "\n";
  }
};

void SessionRunner::execute(const SessionLine& line, const std::string& file) {
  // Must come before the visit: Play uses simulated_ for the show, move, hide and qr lines and
  // camera_ for click lines, and in each mode one of the two is null.
  if (std::optional<std::string> why = refusal(line.command, camera_ != nullptr)) throw ResolveError(*why);
  std::visit(Play{*this, line, file}, line.command);
}

// Raises checks and failures together, so the number passed does not change: 4 checks with 1
// failure become 5 with 2, still 3 passed.
void SessionRunner::notPlayed(const std::string& file, int line) {
  ++result_.checks;
  fail(file, line, "not played: the application quit before this line");
}

void SessionRunner::finish() {
  // One more frame gives input queued by the last line a chance to be handled, and its effects to
  // reach the log and the listeners.
  if (!result_.stopped && !result_.quit) runFrames(1);
  if (ownTrace_) ownTrace_->commit();
}

namespace {

// The printed items a line names, so that a misspelt one stops the session before it plays.
void collectTargets(const Command& command, std::vector<std::string>& out) {
  std::visit(
      [&](const auto& cmd) {
        using T = std::decay_t<decltype(cmd)>;
        // The branches must be if constexpr, because the other command types need not have a
        // target or a selector. A selector that is not of the TARGET:NAME form adds nothing.
        if constexpr (std::is_same_v<T, ShowCmd> || std::is_same_v<T, MoveCmd> || std::is_same_v<T, HideCmd> ||
                      std::is_same_v<T, ExpectShownCmd>) {
          out.push_back(cmd.target);
        } else if constexpr (std::is_same_v<T, TapCmd> || std::is_same_v<T, ToggleCmd> ||
                             std::is_same_v<T, ExpectActiveCmd>) {
          if (auto* in = std::get_if<Selector::InTarget>(&cmd.selector.what)) out.push_back(in->target);
        }
      },
      command);
}

}  // namespace

SessionResult SessionRunner::run(const SessionScript& script) {
  nameSession(script.file);
  // A whole script is checked before anything plays, so that a misspelt target stops it first.
  for (const SessionLine& line : script.lines) {
    // admit() has already reported the reason and set stopped, so the result can go back as it is.
    if (!admit(line, script.file)) return result_;
  }
  std::size_t next = 0;
  // The lambda refers to the local counter, which is fine because play() uses it only during this
  // call. Passing true skips a second admit() for each line.
  return play(script.file, [&]() -> std::optional<SessionLine> {
    if (next >= script.lines.size()) return std::nullopt;
    return script.lines[next++];
  }, true);
}

// Lines are read one at a time, so a misspelt target is found only when its line is reached, after
// the earlier lines have played.
SessionResult SessionRunner::run(SessionReader& reader) {
  nameSession(reader.file());
  return play(reader.file(), [&] { return reader.next(); }, false);
}

// Checks the mode first, then each target the line names, and reports only the first problem. A
// refused line stops the session without counting as a check or a failure.
bool SessionRunner::admit(const SessionLine& line, const std::string& file) {
  std::optional<std::string> why = refusal(line.command, camera_ != nullptr);
  if (!why) {
    std::vector<std::string> targets;
    collectTargets(line.command, targets);
    for (const std::string& target : targets) {
      if (!access_->isKnownTarget(target)) {
        why = access_->unknownTarget(target);
        break;
      }
    }
  }
  if (!why) return true;
  err_ << file << ":" << line.line << ": " << oneLine(*why) << "\n";
  tellListeners([&](SessionListener& l) { l.message(host_.app().time(), line.line, *why, true); });
  result_.stopped = true;
  return false;
}

SessionResult SessionRunner::play(const std::string& file, const std::function<std::optional<SessionLine>()>& nextLine,
                                  bool admitted) {
  // A line read as it plays is checked just before: a line the runner cannot play, or one that is
  // not a command, stops the session there.
  try {
    // Reading happens inside the try because the reader can throw SessionError for a line it
    // cannot parse.
    while (std::optional<SessionLine> line = nextLine()) {
      if (result_.quit) {
        notPlayed(file, line->line);
        continue;
      }
      if (!admitted && !admit(*line, file)) break;
      // Leaves the loop only for a stop; after a quit it goes round again to report the remaining
      // lines.
      if (!runLine(*line, file) && !result_.quit) break;
    }
  } catch (const SessionError& e) {
    err_ << oneLine(e.what()) << "\n";
    tellListeners([&](SessionListener& l) { l.message(host_.app().time(), e.line(), e.reason(), true); });
    result_.stopped = true;
  }
  // Reached after a stop as well, so a trace of the runner's own is committed up to the point
  // where it stopped.
  finish();
  return result_;
}

// Plays each file in a fresh application and returns the highest exit status among them, so one
// bad session shows in the result even if later ones pass.
int runSessionFiles(const std::vector<std::string>& files, const content::ContentFiles& content,
                    const RunOptions& options, std::ostream& out) {
  int worst = 0;
  RunOptions sessionOptions = options;
  std::ostream& err = options.errors ? *options.errors : out;
  // One trace for the whole run, opened before the first session so that an output that cannot be
  // written stops the run before it plays, and put in place once every session has played.
  std::unique_ptr<TraceWriter> trace;
  if (!sessionOptions.tracePath.empty()) {
    trace = std::make_unique<TraceWriter>(sessionOptions.tracePath);
    // Cleared so that the runners do not each open a trace of their own at the same path; they get
    // the shared one as their first listener.
    sessionOptions.tracePath.clear();
    sessionOptions.listeners.insert(sessionOptions.listeners.begin(), trace.get());
  }
  for (const std::string& file : files) {
    std::optional<SessionReader> reader;
    try {
      // Opened before an application is built. A file that cannot be opened gives status 2, and
      // the run goes on with the next one.
      reader.emplace(file);
    } catch (const SessionError& e) {
      err << oneLine(e.what()) << "\n";
      worst = 2;
      continue;
    }
    // Made inside the loop and so destroyed before the shared trace, which its destructor still
    // has to unwatch.
    SessionRunner runner(content, sessionOptions, out);
    runner.startUp();
    SessionResult result = runner.run(*reader);
    out << summaryLine(file, result) << "\n";
    runner.endSession();
    worst = std::max(worst, result.exitStatus());
  }
  if (trace) trace->commit();
  return worst;
}

}  // namespace ll::sim
