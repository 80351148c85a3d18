/*
 * Plays a session line by line against one running application and counts how its expectations
 * turn out. Both run methods feed lines to play, which admits each one and hands it to runLine and
 * so to execute. Commands that wait or count frames move time on, while taps, keys and item
 * changes are left for a later frame to pick up. The log and animator cursors carry over from line
 * to line, so an expectation looks past what earlier ones have used up. runSessionFiles gives each
 * file its own runner and calls startUp before run.
 */
#include "sim/runner/session_runner.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <ostream>
#include <string_view>

#include "engine/anim/state_animator.h"
#include "engine/localization/localization_table.h"
#include "sim/runner/expected_value.h"
#include "sim/runner/member_access.h"
#include "sim/runner/trace_writer.h"
#include "sim/view/frame_recorder.h"

namespace ll::sim {

namespace {

// Measured in frames, not seconds: it is taken off the frame count of a wait before rounding up,
// so that a quotient a hair above a whole number does not cost an extra frame.
constexpr double kTimeTolerance = 1e-6;

// The time is padded to eight characters so that transcript lines align: 1.5 gives "[   1.500] ".
std::string formatTime(double t) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "[%8.3f] ", t);
  return buffer;
}

// Session files may carry any byte inside quotes (a QR text under test): what the runner prints
// of them shows control characters as \xHH, so that a carriage return or a terminal escape
// sequence can neither split a line of the transcript nor act on the terminal.
std::string oneLine(std::string_view text) { return hexEscapeControl(text); }

