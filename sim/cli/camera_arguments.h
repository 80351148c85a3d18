#pragma once
// What `ledgerlens camera` was asked to do: read from the command line by sim/cli/arguments, run
// by sim/camera/camera_command.

#include <string>

namespace ll::sim {

struct CameraArguments {
  int device = 0;             // --device N (the default when no video is given)
  std::string video;          // --video FILE
  std::string outPath;        // --out FILE
  std::string viewPath;       // --view PAGE.html
  std::string tracePath;      // --trace FILE: the tracked items' corners, a camera frame a line
  std::string intrinsicsPath; // --intrinsics FILE
  double fieldOfView = 60;    // --fov DEG, vertical, when no intrinsics file is given
  std::string sessionPath;    // --session FILE
  std::string contentDir;     // --content DIR
  int fixedFrameRate = 0;     // --fps N
  bool quiet = false;
  bool window = true;         // --no-window turns it off; there must be a display as well
};

}  // namespace ll::sim
