#pragma once
// `ledgerlens play`: session commands typed at the keyboard, each run as it is entered.

#include <iosfwd>

#include "content/default_content.h"
#include "runner/session_runner.h"

namespace ll::sim {

// Plays the lines read from `in` on one fresh start until the input ends, then sums up as `run`
// does and returns the exit status `run` would give the same lines. Lines after the application
// quit are not played, each a failed check, as in `run`. With `atTerminal` the lines are read
// with editing, history and completion from the terminal instead (`in` is then not read).
// Failures and refusals go to options.errors.
int playAtPrompt(const content::ContentFiles& files, const RunOptions& options, std::istream& in, std::ostream& out,
                 bool atTerminal);

}  // namespace ll::sim
