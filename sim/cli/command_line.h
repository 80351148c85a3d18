#pragma once
// The `ledgerlens` command: arguments, content look-up and the sub-commands.

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "sim/cli/arguments.h"

namespace ll::sim {

// Runs a command that needs the camera's libraries (see runsInCameraBackend), given the line as
// read and as written; returns its exit status.
using CameraBackend = std::function<int(const Arguments& parsed, const std::vector<std::string>& args,
                                        const std::string& executablePath, std::ostream& out, std::ostream& err)>;

// Runs the command; returns its exit status (0 every check held, 1 a check failed, 2 could not run).
// The transcript goes to `out`, refusals and failures to `err`.
int runCommandLine(const std::vector<std::string>& args, const std::string& executablePath, std::istream& in,
                   std::ostream& out, std::ostream& err, const CameraBackend& cameraBackend);

// The default content folder: beside the installed binary, else the source tree's.
std::string findDefaultContent(const std::string& executablePath);

// The camera backend as `ledgerlens` reaches it: the program `ledgerlens-camera` beside this one
// takes over the process with the same arguments. Returns only when it cannot be started.
int execCameraBackend(const Arguments& parsed, const std::vector<std::string>& args,
                      const std::string& executablePath, std::ostream& out, std::ostream& err);

}  // namespace ll::sim
