#pragma once
// What the prompt of `ledgerlens play` answers beside session commands: help, list and screen,
// and the words it completes.

#include <iosfwd>
#include <string>
#include <vector>

#include "runner/session_runner.h"

namespace ll::sim {

// Answers `help [COMMAND]`, `list [TARGET | Type]` or `screen` on `out`; returns false, having
// done nothing, when the line is none of them. A name it does not know throws ResolveError.
bool answerPromptCommand(const std::vector<std::string>& words, SessionRunner& runner, std::ostream& out);

// The words of the prompt's own commands and of the session's, for completion and suggestions.
std::vector<std::string> promptCommandNames();

// The words that can stand where `word` is typed after `before`: commands first on a line, then
// targets, types, TARGET:field and control names, Type.member names; each starting with `word`.
std::vector<std::string> completePromptWord(const std::string& before, const std::string& word,
                                            SessionRunner& runner);

}  // namespace ll::sim
