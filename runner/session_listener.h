#pragma once
// Whoever follows a session as it plays: the trace, the session page's recorder. Each hears of the
// frames (as a host's frame observer) and of the transcript: the session's start and name, its lines
// as they start, what a line taps, the log, the runner's messages and the result.

#include <string>

#include "engine/core/log.h"
#include "host/frame_observer.h"

namespace ll {
class SceneObject;
}

namespace ll::host {
class Host;
}

namespace ll::sim {

struct SessionResult;

class SessionListener : public host::FrameObserver {
 public:
  void frameRan(Application&) override {}
  // A fresh start of the application on `host`, before its first frame.
  virtual void sessionStarted(host::Host&) {}
  // The loading screen is gone and one whole frame of the main scene has run.
  virtual void startedUp(Application&) {}
  virtual void sessionNamed(const std::string&) {}
  virtual void lineStarted(const std::string& /*file*/, int /*line*/, double /*time*/, const std::string& /*source*/) {}
  // The node the line just started taps or toggles.
  virtual void lineTarget(const SceneObject&) {}
  virtual void logged(const LogLine&) {}
  virtual void message(double /*time*/, int /*line*/, const std::string& /*text*/, bool /*failure*/) {}
  virtual void sessionEnded(const SessionResult&) {}
};

}  // namespace ll::sim