// Why a command cannot be played where the session runs, if it cannot: on camera frames the
// video decides what is seen, and only there is there an image to click on.
std::optional<std::string> refusal(const Command& command, bool onCamera) {
  return std::visit(
      [&](const auto& cmd) -> std::optional<std::string> {
        using T = std::decay_t<decltype(cmd)>;
        // The name stays null for a command that plays on either kind of camera, and only a named
        // one is refused on camera frames.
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

// The caller must make sure that all three angles are set when hasRotation is true, since they are
// dereferenced unchecked. Without a rotation the pose keeps the default one of Pose.
Pose poseFrom(const double* position, const std::optional<double>* rotation, bool hasRotation) {
  Pose pose;
  pose.position = {static_cast<float>(position[0]), static_cast<float>(position[1]), static_cast<float>(position[2])};
  if (hasRotation) {
    pose.rotation = fromEuler(static_cast<float>(*rotation[0]), static_cast<float>(*rotation[1]),
                              static_cast<float>(*rotation[2]));
  }
  return pose;
}

}  // namespace

SessionRunner::SessionRunner(const content::ContentFiles& files, RunOptions options, std::ostream& out)
    : options_(std::move(options)), out_(out) {
  session_ = std::make_unique<AppSession>(files, options_.fixedFrameRate,
                                          options_.camera ? &options_.camera->kit() : nullptr);
  trace_ = options_.trace;
  // A trace handed in wins over tracePath. The runner opens a file of its own only when there is
  // none, and only that one is committed by the runner.
  if (!trace_ && !options_.tracePath.empty()) {
    ownTrace_ = std::make_unique<TraceWriter>(options_.tracePath);
    trace_ = ownTrace_.get();
  }
  // The sink captures this, so the runner must stay at its address for as long as the application
  // logs. The recorder gets each line even when quiet keeps it out of the transcript.
  session_->app().log().setSink([this](const LogLine& line) {
    if (options_.recorder) options_.recorder->log(line);
    if (!options_.quiet) out_ << formatTime(line.time) << (line.level == LogLevel::Info ? "" : std::string(levelName(line.level)) + ": ") << line.text << "\n";
  });
}

SessionRunner::~SessionRunner() = default;

// The recorder and the camera see each loading frame through the callback, which stays empty when
// neither is set. The trace starts later, with a single entry for the state after loading.
void SessionRunner::startUp() {
  std::function<void()> record;
  if (options_.recorder) options_.recorder->beginSession("session");
  if (options_.recorder || options_.camera) {
    record = [this] {
      if (options_.recorder) recordFrame();
      if (options_.camera) options_.camera->frameRan(session_->app());
    };
  }
  session_->startUp(3000, record);
  if (trace_) trace_->frame(session_->app());
}

void SessionRunner::recordFrame() {
  if (session_->simulated()) {
    options_.recorder->frame(session_->app(), session_->kit());
  } else {
    options_.recorder->frame(session_->app());
  }
}

// Runs after each frame that runFrames plays, so trace, recorder and camera all observe the same
// finished frame before the next one begins.
void SessionRunner::afterFrame() {
  if (trace_) trace_->frame(session_->app());
  if (options_.recorder) recordFrame();
  if (options_.camera) options_.camera->frameRan(session_->app());
}

// Adds a failure but no check. Callers must count the check themselves, because the summary
// reports checks minus failures as passed. The message is printed even in quiet mode, with control
// characters escaped, while the recorder receives it as it is.
void SessionRunner::fail(const std::string& file, int line, const std::string& message) {
  ++result_.failures;
  out_ << file << ":" << line << ": " << oneLine(message) << "\n";
  if (options_.recorder) options_.recorder->message(session_->app().time(), line, message, true);
}

void SessionRunner::note(const std::string& file, int line, const std::string& message) {
  if (!options_.quiet) out_ << file << ":" << line << ": note: " << oneLine(message) << "\n";
  if (options_.recorder) options_.recorder->message(session_->app().time(), line, message, false);
}

void SessionRunner::runFrames(long count) {
  Application& app = session_->app();
  // The quit request is tested before each frame, so the frame that raises it is still traced and
  // recorded, and the rest of the count is dropped.
  for (long i = 0; i < count && !app.quitRequested(); ++i) {
    app.runFrame();
    afterFrame();
  }
}

// Announces the line to trace, transcript and recorder before executing it, so that whatever it
// logs or reports comes after it. A failed expectation lets the session go on, but a ResolveError
// or SessionError marks it stopped. Returns false once the session has stopped or the application
// has quit.
bool SessionRunner::runLine(const SessionLine& line, const std::string& file) {
  if (result_.stopped || result_.quit) return false;
  if (trace_) trace_->sessionLine(file, line.line, session_->app().time());
  if (!options_.quiet) out_ << formatTime(session_->app().time()) << "> " << oneLine(line.source) << "\n";
  if (options_.recorder) options_.recorder->command(session_->app().time(), line.line, line.source);
  try {
    execute(line, file);
  } catch (const ResolveError& e) {
    out_ << file << ":" << line.line << ": " << oneLine(e.what()) << "\n";
    if (options_.recorder) options_.recorder->message(session_->app().time(), line.line, e.what(), true);
    result_.stopped = true;
  } catch (const SessionError& e) {
    out_ << oneLine(e.what()) << "\n";
    if (options_.recorder) options_.recorder->message(session_->app().time(), line.line, e.what(), true);
    result_.stopped = true;
  }
  // Read after the command has run, since a wait or frames command may be what plays the frame in
  // which the application quits.
  if (session_->app().quitRequested()) result_.quit = true;
  return !result_.stopped && !result_.quit;
}

// Turns an image position into a tap or toggle on the node found there. A click that hits nothing
// is only noted: it neither fails a check nor stops the session. The camera must be set, which
// refusal ensures by turning click away without one.
void SessionRunner::queueClick(const SessionLine& line, const std::string& file, const ClickCmd& click) {
  const SessionCamera::Pick pick = options_.camera->pick(session_->app(), click.x, click.y);
  if (!pick.node) {
    note(file, line.line, line.source + " hit nothing: " + pick.reason);
    return;
  }
  note(file, line.line, line.source + " taps " + pick.name);
  if (options_.recorder) options_.recorder->commandTarget(*pick.node);
  InputAction action;
  // toggleTo is empty for a plain tap. When it is set, it carries the state to switch to, so false
  // still means a toggle, to off.
  action.kind = pick.toggleTo ? InputAction::Kind::Toggle : InputAction::Kind::Tap;
  action.value = pick.toggleTo.value_or(false);
  action.node = *pick.node;
  const int lineNumber = line.line;
  const std::string what = line.source + " (" + pick.name + ")";
  // The callback may run in a later frame, when the session line is gone, so it holds copies of
  // the file, line number and text. It also holds this, so the runner must still exist then.
  action.ignored = [this, file, lineNumber, what](const std::string& why) {
    note(file, lineNumber, what + " did nothing: " + why);
  };
  session_->app().queueInput(std::move(action));
}

// Looks the control up at once but only queues the action. A selector that names no fitting node
// therefore throws ResolveError and stops the session here, whereas an action that is ignored
// later ends up as a note.
void SessionRunner::queueControl(const SessionLine& line, const std::string& file, const Selector& selector,
                                 bool toggle, bool value) {
  MemberAccess access(session_->app());
  SceneObject& node = access.node(selector, toggle ? MemberAccess::Control::Toggle : MemberAccess::Control::Button);
  if (options_.recorder) options_.recorder->commandTarget(node);
  InputAction action;
  action.kind = toggle ? InputAction::Kind::Toggle : InputAction::Kind::Tap;
  action.node = node;
  action.value = value;
  const int lineNumber = line.line;
  const std::string what = (toggle ? "toggle " : "tap ") + selector.text;
  action.ignored = [this, file, lineNumber, what](const std::string& why) {
    note(file, lineNumber, what + " did nothing: " + why);
  };
  session_->app().queueInput(std::move(action));
}

// Carries out one command by its type. Expectations go through check and may fail without ending
// the line, while a name that cannot be resolved throws ResolveError for runLine to catch.
void SessionRunner::execute(const SessionLine& line, const std::string& file) {
  Application& app = session_->app();
  SimTrackingKit& kit = session_->kit();
  MemberAccess access(app);
  // play has already checked these names through admit; the test here also covers a line that
  // reaches runLine another way.
  auto requireTarget = [&](const std::string& target) {
    if (!access.isKnownTarget(target)) throw ResolveError("unknown target '" + target + "'");
  };
  auto check = [&](bool held, const std::string& message) {
    ++result_.checks;
    if (!held) fail(file, line.line, message);
  };
  const Log& log = app.log();
  if (std::optional<std::string> why = refusal(line.command, options_.camera != nullptr)) throw ResolveError(*why);

  std::visit(
      [&](const auto& cmd) {
        using T = std::decay_t<decltype(cmd)>;
        if constexpr (std::is_same_v<T, WaitCmd>) {
          // Rounds up to whole frames, so a wait is never cut short by more than the tolerance. At
          // 30 frames a second, 0.05 s is 1.5 frames and runs 2, while 0.1 s runs 3 even if the
          // division gives slightly more than 3. A wait of 0 runs none.
          const double frames = std::ceil(cmd.seconds / app.frameDuration() - kTimeTolerance);
          // Tested while the count is still a double, because converting a value too large for
          // long would be undefined behaviour.
          if (frames > kMaxFramesPerLine) {
            throw ResolveError("'" + cutForMessage(line.source) + "' is longer than a day of frames; wait less");
          }
          runFrames(static_cast<long>(frames));
        } else if constexpr (std::is_same_v<T, FramesCmd>) {
          runFrames(cmd.count);
        } else if constexpr (std::is_same_v<T, ClickCmd>) {
          queueClick(line, file, cmd);
        } else if constexpr (std::is_same_v<T, ShowCmd>) {
          requireTarget(cmd.target);
          std::optional<Pose> pose;
          if (cmd.hasPosition()) {
            double p[3] = {*cmd.position[0], *cmd.position[1], *cmd.position[2]};
            pose = poseFrom(p, cmd.rotation, cmd.hasRotation());
          }
          kit.show(cmd.target, pose);
        } else if constexpr (std::is_same_v<T, MoveCmd>) {
          requireTarget(cmd.target);
          kit.move(cmd.target, poseFrom(cmd.position, cmd.rotation, cmd.hasRotation()));
        } else if constexpr (std::is_same_v<T, HideCmd>) {
          requireTarget(cmd.target);
          kit.hide(cmd.target);
        } else if constexpr (std::is_same_v<T, QrCmd>) {
          kit.decodeText(cmd.text);
        } else if constexpr (std::is_same_v<T, TapCmd>) {
          queueControl(line, file, cmd.selector, false, false);
        } else if constexpr (std::is_same_v<T, ToggleCmd>) {
          queueControl(line, file, cmd.selector, true, cmd.on);
        } else if constexpr (std::is_same_v<T, KeyCmd>) {
          InputAction action;
          action.kind = InputAction::Kind::Key;
          action.key = keys::kEscape;
          app.queueInput(std::move(action));
        } else if constexpr (std::is_same_v<T, ExpectLogCmd>) {
          // logCursor_ counts lines since logging began, while lines holds only those not yet
          // dropped. With 100 dropped and the cursor at 130, the search starts at index 30; a hit
          // at index 35 moves the cursor to 136. A cursor that points at dropped lines starts at
          // index 0.
          const std::size_t first = log.dropped();
          std::size_t from = logCursor_ > first ? logCursor_ - first : 0;
          const auto& lines = log.lines();
          std::size_t hit = lines.size();
          for (std::size_t i = from; i < lines.size(); ++i) {
            if (lines[i].text.find(cmd.text) != std::string::npos) {
              hit = i;
              break;
            }
          }
          if (cmd.absent) {
            check(hit == lines.size(), "expected no log line containing \"" + cmd.text + "\", got \"" +
                                           (hit < lines.size() ? lines[hit].text : "") + "\"");
            // Moves past everything written so far, whether or not the check held, so the next log
            // expectation sees only newer lines.
            logCursor_ = log.totalWritten();
          } else {
            check(hit < lines.size(), "expected a log line containing \"" + cmd.text + "\", got none");
            // A miss leaves the cursor where it was, so a failed expectation uses up no lines and
            // the next one searches the same stretch.
            if (hit < lines.size()) logCursor_ = first + hit + 1;
          }
        } else if constexpr (std::is_same_v<T, ExpectMemberCmd>) {
          Value actual = access.read(cmd.member);
          std::string localized;
          // An expected text may be given as a key or as a member that holds one. Either is
          // translated into the current language first, and a member that holds no text stops the
          // session instead of failing a check.
          if (cmd.value.kind == ExpectedValue::Kind::LocKey) {
            localized = app.localization().localize(cmd.value.text);
          } else if (cmd.value.kind == ExpectedValue::Kind::LocMember) {
            Value key = access.read(cmd.value.member);
            if (!key.asText()) {
              throw ResolveError("'" + cmd.value.member.text + "' holds " + key.toString() + ", not a key");
            }
            localized = app.localization().localize(*key.asText());
          }
          // The inequality flips the result for a negated expectation: a match with negated set
          // gives false, and a mismatch gives true.
          const bool held = matchesExpected(actual, cmd.value, localized) != cmd.negated;
          std::string expected = (cmd.negated ? "not " : "") + cmd.value.written;
          if (!localized.empty()) expected += " (\"" + localized + "\")";
          check(held, "expected " + cmd.member.text + " " + expected + ", got " + actual.toString());
        } else if constexpr (std::is_same_v<T, ExpectPlayedCmd>) {
          // Each animator has its own cursor, looked up by the index and generation of its id. One
          // that has not been asked about before starts at 0, so its first expectation searches
          // all the names still kept.
          auto* animator = dynamic_cast<StateAnimator*>(access.read(cmd.member).asObject());
          if (!animator) throw ResolveError("'" + cmd.member.text + "' is not a state animator");
          // The cursor counts across the animator's own drops of old names.
          std::size_t& cursor = playedCursors_[animator->id().index * 4294967296ull + animator->id().generation];
          const auto& played = animator->playedStates();
          const std::size_t first = animator->playedStatesDropped();
          std::size_t hit = played.size();
          for (std::size_t i = cursor > first ? cursor - first : 0; i < played.size(); ++i) {
            if (played[i] == cmd.state) {
              hit = i;
              break;
            }
          }
          // As with the log, an absent check moves the cursor past all states played so far, and a
          // found state moves it just past the hit. Order therefore matters: after A, B has
          // played, expecting B and then A fails.
          if (cmd.absent) {
            check(hit == played.size(), "expected " + cmd.member.text + " not to have played " + cmd.state);
            cursor = first + played.size();
          } else {
            // Gathers the names the search covered, for the failure message. It must run before
            // the cursor moves, or the list would start too late.
            std::string seen;
            for (std::size_t i = cursor > first ? cursor - first : 0; i < played.size(); ++i) {
              seen += (seen.empty() ? "" : ", ") + played[i];
            }
            check(hit < played.size(), "expected " + cmd.member.text + " to have played " + cmd.state + ", got " +
                                           (seen.empty() ? std::string("nothing") : "[" + seen + "]"));
            if (hit < played.size()) cursor = first + hit + 1;
          }
        } else if constexpr (std::is_same_v<T, ExpectShownCmd>) {
          requireTarget(cmd.target);
          // Shown means active along with all its parents, so content that is switched on under an
          // inactive parent counts as hidden.
          const bool shown = access.followerContent(cmd.target).activeInHierarchy();
          check(shown == cmd.shown, std::string("expected ") + cmd.target + (cmd.shown ? " shown" : " hidden") +
                                        ", got " + (shown ? "shown" : "hidden"));
        } else if constexpr (std::is_same_v<T, ExpectActiveCmd>) {
          const bool active = access.node(cmd.selector, MemberAccess::Control::Any).activeInHierarchy();
          check(active == cmd.active, "expected " + cmd.selector.text + (cmd.active ? " active" : " inactive") +
                                          ", got " + (active ? "active" : "inactive"));
        } else if constexpr (std::is_same_v<T, ExpectLanguageCmd>) {
          const std::string& current = app.localization().currentLanguage();
          check(current == cmd.language, "expected language " + cmd.language + ", got " + current);
        } else if constexpr (std::is_same_v<T, DumpCmd>) {
          // The dump is printed even in quiet mode, and a missing type lists all components.
          for (const std::string& l : access.dump(cmd.type.value_or(""))) out_ << l << "\n";
        }
      },
      line.command);
}

void SessionRunner::finish() {
  // One extra frame gives actions and item changes from the last lines a frame to act in. A
  // stopped or quit session gets none.
  if (!result_.stopped && !result_.quit) runFrames(1);
  if (ownTrace_) ownTrace_->commit();
}

namespace {

// The printed items a line names, so that a misspelt one stops the session before it plays.
void collectTargets(const Command& command, std::vector<std::string>& out) {
  std::visit(
      [&](const auto& cmd) {
        using T = std::decay_t<decltype(cmd)>;
        if constexpr (std::is_same_v<T, ShowCmd> || std::is_same_v<T, MoveCmd> || std::is_same_v<T, HideCmd> ||
                      std::is_same_v<T, ExpectShownCmd>) {
          out.push_back(cmd.target);
        } else if constexpr (std::is_same_v<T, TapCmd> || std::is_same_v<T, ToggleCmd> ||
                             std::is_same_v<T, ExpectActiveCmd>) {
          // Only a selector inside a printed item names a target. Other selectors are resolved
          // when their line plays.
          if (auto* in = std::get_if<Selector::InTarget>(&cmd.selector.what)) out.push_back(in->target);
        }
      },
      command);
}

}  // namespace

// Admits the whole script before the first line plays, then lets play draw the lines one at a
// time. If a line is turned away, the result comes back stopped with nothing played.
SessionResult SessionRunner::run(const SessionScript& script) {
  if (options_.recorder) options_.recorder->nameSession(script.file);
  // A whole script is checked before anything plays, so that a misspelt target stops it first.
  {
    MemberAccess access(session_->app());
    for (const SessionLine& line : script.lines) {
      if (!admit(line, script.file, access)) return result_;
    }
  }
  std::size_t next = 0;
  return play(script.file, [&]() -> std::optional<SessionLine> {
    if (next >= script.lines.size()) return std::nullopt;
    return script.lines[next++];
  });
}

// Lines are read as they are needed, so those before a faulty line have already played when it is
// reached.
SessionResult SessionRunner::run(SessionReader& reader) {
  if (options_.recorder) options_.recorder->nameSession(reader.file());
  return play(reader.file(), [&] { return reader.next(); });
}

// Decides whether a line may play without running it. A refusal is reported with file and line and
// marks the session stopped.
bool SessionRunner::admit(const SessionLine& line, const std::string& file, MemberAccess& access) {
  std::optional<std::string> why = refusal(line.command, options_.camera != nullptr);
  if (!why) {
    std::vector<std::string> targets;
    collectTargets(line.command, targets);
    for (const std::string& target : targets) {
      if (!access.isKnownTarget(target)) {
        why = "unknown target '" + cutForMessage(target) + "'";
        break;
      }
    }
  }
  if (!why) return true;
  out_ << file << ":" << line.line << ": " << oneLine(*why) << "\n";
  if (options_.recorder) options_.recorder->message(session_->app().time(), line.line, *why, true);
  result_.stopped = true;
  return false;
}

SessionResult SessionRunner::play(const std::string& file, const std::function<std::optional<SessionLine>()>& nextLine) {
  MemberAccess access(session_->app());
  // Each line is checked as it is read, just before it plays: a line the runner cannot play, or
  // one that is not a command, stops the session there.
  try {
    while (std::optional<SessionLine> line = nextLine()) {
      if (result_.quit) {
        ++result_.checks;
        fail(file, line->line, "not played: the application quit before this line");
        continue;
      }
      if (!admit(*line, file, access)) break;
      // A quit does not leave the loop, because the remaining lines still have to be read and
      // counted above.
      if (!runLine(*line, file) && !result_.quit) break;
    }
  } catch (const SessionError& e) {
    out_ << oneLine(e.what()) << "\n";
    if (options_.recorder) options_.recorder->message(session_->app().time(), e.line(), e.reason(), true);
    result_.stopped = true;
  }
  if (!result_.quit) finish();
  if (ownTrace_) ownTrace_->commit();
  return result_;
}

// Plays each file in a fresh application and returns the worst exit status. A file that cannot be
// opened counts as 2 and does not keep the others from playing.
int runSessionFiles(const std::vector<std::string>& files, const content::ContentFiles& content,
                    const RunOptions& options, std::ostream& out) {
  int worst = 0;
  RunOptions sessionOptions = options;
  // One trace for the whole run, opened before the first session so that an output that cannot be
  // written stops the run before it plays, and put in place once every session has played.
  std::unique_ptr<TraceWriter> trace;
  if (!sessionOptions.trace && !sessionOptions.tracePath.empty()) {
    trace = std::make_unique<TraceWriter>(sessionOptions.tracePath);
    // With the shared trace set in the options, no runner opens tracePath for itself, and none
    // commits the shared one.
    sessionOptions.trace = trace.get();
  }
  for (const std::string& file : files) {
    std::optional<SessionReader> reader;
    try {
      reader.emplace(file);
    } catch (const SessionError& e) {
      out << oneLine(e.what()) << "\n";
      worst = 2;
      continue;
    }
    SessionRunner runner(content, sessionOptions, out);
    runner.startUp();
    SessionResult result = runner.run(*reader);
    out << file << ": " << (result.checks - result.failures) << " passed, " << result.failures << " failed"
        << (result.stopped ? " (stopped)" : "") << "\n";
    if (options.recorder) options.recorder->endSession(result.checks - result.failures, result.failures, result.stopped);
    worst = std::max(worst, result.exitStatus());
  }
  if (trace) trace->commit();
  return worst;
}

}  // namespace ll::sim
