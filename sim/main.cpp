#include <iostream>
#include <string>
#include <vector>

#include "sim/cli/command_line.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string self = "/proc/self/exe";
  return ll::sim::runCommandLine(args, self, std::cin, std::cout);
}
