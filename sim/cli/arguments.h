#pragma once
// The `ledgerlens` command line: the commands, their options and what each one was given.

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "runner/session_runner.h"
#include "sim/cli/camera_arguments.h"

namespace ll::sim {

struct Arguments {
  std::string command;             // "" (the demo), "run", "play", "camera", "print-kit", "check-kit"
  std::vector<std::string> files;  // run: the sessions; print-kit: the folder; check-kit: the picture
  RunOptions options;              // --fps, --quiet, --trace
  std::string contentDir;          // --content
  std::string viewPath;            // --view
  CameraArguments camera;          // camera: its own options, and the common ones it takes
  // --help or --version: the text to print; nothing else is run.
  std::optional<std::string> answer;
};

// A command line that cannot be run; what() is the reason, without the program's name.
class ArgumentError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// Reads the arguments after the program's name. Throws ArgumentError.
Arguments parseArguments(const std::vector<std::string>& args);

// The arguments after `camera`, read as `ledgerlens camera ARGS...` would read them.
CameraArguments parseCameraArguments(const std::vector<std::string>& args);

// Whether the command runs in the camera backend's executable (it links the camera's libraries,
// which the other commands do without).
bool runsInCameraBackend(const std::string& command);

}  // namespace ll::sim
