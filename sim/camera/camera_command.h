#pragma once
// `ledgerlens camera`: the application on a camera's or a video's frames, its content drawn over
// each frame at the tracked pose, in a window, into a video file and as a session page; with a
// session, the session's lines play while the video runs.

#include <iosfwd>
#include <string>
#include <vector>

namespace ll::sim {

struct CameraArguments {
  int device = 0;             // --device N (the default when no video is given)
  std::string video;          // --video FILE
  std::string outPath;        // --out FILE
  std::string viewPath;       // --view PAGE.html
  std::string tracePath;      // --trace FILE
  std::string intrinsicsPath; // --intrinsics FILE
  double fieldOfView = 60;    // --fov DEG, vertical, when no intrinsics file is given
  std::string sessionPath;    // --session FILE
  std::string contentDir;     // --content DIR
  int fixedFrameRate = 0;     // --fps N
  bool quiet = false;
  bool window = true;         // --no-window turns it off; there must be a display as well
};

// The arguments after `camera`. Throws std::invalid_argument with the reason.
CameraArguments parseCameraArguments(const std::vector<std::string>& args);

// Runs the command; returns its exit status (0 every check held, 1 a check failed, 2 could not run).
int runCameraCommand(const std::vector<std::string>& args, const std::string& executablePath, std::ostream& out);

}  // namespace ll::sim
