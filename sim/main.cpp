/*
 * Passes the arguments after the program name and the standard streams to runCommandLine, whose
 * result becomes the exit status.
 */
#include <iostream>
#include <string>
#include <vector>

#include "sim/cli/command_line.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return ll::sim::runCommandLine(args, "/proc/self/exe", std::cin, std::cout, std::cerr, ll::sim::execCameraBackend);
}
