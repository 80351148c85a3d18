#pragma once
// `ledgerlens camera`: the application on a camera's or a video's frames, its content drawn over
// each frame at the tracked pose, in a window, into a video file and as a session page; with a
// session, the session's lines play while the video runs.

#include <iosfwd>
#include <string>

#include "sim/cli/camera_arguments.h"

namespace ll::sim {

// Runs the command; returns its exit status (0 every check held, 1 a check failed, 2 could not run).
// The summary and the transcript go to `out`, what could not be opened or run to `err`.
int runCameraCommand(const CameraArguments& arguments, const std::string& executablePath, std::ostream& out,
                     std::ostream& err);

}  // namespace ll::sim
