#pragma once
// The `ledgerlens` command: arguments, content look-up and the sub-commands.

#include <iosfwd>
#include <string>
#include <vector>

namespace ll::sim {

// Runs the command; returns its exit status (0 every check held, 1 a check failed, 2 could not run).
int runCommandLine(const std::vector<std::string>& args, const std::string& executablePath, std::istream& in,
                   std::ostream& out);

// The default content folder: beside the installed binary, else the source tree's.
std::string findDefaultContent(const std::string& executablePath);

}  // namespace ll::sim
