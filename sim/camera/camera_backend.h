#pragma once
// The commands that need the camera's libraries, run in the program that links them
// (`ledgerlens-camera`, which `ledgerlens` hands these commands to).

#include <iosfwd>
#include <string>
#include <vector>

#include "sim/cli/arguments.h"

namespace ll::sim {

// Runs `camera`, `print-kit` or `check-kit` as parsed; returns its exit status. Fits CameraBackend.
int runInCameraBackend(const Arguments& parsed, const std::vector<std::string>& args,
                       const std::string& executablePath, std::ostream& out, std::ostream& err);

}  // namespace ll::sim
