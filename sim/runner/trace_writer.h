#pragma once
// --trace: one JSON object per frame with what a viewer needs to redraw it: time, the items the
// camera sees, and every active node with its world pose.

#include <fstream>
#include <string>

#include "engine/app/application.h"

namespace ll::sim {

class SimTrackingKit;

class TraceWriter {
 public:
  // Throws std::runtime_error naming the file when it cannot be written.
  TraceWriter(const std::string& path, bool append);
  void frame(Application& app);
  void sessionLine(const std::string& file, int line, double time);

 private:
  std::ofstream out_;
  std::string path_;
};

}  // namespace ll::sim
