#pragma once
// --trace: one JSON object per frame with what a viewer needs to redraw it: time, the items the
// camera sees, and every active node with its world pose. The trace goes through an OutputFile:
// it replaces the named file only once complete, and a write that fails (a full disk) throws the
// system's reason rather than leaving a trace cut mid-line.

#include <sstream>
#include <string>

#include "engine/app/application.h"
#include "engine/data/output_file.h"
#include "runner/session_listener.h"

namespace ll::sim {

// Frames are traced from the end of each session's start-up on: the loading screen's are not.
class TraceWriter : public SessionListener {
 public:
  // Throws FileError naming the file when it cannot be written (a missing folder, a link, a
  // device), before any frame runs.
  explicit TraceWriter(const std::string& path);
  // Each throws FileError once the file cannot take more.
  void frame(Application& app);
  void sessionLine(const std::string& file, int line, double time);

  void sessionStarted(host::Host&) override { tracing_ = false; }
  void startedUp(Application& app) override {
    tracing_ = true;
    frame(app);
  }
  void frameRan(Application& app) override {
    if (tracing_) frame(app);
  }
  void lineStarted(const std::string& file, int line, double time, const std::string&) override {
    sessionLine(file, line, time);
  }
  // Puts the complete trace in place; throws FileError when that fails. A second call is a no-op.
  void commit() { out_.commit(); }

 private:
  void put();

  bool tracing_ = false;
  OutputFile out_;
  std::ostringstream line_;  // one line formatted, then written whole
};

}  // namespace ll::sim
