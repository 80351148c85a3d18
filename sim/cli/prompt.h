#pragma once
// `ledgerlens play`: session commands typed at the keyboard, each run as it is entered.

#include <iosfwd>

#include "content/default_content.h"
#include "sim/runner/session_runner.h"

namespace ll::sim {

// Plays the lines read from `in` on one fresh start until the input ends or the application
// quits; returns the exit status `run` would give the same lines.
int playAtPrompt(const content::ContentFiles& files, const RunOptions& options, std::istream& in, std::ostream& out);

}  // namespace ll::sim
