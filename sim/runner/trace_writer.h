#pragma once
// --trace: one JSON object per frame with what a viewer needs to redraw it: time, the items the
// camera sees, and every active node with its world pose. The trace goes through an OutputFile:
// it replaces the named file only once complete, and a write that fails (a full disk) throws the
// system's reason rather than leaving a trace cut mid-line.

#include <sstream>
#include <string>

#include "engine/app/application.h"
#include "engine/data/output_file.h"

namespace ll::sim {

class TraceWriter {
 public:
  // Throws FileError naming the file when it cannot be written (a missing folder, a link, a
  // device), before any frame runs.
  explicit TraceWriter(const std::string& path);
  // Each throws FileError once the file cannot take more.
  void frame(Application& app);
  void sessionLine(const std::string& file, int line, double time);
  // Puts the complete trace in place; throws FileError when that fails. A second call is a no-op.
  void commit() { out_.commit(); }

 private:
  void put();

  OutputFile out_;
  std::ostringstream line_;  // one line formatted, then written whole
};

}  // namespace ll::sim
