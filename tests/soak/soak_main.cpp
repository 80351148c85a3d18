// ll_soak: plays randomized sessions on the default content and checks the application's promises
// after every frame (see soak.h).
//
//   ll_soak [--seed N] [--frames N] [--runs N] [--record FILE] [--content DIR] [--verbose]
//
// --runs N plays seeds N, N+1, ... each on a fresh start. --record writes the generated session,
// which `ledgerlens run FILE` plays again; --verbose lists the animator states never played. Exit status: 0 when no promise was broken, 1 otherwise,
// 2 for a bad argument.

#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>

#include "tests/soak/soak.h"

namespace {

int usage(const std::string& why) {
  std::cerr << "ll_soak: " << why << "\nusage: ll_soak [--seed N] [--frames N] [--runs N] [--record FILE] [--content DIR] [--verbose]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  ll::soak::SoakOptions options;
  long runs = 1;
  std::string contentDir = LL_CONTENT_DIR;
  bool verbose = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--verbose") {
      verbose = true;
      continue;
    }
    if (i + 1 >= argc) return usage("'" + arg + "' needs a value");
    const std::string value = argv[++i];
    try {
      if (arg == "--seed") {
        options.seed = std::stoull(value);
      } else if (arg == "--frames") {
        options.frames = std::stol(value);
      } else if (arg == "--runs") {
        runs = std::stol(value);
      } else if (arg == "--record") {
        options.recordPath = value;
      } else if (arg == "--content") {
        contentDir = value;
      } else {
        return usage("unknown option '" + arg + "'");
      }
    } catch (const std::exception&) {
      return usage("bad number '" + value + "' for " + arg);
    }
  }
  const ll::content::ContentFiles content = ll::content::loadContentFiles(contentDir);
  long violations = 0;
  for (long run = 0; run < runs; ++run) {
    ll::soak::SoakOptions one = options;
    one.seed = options.seed + static_cast<std::uint64_t>(run);
    const ll::soak::SoakReport report = ll::soak::runSoak(content, one);
    ll::soak::printReport(report, std::cout);
    if (verbose) {
      std::cout << "  states never played:";
      for (const std::string& state : report.statesNotPlayed) std::cout << " " << state;
      std::cout << "\n";
    }
    violations += report.violations;
  }
  return violations == 0 ? 0 : 1;
}
