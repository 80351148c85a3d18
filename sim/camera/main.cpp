// ledgerlens-camera: the program `ledgerlens` hands its camera commands to, so that the other
// commands start without loading the camera's libraries. It reads the same command line.
#include <iostream>
#include <string>
#include <vector>

#include "sim/camera/camera_backend.h"
#include "sim/cli/command_line.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return ll::sim::runCommandLine(args, "/proc/self/exe", std::cin, std::cout, std::cerr, ll::sim::runInCameraBackend);
}
