/*
 * Wraps libedit's global line state in one object. The constructor installs the completion hook
 * and reads the history, read() returns one line at a time, and the destructor saves the history
 * and removes the hook. On Tab the library calls complete, which asks the active completer and
 * leaves its words in candidates for nextCandidate to hand out.
 */
#include "sim/cli/line_editor.h"

#include <editline/readline.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace ll::sim {

namespace {

constexpr int kHistoryLines = 1000;

// The library calls back through plain functions: they reach the one editor through these.
LineEditor::Completer* activeCompleter = nullptr;
// Replaced on each completion and read by nextCandidate until the library has taken them all.
std::vector<std::string> candidates;

// State 0 starts a new round and null ends it. The library frees the strings it gets, hence the
// strdup.
char* nextCandidate(const char* /*text*/, int state) {
  static std::size_t next = 0;
  if (state == 0) next = 0;
  if (next >= candidates.size()) return nullptr;
  return ::strdup(candidates[next++].c_str());
}

char** complete(const char* text, int start, int /*end*/) {
  ::rl_attempted_completion_over = 1;  // no file names when nothing fits
  if (!activeCompleter) return nullptr;
  // start is where the word begins, so the completer gets the text before it separately.
  const std::string before(::rl_line_buffer, static_cast<std::size_t>(start));
  candidates = (*activeCompleter)(before, text);
  if (candidates.empty()) return nullptr;
  return ::rl_completion_matches(text, nextCandidate);
}

}  // namespace

std::string LineEditor::historyPath() {
  namespace fs = std::filesystem;
  if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state) {
    return (fs::path(state) / "ledgerlens" / "history").string();
  }
  if (const char* home = std::getenv("HOME"); home && *home) {
    return (fs::path(home) / ".local" / "state" / "ledgerlens" / "history").string();
  }
  return "";
}

LineEditor::LineEditor(Completer completer) : completer_(std::move(completer)), historyPath_(historyPath()) {
  // Points into this object, so the editor must stay where it is; copying is deleted.
  activeCompleter = &completer_;
  ::rl_readline_name = "ledgerlens";
  // Words of a session line: TARGET:NAME and Type.member complete as one word.
  static char breaks[] = " \t\"";
  ::rl_completer_word_break_characters = breaks;
  ::rl_attempted_completion_function = complete;
  ::using_history();
  ::stifle_history(kHistoryLines);
  if (!historyPath_.empty()) ::read_history(historyPath_.c_str());
}

LineEditor::~LineEditor() {
  if (!historyPath_.empty()) {
    std::error_code ignored;
    // The folder may not exist on a first run, and writing the history does not create it.
    std::filesystem::create_directories(std::filesystem::path(historyPath_).parent_path(), ignored);
    ::write_history(historyPath_.c_str());
  }
  ::rl_attempted_completion_function = nullptr;
  activeCompleter = nullptr;
}

std::optional<std::string> LineEditor::read(const std::string& prompt) {
  char* typed = ::readline(prompt.c_str());
  if (!typed) return std::nullopt;
  std::string line(typed);
  // readline hands over a malloc'ed buffer, which the caller must free.
  std::free(typed);
  if (line.find_first_not_of(" \t") != std::string::npos) ::add_history(line.c_str());
  return line;
}

}  // namespace ll::sim
