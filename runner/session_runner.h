#pragma once
// Plays a parsed session on a fresh start of the application: the session is the camera, the
// user and the clock. Checks that fail are reported and the session goes on; a line that cannot
// be run (unknown name, ambiguous member) stops it.

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "content/default_content.h"
#include "host/host.h"
#include "runner/session_listener.h"
#include "session/session_reader.h"
#include "session/session_script.h"
#include "sim/kit/simulated_app.h"

namespace ll::sim {

class MemberAccess;
class TraceWriter;

// What a `click X Y` lands on when the camera is not the simulated kit (`ledgerlens camera`, the
// phone): frames come from a real camera or a video, so the session cannot place items (show,
// move, hide, qr) but can click on the camera image.
class SessionCamera {
 public:
  virtual ~SessionCamera() = default;
  // What lies under pixel (x, y) of the camera image shown last: the node whose button a tap
  // presses (or whose toggle it turns), named for the transcript ("T-03:Coins1"); none, with the
  // reason, when nothing is there.
  struct Pick {
    SceneObject* node = nullptr;
    std::optional<bool> toggleTo;  // a toggle: the value the click gives it
    std::string name;
    std::string reason;
  };
  virtual Pick pick(Application& app, double x, double y) = 0;
};

struct RunOptions {
  int fixedFrameRate = 0;  // --fps; 0 follows the content
  bool quiet = false;      // print failures only
  std::string tracePath;   // --trace: the runner writes a trace of its own there
  // Who follows every session of the run besides (a trace shared by several sessions, the page's
  // recorder), in this order.
  std::vector<SessionListener*> listeners;
  // Failures and lines that could not run; none: the transcript's stream.
  std::ostream* errors = nullptr;
};

struct SessionResult {
  int checks = 0;
  int failures = 0;
  bool stopped = false;  // a line could not be run (exit status 2)
  bool quit = false;     // the application quit before the last line
  int exitStatus() const { return stopped ? 2 : failures > 0 ? 1 : 0; }
};

// The line a run prints for a session it played: "FILE: N passed, N failed".
std::string summaryLine(const std::string& file, const SessionResult& result);

class SessionRunner {
 public:
  // On the simulated camera, which the session's show, move, hide and qr lines drive: a host of
  // its own on a fresh start of the application.
  SessionRunner(const content::ContentFiles& files, RunOptions options, std::ostream& out);
  // On a host someone else runs on a real camera, whose `camera` says what a click lands on.
  SessionRunner(host::Host& host, RunOptions options, std::ostream& out, SessionCamera& camera);
  SessionRunner(const SessionRunner&) = delete;
  SessionRunner& operator=(const SessionRunner&) = delete;
  ~SessionRunner();

  // Starts the application (fresh) and waits for the main scene.
  void startUp();
  // The name the session's listeners know it by; and its end, with its result.
  void nameSession(const std::string& name);
  void endSession();
  // Runs one line; returns false once the session cannot go on (stopped, or the application quit).
  bool runLine(const SessionLine& line, const std::string& file);
  // Runs a whole session on this start: every line, then one more frame.
  SessionResult run(const SessionScript& script);
  // The same, playing each line as it is read: a session of any length runs in bounded memory.
  SessionResult run(SessionReader& reader);
  // Runs frames as `frames N` does (fewer once the application quits).
  void runFrames(long count);
  // The frame after the last line, so that input given on it is delivered; then a trace of the
  // runner's own is put in place (throws FileError when that fails).
  void finish();
  // A line that comes after the application quit: a failed check, as it was never played.
  void notPlayed(const std::string& file, int line);

  const SessionResult& result() const { return result_; }
  // Lets a stopped session go on (at the keyboard a line that could not run is simply retried).
  void clearStop() { result_.stopped = false; }
  // The run stopped for a reason of its client's (a camera that gave no frames).
  void markStopped() { result_.stopped = true; }
  host::Host& host() { return host_; }
  // The simulated camera; none on a real camera's host.
  SimTrackingKit* simulatedKit() { return simulated_ ? &simulated_->kit : nullptr; }
  // Resolves the names sessions use on this start (and lists the known ones).
  MemberAccess& access() { return *access_; }

 private:
  struct Play;  // one function per command
  void execute(const SessionLine& line, const std::string& file);
  // Plays lines until nextLine gives none; `admitted`: every line was checked by admit() already.
  SessionResult play(const std::string& file, const std::function<std::optional<SessionLine>()>& nextLine,
                     bool admitted);
  // Whether the line can be played here (a known target, a command this camera takes); else the
  // session stops at it.
  bool admit(const SessionLine& line, const std::string& file);
  // Listens to the host's frames and log for the listeners and the transcript.
  void attach();
  template <class F>
  void tellListeners(F&& f) {
    for (SessionListener* listener : listeners_) f(*listener);
  }
  void queueClick(const SessionLine& line, const std::string& file, const ClickCmd& click);
  void fail(const std::string& file, int line, const std::string& message);
  void note(const std::string& file, int line, const std::string& message);
  void queueControl(const SessionLine& line, const std::string& file, const Selector& selector, bool toggle,
                    bool value);

  RunOptions options_;
  std::ostream& out_;
  std::ostream& err_;
  std::unique_ptr<SimulatedApp> simulated_;  // the runner's own host, on the simulated camera
  host::Host& host_;
  SessionCamera* camera_ = nullptr;  // a real camera's clicks; none on the simulated one
  std::unique_ptr<MemberAccess> access_;
  std::unique_ptr<TraceWriter> ownTrace_;  // when the options name a path
  std::vector<SessionListener*> listeners_;  // the options' and the own trace
  SessionResult result_;
  std::size_t logCursor_ = 0;  // absolute number of the first log line not yet used up
  std::map<std::uint64_t, std::size_t> playedCursors_;  // per animator: first played state not used up
};

// Runs each session file on its own fresh start; returns the worst exit status (0, 1 or 2). A file
// that cannot be read or parsed is reported on options.errors (else `out`) and skipped.
int runSessionFiles(const std::vector<std::string>& files, const content::ContentFiles& content,
                    const RunOptions& options, std::ostream& out);

}  // namespace ll::sim
